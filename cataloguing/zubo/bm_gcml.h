#pragma once
// "打印图书馆藏目录": the titles of one class or of all, with the number of their
// copies accessioned between two dates at a location, one line per title and
// price; printed through the holdings report (drp_gcqd.h) or exported.

#include "cataloguing/holdings/holdings_lists.h"
#include "cataloguing/zubo/holdings_list_form.h"

#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QGroupBox;

namespace folium::zubo {

inline constexpr const char* kEveryClass = "所有类别";

class bm_gcml : public HoldingsListForm {
    Q_OBJECT
public:
    bm_gcml(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QGroupBox* Frame1;      // 选择待打印类别
    QComboBox* Combo1;      // 选择类别
    QComboBox* CmbCz;       // 馆藏地址
    QDateEdit* DtpkS;       // 入藏日期
    QDateEdit* DtpkE;       // 结束日期

    // The report bound to the catalogue's lines, as a print shows it.
    std::unique_ptr<report::Report> boundReport(const holdings::CatalogueList& list);

protected:
    bool readList(ui::WaitCursor& busy) override;
    std::unique_ptr<report::Report> boundChosenReport() override;
    void exportChosen() override;

private:
    void Form_Load();

    std::optional<holdings::CatalogueList> m_list;  // the list of the last run
};

}  // namespace folium::zubo
