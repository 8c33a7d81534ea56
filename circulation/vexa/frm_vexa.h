#pragma once
// The lending desk "图书流通": one input box takes a card number or a barcode.
// A number that is a reader's card makes that reader current (after his
// checks); any other number is a copy, lent, returned or renewed according to
// the operation list. Space in the box switches between lending and
// returning. The work is the lending core's; this window gathers the input
// and shows the outcome.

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

// Five lines: the number is neither a card nor a barcode.
QString unregisteredNumberText();

class frm_vexa : public QDialog {
    Q_OBJECT
public:
    // Opens the desk's own connection on the session's connection string.
    explicit frm_vexa(VexaSession& session, QWidget* parent = nullptr);
    // The same on a connection the caller keeps (tests).
    frm_vexa(VexaSession& session, db::Database& db, QWidget* parent = nullptr);
    ~frm_vexa() override;

    QLabel* Label1;         // prompt
    QLineEdit* Text1;       // input box
    QComboBox* Combo1;      // 借书, 还书, 续借
    QLabel* Label3[11];     // reader panel values
    QLabel* Label7;         // status text
    QLabel* Img;            // photograph
    QLabel* Label5[11];     // copy values
    QTableWidget* msgrd;    // loan list
    QPushButton* Command1;  // 打印列表(&P)
    QPushButton* Command2;  // 无证借书(&W)
    QPushButton* Command3;  // 关闭(&C)

    void Text1_Enter();
    void Text1_Space();
    void Combo1_Click();
    void Command1_Click();  // print the list
    void Command2_Click();  // loan without card

    // What the fines form does when a returned copy is overdue (default: fill it and show it modally).
    void setFinesOpener(std::function<void(const lending::CopyLoan&)> open) { m_openFines = std::move(open); }
    // How the reader picker is shown (default: frm_wzjs modally); it leaves its choice in gPickedLoanCard.
    void setPickerOpener(std::function<void()> open) { m_openPicker = std::move(open); }

    // Desk state.
    bool quotaPause = false;
    bool dueSeen = false;
    bool listHasRows = false;
    QString enteredNumber;
    QString mCurrentReader;
    lending::LendingRules rules;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void readerEntry();
    void copyEntry();
    void returnOrRenew();
    QString show_list(const QString& number, lending::ListBy by);
    bool applyReader(const lending::ReaderCheck& check);
    void setPrompt(bool reader);
    void dropReader();
    void clearInput();
    void openFines(const lending::CopyLoan& loan);

    VexaSession& m_session;
    std::unique_ptr<db::Database> m_own;
    db::Database& m_db;
    std::function<void(const lending::CopyLoan&)> m_openFines;
    std::function<void()> m_openPicker;
};

}  // namespace folium::vexa
