/*
 * Builds and runs the acceptance window. Picking a head in the heads grid reads its lines into the
 * lines grid. Picking a line copies it into the value labels and puts its outstanding quantity
 * into the one editable box. Pressing 验收 checks the typed quantity against what is due, writes it
 * through acceptCopies and moves on to the next line. m_heads, m_lines, m_head and m_line are the
 * shared state: grid rows are indexes into those lists, so each click handler bounds-checks its
 * row first.
 */
#include "frm_tsys.h"

#include "order_grid.h"
#include "acquisitions/orders/acceptance.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"
#include "common/text/typed_integer.h"
#include "common/widgets/list_reading.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace folium::yelk {

namespace {

// A framed read-only label, so a value reads as a field even when it is empty.
QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumWidth(60);
    return l;
}

}  // namespace

frm_tsys::frm_tsys(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_tsys"));
    setWindowTitle(QStringLiteral("图书验收"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left, 2);

    auto* headBox = new QGroupBox(QStringLiteral("订单信息"), this);
    auto* head = new QGridLayout(headBox);
    const char* headCaptions[8] = {"批  号：", "订单编号：", "供应商：", "联系人：",
                                   "电话：",   "订购日期：", "到货日期：", "采购："};
    // Two caption/value pairs to a row: i / 2 is the row and (i % 2) * 2 the caption column, so i
    // = 5 (订购日期) has its caption in row 2, column 2 and its value in column 3.
    for (int i = 0; i < 8; ++i) {
        Label3[i] = valueLabel(QStringLiteral("Label3_%1").arg(i), headBox);
        head->addWidget(new QLabel(QString::fromUtf8(headCaptions[i]), headBox), i / 2, (i % 2) * 2);
        head->addWidget(Label3[i], i / 2, (i % 2) * 2 + 1);
    }
    left->addWidget(headBox);

    auto* lineBox = new QGroupBox(QStringLiteral("图书信息"), this);
    auto* line = new QGridLayout(lineBox);
    for (int i = 0; i < 11; ++i) Label4[i] = valueLabel(QStringLiteral("Label4_%1").arg(i), lineBox);
    // The only editable field, the copies arriving; the event filter selects its text on focus and
    // puts back "0" when it is left empty.
    Text1 = new QLineEdit(QStringLiteral("0"), lineBox);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->installEventFilter(this);
    // Five rows: caption and value label (by its index in Label4), -1 the quantity box.
    const std::pair<const char*, int> rows[5][3] = {
        {{"题    名：", 0}, {nullptr, 0}, {nullptr, 0}},
        {{"著    者：", 1}, {"ISBN编号：", 2}, {nullptr, 0}},
        {{"文献类型：", 4}, {"正文语种：", 5}, {"出版社：", 3}},
        {{"单    价：", 6}, {"订购数量：", 7}, {"金  额：", 8}},
        {{"已到数量：", 9}, {"应到数量：", 10}, {"实到数量：", -1}},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c) {
            const auto& [caption, index] = rows[r][c];
            if (!caption) continue;
            line->addWidget(new QLabel(QString::fromUtf8(caption), lineBox), r, c * 2);
            QWidget* value = index < 0 ? static_cast<QWidget*>(Text1) : Label4[index];
            // Row 0 holds only the title, whose value spans columns 1 to 5 so it takes the width
            // of all three pairs.
            line->addWidget(value, r, c * 2 + 1, 1, r == 0 ? 5 : 1);
        }
    left->addWidget(lineBox);

    auto* commandBox = new QGroupBox(QStringLiteral("操作"), this);
    auto* commands = new QHBoxLayout(commandBox);
    cmdAdd = new QPushButton(QStringLiteral("验收(&Y)"), commandBox);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), commandBox);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdAdd, cmdClose}) {
        // Neither button is auto-default, so Enter in the quantity box presses neither 验收 nor 关闭.
        b->setAutoDefault(false);
        commands->addWidget(b);
    }
    left->addWidget(commandBox);
    left->addStretch(1);

    auto* listBox = new QGroupBox(QStringLiteral("订购列表"), this);
    auto* list = new QVBoxLayout(listBox);
    msgrd = new OrderGrid(QStringLiteral("msgrd"), listBox);
    msgrd1 = new OrderGrid(QStringLiteral("msgrd1"), listBox);
    list->addWidget(msgrd, 1);
    list->addWidget(msgrd1, 2);
    layout->addWidget(listBox, 3);

    connect(msgrd, &OrderGrid::rowClicked, this, &frm_tsys::msgrd_Click);
    connect(msgrd1, &OrderGrid::rowClicked, this, &frm_tsys::msgrd1_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frm_tsys::cmdAdd_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 540);
    Form_Load();
}

