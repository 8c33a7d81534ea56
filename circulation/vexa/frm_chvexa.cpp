/*
 * Runs the 重号流通 desk dialog: a card box (Text1), a barcode box (TxtTmh), an operation combo (借书,
 * 还书, 续借) and the reader, copy and loan panels. eventFilter turns Enter into Text1_Enter or
 * TxtTmh_Enter and Space into a switch of operation. Text1_Enter checks the reader and, when
 * accepted, makes him mCurrentReader. TxtTmh_Enter looks the copy up and, by its status and the
 * operation, lends it to mCurrentReader or calls returnOrRenew, which may switch mCurrentReader to
 * the copy's borrower. rules, m_session.rates and the flags cq_flag and hs_flag are shared state:
 * they are set by these steps and passed to the lending core on the next list, loan or renewal.
 */
#include "frm_chvexa.h"

#include "drp_jylb.h"
#include "frm_fkcl.h"
#include "frm_wzjs.h"
#include "desk_panels.h"
#include "common/db/own_connection.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace folium::vexa {

frm_CHvexa::frm_CHvexa(VexaSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_own(db::openOwnConnection(session.connectString)), m_db(*m_own) {
    build();
}

frm_CHvexa::frm_CHvexa(VexaSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    build();
}

frm_CHvexa::~frm_CHvexa() = default;

void frm_CHvexa::build() {
    setObjectName(QStringLiteral("frm_CHvexa"));
    setWindowTitle(QStringLiteral("重号流通"));
    // The fines and picker dialogs are opened only through these callables, never directly.
    m_openFines = [this](const lending::CopyLoan& loan) { openFines(loan); };
    m_openPicker = [this] {
        // Runs on the desk's connection and reports the chosen card through
        // m_session.gPickedLoanCard.
        frm_wzjs picker(m_session, m_db, frm_wzjs::Kind::LoanWithoutCard, this);
        ui::execRead(picker);
    };
    auto* layout = new QGridLayout(this);

    // Reader panel.
    auto* readerBox = buildReaderPanel(
        this, Label3, Label7, Img, QStringLiteral("color: red; font-size: 16pt; font-weight: bold"));
    layout->addWidget(readerBox, 0, 0);

    // Copy panel.
    auto* copyBox = buildCopyPanel(this, Label5);
    layout->addWidget(copyBox, 0, 1);

    // Input, operation and commands.
    auto* inputRow = new QHBoxLayout;
    auto* stateBox = new QGroupBox(QStringLiteral("状态"), this);
    auto* stateRow = new QHBoxLayout(stateBox);
    Combo1 = new QComboBox(stateBox);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Item indexes are compared with lending::Operation values, with index 0 being lend.
    Combo1->addItems({QStringLiteral("借书"), QStringLiteral("还书"), QStringLiteral("续借")});
    stateRow->addWidget(new QLabel(QStringLiteral("操作："), stateBox));
    stateRow->addWidget(Combo1);
    inputRow->addWidget(stateBox);
    auto* inputBox = new QGroupBox(QStringLiteral("输入区"), this);
    auto* inputGrid = new QGridLayout(inputBox);
    Text1 = new QLineEdit(inputBox);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("按空格键切换借书与还书操作"));
    TxtTmh = new QLineEdit(inputBox);
    TxtTmh->setObjectName(QStringLiteral("TxtTmh"));
    TxtTmh->setToolTip(QStringLiteral("按空格键继续下一位借书！ "));
    inputGrid->addWidget(new QLabel(QStringLiteral("读者证号："), inputBox), 0, 0);
    inputGrid->addWidget(Text1, 0, 1);
    inputGrid->addWidget(new QLabel(QStringLiteral("条码号："), inputBox), 0, 2);
    inputGrid->addWidget(TxtTmh, 0, 3);
    inputRow->addWidget(inputBox, 1);
    auto* commandBox = new QGroupBox(QStringLiteral("功能"), this);
    auto* commandRow = new QHBoxLayout(commandBox);
    Command1 = new QPushButton(QStringLiteral("关闭(&C)"), commandBox);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("无证借书(&W)"), commandBox);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("打印列表(&P)"), commandBox);
    Command3->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* b : {Command2, Command3, Command1}) {
        // With no auto-default button, Enter in the boxes does not click a command button.
        b->setAutoDefault(false);
        commandRow->addWidget(b);
    }
    inputRow->addWidget(commandBox);
    layout->addLayout(inputRow, 1, 0, 1, 2);

    // Five empty lines; show_list and dropLoanRows keep this same minimum.
    auto* listBox = buildLoanList(this, msgrd, 5);
    layout->addWidget(listBox, 2, 0, 1, 2);
    showLoanHead(*msgrd);

    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Command3, &QPushButton::clicked, this, &frm_CHvexa::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_CHvexa::Command2_Click);
    // activated fires only on a choice made by the user, so eventFilter calls Combo1_Click itself
    // after setCurrentIndex.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(msgrd, &QTableWidget::cellClicked, this, [this] { Text1->setFocus(); });
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(TxtTmh), static_cast<QWidget*>(Combo1)})
        w->installEventFilter(this);
    resize(1000, 680);
}

