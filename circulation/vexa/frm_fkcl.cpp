/*
 * Runs the fines form. The desk or the user fills in a barcode and a card number, and each is
 * looked up on Enter into the book and reader panels. A fine kind chosen in Combo1 then prices the
 * amount due as the reader's arrears plus an overdue, damage or loss fine. 罚款 hands the boxes,
 * with the arrears and status last read, to lending::checkCharge and chargeFine, and 补交罚款 hands
 * them to checkPayment and payArrears. m_arrears, m_price, m_days and m_fine carry values from the
 * look-ups to the pricing, so the reader and the book must be read before a fine kind is chosen.
 */
#include "frm_fkcl.h"

#include "circulation/lending/fines.h"
#include "circulation/lending/lending_money.h"
#include "common/money/decimal.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/platform/clock.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace folium::vexa {

namespace {

// Shared by the three panels for their read-only values; the minimum width keeps a column from
// collapsing while its label is still empty.
QLabel* valueLabel(QWidget* parent, const QString& name, const QString& text = {}) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setMinimumWidth(160);
    return label;
}

}  // namespace

frm_fkcl::frm_fkcl(VexaSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frm_fkcl"));
    setWindowTitle(QStringLiteral("罚款处理"));
    auto* layout = new QGridLayout(this);

    auto* book = new QGroupBox(QStringLiteral("图书信息"), this);
    auto* bookGrid = new QGridLayout(book);
    Text1 = new QLineEdit(book);
    Text1->setObjectName(QStringLiteral("Text1"));
    bookGrid->addWidget(new QLabel(QStringLiteral("条码号："), book), 0, 0);
    bookGrid->addWidget(Text1, 0, 1);
    // ShowTs fills Label2 by index from copyForFine's labels, so this order must match that list;
    // captions 3 and 4 are money and start at 0.00.
    const char* bookCaptions[] = {"题  名：", "从书名：", "著  者：", "单　价：", "套　价："};
    for (int i = 0; i < 5; ++i) {
        Label2[i] = valueLabel(book, QStringLiteral("Label2_%1").arg(i), i >= 3 ? QStringLiteral("0.00") : QString());
        bookGrid->addWidget(new QLabel(QString::fromUtf8(bookCaptions[i]), book), i + 1, 0);
        bookGrid->addWidget(Label2[i], i + 1, 1);
    }
    layout->addWidget(book, 0, 0);

    auto* reader = new QGroupBox(QStringLiteral("读者信息"), this);
    auto* readerGrid = new QGridLayout(reader);
    Text2 = new QLineEdit(reader);
    Text2->setObjectName(QStringLiteral("Text2"));
    readerGrid->addWidget(new QLabel(QStringLiteral("读者证号："), reader), 0, 0);
    readerGrid->addWidget(Text2, 0, 1);
    // The same pairing with readerForFine's labels; index 3, the arrears, starts at 0.00.
    const char* readerCaptions[] = {"姓    名：", "性    别：", "单    位：", "欠款金额：", "证状态："};
    for (int i = 0; i < 5; ++i) {
        Label4[i] = valueLabel(reader, QStringLiteral("Label4_%1").arg(i), i == 3 ? QStringLiteral("0.00") : QString());
        readerGrid->addWidget(new QLabel(QString::fromUtf8(readerCaptions[i]), reader), i + 1, 0);
        readerGrid->addWidget(Label4[i], i + 1, 1);
    }
    layout->addWidget(reader, 0, 1);

    auto* fine = new QGroupBox(QStringLiteral("罚款信息"), this);
    auto* fineGrid = new QGridLayout(fine);
    Combo1 = new QComboBox(fine);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems({lending::kFineOverdue, lending::kFineDamage, lending::kFineLoss});
    // No fine kind is chosen at the start. Combo1_Click reads index 0 as overdue, 1 as damage and
    // 2 as loss, so the item order above must stay.
    Combo1->setCurrentIndex(-1);
    Label7 = valueLabel(fine, QStringLiteral("Label7"), QStringLiteral("0.00"));
    Text4 = new QLineEdit(QStringLiteral("0.00"), fine);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setStyleSheet(QStringLiteral("color: red"));
    Text3 = new QLineEdit(QStringLiteral("0.00"), fine);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setStyleSheet(QStringLiteral("color: blue"));
    // Digits and the point only.
    for (QLineEdit* box : {Text3, Text4})
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), box));
    fineGrid->addWidget(new QLabel(QStringLiteral("罚款类别："), fine), 0, 0);
    fineGrid->addWidget(Combo1, 0, 1);
    fineGrid->addWidget(new QLabel(QStringLiteral("赔   率："), fine), 1, 0);
    fineGrid->addWidget(Label7, 1, 1);
    fineGrid->addWidget(new QLabel(QStringLiteral("应缴金额："), fine), 2, 0);
    fineGrid->addWidget(Text4, 2, 1);
    fineGrid->addWidget(new QLabel(QStringLiteral("实缴金额："), fine), 3, 0);
    fineGrid->addWidget(Text3, 3, 1);
    layout->addWidget(fine, 1, 0);

    Frame5 = new QGroupBox(QStringLiteral("借书信息"), this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    auto* loanGrid = new QGridLayout(Frame5);
    const char* loanCaptions[] = {"借书日期：", "应还日期：", "超期天数："};
    for (int i = 0; i < 3; ++i) {
        Label11[i] = valueLabel(Frame5, QStringLiteral("Label11_%1").arg(i), i == 2 ? QStringLiteral("0") : QString());
        loanGrid->addWidget(new QLabel(QString::fromUtf8(loanCaptions[i]), Frame5), i, 0);
        loanGrid->addWidget(Label11[i], i, 1);
    }
    Label11[2]->setStyleSheet(QStringLiteral("color: red"));
    // Only ShowCq shows it, for an overdue fine; a damage or loss fine hides it again.
    Frame5->hide();
    layout->addWidget(Frame5, 1, 1);

    auto* buttons = new QGroupBox(QStringLiteral("操作"), this);
    auto* row = new QHBoxLayout(buttons);
    Command1 = new QPushButton(QStringLiteral("罚款(&O)"), buttons);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("取消(&C)"), buttons);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("补交罚款(&B)"), buttons);
    Command3->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* b : {Command1, Command2, Command3}) {
        // With auto-default off, Enter in a box never clicks a button, and eventFilter alone
        // decides what Enter does.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    layout->addWidget(buttons, 2, 0, 1, 2);

    connect(Command1, &QPushButton::clicked, this, &frm_fkcl::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command3, &QPushButton::clicked, this, &frm_fkcl::Command3_Click);
    // activated, not currentIndexChanged, so picking the same kind again reprices, e.g. after
    // another barcode or card was read.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    // A due amount typed over the priced one becomes fine(); text that does not parse leaves
    // m_fine unchanged.
    connect(Text4, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (const auto amount = Money::parse(text)) m_fine = *amount;
    });
    for (QLineEdit* box : {Text1, Text2, Text3, Text4}) box->installEventFilter(this);
}

