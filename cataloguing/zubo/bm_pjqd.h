#pragma once
// "打印排架清单": the shelf list of one class at one holding location or at all,
// in call-number order, printed (drp_pjqd.h) or exported to a workbook.

#include "cataloguing/zubo/holdings_list_form.h"
#include "common/db/result_table.h"

#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;

namespace folium::zubo {

class bm_pjqd : public HoldingsListForm {
    Q_OBJECT
public:
    bm_pjqd(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QGroupBox* Frame1;      // 选择待打印类别
    QComboBox* CmbCz;       // 馆藏地址
    QComboBox* Combo1;      // 选择类别

    // The report bound to the list, as a print shows it.
    std::unique_ptr<report::Report> boundReport(const db::ResultTable& rows);

protected:
    bool readList(ui::WaitCursor& busy) override;
    std::unique_ptr<report::Report> boundChosenReport() override;
    void exportChosen() override;

private:
    void Form_Load();

    std::optional<db::ResultTable> m_rows;  // the list of the last run
};

}  // namespace folium::zubo
