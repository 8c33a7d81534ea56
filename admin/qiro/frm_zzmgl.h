#pragma once
// "著者码管理": the author-number table listed, searched by character or by
// number, a row added through a cell editor over the new grid row (增加(&A)
// becomes 保存(&S), 删除(&D) then cancels), and rows deleted (never the last
// one listed).

#include "common/db/result_table.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class QiroGrid;

class frm_zzmgl : public QDialog {
    Q_OBJECT
public:
    explicit frm_zzmgl(db::Database& db, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click();  // 查找(&F)
    void Command2_Click();  // 增加(&A) / 保存(&S)
    void Command3_Click();  // 删除(&D) / cancel the addition
    void msgrd_Click(int row, int column);
    void Text2_Enter();
    void Text2_LostFocus();

    bool adding() const { return m_adding; }
    int listedRows() const { return m_rows.rowCount(); }
    int editorColumn() const { return m_addColumn; }

    QComboBox* Combo1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr;
    QiroGrid* msgrd = nullptr;
    QLineEdit* Text2 = nullptr;

private:
    void showRows();
    void ShowAuthorGridHeader();
    void placeEditor();
    void endAdding();
    db::Database& m_db;
    db::ResultTable m_rows;  // hz, zzm, py, id
    bool m_adding = false;
    int m_addRow = -1;
    int m_addColumn = 1;
};

}  // namespace folium::qiro
