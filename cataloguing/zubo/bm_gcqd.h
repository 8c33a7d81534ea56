#pragma once
// "打印馆藏清单": single copies, one line per barcode, chosen by accession date
// or by barcode range at one location or at all, sorted by barcode, call number
// or title; printed through the holdings report (drp_gcqd.h) or exported.

#include "cataloguing/holdings/holdings_lists.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}
namespace folium::report {
class Report;
}

namespace folium::zubo {

class bm_gcqd : public QDialog {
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
    QPushButton* Command1;  // 打印(&P)
    QPushButton* CmdExprt;  // 导出报表(&E)
    QPushButton* Command2;  // 关闭(&C)

    void Command1_Click();
    void CmdExprt_Click();

    std::unique_ptr<report::Report> boundReport(const db::ResultTable& rows);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // The list of the form's choice; nullopt after an input message or the
    // message for no rows.
    std::optional<db::ResultTable> readList();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::zubo