// The barcode box is filled only when empty, so a barcode passed by a desk never overwrites a
// typed one. A copy with no price keeps the previous m_price, which damage and loss multiply. A
// database error is reported and returns false, as a found copy does.
bool frm_fkcl::ShowTs(const QString& barcode) {
    if (barcode.trimmed().isEmpty()) return false;
    try {
        if (Text1->text().trimmed().isEmpty()) Text1->setText(barcode);
        const auto copy = lending::copyForFine(m_db, barcode);
        if (!copy) {
            ui::dialogs().info(QStringLiteral("图书未找到！"));
            Text1->selectAll();
            return true;
        }
        for (int i = 0; i < 5; ++i) Label2[i]->setText(copy->labels.value(i));
        if (copy->price) m_price = *copy->price;
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QStringLiteral("ShowTS:") + describe(e));
    }
    return false;
}

// Besides the panel, both amount boxes are reset to the stored arrears, dropping any fine priced
// before. m_arrears keeps its old value when the reader has none stored.
bool frm_fkcl::ShowDz(const QString& card) {
    if (card.trimmed().isEmpty()) return false;
    try {
        if (Text2->text().trimmed().isEmpty()) Text2->setText(card);
        const auto reader = lending::readerForFine(m_db, card);
        if (!reader) {
            ui::dialogs().info(QStringLiteral("读者未找到！"));
            Text2->selectAll();
            return true;
        }
        for (int i = 0; i < 5; ++i) Label4[i]->setText(reader->labels.value(i));
        if (reader->arrears) m_arrears = *reader->arrears;
        m_status = reader->status;
        Text4->setText(plainMoney(m_arrears));
        Text3->setText(plainMoney(m_arrears));
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QStringLiteral("ShowDZ") + describe(e));
    }
    return false;
}

