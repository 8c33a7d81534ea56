#pragma once
// "打印排架清单": the shelf list of one class at one holding location or at all,
// in call-number order, printed (drp_pjqd.h) or exported to a workbook.

#include "common/db/result_table.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QGroupBox;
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

class bm_pjqd : public QDialog {
    Q_OBJECT
public:
    bm_pjqd(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QGroupBox* Frame1;      // 选择待打印类别
    QComboBox* CmbCz;       // 馆藏地址
    QComboBox* Combo1;      // 选择类别
    QPushButton* Command1;  // 打印(&P)
    QPushButton* CmdExprt;  // 导出报表(&E)
    QPushButton* Command2;  // 关闭(&C)

    void Command1_Click();
    void CmdExprt_Click();

    // The report bound to the list, as a print shows it.
    std::unique_ptr<report::Report> boundReport(const db::ResultTable& rows);

private:
    void Form_Load();
    // The list of the boxes' choice; nullopt (after the message) when it is empty.
    std::optional<db::ResultTable> readList();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::zubo