void frm_CHvexa::clearAndFocus(QLineEdit* box) {
    box->clear();
    box->setFocus();
}

bool frm_CHvexa::applyReader(const lending::ReaderCheck& check) {
    // The panel first: a refused reader's data stay in view behind the message.
    showReaderPanel(check, Label3, Img);
    // The rates stay in the session for later fines and lists; rules provides the loan limit that
    // show_list, lendCopy and renewCopy read.
    if (check.rates) m_session.rates = *check.rates;
    if (check.rules) rules = *check.rules;
    for (const Notice& n : check.notices) ui::showNotice(n);
    // The notices are shown whether or not the reader is accepted.
    return check.accepted();
}

void frm_CHvexa::Text1_Enter() {
    // Cleared first, so a message in Label7 after show_list can only come from this check.
    Label7->clear();
    try {
        const QString card = Text1->text().trimmed();
        // The trimmed card is written back, so the box shows what was checked.
        Text1->setText(card);
        cq_flag = false;  // a new reader's overdue loans are always looked at
        const lending::ReaderCheck check = lending::identifyReader(m_db, card, platform::clock().today());
        if (!applyReader(check)) {
            // No reader is served while the panel shows one who was refused.
            mCurrentReader.clear();
            clearAndFocus(Text1);
            return;
        }
        mCurrentReader = card;
        // If listLoans drops the reader, show_list puts its status in Label7 and clears
        // mCurrentReader; focus then returns to the card box instead of the barcode box.
        show_list(card, lending::ListBy::Card);
        if (Label7->text().isEmpty())
            clearAndFocus(TxtTmh);
        else
            clearAndFocus(Text1);
    } catch (const std::exception& e) {
        // A reader whose check could not finish is not served, nor is the one before him.
        mCurrentReader.clear();
        ui::dialogs().messageBox(QStringLiteral("T1KPS:") + describe(e), {}, ui::failureIcon(m_db, ui::Icon::None));
    }
}

QString frm_CHvexa::show_list(const QString& number, lending::ListBy by) {
    try {
        const lending::LoanList list = lending::listLoans(m_db, number, by, platform::clock().today(),
                                                          {m_session.rates.overdue, cq_flag, hs_flag, rules.maxLoans});
        const int count = showLoanRows(list, *msgrd, 5, Label3[8]);
        // True when at least one loan row is shown.
        old_flag = count > 0;
        if (list.notice) ui::showNotice(*list.notice);
        // The reader is no longer served: his status goes to Label7, and return or renew mode and
        // the current reader are both reset. The card is still returned.
        if (list.dropReader) {
            Label7->setText(list.status);
            clearAndFocus(Text1);
            hs_flag = false;
            mCurrentReader.clear();
            return list.card;
        }
        // Selected so that the next card typed replaces this one.
        Text1->selectAll();
        return list.card;
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QStringLiteral("ShowList:") + describe(e), {}, ui::failureIcon(m_db, ui::Icon::None));
        Text1->clear();
        old_flag = false;
        dropLoanRows(*msgrd, 5, Label3[8]);
        // An empty result tells callers that no borrower's card was found.
        return {};
    }
}

