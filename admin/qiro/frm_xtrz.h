#pragma once
// The operation log window "系统日志": the log rows of a date range and,
// optionally, one operator; "清除(&D)" deletes the rows of the search the
// grid shows (all but the "操作" rows), and asks for a new search first when
// the dates or the operator no longer show it.

#include "admin/logquery/log_query.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::qiro {

inline constexpr char kBadRange[] = "日期范围设置错误：结束日期应大于开始日期！";
inline constexpr char kNothingFound[] = "没有符合条件的记录！";

class frm_xtrz : public QDialog {
    Q_OBJECT
public:
    explicit frm_xtrz(db::Database& db, QWidget* parent = nullptr);

    // Fills the operator list and sets the end date to today.
    void Form_Load();
    void Command1_Click();  // 查找(&F)
    void Command3_Click();  // 清除(&D)

    QDateEdit* dtpk1 = nullptr;
    QDateEdit* dtpk2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QTableWidget* msgrd = nullptr;

private:
    void clearGrid();
    void ShowHead();

    db::Database& m_db;
    std::optional<admin::LogSelection> m_listed;  // the search the grid shows
};

}  // namespace folium::qiro
