#pragma once
// The Z39.50 server list "联机编目服务器管理": the servers in a grid, the
// shown server's six values in the boxes; add, change, delete, save and the
// connection test of the values in the boxes.

#include "admin/z39servers/server_table.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::qiro {

inline constexpr char kDeleteQuestion[] = "记录删除后将不能被恢复，你确定要删除本记录吗？";
inline constexpr char kTestNotInstalled[] = "测试错误：未安装系统插件！";

class frm_msrv : public QDialog {
    Q_OBJECT
public:
    explicit frm_msrv(db::Database& db, QWidget* parent = nullptr);

    // Reads the servers and shows the first; when they cannot be read the failure is
    // told and the window does not open (ui::execRead).
    void Form_Load();
    void gridClick(int row);  // a click on grid row `row` (from 0)
    void cmdAdd_Click();      // 增加(&A) / 取消(&C), by its caption
    void cmdModify_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdTest_Click();
    bool editing() const { return m_editing; }
    int currentRow() const { return m_current; }

    QGroupBox* fraList = nullptr;
    QGroupBox* fraInput = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
    QLineEdit* Text1[admin::kServerBoxCount] = {};
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdTest = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillGrid();
    // After a save or deletion: the servers read again; false when they could not be.
    bool rereadServers();
    void showRow(int row);
    void setEditing(bool editing);
    admin::ServerBoxes boxes() const;

    db::Database& m_db;
    QList<admin::ServerRow> m_rows;
    int m_current = -1;
    bool m_editing = false;
    bool m_adding = false;
};

}  // namespace folium::qiro