void frm_CHvexa::TxtTmh_Enter() {
    try {
        const QString barcode = TxtTmh->text().trimmed();
        TxtTmh->setText(barcode);
        // An empty barcode changes nothing and leaves mBarcode as it was.
        if (barcode.isEmpty()) return;
        mBarcode = barcode;
        const std::optional<lending::CopyInfo> copy = lending::lookupCopy(m_db, mBarcode);
        if (!copy && Combo1->currentIndex() == int(lending::Operation::Return) && lending::hasLoanRow(m_db, mBarcode)) {
            // A loan an older version left of a copy no longer registered comes back all the same.
            returnOrRenew();
            return;
        }
        if (!copy) {
            ui::showNotice(lending::unregisteredCopyNotice());
            clearAndFocus(TxtTmh);
            return;
        }
        showCopyPanel(*copy, Label5);
        // With no item selected (-1), the operation is taken as lend.
        const auto operation = lending::Operation(std::max(0, Combo1->currentIndex()));
        const lending::CopyDecision decision = lending::decideCopy(copy->status, operation, mBarcode);
        const QDate today = platform::clock().today();
        switch (decision.action) {
        case lending::CopyAction::Refuse:
            ui::showNotice(*decision.refusal);
            clearAndFocus(TxtTmh);
            return;
        case lending::CopyAction::ReturnOrRenew:
            returnOrRenew();
            return;
        case lending::CopyAction::Lend:
        case lending::CopyAction::LendReserved: {
            const bool reserved = decision.action == lending::CopyAction::LendReserved;
            // Lends to whoever Text1_Enter or returnOrRenew left as current; an empty card is
            // reported by the lending core.
            const QString card = mCurrentReader;
            const lending::LoanResult r = reserved ? lending::lendReservedCopy(m_db, mBarcode, card, rules, today)
                                                   : lending::lendCopy(m_db, mBarcode, card, rules, today);
            // A full quota ends this reader's turn, and the desk waits for a new card.
            if (r.outcome == lending::LoanOutcome::QuotaFull) {
                Label7->setText(QStringLiteral("借书量已满!"));
                hs_flag = false;
                mCurrentReader.clear();
                clearAndFocus(Text1);
                return;
            }
            if (!r.lent()) {
                ui::showNotice(*r.notice);
                // Only an ordinary loan without a reader sends the operator back to the card box.
                clearAndFocus(r.outcome == lending::LoanOutcome::NoReader && !reserved ? Text1 : TxtTmh);
                return;
            }
            showCopyPanelAgain(m_db, mBarcode, Label5);
            // Listing by barcode shows the borrower's loans, with the new one among them.
            show_list(mBarcode, lending::ListBy::Barcode);
            if (reserved)
                TxtTmh->setFocus();
            else if (!Label7->text().isEmpty())
                clearAndFocus(Text1);
            else
                clearAndFocus(TxtTmh);
            return;
        }
        }
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QStringLiteral("TxtTmh Error:") + describe(e), {}, ui::failureIcon(m_db, ui::Icon::Information));
    }
}

void frm_CHvexa::openFines(const lending::CopyLoan& loan) {
    // Modal on the desk's connection: the fines dialog is filled from the barcode, the borrower
    // and the overdue data, and exec blocks until it is closed.
    frm_fkcl fines(m_session, m_db, this);
    fines.Combo1->setCurrentIndex(0);
    fines.ShowTs(loan.barcode);
    fines.ShowDz(loan.borrower);
    fines.ShowCq(loan.barcode);
    fines.exec();
}

