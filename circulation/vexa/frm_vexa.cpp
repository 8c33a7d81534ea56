/*
 * Runs the circulation desk dialog. Each number typed into the box and confirmed with Return is
 * first tested as a registered reader card; any other number is treated as a copy barcode to be
 * lent, returned or renewed according to the operation list. Text1_Enter dispatches to readerEntry
 * or copyEntry, copyEntry may hand over to returnOrRenew, and each path refreshes the loan grid
 * through show_list, which can itself drop the current reader. State kept between entries is
 * mCurrentReader, enteredNumber, rules, quotaPause and dueSeen, plus the rates held in the shared
 * session. Fines and the reader picker run through replaceable callbacks set up in build.
 */
#include "frm_vexa.h"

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
#include "common/widgets/screen_place.h"

#include <QApplication>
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

namespace {

const QString kReaderPrompt = QStringLiteral("请输入读者证号：");
const QString kBookPrompt = QStringLiteral("请输入图书条码号：");

}  // namespace

QString unregisteredNumberText() {
    // Shown on separate lines.
    return QStringList{QStringLiteral("您输入的号码在系统中未登记，可能由以下原因引起："),
                       QStringLiteral("          与该号码关联的图书没有入库"), QStringLiteral("或者"),
                       QStringLiteral("          与该号码关联的读者没有登记"), QStringLiteral("请确认号码重新输入！")}
        .join(QLatin1Char('\n'));
}

// m_own is declared before m_db, so it is initialised first and m_db can bind to the connection it
// holds; that connection then lives exactly as long as the dialog.
frm_vexa::frm_vexa(VexaSession& session, QWidget* parent)
    : QDialog(parent), m_session(session), m_own(db::openOwnConnection(session.connectString)), m_db(*m_own) {
    build();
}

// Here m_own stays empty and m_db refers to the caller's connection, which must outlive the
// dialog.
frm_vexa::frm_vexa(VexaSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    build();
}

frm_vexa::~frm_vexa() = default;

// Both constructors end here, so the widgets, callbacks and signal connections are the same
// whichever connection is used.
void frm_vexa::build() {
    setObjectName(QStringLiteral("frm_vexa"));
    setWindowTitle(QStringLiteral("图书流通"));
    // These are defaults that setFinesOpener and setPickerOpener can replace; the desk reaches the
    // fines form and the picker only through m_openFines and m_openPicker.
    m_openFines = [this](const lending::CopyLoan& loan) { openFines(loan); };
    m_openPicker = [this] {
        // The picker writes the chosen card into m_session.gPickedLoanCard, which Command2_Click
        // reads once the picker closes.
        frm_wzjs picker(m_session, m_db, frm_wzjs::Kind::LoanWithoutCard, this);
        ui::execRead(picker);
    };
    auto* layout = new QGridLayout(this);

    // Input, operation and commands along the top.
    auto* topRow = new QHBoxLayout;
    auto* inputBox = new QGroupBox(QStringLiteral("输入区"), this);
    auto* inputRow = new QHBoxLayout(inputBox);
    Label1 = new QLabel(inputBox);
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit(inputBox);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("按空格键切换借书与还书操作"));
    Text1->setMinimumWidth(180);
    inputRow->addWidget(Label1);
    inputRow->addWidget(Text1, 1);
    topRow->addWidget(inputBox, 1);
    auto* stateBox = new QGroupBox(QStringLiteral("状态"), this);
    auto* stateRow = new QHBoxLayout(stateBox);
    Combo1 = new QComboBox(stateBox);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({QStringLiteral("借书"), QStringLiteral("还书"), QStringLiteral("续借")});
    // No operation is chosen until showEvent selects lending on first show; copyEntry reads an
    // index of -1 as 0.
    Combo1->setCurrentIndex(-1);
    stateRow->addWidget(new QLabel(QStringLiteral("当前操作："), stateBox));
    stateRow->addWidget(Combo1);
    topRow->addWidget(stateBox);
    auto* commandBox = new QGroupBox(QStringLiteral("功能"), this);
    auto* commandRow = new QHBoxLayout(commandBox);
    Command1 = new QPushButton(QStringLiteral("打印列表(&P)"), commandBox);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("无证借书(&W)"), commandBox);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("关闭(&C)"), commandBox);
    Command3->setObjectName(QStringLiteral("Command3"));
    // Without auto-default, Return does not click a focused button; Return in the box is handled
    // by eventFilter.
    for (QPushButton* b : {Command1, Command2, Command3}) {
        b->setAutoDefault(false);
        commandRow->addWidget(b);
    }
    topRow->addWidget(commandBox);
    layout->addLayout(topRow, 0, 0, 1, 2);

    // Reader panel.
    auto* readerBox = buildReaderPanel(
        this, Label3, Label7, Img,
        QStringLiteral("color: red; font-family: '黑体'; font-size: 16pt; font-weight: bold"));
    layout->addWidget(readerBox, 1, 0);

    // Copy panel.
    auto* copyBox = buildCopyPanel(this, Label5);
    layout->addWidget(copyBox, 1, 1);

    auto* listBox = buildLoanList(this, msgrd, 6);
    layout->addWidget(listBox, 2, 0, 1, 2);
    showLoanHead(*msgrd);
    // The desk starts by asking for a reader card.
    setPrompt(true);

    connect(Command1, &QPushButton::clicked, this, &frm_vexa::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_vexa::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::accept);
    // activated is emitted only for the operator's own choice, not for setCurrentIndex, so
    // Text1_Space and showEvent call Combo1_Click themselves.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    // A click in the grid sends focus straight back to the box, so the next scan lands there.
    connect(msgrd, &QTableWidget::cellClicked, this, [this] {
        msgrd->setCurrentCell(0, 0);
        Text1->setFocus();
    });
    // The filter turns Space and Return in the box into desk commands, and sends Return in the
    // operation list back to the box.
    Text1->installEventFilter(this);
    Combo1->installEventFilter(this);
    // Over the main window's work area: its menu bar and toolbar stay in sight.
    ui::placeWorkingWindow(*this, QSize(1000, 680), parentWidget());
}

