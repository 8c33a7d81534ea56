#pragma once
// The two-box desk "重号流通": a reader box for card numbers and a barcode box
// for copies, so that a number used for both can be handled. The operation
// list says what a barcode means: lend, return or renew. The work is the
// lending core's; this window gathers the input and shows the outcome.

#include "circulation/lending/lending_rules.h"
#include "circulation/lending/loan_list.h"
#include "circulation/lending/loans.h"
#include "circulation/lending/reader_check.h"
#include "vexa_session.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace folium::db {
class Database;
}

namespace folium::vexa {

class frm_CHvexa : public QDialog {
    Q_OBJECT
public:
    // Opens the desk's own connection on the session's connection string.
    explicit frm_CHvexa(VexaSession& session, QWidget* parent = nullptr);
    // The same on a connection the caller keeps (tests).
    frm_CHvexa(VexaSession& session, db::Database& db, QWidget* parent = nullptr);
    ~frm_CHvexa() override;

    QLineEdit* Text1;       // reader box
    QComboBox* Combo1;      // 借书, 还书, 续借
    QLineEdit* TxtTmh;      // barcode box
    QLabel* Label3[11];     // reader panel values
    QLabel* Label7;         // message label
    QLabel* Img;            // photograph
    QLabel* Label5[11];     // copy values
    QTableWidget* msgrd;    // loan list
    QPushButton* Command1;  // 关闭(&C)
    QPushButton* Command2;  // 无证借书(&W)
    QPushButton* Command3;  // 打印列表(&P)

    // The handlers, as the keys and clicks run them.
    void Text1_Enter();
    void TxtTmh_Enter();
    void Combo1_Click();
    void Command3_Click();
    void Command2_Click();  // loan without card

    // How the reader picker is shown (default: frm_wzjs modally); it leaves its choice in gPickedLoanCard.
    void setPickerOpener(std::function<void()> open) { m_openPicker = std::move(open); }

    // What the fines form does when a returned copy is overdue (default: fill it
    // and show it modally).
    void setFinesOpener(std::function<void(const lending::CopyLoan&)> open) { m_openFines = std::move(open); }

    // Desk state.
    bool hs_flag = false;
    bool old_flag = false;
    bool cq_flag = false;
    QString mCurrentReader;
    QString mBarcode;
    lending::LendingRules rules;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    QString show_list(const QString& number, lending::ListBy by);
    bool applyReader(const lending::ReaderCheck& check);
    void clearAndFocus(QLineEdit* box);
    void returnOrRenew();
    void openFines(const lending::CopyLoan& loan);

    VexaSession& m_session;
    std::unique_ptr<db::Database> m_own;
    db::Database& m_db;
    std::function<void(const lending::CopyLoan&)> m_openFines;
    std::function<void()> m_openPicker;
};

}  // namespace folium::vexa
