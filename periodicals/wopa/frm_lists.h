#pragma once
// The two list forms, built alike: a date range (the whole current year at
// first) and 打印, which shows the list's report:
//   frm_wdqd  打印未到报刊清单   the issues still short of their copies, per subscriber
//   frm_dgqd  打印订阅清单       the subscriptions dated in the range

#include "drp_lists.h"

#include <QDialog>

class QDateEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::wopa {

class PeriodicalListForm : public QDialog {
    Q_OBJECT
public:
    void Form_Load();

    QDateEdit* DtpkS;
    QDateEdit* DtpkE;
    QPushButton* CmdOk;     // 打印(&P)
    QPushButton* CmdClose;  // 关闭(&C)

    void CmdOk_Click();

protected:
    PeriodicalListForm(PeriodicalListKind kind, db::Database& db, const QString& libraryName, QWidget* parent);

private:
    PeriodicalListKind m_kind;
    db::Database& m_db;
    QString m_libraryName;
};

class frm_wdqd : public PeriodicalListForm {
    Q_OBJECT
public:
    frm_wdqd(db::Database& db, const QString& libraryName, QWidget* parent = nullptr);
};

class frm_dgqd : public PeriodicalListForm {
    Q_OBJECT
public:
    frm_dgqd(db::Database& db, const QString& libraryName, QWidget* parent = nullptr);
};

}  // namespace folium::wopa
