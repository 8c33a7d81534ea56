/*
 * Runs the reservations desk. A reader card, typed or picked, fills the reader labels and opens
 * his stored reservations. Barcodes, typed or picked, append rows, rows can be removed, and one
 * save sends the additions and removals together. m_list is the working list and m_deleted the ids
 * of stored rows taken out of it; both are dropped whenever a list is opened or closed. Labels
 * double as state: Lbl[4] (quota), Lbl[5] (days) and Lbl[6] (count) are read back as numbers when
 * a copy is added. The pickers hand their choices back through VexaSession fields.
 */
#include "frm_tsyj.h"

#include "circulation/vexa/flex_grid.h"
#include "frm_wzjs.h"
#include "frm_yjts.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/platform/clock.h"
#include "common/widgets/list_reading.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::vexa {

namespace {

// A null shows as 0, and this applies to name, sex, type and unit as well as the numbers.
QString shown(const QVariant& v) { return v.isNull() ? QStringLiteral("0") : v.toString(); }
QString shown(const QString& v) { return v.isNull() ? QStringLiteral("0") : v; }

}  // namespace

frm_tsyj::frm_tsyj(VexaSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frm_tsyj"));
    setWindowTitle(QStringLiteral("预约借书"));
    // The default pickers run modally. The setters can replace them, and each picker's choice is
    // read back from the session afterwards.
    m_readerPicker = [this] {
        frm_wzjs picker(m_session, m_db, frm_wzjs::Kind::Reservation, this);
        ui::execRead(picker);
    };
    m_bookPicker = [this] {
        frm_yjts picker(m_session, m_db, this);
        ui::execRead(picker);
    };
    auto* layout = new QGridLayout(this);

    auto* inputBox = new QGroupBox(this);
    auto* input = new QHBoxLayout(inputBox);
    Text1 = new QLineEdit(inputBox);
    Text1->setObjectName(QStringLiteral("Text1"));
    CmdReader = new QPushButton(QStringLiteral("选择(&F)"), inputBox);
    CmdReader->setObjectName(QStringLiteral("CmdReader"));
    Text2 = new QLineEdit(inputBox);
    Text2->setObjectName(QStringLiteral("Text2"));
    CmdBook = new QPushButton(QStringLiteral("选择(&B)"), inputBox);
    CmdBook->setObjectName(QStringLiteral("CmdBook"));
    input->addWidget(new QLabel(QStringLiteral("读者证号："), inputBox));
    input->addWidget(Text1, 1);
    input->addWidget(CmdReader);
    input->addSpacing(20);
    input->addWidget(new QLabel(QStringLiteral("条码号："), inputBox));
    input->addWidget(Text2, 1);
    input->addWidget(CmdBook);
    layout->addWidget(inputBox, 0, 0, 1, 2);

    auto* readerBox = new QGroupBox(QStringLiteral("读者信息"), this);
    auto* reader = new QGridLayout(readerBox);
    const char* captions[] = {"姓名：", "性别：", "类型：", "单位：", "预借数量：", "预借天数：", "已预借数量："};
    for (int i = 0; i < 7; ++i) {
        // Labels 4 to 6 are numbers read back later, so they start at 0 rather than blank.
        Lbl[i] = new QLabel(i >= 4 ? QStringLiteral("0") : QString(), readerBox);
        Lbl[i]->setObjectName(QStringLiteral("Lbl_%1").arg(i));
        Lbl[i]->setMinimumWidth(90);
        reader->addWidget(new QLabel(QString::fromUtf8(captions[i]), readerBox), i, 0);
        reader->addWidget(Lbl[i], i, 1);
    }
    reader->setRowStretch(7, 1);
    layout->addWidget(readerBox, 1, 0);

    auto* listBox = new QGroupBox(QStringLiteral("预借列表"), this);
    auto* listLayout = new QVBoxLayout(listBox);
    msgrd = new circ::FlexGrid(QStringLiteral("msgrd"), listBox);
    listLayout->addWidget(msgrd);
    layout->addWidget(listBox, 1, 1);
    layout->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Command1 = new QPushButton(QStringLiteral("删除预借(&D)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(QStringLiteral("保存预借(&S)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3 = new QPushButton(QStringLiteral("关闭(&C)"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    for (QPushButton* b : {CmdReader, CmdBook, Command1, Command2, Command3}) b->setAutoDefault(false);
    for (QPushButton* b : {Command1, Command2, Command3}) buttons->addWidget(b);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(CmdReader, &QPushButton::clicked, this, &frm_tsyj::CmdReader_Click);
    connect(CmdBook, &QPushButton::clicked, this, &frm_tsyj::CmdBook_Click);
    connect(Command1, &QPushButton::clicked, this, &frm_tsyj::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_tsyj::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::accept);
    connect(msgrd, &QTableWidget::cellClicked, this, [this](int row, int) { msgrd_Click(row); });
    for (QLineEdit* box : {Text1, Text2}) box->installEventFilter(this);
    msgrd->clearToTwoRows();
    showhead_yj();
    resize(900, 480);
}

void frm_tsyj::showhead_yj() {
    msgrd->setColumnCount(7);
    // The trailing separator gives an empty seventh heading. Its width-0 column holds the reader
    // card that bind writes there.
    msgrd->setHeadings(QStringLiteral("╲|条码号|题名|索书号|预约日期|失效日期|").split(QLatin1Char('|')));
    msgrd->setWidthsTwips({300, 1000, 2000, 1000, 1000, 1000, 0});
    msgrd->setMinRowHeightTwips(300);
}

// List entry r fills grid row r + 1, columns 1 to 6. The headings are set again after every
// rebuild.
void frm_tsyj::bind() {
    if (m_list.isEmpty()) {
        msgrd->clearToTwoRows();
    } else {
        msgrd->clearToTwoRows();
        msgrd->setRowCount(m_list.size() + 1);
        for (int r = 0; r < m_list.size(); ++r) {
            const lending::Reservation& x = m_list[r];
            const QStringList cells{x.barcode, x.title, x.callNumber.toString(),
                                    x.reserved.toString(QStringLiteral("yyyy-MM-dd")),
                                    x.expires.toString(QStringLiteral("yyyy-MM-dd")), x.card};
            for (int c = 0; c < cells.size(); ++c) msgrd->setText(r + 1, c + 1, cells[c]);
        }
    }
    showhead_yj();
}

// Drops the list and its pending removals, but leaves m_listCard as it was.
void frm_tsyj::closeList() {
    m_listOpen = false;
    m_list.clear();
    m_deleted.clear();
    m_current = 0;
}

// closeList runs before the read, so a failed read still leaves no list open and no pending
// change.
void frm_tsyj::readList(const QString& card) {
    closeList();
    msgrd->clearToTwoRows();
    try {
        m_list = lending::readReservations(m_db, card);
    } catch (...) {
        // Neither none nor a count: the desk waits for a reader again.
        showhead_yj();
        Lbl[6]->clear();
        gReserveReader.clear();
        ui::markNotRead(*msgrd);
        throw;
    }
    m_listCard = card;
    m_listOpen = true;
    if (!m_list.isEmpty()) {
        bind();
        Command1->setEnabled(true);
        Command2->setEnabled(true);
    }
    Lbl[6]->setText(QString::number(m_list.size()));
    showhead_yj();
}

// gReserveReader is set before the lookup and cleared on every refusal, so Text2_Enter sees a
// reader only once he is found and allowed. The labels are filled before the right check, so a
// refused reader's details stay on screen. Errors thrown by readList are shown by the catch below.
void frm_tsyj::Text1_Enter() {
    const QString card = Text1->text().trimmed();
    if (card.isEmpty()) return;
    try {
        gReserveReader = card;
        const std::optional<lending::ReserveReader> r = lending::lookupReserveReader(m_db, card);
        if (!r) {
            ui::dialogs().info(QStringLiteral("您输入的读者未找到，请重新输入!"));
            gReserveReader.clear();
            Text1->setFocus();
            return;
        }
        closeList();
        msgrd->clearToTwoRows();
        showhead_yj();
        const QString values[] = {shown(r->name), shown(r->sex),   shown(r->type),
                                  shown(r->unit), shown(r->quota), shown(r->days)};
        for (int i = 0; i < 6; ++i) Lbl[i]->setText(values[i]);
        Lbl[6]->setText(QStringLiteral("0"));
        m_quota = r->quota.toInt();
        m_days = r->days.toInt();
        if (!r->mayReserve()) {
            ui::dialogs().info(QStringLiteral("此读者无[预约借书]权限!"));
            gReserveReader.clear();
            Text1->setFocus();
            return;
        }
        readList(card);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

// The quota test compares label texts: a quota of 3 with 3 rows listed refuses the copy and also
// clears the reader. A null quota shows as 0, so such a reader is refused on his first copy. Every
// copy the barcode returns is appended, valid from today for Lbl[5] days. The last one appended
// becomes the row that 删除预借 removes. The session barcode is cleared on each refusal.
void frm_tsyj::Text2_Enter() {
    const QString barcode = Text2->text().trimmed();
    if (barcode.isEmpty()) {
        m_session.gReserveBarcode.clear();
        Text2->setFocus();
        return;
    }
    try {
        m_session.gReserveBarcode = barcode;
        if (gReserveReader.isEmpty()) {
            ui::dialogs().info(QStringLiteral("请先输入读者证号再预约借书!"));
            m_session.gReserveBarcode.clear();
            Text1->setFocus();
            return;
        }
        if (Lbl[6]->text().toInt() >= Lbl[4]->text().toInt()) {
            ui::dialogs().info(QStringLiteral("读者[") + gReserveReader + QStringLiteral("]预约数量已满！"));
            gReserveReader.clear();
            m_session.gReserveBarcode.clear();
            Text1->setFocus();
            return;
        }
        const QList<lending::ReservationCopy> copies = lending::lookupReservationCopy(m_db, barcode);
        if (copies.isEmpty()) {
            ui::dialogs().info(QStringLiteral("对不起，您输入的图书未找到！"));
            m_session.gReserveBarcode.clear();
            Text2->setFocus();
            return;
        }
        const QDate today = platform::clock().today();
        for (const lending::ReservationCopy& c : copies)
            m_list << lending::newReservation(c, gReserveReader, today, Lbl[5]->text().toInt());
        m_current = int(m_list.size()) - 1;
        Command1->setEnabled(true);
        Command2->setEnabled(true);
        Lbl[6]->setText(QString::number(m_list.size()));
        bind();
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

// A non-empty card left by the picker is entered as if typed, and focus then moves to the barcode
// box.
void frm_tsyj::CmdReader_Click() {
    try {
        m_readerPicker();
        if (!m_session.gPickedReserveCard.isEmpty()) {
            Text1->setText(m_session.gPickedReserveCard);
            Text1_Enter();
            Text2->setFocus();
        } else {
            Text1->setFocus();
        }
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e));
    }
}

// Returns quietly when no list is open or the picked barcode is already listed; otherwise the
// barcode is entered as if typed.
void frm_tsyj::CmdBook_Click() {
    try {
        m_bookPicker();
        const QString barcode = m_session.gReserveBarcode;
        if (barcode.isEmpty()) {
            Text2->setFocus();
            return;
        }
        if (!m_listOpen) return;
        for (const lending::Reservation& r : m_list)
            if (r.barcode == barcode) return;
        Text2->setText(barcode);
        Text2_Enter();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e));
    }
}

// Grid row n chooses list entry n - 1 for removal. The heading row and rows past the list are
// ignored.
void frm_tsyj::msgrd_Click(int row) {
    if (row < 1 || !m_listOpen || m_list.isEmpty() || row > m_list.size()) return;
    Command1->setEnabled(true);
    m_current = row - 1;
    msgrd->markRow(row, QStringLiteral("→"));
}

// Clamping keeps m_current inside the list: 5 with 3 rows removes entry 2. Stored rows (id not 0)
// are queued for deletion at the next save, while unsaved rows simply vanish. The choice then
// resets to entry 0 and the button stays off until a row is clicked.
void frm_tsyj::Command1_Click() {
    if (!m_listOpen || m_list.isEmpty()) return;
    const int row = std::clamp(m_current, 0, int(m_list.size()) - 1);
    if (m_list[row].id != 0) m_deleted << m_list[row].id;
    m_list.removeAt(row);
    m_current = 0;
    Lbl[6]->setText(QString::number(m_list.size()));
    Command1->setEnabled(false);
    Command2->setEnabled(true);
    bind();
}

// On success the returned list replaces the local one and the pending removals are cleared, so the
// next save starts from what is stored.
void frm_tsyj::Command2_Click() {
    if (!m_listOpen) return;
    try {
        const lending::ReservationSave out = lending::saveReservations(m_db, m_list, m_deleted);
        if (out.saved()) {
            m_list = out.list;
            m_deleted.clear();
            Command1->setEnabled(false);
            Command2->setEnabled(false);
            return;
        }
        ui::dialogs().info(out.message);
        switch (out.outcome) {
        case lending::ReservationSaveOutcome::ReaderGone:
        case lending::ReservationSaveOutcome::NoRight:
            // Nothing can be saved for him: the desk waits for a reader again.
            closeList();
            msgrd->clearToTwoRows();
            showhead_yj();
            Lbl[6]->setText(QStringLiteral("0"));
            gReserveReader.clear();
            Text1->setFocus();
            break;
        case lending::ReservationSaveOutcome::CopyGone:
            // The copy's row is the one 删除预借 takes out.
            m_current = out.refusedRow;
            Command1->setEnabled(true);
            // refusedRow counts from 0, so its grid row is one more.
            msgrd->markRow(out.refusedRow + 1, QStringLiteral("→"));
            break;
        case lending::ReservationSaveOutcome::RowGone:
            // The list as stored now, so that the next save starts from it.
            readList(m_listCard);
            break;
        // With a full quota the list stays as it was, so rows can be removed and saved again.
        case lending::ReservationSaveOutcome::QuotaFull:
        case lending::ReservationSaveOutcome::Saved:
            break;
        }
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

// The filter is installed on the two line edits only, so the cast holds. Focus selects the text
// through a queued call, which runs after the focus event is handled. Enter in either box runs
// that box's handler and is consumed.
bool frm_tsyj::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        QMetaObject::invokeMethod(static_cast<QLineEdit*>(watched), &QLineEdit::selectAll, Qt::QueuedConnection);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Text1) Text1_Enter();
            else Text2_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::vexa
