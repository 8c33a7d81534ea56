#pragma once
// "图书编目工作统计": per cataloguer the titles and copies catalogued in a period
// (sel_bmtj), with a totals row; printed (Drp_bmtj) or written to a workbook.

#include "common/db/result_table.h"

#include <QDialog>

#include <memory>
#include <optional>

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

class frm_bmtj : public QDialog {
    Q_OBJECT
public:
    frm_bmtj(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QDateEdit* DTPk0;
    QDateEdit* DTPk1;
    QPushButton* Command1;  // 查询(&Q)
    QPushButton* Command2;  // 打印(&P)
    QPushButton* Command4;  // 导出报表(&E)
    QPushButton* Command3;  // 关闭(&C)
    StatsGrid* msgrd;

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();

    // The report of the last query with rows; nullptr when there is none.
    std::unique_ptr<report::Report> boundReport() const;

private:
    void ShowHead();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    std::optional<db::ResultTable> m_rows;  // closed (nullopt) until a query finds rows
};

}  // namespace folium::zubo
