#pragma once
// The holding-status list, "定义文献状态": add, change, delete and move items;
// "存盘(&S)" writes the list into para.gczt row by row; "关闭(C)" closes
// without saving.

#include <QDialog>

class QListWidget;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::qiro {

class frm_zt : public QDialog {
    Q_OBJECT
public:
    explicit frm_zt(db::Database& db, QWidget* parent = nullptr);

    void Form_Load();
    void selectItem(int index);  // as a click on the item
    void cmdAdd_Click();
    void cmdModify_Click();
    void cmdDelete_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdSave_Click();

    QStringList items() const;

    QListWidget* List1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdModify = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QPushButton* cmdSave = nullptr;

private:
    void swap(int a, int b);
    db::Database& m_db;
    QStringList m_asRead;  // the list as read, compared when saving
};

}  // namespace folium::qiro
