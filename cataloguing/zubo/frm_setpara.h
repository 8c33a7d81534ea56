#pragma once
// The list editor: one value list of table para (which one, and its title,
// come from the session's paraList). The list is a working copy until
// "存盘" writes it back; closing without saving discards the changes.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

namespace folium::db {
class Database;
}
namespace folium::cat {
struct CatalogueSession;
}

namespace folium::zubo {

class frm_SetPara : public QDialog {
    Q_OBJECT
public:
    frm_SetPara(cat::CatalogueSession& session, db::Database& db, QWidget* parent = nullptr);

    QListWidget* List1;
    QPushButton* Command1;  // 添加(&A)
    QPushButton* Command2;  // 修改(&M)
    QPushButton* Command3;  // 删除(&X)
    QPushButton* Command7;  // 存盘(&S)
    QPushButton* Command5;  // 上移(&U)
    QPushButton* Command6;  // 下移(&D)
    QPushButton* Command4;  // 关闭(&C)

    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command7_Click();
    void Command5_Click();
    void Command6_Click();
    void Command4_Click();

    QStringList items() const;  // the working copy, in list order

private:
    void select(int row);
    int selectedRow() const;  // the selected item's row, -1 when none is selected

    db::Database& m_db;
    QString m_column;
    QString m_title;
    QStringList m_asRead;  // the list as read, then as saved: a save compares with it
};

}  // namespace folium::zubo