// true asks for a card in red, false asks for a barcode in blue; show_list switches to the barcode
// prompt after every listing that keeps the reader.
void frm_vexa::setPrompt(bool reader) {
    Label1->setText(reader ? kReaderPrompt : kBookPrompt);
    Label1->setStyleSheet(reader ? QStringLiteral("color: rgb(255,0,0)") : QStringLiteral("color: rgb(0,0,255)"));
}

void frm_vexa::clearInput() {
    Text1->clear();
    Text1->setFocus();
}

// Forgets the current reader, so the following loans have no borrower until a card is entered
// again.
void frm_vexa::dropReader() {
    mCurrentReader.clear();
    setPrompt(true);
}

// Notices, the reader panel and any rates or rules the check carries are applied even when the
// reader is refused; only the return value says whether he may be served.
bool frm_vexa::applyReader(const lending::ReaderCheck& check) {
    for (const Notice& n : check.notices) ui::showNotice(n);
    showReaderPanel(check, Label3, Img);
    if (check.rates) m_session.rates = *check.rates;
    if (check.rules) rules = *check.rules;
    return check.accepted();
}

// The box is trimmed in place, so "  123 " is looked up as "123" and left on screen that way.
void frm_vexa::Text1_Enter() {
    // Clears status text such as a full quota left by the previous entry.
    Label7->clear();
    const QString text = Text1->text().trimmed();
    Text1->setText(text);
    if (text.isEmpty()) {
        Text1->setFocus();
        return;
    }
    enteredNumber = text;
    bool readerStep = false;
    try {
        bool card = false;
        // If the card lookup itself fails, the message is shown and neither path runs; the current
        // reader is kept.
        try {
            card = lending::isRegistered(m_db, enteredNumber);
        } catch (const std::exception& e) {
            ui::dialogs().messageBox(describe(e), {}, ui::failureIcon(m_db, ui::Icon::Information));
            return;
        }
        // Kept outside the inner try, so the outer handler knows whether the reader path was the
        // one that failed.
        readerStep = card;
        if (card)
            readerEntry();
        else
            copyEntry();
    } catch (const std::exception& e) {
        // A reader whose check could not finish is not served.
        if (readerStep) dropReader();
        ui::dialogs().messageBox(QStringLiteral("T1KPS:") + describe(e), {}, ui::failureIcon(m_db, ui::Icon::None));
    }
}

void frm_vexa::readerEntry() {
    const lending::ReaderCheck check = lending::identifyReader(m_db, enteredNumber, platform::clock().today());
    if (!applyReader(check)) {
        // No loan may go to the reader before him while the panel shows the refused one.
        enteredNumber.clear();
        dropReader();
        clearInput();
        return;
    }
    // The card becomes current only after the check accepts it; his loans are then listed by card.
    mCurrentReader = enteredNumber;
    show_list(mCurrentReader, lending::ListBy::Card);
    clearInput();
}

