#pragma once
// The operators window "用户管理": the operators in a grid, one operator's
// data and program rights in the boxes, 新增/保存, 修改, 删除/取消 and 关闭.
// It is the one administration window that leaves the main window usable.
//
// An existing password is never shown: the password boxes are empty, and a
// changed operator keeps his password unless a new one is typed.

#include "admin/operators/operator_check.h"
#include "admin/operators/operator_rows.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class frm_yhgl : public QDialog {
    Q_OBJECT
public:
    explicit frm_yhgl(db::Database& db, QWidget* parent = nullptr);

    enum class Mode { Browsing, Adding, Changing };

    // Reads the operators and shows the first; when they cannot be read the failure is
    // told and the window does not open (ui::showRead).
    void Form_Load();
    void gridClick(int row);  // a click on grid row `row` (from 0)
    void Command1_Click();    // 新增(&A) / 保存(&S), by its caption
    void Command2_Click();    // 修改(&M)
    void Command3_Click();    // 删除(&D) / 取消(&C), by its caption
    Mode mode() const { return m_mode; }
    int currentRow() const { return m_current; }

    QGroupBox* fraList = nullptr;
    QGroupBox* fraData = nullptr;
    QGroupBox* fraRights = nullptr;
    QTableWidget* msgrd = nullptr;
    QLineEdit* Text1[6] = {};  // 0 name, 1 login, 2 password, 3 unit, 5 remark (4 unused)
    QLineEdit* txtConfirm = nullptr;
    QComboBox* cmbStatus = nullptr;
    QCheckBox* Check1[admin::kRightCount] = {};  // in the order of admin::kFlagColumns
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillGrid();
    // After a save: the operators read again, the last one shown.
    void rereadOperators();
    void selectRow(int row);
    void show_rs_conten();
    void setMode(Mode mode);
    void save();
    void remove();
    void cancel();
    admin::OperatorInput typed() const;
    void trimLogin();

    db::Database& m_db;
    QList<admin::OperatorRow> m_rows;
    int m_current = -1;
    Mode m_mode = Mode::Browsing;
};

}  // namespace folium::qiro
