#pragma once
// "打印图书馆藏目录": the titles of one class or of all, with the number of their
// copies accessioned between two dates at a location, one line per title and
// price; printed through the holdings report (drp_gcqd.h) or exported.

#include "cataloguing/holdings/holdings_lists.h"

#include <QDialog>

#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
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

inline constexpr const char* kEveryClass = "所有类别";

class bm_gcml : public QDialog {
    Q_OBJECT
public:
    bm_gcml(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QGroupBox* Frame1;      // 选择待打印类别
    QComboBox* Combo1;      // 选择类别
    QComboBox* CmbCz;       // 馆藏地址
    QDateEdit* DtpkS;       // 入藏日期
    QDateEdit* DtpkE;       // 结束日期
    QPushButton* Command1;  // 打印(&P)
    QPushButton* CmdExprt;  // 导出报表(&E)
    QPushButton* Command2;  // 关闭(&C)

    void Command1_Click();
    void CmdExprt_Click();

    // The report bound to the catalogue's lines, as a print shows it.
    std::unique_ptr<report::Report> boundReport(const holdings::CatalogueList& list);

private:
    void Form_Load();
    std::optional<holdings::CatalogueList> readList();

    cat::CatalogueSession& m_session;
    db::Database& m_db;
};

}  // namespace folium::zubo
