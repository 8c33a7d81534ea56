#pragma once
// 预约回库清单 (frm_yjqd): for a date range, the reservation list (made from the
// start date on, expiring by the day after the end date) or the returned list
// (reserved copies returned in the range, with the reserving reader), shown
// and printed. The window only reads.

#include "vexa_session.h"

#include "common/db/result_table.h"

#include <QDialog>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace folium::db {
class Database;
}

namespace folium::circ {
class FlexGrid;
}

namespace folium::vexa {

class frm_yjqd : public QDialog {
    Q_OBJECT
public:
    frm_yjqd(VexaSession& session, db::Database& db, QWidget* parent = nullptr);

    QDateEdit* dtpk1;
    QDateEdit* dtpk2;
    QRadioButton* Option1;  // 预约清单
    QRadioButton* Option2;  // 回库清单
    QPushButton* Command1;  // 查询(&F)
    QPushButton* Command2;  // 打印(&P)
    QPushButton* Command3;  // 关闭(&C)
    circ::FlexGrid* msgrd;

    void Command1_Click();
    void Command2_Click();
    const db::ResultTable& rows() const { return m_rows; }

private:
    void showhead();

    VexaSession& m_session;
    db::Database& m_db;
    db::ResultTable m_rows;  // the last query's rows, dates as text
    bool m_open = false;
};

}  // namespace folium::vexa