frm_tsys::~frm_tsys() = default;

void frm_tsys::Form_Load() {
    // When readAtOpening reports the read as failed, nothing is shown or selected.
    if (!ui::readAtOpening(*this, [this] { m_heads = acq::readHeadsWithLines(m_db); })) return;
    setHeadColumns(*msgrd);
    // With no heads there is nothing to pick: the lines are still read under id "0" so the lines
    // grid gets its columns, and the grid is disabled so it takes no clicks.
    if (m_heads.isEmpty()) {
        msgrd->showMessageRow(0, QString());
        find_mx(QStringLiteral("0"));
        msgrd1->setEnabled(false);
    } else {
        msgrd->setRows(headRows(m_heads));
        m_head = 0;
        showHead();
        find_mx(QString::number(m_heads[0].id));
        msgrd1->setEnabled(true);
    }
}

// Twelve columns in the order find_mx builds its rows; width 0 hides the batch (0), the accepted
// quantity (10) and the line id (11). Set on every read, the failed one too, so column 1 exists
// before a message row is put there.
void frm_tsys::fmt_msgrd1() {
    msgrd1->setColumns({QStringLiteral("订购批号"), QStringLiteral("题    名"), QStringLiteral("著    者"),
                        QStringLiteral("ISBN"), QStringLiteral("出版社"), QStringLiteral("类别"), QStringLiteral("语种"),
                        QStringLiteral("单     价"), QStringLiteral("数    量"), QStringLiteral("金    额"), QString(),
                        QString()},
                       {0, 1200, 800, 800, 800, 600, 600, 700, 700, 700, 0, 0});
}

void frm_tsys::showHead() {
    const acq::OrderHead& h = m_heads[m_head];
    const QString values[8] = {h.ph, h.ddbh, h.gys, h.lxr, h.dh, h.dgrq.toString(kHeadDateFormat),
                               h.dhrq.toString(kHeadDateFormat), h.cgy};
    for (int i = 0; i < 8; ++i) Label3[i]->setText(values[i]);
}

void frm_tsys::msgrd_Click(int row) {
    if (row < 0 || row >= m_heads.size()) return;
    m_head = row;
    msgrd->selectRow(row);
    showHead();
    find_mx(QString::number(m_heads[row].id));
}

// A failed read is reported and leaves no line current (m_line -1), so 验收 does nothing until lines
// are read again.
void frm_tsys::find_mx(const QString& headId) {
    try {
        m_lines = acq::readLines(m_db, headId.trimmed());
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e));
        // Not "no lines" for an order whose lines could not be read.
        m_lines.clear();
        m_line = -1;
        fmt_msgrd1();
        msgrd1->showMessageRow(1, QString());
        for (QLabel* l : Label4) l->clear();
        ui::markNotRead(*msgrd1);
        return;
    }
    fmt_msgrd1();
    // No lines: no line is current, the labels are cleared and the box goes back to "0"; the empty
    // title label is what makes cmdAdd_Click return at once.
    if (m_lines.isEmpty()) {
        m_line = -1;
        msgrd1->showMessageRow(1, QString::fromUtf8(acq::kNoLines));
        for (QLabel* l : Label4) l->clear();
        Text1->setText(QStringLiteral("0"));
        return;
    }
    QList<QStringList> rows;
    for (const acq::OrderLine& l : m_lines)
        rows << QStringList{l.ddph, l.sm, l.zzmc, l.isbn, l.cbs, l.wxlx, l.yz, plainMoney(l.jg),
                            QString::number(l.sl), plainMoney(l.je), QString::number(l.yssl), QString::number(l.id)};
    msgrd1->setRows(rows);
    // setRows has already selected row 0, but m_line and the labels follow only msgrd1_Click.
    msgrd1_Click(0);
}