bool frm_fkcl::ShowCq(const QString& barcode) {
    if (barcode.trimmed().isEmpty()) return false;
    try {
        // Shown before the look-up, so the frame stays visible with its old values when no loan is
        // found.
        Frame5->show();
        const auto loan = lending::loanForFine(m_db, barcode);
        if (!loan) {
            ui::dialogs().info(QStringLiteral("未找到借书记录！"));
            Text1->selectAll();
            return true;
        }
        Label11[0]->setText(loan->loanDate.isValid() ? loan->loanDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        Label11[1]->setText(loan->dueDate.isValid() ? loan->dueDate.toString(QStringLiteral("yyyy-MM-dd")) : QString());
        // daysTo counts from the due date to today. A due date ten days past gives 10, one still
        // ahead gives a negative count and so 0, and an invalid due date gives 0.
        const int days = loan->dueDate.isValid() ? int(loan->dueDate.daysTo(platform::clock().today())) : 0;
        m_days = days > 0 ? days : 0;
        Label11[2]->setText(QString::number(m_days));
        Label7->setText(plainMoney(m_session.rates.overdue));
        setDue(m_arrears + lending::overdueFine(m_days, m_session.rates.overdue));
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QStringLiteral("ShowCq") + describe(e));
    }
    return false;
}

// Setting Text4 fires textChanged, which parses the same text back into m_fine; the amount paid
// starts equal to the due one.
void frm_fkcl::setDue(Money due) {
    m_fine = due;
    Text4->setText(plainMoney(due));
    Text3->setText(Text4->text());
}

void frm_fkcl::Combo1_Click() {
    // Index -1 does nothing. An overdue fine needs only the barcode, because ShowCq finds the loan
    // by it; damage and loss need a reader read first, since the arrears are the base of the due
    // amount.
    const int index = Combo1->currentIndex();
    if (index == 0) {
        ShowCq(Text1->text());
        return;
    }
    if (index != 1 && index != 2) return;
    if (Text2->text().trimmed().isEmpty()) {
        ui::dialogs().info(QStringLiteral("读者证号不能为空！"));
        Text2->setFocus();
        return;
    }
    Frame5->hide();
    // Damage and loss share the pricing: m_price from ShowTs times the chosen rate, via
    // multipleFine, added to the arrears.
    const qint64 rate = index == 1 ? m_session.rates.damage : m_session.rates.loss;
    Label7->setText(plainHundredths(rate));
    setDue(m_arrears + lending::multipleFine(m_price, rate));
}

void frm_fkcl::focusField(int field) {
    switch (lending::FineField(field)) {
    case lending::FineField::Barcode: Text1->setFocus(); break;
    case lending::FineField::Card: Text2->setFocus(); break;
    case lending::FineField::Paid: Text3->setFocus(); break;
    case lending::FineField::Due: Text4->setFocus(); break;
    }
}

