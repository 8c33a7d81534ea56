#pragma once
// "打印馆藏清单": single copies, one line per barcode, chosen by accession date
// or by barcode range at one location or at all, sorted by barcode, call number
// or title; printed through the holdings report (drp_gcqd.h) or exported.

#include "cataloguing/holdings/holdings_lists.h"
#include "cataloguing/zubo/holdings_list_form.h"

#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;

namespace folium::zubo {

class bm_gcqd : public HoldingsListForm {
    Q_OBJECT
public:
    bm_gcqd(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QRadioButton* Option1;  // 按条码号
    QRadioButton* Option2;  // 按索书号
    QRadioButton* Option3;  // 按题名
    QComboBox* CmbCz;       // 请选择待打印的藏址
    QRadioButton* Option4;  // date mode
    QDateEdit* DTPk[2];     // 入藏日期 从 / 到
    QRadioButton* Option5;  // barcode mode
    QLineEdit* Text1[2];    // 条码范围 从 / 到

    std::unique_ptr<report::Report> boundReport(const db::ResultTable& rows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The list of the form's choice; false after an input message or the
    // message for no rows.
    bool readList(ui::WaitCursor& busy) override;
    std::unique_ptr<report::Report> boundChosenReport() override;
    void exportChosen() override;

private:
    void Form_Load();
    bool refuse(ui::WaitCursor& busy, QWidget* focus, const QString& text, const QString& title = {});

    std::optional<db::ResultTable> m_rows;  // the list of the last run
};

}  // namespace folium::zubo
