#pragma once
// The twin purge windows "删除流通记录" (frm_scltjl, loan history by loan
// date) and "删除罚款记录" (frm_scfk, fines by fine date): a date range is
// listed, the picked row or the whole range deleted. Only those rows go: the
// readers' arrears and card status keep their values.

#include "admin/upkeep/history_purge.h"

#include <QDialog>

class QDateEdit;
class QGroupBox;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class QiroGrid;

class frm_purge : public QDialog {
    Q_OBJECT
public:
    frm_purge(upkeep::PurgeTable table, db::Database& db, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();       // 查找(&F)
    void msgd_Click(int row);    // a grid row: the current row of the list
    void Command2_Click();       // 删除选定记录(&D)
    void Command3_Click();       // 删除所有记录(&A)

    int currentRow() const { return m_current; }  // 0-based in the list, -1 without rows
    int listedRows() const { return m_rows.rowCount(); }

    QDateEdit *dtpk1 = nullptr, *dtpk2 = nullptr;
    QPushButton* Command1 = nullptr;
    QGroupBox* gridFrame = nullptr;
    QiroGrid* msgd = nullptr;
    QPushButton *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;

private:
    void ShowHead();
    void bindRows();
    void emptyGrid();
    upkeep::PurgeTable m_table;
    db::Database& m_db;
    db::ResultTable m_rows;
    int m_current = -1;
};

}  // namespace folium::qiro
