#pragma once
// "图书分类统计": the holdings accessioned in a period, at a location and in a
// status, counted by main class (sel_fltj): titles, copies, amount and the shares
// of the amount and of the copies, with a totals row; printed (Drp_fltj) or
// written to a workbook.

#include "cataloguing/statistics/class_statistics.h"
#include "common/db/result_table.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QDateEdit;
class QPushButton;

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

class StatsGrid;

inline constexpr char kAllStatuses[] = "所有状态";
inline constexpr char kAllLocations[] = "所有藏址";

class frm_fltj : public QDialog {
    Q_OBJECT
public:
    frm_fltj(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QComboBox* Combo1;      // 状态
    QComboBox* Combo2;      // 藏址
    QDateEdit* DTPk0;
    QDateEdit* DTPk1;
    QPushButton* Command1;  // 查询(&Q)
    QPushButton* Command2;  // 打印(&P)
    QPushButton* Command4;  // 导出报表(&E)
    StatsGrid* msgrd;

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();

    // The report of the last query, bound as printing shows it.
    std::unique_ptr<report::Report> boundReport() const;

private:
    void Form_Load();
    void ShowHead();
    QString pattern(const QComboBox* box) const;

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    db::ResultTable m_rows;       // the last query's rows, Nulls as 0
    stats::ClassTotals m_totals;  // and their sums
};

}  // namespace folium::zubo