// Handles a number that is not a reader card.
void frm_vexa::copyEntry() {
    const std::optional<lending::CopyInfo> copy = lending::lookupCopy(m_db, enteredNumber);
    if (!copy && Combo1->currentIndex() == int(lending::Operation::Return) && lending::hasLoanRow(m_db, enteredNumber)) {
        // A loan an older version left of a copy no longer registered comes back all the same.
        returnOrRenew();
        return;
    }
    if (!copy) {
        ui::dialogs().info(unregisteredNumberText(), lending::kInputTitle);
        clearInput();
        return;
    }
    showCopyPanel(*copy, Label5);
    // The list index is cast straight to lending::Operation; max turns the unset index -1 into 0.
    const auto operation = lending::Operation(std::max(0, Combo1->currentIndex()));
    const lending::CopyDecision decision = lending::decideCopy(copy->status, operation, enteredNumber);
    const QDate today = platform::clock().today();
    const QString barcode = enteredNumber;
    switch (decision.action) {
    case lending::CopyAction::Refuse:
        ui::showNotice(decision.refusal);
        clearInput();
        return;
    case lending::CopyAction::ReturnOrRenew:
        returnOrRenew();
        return;
    case lending::CopyAction::Lend:
    case lending::CopyAction::LendReserved: {
        const bool reserved = decision.action == lending::CopyAction::LendReserved;
        const lending::LoanResult r = reserved ? lending::lendReservedCopy(m_db, barcode, mCurrentReader, rules, today)
                                               : lending::lendCopy(m_db, barcode, mCurrentReader, rules, today);
        // A full quota ends this reader's turn: quotaPause is reset and the next number must be a
        // card again.
        if (r.outcome == lending::LoanOutcome::QuotaFull) {
            Label7->setText(QStringLiteral("借书量已满!"));
            quotaPause = false;
            dropReader();
            clearInput();
            return;
        }
        if (!r.lent()) {
            ui::showNotice(r.notice);
            clearInput();
            return;
        }
        // After a loan the copy panel is read again to show the copy's new state, and the list is
        // shown by barcode.
        showCopyPanelAgain(m_db, barcode, Label5);
        show_list(barcode, lending::ListBy::Barcode);
        clearInput();
        return;
    }
    }
}

// The fines form is filled for the copy and its borrower and runs modally, so returnOrRenew waits
// for it before the copy is returned.
void frm_vexa::openFines(const lending::CopyLoan& loan) {
    frm_fkcl fines(m_session, m_db, this);
    fines.Combo1->setCurrentIndex(0);
    fines.ShowTs(loan.barcode);
    fines.ShowDz(loan.borrower);
    fines.ShowCq(loan.barcode);
    fines.exec();
}

// Serves both 还书 and 续借 for enteredNumber; the Combo1 index at the end decides whether the copy is
// returned or renewed.
void frm_vexa::returnOrRenew() {
    const QDate today = platform::clock().today();
    const QString barcode = enteredNumber;
    // quotaPause and dueSeen feed the ListChecks that show_list builds, so both are set before any
    // listing here.
    quotaPause = true;
    dueSeen = false;
    const lending::CopyLoan loan =
        lending::examineCopyLoan(m_db, barcode, today, m_session.rates, lending::DeskKind::OneBox);
    QString borrower;
    if (!loan.found) {
        ui::showNotice(loan.notice);
    } else {
        // The borrower's own rates price his fine, whoever stood at the desk before.
        m_session.rates = loan.rates;
        if (loan.overdue) ui::showNotice(loan.notice);
        if (loan.openFines) m_openFines(loan);  // before the loan row goes
        // dueSeen records that the loan was overdue or due today, for the listings that follow.
        dueSeen = loan.overdue || loan.dueToday;
        // The listing by barcode yields the borrower's card; the loan record's borrower is used
        // only when the listing gives none.
        borrower = show_list(barcode, lending::ListBy::Barcode);
        if (borrower.isEmpty()) borrower = loan.borrower;
    }
    mCurrentReader = borrower;
    if (loan.borrowerGone) {
        // A loan an older version left naming a reader who is no longer there: the
        // copy comes back without him, and is renewed for nobody.
        mCurrentReader.clear();
        if (Combo1->currentIndex() != int(lending::Operation::Return)) {
            ui::showNotice(lending::goneBorrowerNotice(barcode, loan.borrower));
            clearInput();
            return;
        }
    } else {
        // The borrower is checked as if he had presented his card; a refusal clears him and the
        // box, which stops a renewal but not a return.
        const lending::ReaderCheck check = lending::showReader(m_db, mCurrentReader, today);
        if (!applyReader(check)) {
            mCurrentReader.clear();
            Text1->clear();
        }
    }

    // The copy is returned, the borrower's remaining loans are listed by card, and the first
    // reserver, if any, is named.
    if (Combo1->currentIndex() == int(lending::Operation::Return)) {
        lending::returnCopy(m_db, barcode, today);
        show_list(mCurrentReader, lending::ListBy::Card);
        const QString name = lending::firstReserverName(m_db, barcode);
        if (!name.isEmpty()) ui::showNotice(lending::reservedReturnNotice(name));
    } else {
        // A borrower refused by the reader check has been told why; his loan stays as it was.
        if (mCurrentReader.isEmpty()) {
            clearInput();
            return;
        }
        const lending::RenewResult r = lending::renewCopy(m_db, barcode, mCurrentReader, rules, today);
        if (r.outcome == lending::RenewOutcome::LimitReached) {
            ui::showNotice(r.notice);
            clearInput();
            return;
        }
        if (r.outcome == lending::RenewOutcome::NotOnLoan) {
            // His loan moved to a new card (or came back) while the desk showed the old one.
            ui::showNotice(r.notice);
            dropReader();
            clearInput();
            return;
        }
        // Any other outcome that did not renew leaves the panels as they were.
        if (r.renewed()) {
            showCopyPanelAgain(m_db, barcode, Label5);
            show_list(barcode, lending::ListBy::Barcode);
        }
    }
    // The box is emptied and focused for the next number.
    Text1->clear();
    Text1->selectAll();
    Text1->setFocus();
}

