#pragma once
// "文献分类统计": the copies accessioned in a period, at one location or at all,
// counted by document type: titles, copies and their amount, with a totals row;
// printed (Drp_lxtj) or written to a workbook. The location returns to
// "全部藏址" whenever the window becomes active.

#include "common/db/result_table.h"

#include <QDialog>

#include <memory>
#include <optional>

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

inline constexpr char kEveryLocation[] = "全部藏址";

class frm_lxtj : public QDialog {
    Q_OBJECT
public:
    frm_lxtj(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QDateEdit* DTPk0;
    QDateEdit* DTPk1;
    QComboBox* Combo1;      // 藏址
    QPushButton* Command1;  // 查询(&Q)
    QPushButton* Command2;  // 打印(&P)
    QPushButton* Command4;  // 导出报表(&D)
    QPushButton* Command3;  // 关闭(&C)
    StatsGrid* msgrd;

    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Form_Activate();

    // The report of the last query with rows; nullptr when there is none.
    std::unique_ptr<report::Report> boundReport() const;

protected:
    bool event(QEvent* e) override;

private:
    void Form_Load();
    void ShowHead();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
    std::optional<db::ResultTable> m_rows;  // closed (nullopt) until a query finds rows
};

}  // namespace folium::zubo