void frm_fkcl::Command1_Click() {
    // The amounts go in as the boxes' text, so anything the user typed over the priced fine is
    // what checkCharge sees; the arrears and status are those last read by ShowDz.
    const lending::ChargeInput in{Text1->text(), Text2->text(), Combo1->currentText(), Text4->text(), Text3->text(),
                                  m_arrears, m_status, platform::clock().today()};
    if (const auto refusal = lending::checkCharge(in)) {
        ui::dialogs().info(refusal->notice.text);
        focusField(int(refusal->focus));
        return;
    }
    lending::ChargeResult charged;
    try {
        charged = lending::chargeFine(m_db, in);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QStringLiteral("CMD1") + describe(e));
        return;
    }
    if (charged.arrearsChanged) {
        // The fine priced stays; the arrears under it are those stored now.
        const Money fine = Money::parse(in.dueText).value_or(Money()) - in.arrears;
        ui::dialogs().info(charged.notice->text);
        showArrearsNow(charged.owed, fine);
        return;
    }
    if (!charged.written && charged.notice) {  // the reader is gone
        ui::dialogs().info(charged.notice->text);
        Text2->selectAll();
        Text2->setFocus();
        return;
    }
    if (charged.notice) ui::dialogs().info(charged.notice->text);  // recorded, the card status kept
    // Closes the form as Accepted, after which arrears() and fine() still hold the values used.
    accept();
}

void frm_fkcl::showArrearsNow(Money owed, Money fine) {
    // Must come first: ShowDz overwrites m_arrears and both amount boxes with what it reads, and
    // the lines after then replace them with the owed amount returned and the repriced due.
    ShowDz(Text2->text());
    m_arrears = owed;
    Label4[3]->setText(plainMoney(owed));
    setDue(owed + fine);
    Text3->setFocus();
}

// A payment needs no book or fine kind, only the card, the two amounts and the arrears last read.
void frm_fkcl::Command3_Click() {
    const lending::PaymentInput in{Text2->text(), Text4->text(), Text3->text(), m_arrears, m_status,
                                   platform::clock().today()};
    if (const auto refusal = lending::checkPayment(in)) {
        ui::dialogs().info(refusal->notice.text);
        focusField(int(refusal->focus));
        return;
    }
    try {
        const lending::PaymentResult paid = lending::payArrears(m_db, in);
        if (paid.notice) ui::dialogs().info(paid.notice->text);
        if (paid.arrearsChanged) {
            // The same reader, to be paid again against what he owes now.
            showArrearsNow(paid.owed, Money());
            return;
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
        return;
    }
    // The panel is read again to show the arrears left, then the card box is cleared for the next
    // reader while the panel still shows the last one.
    ShowDz(Text2->text());
    Text2->clear();
    Text2->setFocus();
}

void frm_fkcl::Text1_Enter() {
    const QString text = Text1->text();
    // Only a barcode of exactly the session's length is looked up; any other length is refused
    // without a query. The focus moves on unless ShowTs reports the copy not found.
    if (text.size() == m_session.barcodeLen) {
        if (!ShowTs(text)) Text2->setFocus();
    } else {
        ui::dialogs().info(QStringLiteral("条码号错误！"));
        Text1->selectAll();
    }
}

void frm_fkcl::Text2_Enter() {
    const QString text = Text2->text();
    // The same rule with the session's card length; a reader read sends the focus to the fine
    // kind.
    if (text.size() == m_session.cardLen) {
        if (!ShowDz(text)) Combo1->setFocus();
    } else {
        ui::dialogs().info(QStringLiteral("读者证错误！"));
        Text2->selectAll();
    }
}

void frm_fkcl::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focuses the first box still empty, so a form a desk filled with barcode and card opens on
    // the amount paid.
    if (Text1->text().trimmed().isEmpty())
        Text1->setFocus();
    else if (Text2->text().trimmed().isEmpty())
        Text2->setFocus();
    else
        Text3->setFocus();
}

bool frm_fkcl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        // Queued, so the selection is made after the event that gave the focus has been handled.
        if (auto* box = qobject_cast<QLineEdit*>(watched)) QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter is swallowed in all four boxes and never reaches the dialog: in the due box it
        // does nothing, and in the paid box it only moves the focus to 罚款.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Text1) Text1_Enter();
            else if (watched == Text2) Text2_Enter();
            else if (watched == Text3) Command1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::vexa