// Lists loans by card or by barcode and returns the card those loans belong to, or an empty string
// on failure; returnOrRenew takes that card as the borrower.
QString frm_vexa::show_list(const QString& number, lending::ListBy by) {
    try {
        // The overdue rate, dueSeen, quotaPause and the loan limit go to the listing, so the same
        // listing can warn or drop the reader depending on the desk state.
        lending::ListChecks checks{m_session.rates.overdue, dueSeen, quotaPause, rules.maxLoans,
                                   lending::DeskKind::OneBox};
        const lending::LoanList list = lending::listLoans(m_db, number, by, platform::clock().today(), checks);
        const int count = showLoanRows(list, *msgrd, 6, Label3[8]);
        // listHasRows follows the number of rows actually shown.
        listHasRows = count > 0;
        ui::showNotice(list.notice);
        // When the listing asks for the reader to be dropped, its status text is shown and
        // quotaPause is reset.
        if (list.dropReader) {
            Label7->setText(list.status);
            quotaPause = false;
            dropReader();
            clearInput();
            return list.card;
        }
        // Otherwise the desk now waits for a barcode.
        setPrompt(false);
        Text1->selectAll();
        return list.card;
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QStringLiteral("ShowList:") + describe(e), {}, ui::failureIcon(m_db, ui::Icon::None));
        Text1->clear();
        listHasRows = false;
        dropLoanRows(*msgrd, 6, Label3[8]);
        return {};
    }
}

// Index 0, or -1 before the first show, means lending: ask for a card and clear quotaPause; return
// and renew ask for a barcode with quotaPause set.
void frm_vexa::Combo1_Click() {
    const bool lending = Combo1->currentIndex() <= 0;
    setPrompt(lending);
    quotaPause = !lending;
    clearInput();
}

// abs(index - 1) maps 0 to 1 and 1 to 0, and renew (2) to 1, so Space from renew lands on return.
void frm_vexa::Text1_Space() {
    Combo1->setCurrentIndex(std::abs(Combo1->currentIndex() - 1));
    Combo1_Click();
}

// Works only while lending; the card chosen in the picker goes through Text1_Enter as if typed, so
// it gets the same reader check.
void frm_vexa::Command2_Click() {
    if (Combo1->currentIndex() != int(lending::Operation::Lend)) {
        Text1->setFocus();
        return;
    }
    // Cleared first, so a picker closed without a choice leaves nothing to enter.
    m_session.gPickedLoanCard.clear();
    m_openPicker();
    if (!m_session.gPickedLoanCard.isEmpty()) {
        Text1->setText(m_session.gPickedLoanCard);
        Text1_Enter();
    }
    Text1->setFocus();
}

// Nothing is printed while the first data cell of the list is empty.
void frm_vexa::Command1_Click() {
    const QTableWidgetItem* first = msgrd->item(0, 1);
    if (!first || first->text().isEmpty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        printLoanList(*msgrd, {Label3[0]->text(), Label3[2]->text(), Label3[4]->text(), Label3[5]->text()},
                      m_session.libraryName);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
    // Reached after printing or after a caught std::exception, so the wait cursor is restored in
    // both cases.
    QApplication::restoreOverrideCursor();
}

void frm_vexa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Activation: lending, until the operator chooses otherwise.
    if (Combo1->currentIndex() < 0) {
        Combo1->setCurrentIndex(0);
        Combo1_Click();
    }
    Text1->setFocus();
}

bool frm_vexa::eventFilter(QObject* watched, QEvent* event) {
    // Queued so that selectAll runs after the line edit has finished its own focus handling.
    if (event->type() == QEvent::FocusIn && watched == Text1)
        QMetaObject::invokeMethod(Text1, &QLineEdit::selectAll, Qt::QueuedConnection);
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == Text1) {
        // Space is consumed, so it switches the operation and never reaches the text.
        if (key == Qt::Key_Space) {
            Text1_Space();
            return true;
        }
        if (enter) {
            Text1_Enter();
            return true;
        }
    } else if (watched == Combo1 && enter) {
        Text1->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::vexa
