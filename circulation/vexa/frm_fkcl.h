#pragma once
// The fines form "罚款处理": charges a reader for a copy returned late, damaged
// or lost, and takes payments of his arrears. The desks fill it through
// ShowTs, ShowDz and ShowCq before showing it for an overdue return.

#include "vexa_session.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace folium::db {
class Database;
}

namespace folium::vexa {

class frm_fkcl : public QDialog {
    Q_OBJECT
public:
    frm_fkcl(VexaSession& session, db::Database& db, QWidget* parent = nullptr);

    QLineEdit* Text1;     // barcode
    QLabel* Label2[5];    // title, series title, author, price, set price
    QLineEdit* Text2;     // card number
    QLabel* Label4[5];    // name, sex, unit, arrears, card status
    QComboBox* Combo1;    // 图书超期, 图书损坏, 图书丢失
    QLabel* Label7;       // rate
    QLineEdit* Text4;     // amount due
    QLineEdit* Text3;     // amount paid
    QGroupBox* Frame5;    // 借书信息
    QLabel* Label11[3];   // loan date, due date, overdue days
    QPushButton* Command1;  // 罚款(&O)
    QPushButton* Command2;  // 取消(&C)
    QPushButton* Command3;  // 补交罚款(&B)

    // Look-ups: true when nothing was found; a blank argument does nothing.
    bool ShowTs(const QString& barcode);
    bool ShowDz(const QString& card);
    bool ShowCq(const QString& barcode);

    void Combo1_Click();
    void Command1_Click();
    void Command3_Click();
    void Text1_Enter();
    void Text2_Enter();

    Money arrears() const { return m_arrears; }
    Money fine() const { return m_fine; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setDue(Money due);
    // After a refusal: the reader's panel read again, the arrears stored now under
    // the fine priced in both amount boxes, the focus in the amount paid.
    void showArrearsNow(Money owed, Money fine);
    void focusField(int field);

    VexaSession& m_session;
    db::Database& m_db;
    Money m_arrears;
    QString m_status;  // the card status the reader's panel shows
    Money m_price;
    int m_days = 0;
    Money m_fine;
};

}  // namespace folium::vexa
