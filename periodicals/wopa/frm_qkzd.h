#pragma once
// 期刊装订管理 (frm_qkzd): binding marks. The periodicals listed have an unbound
// issue with copies arrived; the issue list holds the chosen periodical's
// fully arrived, unbound issues with a tick box each. 装订 marks two or more
// ticked issues bound; 取消 takes the marks of the listed issues back.

#include "periodicals/records/binding.h"
#include "periodicals/records/catalogue.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::wopa {

class PeriodicalGrid;

class frm_qkzd : public QDialog {
    Q_OBJECT
public:
    explicit frm_qkzd(db::Database& db, QWidget* parent = nullptr);

    void Form_Load();

    PeriodicalGrid* msgrd1;
    QListWidget* Lst;
    QComboBox* cmb1;
    QLineEdit* Text2;
    QPushButton* Command1;  // 查找(&F)
    QPushButton* cmdZD;     // 装订(&L)
    QPushButton* cmdqx;     // 取消(&C)
    QPushButton* cmdClose;  // 关闭(&X)

    void msgrd1_Click();
    void Lst_Click();
    void cmdZD_Click();
    void cmdqx_Click();
    void Command1_Click();

    int currentPeriodical() const { return m_qkid; }

private:
    void listIssues();

    db::Database& m_db;
    QList<periodicals::Periodical> m_periodicals;
    int m_qkid = 0;
    QList<periodicals::BindableIssue> m_issues;  // the working rows, one per list item
    QList<bool> m_marks;                         // their binding marks, as ticked
    bool m_filling = false;
};

}  // namespace folium::wopa