void frm_CHvexa::returnOrRenew() {
    const QDate today = platform::clock().today();
    cq_flag = false;
    // Return or renew mode stays on until Combo1_Click or a dropped reader turns it off.
    hs_flag = true;
    const lending::CopyLoan loan = lending::examineCopyLoan(m_db, mBarcode, today, m_session.rates);
    QString borrower;
    if (!loan.found) {
        ui::showNotice(*loan.notice);
    } else {
        // The borrower's own rates price his fine, whoever stood at the desk before.
        m_session.rates = loan.rates;
        if (loan.overdue) ui::showNotice(*loan.notice);
        if (loan.openFines) {
            m_openFines(loan);  // before the loan row goes: no transaction waits for the operator
        }
        // Set before show_list so the listing sees that this loan is overdue or due today.
        cq_flag = loan.overdue || loan.dueToday;
        borrower = show_list(mBarcode, lending::ListBy::Barcode);
        // If the list gives no card, the loan's own borrower is used.
        if (borrower.isEmpty()) borrower = loan.borrower;
    }
    mCurrentReader = borrower;
    if (loan.borrowerGone) {
        // A loan an older version left naming a reader who is no longer there: the
        // copy comes back without him, and is renewed for nobody.
        mCurrentReader.clear();
        if (Combo1->currentIndex() != int(lending::Operation::Return)) {
            ui::showNotice(lending::goneBorrowerNotice(mBarcode, loan.borrower));
            clearAndFocus(TxtTmh);
            return;
        }
    } else {
        // The borrower is checked again. A refused borrower is cleared, which stops a renewal
        // below but not a return.
        const lending::ReaderCheck check = lending::showReader(m_db, mCurrentReader, today);
        if (!applyReader(check)) mCurrentReader.clear();
    }

    if (Combo1->currentIndex() == int(lending::Operation::Return)) {
        lending::returnCopy(m_db, mBarcode, today);
        // Lists the loans he still has after the return.
        show_list(mCurrentReader, lending::ListBy::Card);
        // A copy with a reservation is announced with the first reserver's name.
        const QString name = lending::firstReserverName(m_db, mBarcode);
        if (!name.isEmpty()) ui::showNotice(lending::reservedReturnNotice(name));
    } else {
        // A borrower refused by the reader check has been told why; his loan stays as it was.
        if (mCurrentReader.isEmpty()) {
            clearAndFocus(TxtTmh);
            return;
        }
        const lending::RenewResult r = lending::renewCopy(m_db, mBarcode, mCurrentReader, rules, today);
        if (r.outcome == lending::RenewOutcome::LimitReached) {
            ui::showNotice(*r.notice);
            clearAndFocus(Text1);
            return;
        }
        if (r.outcome == lending::RenewOutcome::NotOnLoan) {
            // His loan moved to a new card (or came back) while the desk showed the old one.
            ui::showNotice(*r.notice);
            mCurrentReader.clear();
            clearAndFocus(Text1);
            return;
        }
        if (r.renewed()) {
            showCopyPanelAgain(m_db, mBarcode, Label5);
            show_list(mBarcode, lending::ListBy::Barcode);
        }
    }
    clearAndFocus(TxtTmh);
}

void frm_CHvexa::Combo1_Click() {
    // Covers both no selection (-1) and lend.
    if (Combo1->currentIndex() <= 0) {
        hs_flag = false;
        clearAndFocus(Text1);
    } else {
        hs_flag = true;
        // Return and renew start from a clean barcode.
        mBarcode.clear();
        clearAndFocus(TxtTmh);
    }
}

void frm_CHvexa::Command2_Click() {
    if (Combo1->currentIndex() == int(lending::Operation::Lend)) {
        // Cleared first, so a card picked on an earlier opening is not used when the picker is
        // cancelled.
        m_session.gPickedLoanCard.clear();
        m_openPicker();
        if (!m_session.gPickedLoanCard.isEmpty()) {
            Text1->setText(m_session.gPickedLoanCard);
            // The picked card goes through the same check as a typed one.
            Text1_Enter();
        }
    }
    Text1->setFocus();
}

void frm_CHvexa::Command3_Click() {
    const QTableWidgetItem* first = msgrd->item(0, 1);
    // An empty first line means there is no loan list to print.
    if (!first || first->text().isEmpty()) return;
    try {
        // Card, name, unit and type come from the reader panel's values 0, 2, 4 and 5, as shown on
        // screen.
        printLoanList(*msgrd, {Label3[0]->text(), Label3[2]->text(), Label3[4]->text(), Label3[5]->text()},
                      m_session.libraryName);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

void frm_CHvexa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Activation: in loan mode with the reader box ready.
    if (Combo1->currentIndex() < 0) {
        Combo1->setCurrentIndex(0);
        hs_flag = false;
    }
    Text1->setFocus();
}

bool frm_CHvexa::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == Text1 || watched == TxtTmh)) {
        auto* box = static_cast<QLineEdit*>(watched);
        // Queued, so the selection is made after the focus change has been handled and is not
        // undone by it.
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == Text1) {
        if (key == Qt::Key_Space) {
            // Space toggles by abs(index - 1): lend 0 becomes return 1 and return becomes lend,
            // while renew 2 becomes return.
            Combo1->setCurrentIndex(std::abs(Combo1->currentIndex() - 1));
            Combo1_Click();
            return true;
        }
        if (enter) {
            Text1_Enter();
            return true;
        }
    } else if (watched == TxtTmh) {
        if (key == Qt::Key_Space) {
            // Space in the barcode box switches back to lending and to the card box, ready for the
            // next reader.
            Combo1->setCurrentIndex(0);
            Combo1_Click();
            return true;
        }
        if (enter) {
            TxtTmh_Enter();
            return true;
        }
    } else if (watched == Combo1 && enter) {
        // Enter on the combo only moves focus to the card box.
        Text1->setFocus();
        return true;
    }
    // Every other event goes to the dialog's usual handling.
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::vexa