void frm_tsys::msgrd1_Click(int row) {
    if (row < 0 || row >= m_lines.size()) return;
    m_line = row;
    msgrd1->selectRow(row);
    showLine();
}

// The outstanding quantity goes to its label and into the box as the proposal. For example, a line
// read with 2 accepted proposes 3, and once 4 more are accepted it shows -1.
void frm_tsys::showLine() {
    const acq::OrderLine& l = m_lines[m_line];
    const QString values[10] = {l.sm.trimmed(), l.zzmc.trimmed(), l.isbn.trimmed(), l.cbs.trimmed(),
                                l.wxlx.trimmed(), l.yz.trimmed(), plainMoney(l.jg), QString::number(l.sl),
                                plainMoney(l.je), QString::number(l.yssl)};
    for (int i = 0; i < 10; ++i) Label4[i]->setText(values[i]);
    const QString due = QString::number(acq::outstanding(l));
    Label4[10]->setText(due);
    Text1->setText(due);
}

void frm_tsys::cmdAdd_Click() {
    // Nothing to accept while no line is shown; the title label is empty after an empty or failed
    // read.
    if (Label4[0]->text().isEmpty() || m_line < 0) return;
    try {
        // The typed text is judged against the due count from Label4[10], read as a 16-bit
        // integer; a ConversionError is shown as its own message. check.quantity is what will be
        // added, e.g. "2.5" gives 2.
        const acq::AcceptanceCheck check = acq::checkAcceptance(Text1->text(), toInteger16(Label4[10]->text()));
        if (check.outcome == acq::AcceptanceCheck::Refused) {
            ui::dialogs().info(QString::fromUtf8(acq::kAcceptQuantityWrong));
            Text1->setFocus();
            return;
        }
        // Ask means more than is due; only an explicit Yes goes on.
        if (check.outcome == acq::AcceptanceCheck::Ask &&
            ui::dialogs().messageBox(QString::fromUtf8(acq::kAcceptMoreThanDue), QString(), ui::Icon::Information,
                                     ui::Buttons::YesNo) != ui::Button::Yes) {
            Text1->setFocus();
            return;
        }
        acq::OrderLine& line = m_lines[m_line];
        // false means the stored line no longer holds what was read, so nothing was written.
        if (!acq::acceptCopies(m_db, line, check.quantity)) {
            ui::dialogs().info(QString::fromUtf8(acq::kAcceptedMeanwhile));
            // The same row is shown again after the reload, with its due count as it now stands.
            const int row = m_line;
            const QString headId = line.ddph;  // find_mx replaces the lines
            find_mx(headId);
            msgrd1_Click(row);
            return;
        }
        // The stored count is mirrored in memory, so the next press is measured against it.
        line.yssl = qint16(line.yssl + check.quantity);
        if (m_line + 1 < m_lines.size()) {
            msgrd1_Click(m_line + 1);
        } else {
            // The last line stays shown with what it holds now, so that a
            // second press is measured against what is still outstanding; the
            // typed quantity stays in its box.
            Label4[9]->setText(QString::number(line.yssl));
            Label4[10]->setText(QString::number(acq::outstanding(line)));
        }
    } catch (const ConversionError& e) {
        ui::dialogs().messageBox(e.message());
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e));
    }
}

bool frm_tsys::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1) {
        // Deferred with a zero timer so the selection is made after the focus change and the click
        // that caused it have been handled, rather than being undone by that click.
        if (event->type() == QEvent::FocusIn) QTimer::singleShot(0, Text1, &QLineEdit::selectAll);
        if (event->type() == QEvent::FocusOut && Text1->text().trimmed().isEmpty()) Text1->setText(QStringLiteral("0"));
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::yelk
