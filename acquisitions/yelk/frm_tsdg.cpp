/*
 * Order-entry dialog for purchase order heads and their book lines. The left side edits one head
 * and one line, with a catalogue search whose hits fill the line; the right side lists the heads
 * (msgrd) and the lines of the selected head (msgrd1). The dialog is either browsing or editing,
 * and that mode is read from cmdDel's caption, which setEditingCaptions switches between
 * delete/modify and save/cancel. State lives in m_heads/m_head and m_lines/m_line (list indexes,
 * -1 for none), and m_newHead/m_newLine decide whether save inserts or updates. save checks the
 * fields, writes the head and then the line in one transaction, and rereads both lists to reselect
 * what it wrote; catalogue hits arrive in pages through m_hits.
 */
#include "frm_tsdg.h"

#include "order_grid.h"
#include "acquisitions/orders/order_checks.h"

#include "common/db/database.h"
#include "common/db/search/paged_rows.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/text/typed_integer.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/rows_grid.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/screen_place.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <algorithm>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace folium::yelk {

namespace {

// The order matters: Command1_Click casts cmb1's index straight to acq::SearchBy, so entry 0 must
// match SearchBy 0, and so on.
const QStringList kSearchEntries = {QStringLiteral("题    名"), QStringLiteral("ISBN编号"), QStringLiteral("著    者")};
// Entry 0 is what clear_mx and Form_Load select, so it is the default language of a new line.
const QStringList kLanguages = {QStringLiteral("中文"), QStringLiteral("繁体"), QStringLiteral("英语"),
                                QStringLiteral("日语"), QStringLiteral("法语")};
constexpr int kLineTitleColumn = 1;  // the lines grid's title column (0, ddph, is hidden)

// What a head gone (its lines' ddph only, acq::OrderHead::goneKey) offers.
constexpr char kGoneOnlyDeleted[] = "此订单已不存在，只能删除其订购图书！";

// Builds the yes/no question deleteCurrent asks before deleting a head, naming its batch and order
// number.
QString headQuestion(const QString& ph, const QString& ddbh) {
    return QStringLiteral("你确认要删除批号[") + ph + QStringLiteral("]订单号[") + ddbh + QStringLiteral("]的订单吗？");
}

// The object name set here lets each field be found by name, like the widgets created in the
// constructor.
QLineEdit* lineEdit(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

// With autoDefault off, a focused button does not become the dialog's default, so Enter in a field
// is left to eventFilter's focus chain rather than pressing a button.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Used wherever a database or conversion error has to be shown as a plain message box.
void plainMessage(const QString& text) { ui::dialogs().messageBox(text); }

}  // namespace

// The signal is emitted before the list opens, so fill_gys can refill all three supplier lists
// first and the popup shows fresh entries.
void SupplierCombo::showPopup() {
    emit aboutToDropDown();
    QComboBox::showPopup();
}

// Builds every frame and grid, wires the signals and installs the Enter/focus filter. Form_Load
// runs last because it reads the heads and fills widgets that must already exist.
frm_tsdg::frm_tsdg(db::Database& db, const QString& operatorName, QWidget* parent)
    : QDialog(parent), m_db(db), m_operator(operatorName), m_hits(new db::PagedRows(db, this)) {
    setObjectName(QStringLiteral("frm_tsdg"));
    setWindowTitle(QStringLiteral("图书订购管理"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // Head frame.
    fraHead = new QGroupBox(QStringLiteral("订单管理"), this);
    fraHead->setObjectName(QStringLiteral("fraHead"));
    auto* head = new QGridLayout(fraHead);
    Text3[0] = lineEdit(QStringLiteral("Text3_0"), fraHead);
    Text3[1] = lineEdit(QStringLiteral("Text3_1"), fraHead);
    for (int i = 0; i < 3; ++i) {
        Combo2[i] = new SupplierCombo(fraHead);
        Combo2[i]->setObjectName(QStringLiteral("Combo2_%1").arg(i));
        Combo2[i]->setEditable(true);
        Combo2[i]->setInsertPolicy(QComboBox::NoInsert);
        // Any of the three combos dropping down refreshes all three lists together, which keeps
        // their indexes aligned for the activated handler below.
        connect(Combo2[i], &SupplierCombo::aboutToDropDown, this, &frm_tsdg::fill_gys);
    }
    // A supplier picked from its list brings the contact and phone of the same earlier order.
    connect(Combo2[0], &QComboBox::activated, this, [this](int index) {
        // The guard keeps a supplier index that is past the end of a shorter contact or phone list
        // from selecting nothing in that combo.
        for (int i = 1; i < 3; ++i)
            if (index < Combo2[i]->count()) Combo2[i]->setCurrentIndex(index);
    });
    dtdg = new QDateEdit(fraHead);
    dtdg->setObjectName(QStringLiteral("dtdg"));
    dtdh = new QDateEdit(fraHead);
    dtdh->setObjectName(QStringLiteral("dtdh"));
    for (QDateEdit* d : {dtdg, dtdh}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(kHeadDateFormat);
    }
    Label3 = new QLabel(fraHead);
    Label3->setObjectName(QStringLiteral("Label3"));
    head->addWidget(new QLabel(QStringLiteral("批  号："), fraHead), 0, 0);
    head->addWidget(Text3[0], 0, 1);
    head->addWidget(new QLabel(QStringLiteral("订单编号："), fraHead), 0, 2);
    head->addWidget(Text3[1], 0, 3);
    head->addWidget(new QLabel(QStringLiteral("供应商："), fraHead), 1, 0);
    head->addWidget(Combo2[0], 1, 1, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("联系人："), fraHead), 2, 0);
    head->addWidget(Combo2[1], 2, 1);
    head->addWidget(new QLabel(QStringLiteral("电话："), fraHead), 2, 2);
    head->addWidget(Combo2[2], 2, 3);
    head->addWidget(new QLabel(QStringLiteral("订购日期："), fraHead), 3, 0);
    head->addWidget(dtdg, 3, 1);
    head->addWidget(new QLabel(QStringLiteral("到货日期："), fraHead), 3, 2);
    head->addWidget(dtdh, 3, 3);
    head->addWidget(new QLabel(QStringLiteral("采购："), fraHead), 4, 0);
    head->addWidget(Label3, 4, 1);
    left->addWidget(fraHead);

    // Line frame: the search row above the line fields.
    fraLine = new QGroupBox(QStringLiteral("图书信息"), this);
    fraLine->setObjectName(QStringLiteral("fraLine"));
    auto* lineBox = new QVBoxLayout(fraLine);
    fraSearch = new QGroupBox(fraLine);
    fraSearch->setObjectName(QStringLiteral("fraSearch"));
    auto* search = new QHBoxLayout(fraSearch);
    cmb1 = new QComboBox(fraSearch);
    cmb1->setObjectName(QStringLiteral("cmb1"));
    cmb1->addItems(kSearchEntries);
    Text2 = lineEdit(QStringLiteral("Text2"), fraSearch);
    // The box takes no more than the chosen column holds.
    ui::fitToChosenColumn(Text2, {cmb1}, [this] { return acq::searchedColumn(acq::SearchBy(std::max(0, cmb1->currentIndex()))); });
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("查重(&F)"), fraSearch);
    search->addWidget(cmb1);
    search->addWidget(Text2, 1);
    search->addWidget(Command1);
    lineBox->addWidget(fraSearch);
    auto* fields = new QGridLayout;
    for (int i : {0, 1, 2, 3, 8, 9, 10}) Text1[i] = lineEdit(QStringLiteral("Text1_%1").arg(i), fraLine);
    cmb[0] = new QComboBox(fraLine);
    cmb[0]->setObjectName(QStringLiteral("cmb_0"));
    cmb[0]->addItem(QStringLiteral("图书"));
    cmb[3] = new QComboBox(fraLine);
    cmb[3]->setObjectName(QStringLiteral("cmb_3"));
    cmb[3]->addItems(kLanguages);
    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), fraLine); };
    fields->addWidget(label("题    名："), 0, 0);
    fields->addWidget(Text1[0], 0, 1, 1, 5);
    fields->addWidget(label("著    者："), 1, 0);
    fields->addWidget(Text1[1], 1, 1, 1, 3);
    fields->addWidget(label("ISBN编号："), 2, 0);
    fields->addWidget(Text1[2], 2, 1, 1, 3);
    fields->addWidget(label("出版社："), 3, 0);
    fields->addWidget(Text1[3], 3, 1, 1, 3);
    fields->addWidget(label("文献类型："), 1, 4);
    fields->addWidget(cmb[0], 1, 5);
    fields->addWidget(label("正文语种："), 2, 4);
    fields->addWidget(cmb[3], 2, 5);
    fields->addWidget(label("单    价："), 4, 0);
    fields->addWidget(Text1[8], 4, 1);
    fields->addWidget(label("订购数量："), 4, 2);
    fields->addWidget(Text1[9], 4, 3);
    fields->addWidget(label("金  额："), 4, 4);
    fields->addWidget(Text1[10], 4, 5);
    lineBox->addLayout(fields);
    left->addWidget(fraLine);

    fraHits = new QGroupBox(QStringLiteral("书目列表"), this);
    fraHits->setObjectName(QStringLiteral("fraHits"));
    auto* hits = new QVBoxLayout(fraHits);
    msgrd2 = new ui::RowsGrid(QStringLiteral("msgrd2"), fraHits);
    hits->addWidget(msgrd2);
    left->addWidget(fraHits, 1);

    fraList = new QGroupBox(QStringLiteral("订购列表"), this);
    fraList->setObjectName(QStringLiteral("fraList"));
    auto* list = new QVBoxLayout(fraList);
    msgrd = new OrderGrid(QStringLiteral("msgrd"), fraList);
    msgrd1 = new OrderGrid(QStringLiteral("msgrd1"), fraList);
    // The two grids share the frame's height in proportion to these stretch factors, roughly one
    // third for the heads and two thirds for the lines.
    list->addWidget(msgrd, 1935);
    list->addWidget(msgrd1, 4050);
    right->addWidget(fraList, 1);
    auto* buttons = new QGroupBox(QStringLiteral("操作"), this);
    buttons->setObjectName(QStringLiteral("fraButtons"));
    auto* row = new QHBoxLayout(buttons);
    cmdAdd = button(QStringLiteral("cmdAdd"), QStringLiteral("新增订购(&A)"), buttons);
    cmdDel = button(QStringLiteral("cmdDel"), QStringLiteral("删除(&D)"), buttons);
    cmdmdf = button(QStringLiteral("cmdmdf"), QStringLiteral("修改(&M)"), buttons);
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("关闭(&X)"), buttons);
    for (QPushButton* b : {cmdAdd, cmdDel, cmdmdf, cmdClose}) row->addWidget(b);
    right->addWidget(buttons);

    connect(cmdAdd, &QPushButton::clicked, this, &frm_tsdg::cmdAdd_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frm_tsdg::cmdDel_Click);
    connect(cmdmdf, &QPushButton::clicked, this, &frm_tsdg::cmdmdf_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command1, &QPushButton::clicked, this, &frm_tsdg::Command1_Click);
    connect(m_hits, &db::PagedRows::rowsAdded, this, &frm_tsdg::hitsAdded);
    // A search that finishes with no rows shows the no-hits message row. Results with rows are
    // shown through hitsAdded.
    connect(m_hits, &db::PagedRows::completed, this, [this](int total) {
        if (total == 0) showNoHits();
    });
    connect(m_hits, &db::PagedRows::failed, this, [this](const QString& message) {
        plainMessage(message);
        // Not a catalogue without the title, nor a part of the titles as if they were all.
        fraHits->setEnabled(false);
        fmt_msgrd2();
        msgrd2->clearToTwoRows();
        m_hits->clear();
        ui::markNotRead(*msgrd2);
    });
    connect(msgrd, &OrderGrid::rowClicked, this, &frm_tsdg::msgrd_Click);
    connect(msgrd, &OrderGrid::rowDoubleClicked, this, &frm_tsdg::msgrd_DblClick);
    connect(msgrd1, &OrderGrid::rowClicked, this, &frm_tsdg::msgrd1_Click);
    connect(msgrd1, &OrderGrid::rowDoubleClicked, this, [this](int) { msgrd1_DblClick(); });
    // Grid row 1 is hit 0.
    connect(msgrd2, &QAbstractItemView::clicked, this, [this](const QModelIndex& cell) { msgrd2_Click(cell.row() - 1); });
    // The amount follows price and quantity as they are typed; an amount typed afterwards stays.
    for (int i : {8, 9}) connect(Text1[i], &QLineEdit::textEdited, this, &frm_tsdg::recomputeAmount);

    QList<QObject*> watched = {Text3[0], Text3[1], Text2, cmb[0], cmb[3]};
    // An editable combo's key presses go to its inner line edit, so both are watched for Enter to
    // reach enterPressed.
    for (QComboBox* c : Combo2) watched << c << c->lineEdit();
    // Only Text1 entries 0–3 and 8–10 are created above; null entries are skipped here and in
    // eventFilter.
    for (QLineEdit* e : Text1)
        if (e) watched << e;
    for (QObject* o : watched) o->installEventFilter(this);

    // Over the main window's work area: its menu bar and toolbar stay in sight.
    ui::placeWorkingWindow(*this, QSize(1000, 640), parent);
    // Runs after placement and all connections, so rows read at opening already have their grid
    // handlers attached.
    Form_Load();
}

frm_tsdg::~frm_tsdg() = default;

void frm_tsdg::Form_Load() {
    // If the opening read fails, the rest of the setup is skipped and the grids are left as they
    // are.
    if (!ui::readAtOpening(*this, [this] { m_heads = acq::readHeadsAndGone(m_db); })) return;
    showHeads(-1);
    cmb1->setCurrentIndex(0);
    cmb[0]->setCurrentIndex(0);
    cmb[3]->setCurrentIndex(0);
    // All three edit frames start disabled: the form opens in browsing mode, and cmdAdd, cmdmdf or
    // a double click opens them.
    fraLine->setEnabled(false);
    fraHits->setEnabled(false);
    fraHead->setEnabled(false);
    fmt_msgrd2();
    msgrd2->clearToTwoRows();
}

// The mode has no separate flag. It depends on the exact save caption that setEditingCaptions
// writes, so changing that text in one place and not the other breaks every editing() check.
bool frm_tsdg::editing() const { return cmdDel->text() == QStringLiteral("保存(&S)"); }

void frm_tsdg::setEditingCaptions(bool editing) {
    cmdDel->setText(editing ? QStringLiteral("保存(&S)") : QStringLiteral("删除(&D)"));
    cmdmdf->setText(editing ? QStringLiteral("取消(&C)") : QStringLiteral("修改(&M)"));
}

// Rereads the heads and shows them, reselecting the head with id selectId. On a read error both
// grids are emptied and marked unread, so no stale rows stay on screen, and false is returned.
bool frm_tsdg::readHeads(int selectId) {
    try {
        m_heads = acq::readHeadsAndGone(m_db);
    } catch (const std::exception& e) {
        plainMessage(describe(e));
        dropLists();
        return false;
    }
    return showHeads(selectId);
}

// Resets heads and lines to the unread state after a failed read: indexes -1, head fields cleared,
// grids showing only their empty message rows.
void frm_tsdg::dropLists() {
    m_heads.clear();
    m_head = -1;
    setHeadColumns(*msgrd);
    msgrd->showMessageRow(0, QString());
    clear_dd();
    ui::markNotRead(*msgrd);
    dropLines();
}

// Does the same for the lines alone, used when the head list is still good but its lines could not
// be read.
void frm_tsdg::dropLines() {
    m_lines.clear();
    m_line = -1;
    fmt_msgrd1();
    msgrd1->showMessageRow(kLineTitleColumn, QString());
    clear_mx();
    ui::markNotRead(*msgrd1);
}

// Picks the head whose id is selectId, or row 0 when no id matches (selectId -1 always gives row
// 0). It then fills the head fields and reads that head's lines, returning whether that read
// worked.
bool frm_tsdg::showHeads(int selectId) {
    setHeadColumns(*msgrd);
    if (m_heads.isEmpty()) {
        m_head = -1;
        msgrd->showMessageRow(0, QString());
        // With m_head at -1, find_mx(0) reads nothing and shows the new-line hint. The lines grid
        // is then disabled because there is no head to add lines to.
        const bool linesRead = find_mx(0);
        msgrd1->setEnabled(false);
        show_dd();
        return linesRead;
    }
    int select = 0;
    for (int i = 0; i < m_heads.size(); ++i)
        if (m_heads[i].id == selectId) select = i;
    msgrd->setRows(headRows(m_heads));
    msgrd->selectRow(select);
    m_head = select;
    show_dd();
    msgrd1->setEnabled(true);
    return find_mx(0);
}

// Reads the selected head's lines and selects row selectLine, clamped into range. For example,
// selectLine 7 with 4 lines selects row 3. With no head, no query is made and the list is empty.
bool frm_tsdg::find_mx(int selectLine) {
    try {
        m_lines = m_head < 0 ? QList<acq::OrderLine>{} : acq::readLines(m_db, acq::lineKey(m_heads[m_head]));
    } catch (const std::exception& e) {
        plainMessage(describe(e));
        dropLines();
        return false;
    }
    fmt_msgrd1();
    if (m_lines.isEmpty()) {
        m_line = -1;
        msgrd1->showMessageRow(kLineTitleColumn, QString::fromUtf8(kNewLineHint));
        clear_mx();
        return true;
    }
    QList<QStringList> rows;
    for (const acq::OrderLine& l : m_lines)
        rows << QStringList{l.ddph, l.sm, l.zzmc, l.isbn, l.cbs, l.wxlx, l.yz, plainMoney(l.jg),
                            QString::number(l.sl), plainMoney(l.je), QString::number(l.id)};
    msgrd1->setRows(rows);
    // Only reached with at least one line, so the upper bound is never below zero.
    m_line = std::clamp(selectLine, 0, int(m_lines.size()) - 1);
    msgrd1->selectRow(m_line);
    show_mx();
    return true;
}

void frm_tsdg::show_dd() {
    if (m_head < 0) {
        clear_dd();
        return;
    }
    const acq::OrderHead& h = m_heads[m_head];
    Text3[0]->setText(h.ph);
    Text3[1]->setText(h.ddbh);
    Combo2[0]->setEditText(h.gys);
    Combo2[1]->setEditText(h.lxr);
    Combo2[2]->setEditText(h.dh);
    // A head without a valid date shows today rather than an empty or default date.
    dtdg->setDate(h.dgrq.isValid() ? h.dgrq : platform::clock().today());
    dtdh->setDate(h.dhrq.isValid() ? h.dhrq : platform::clock().today());
    Label3->setText(h.cgy);
}

// Label3 takes the operator name, and save writes Label3's text as the purchaser, so a new head is
// recorded under whoever is using the form.
void frm_tsdg::clear_dd() {
    Text3[0]->clear();
    Text3[1]->clear();
    for (QComboBox* c : Combo2) c->setEditText(QString());
    dtdg->setDate(platform::clock().today());
    dtdh->setDate(platform::clock().today());
    Label3->setText(m_operator);
}

// Fills the line fields from m_lines[m_line]. A type or language not found in its combo leaves
// that combo's current choice unchanged.
void frm_tsdg::show_mx() {
    if (m_line < 0) {
        clear_mx();
        return;
    }
    const acq::OrderLine& l = m_lines[m_line];
    Text1[0]->setText(l.sm);
    Text1[1]->setText(l.zzmc);
    Text1[2]->setText(l.isbn);
    Text1[3]->setText(l.cbs);
    Text1[8]->setText(plainMoney(l.jg));
    Text1[9]->setText(QString::number(l.sl));
    Text1[10]->setText(plainMoney(l.je));
    if (const int i = cmb[0]->findText(l.wxlx.trimmed()); i >= 0) cmb[0]->setCurrentIndex(i);
    if (const int i = cmb[3]->findText(l.yz.trimmed()); i >= 0) cmb[3]->setCurrentIndex(i);
}

// Defaults for a new line: price 0.00, quantity 1, amount 0.00, and the first type and language.
void frm_tsdg::clear_mx() {
    for (int i : {0, 1, 2, 3}) Text1[i]->clear();
    Text1[8]->setText(QStringLiteral("0.00"));
    Text1[9]->setText(QStringLiteral("1"));
    Text1[10]->setText(QStringLiteral("0.00"));
    cmb[0]->setCurrentIndex(0);
    cmb[3]->setCurrentIndex(0);
}

// Columns 0 (batch key) and 10 (line id) have width 0, so they are hidden but still in the rows.
// This is why kLineTitleColumn is 1.
void frm_tsdg::fmt_msgrd1() {
    msgrd1->setColumns({QStringLiteral("订购批号"), QStringLiteral("题    名"), QStringLiteral("著    者"),
                        QStringLiteral("ISBN"), QStringLiteral("出版社"), QStringLiteral("类别"), QStringLiteral("语种"),
                        QStringLiteral("单     价"), QStringLiteral("数    量"), QStringLiteral("金    额"), QString()},
                       {0, 1200, 800, 800, 800, 600, 600, 700, 700, 700, 0});
}

// Sets the heads and widths of the hits grid. The rows are filled separately, so this is called
// again after showRows in hitsAdded.
void frm_tsdg::fmt_msgrd2() {
    // The widths as this program's grids draw twips (15 to a pixel), in the grid's
    // own measure (10 to a pixel).
    QList<int> widths;
    // For example, 600 twips is 40 pixels, which gives 400 in the grid's measure.
    for (const int twips : {400, 1600, 800, 1200, 600, 600, 600, 800}) widths << twipsToPixels(twips) * 10;
    // The hit's key (its first control number) is not shown.
    widths << 0;
    msgrd2->setHeads({QString(), QStringLiteral("题    名"), QStringLiteral("著    者"), QStringLiteral("ISBN"),
                      QStringLiteral("类别"), QStringLiteral("语种"), QStringLiteral("价格"), QStringLiteral("数    量"),
                      QString()},
                     widths);
}

// Head selection is locked while editing, so the head being edited cannot change under the open
// fields.
void frm_tsdg::msgrd_Click(int row) {
    if (editing() || row < 0 || row >= m_heads.size()) return;
    m_head = row;
    msgrd->selectRow(row);
    show_dd();
    find_mx(0);
}

// While editing, a line may still be picked if only the head frame is open, but not when the line
// fields are open.
void frm_tsdg::msgrd1_Click(int row) {
    if (row < 0 || row >= m_lines.size()) return;
    if (editing() && fraLine->isEnabled()) return;  // the line being typed stays
    m_line = row;
    msgrd1->selectRow(row);
    show_mx();
}

// Selects the head and opens it for change, the same as pressing modify with that row selected.
void frm_tsdg::msgrd_DblClick(int row) {
    if (editing() || row < 0 || row >= m_heads.size()) return;
    msgrd_Click(row);
    cmdmdf_Click();
}

// Opens only the line fields for the selected head. They edit the current line, or start a new one
// when the head has no lines yet.
void frm_tsdg::msgrd1_DblClick() {
    if (editing() || m_head < 0) return;
    // A head marked gone may only have its lines deleted, so editing is refused here.
    if (refuseGone()) return;
    m_newLine = m_lines.isEmpty();
    if (m_newLine) clear_mx();
    fraLine->setEnabled(true);
    fraList->setEnabled(false);
    cmdAdd->setEnabled(false);
    setEditingCaptions(true);
    Text2->setFocus();
}

// Opens an empty head for entry. The line fields stay closed, so the first save writes the head
// alone and startNextLine then opens a line.
void frm_tsdg::cmdAdd_Click() {
    if (editing()) return;
    clear_dd();
    m_newHead = true;
    fraHead->setEnabled(true);
    cmdAdd->setEnabled(false);
    msgrd->setEnabled(false);
    setEditingCaptions(true);
    Text3[0]->setFocus();
}

// The same button cancels while editing (toBrowsing) and starts editing while browsing. When no
// line is selected, the line fields take a new line.
void frm_tsdg::cmdmdf_Click() {
    if (editing()) {
        toBrowsing();
        return;
    }
    if (m_head < 0) return;  // no order to change
    if (refuseGone()) return;
    m_newLine = m_line < 0;
    fraLine->setEnabled(true);
    fraHead->setEnabled(true);
    fraList->setEnabled(false);
    cmdDel->setEnabled(true);
    cmdAdd->setEnabled(false);
    setEditingCaptions(true);
    Text3[0]->setFocus();
}

// Leaves editing and rereads from the database. The head id and line row are captured first,
// because readHeads replaces m_heads; unsaved typing is discarded.
void frm_tsdg::toBrowsing() {
    const int headId = m_head >= 0 ? m_heads[m_head].id : -1;
    const int lineRow = std::max(m_line, 0);
    m_newHead = false;
    m_newLine = false;
    fraLine->setEnabled(false);
    fraHead->setEnabled(false);
    fraList->setEnabled(true);
    fraSearch->setEnabled(true);
    msgrd->setEnabled(true);
    cmdAdd->setEnabled(true);
    setEditingCaptions(false);
    try {
        // showHeads has already read the lines at row 0, so find_mx runs again to return to the
        // row that was selected.
        if (readHeads(headId)) find_mx(lineRow);
    } catch (const std::exception& e) {
        plainMessage(describe(e));
    }
}

// In editing mode this button saves, and a successful save goes straight on to a fresh line. In
// browsing mode it deletes. Errors from either path end up in the message box here.
void frm_tsdg::cmdDel_Click() {
    try {
        if (editing()) {
            if (save()) startNextLine();
        } else {
            deleteCurrent();
        }
    } catch (const std::exception& e) {
        plainMessage(describe(e));
    }
}

void frm_tsdg::refuse(const QString& message, QWidget* field) {
    ui::dialogs().info(message);
    field->setFocus();
}

// Checks the open frames and refuses with focus on the first bad field. It then writes the head
// and/or line in one transaction and rereads to reselect them. Returns false when nothing was
// written, or when the reread after writing fails.
bool frm_tsdg::save() {
    const bool headOpen = fraHead->isEnabled();
    const bool lineOpen = fraLine->isEnabled();
    if (headOpen) {
        if (const auto refusal = acq::checkHead(Text3[0]->text(), Text3[1]->text(), Combo2[0]->currentText())) {
            QWidget* field = refusal->field == acq::HeadField::Batch         ? static_cast<QWidget*>(Text3[0])
                             : refusal->field == acq::HeadField::OrderNumber ? static_cast<QWidget*>(Text3[1])
                                                                             : static_cast<QWidget*>(Combo2[0]);
            refuse(refusal->message, field);
            return false;
        }
    }
    // With only the line open and no head selected, there is nothing to attach a line to.
    if (!headOpen && m_head < 0) return false;
    // A new line nobody has typed into yet is not saved with its head: the save
    // then starts it afresh.
    const bool writeLine = lineOpen && !(headOpen && m_newLine && Text1[0]->text().trimmed().isEmpty());
    acq::LineCheck line;
    if (writeLine) {
        try {
            line = acq::checkLine({Text1[0]->text(), Text1[1]->text(), Text1[2]->text(), Text1[3]->text(),
                                   cmb[0]->currentText(), cmb[3]->currentText(), Text1[8]->text(), Text1[9]->text(),
                                   Text1[10]->text()});
        } catch (const ConversionError& e) {
            plainMessage(e.message());
            return false;
        }
        if (line.refusal) {
            QWidget* field = line.refusal->field == acq::LineField::Title   ? Text1[0]
                             : line.refusal->field == acq::LineField::Price ? Text1[8]
                                                                            : Text1[9];
            refuse(line.refusal->message, field);
            return false;
        }
    }

    // A new head has no id yet: it gets one from insertHead, and a line saved in the same
    // transaction takes that id as its key.
    int headId = m_head >= 0 ? m_heads[m_head].id : 0;
    int lineId = 0;
    {
        db::Transaction tx(m_db);
        if (headOpen) {
            acq::OrderHead h{Text3[0]->text(), Text3[1]->text(), Combo2[0]->currentText(), Combo2[1]->currentText(),
                             Combo2[2]->currentText(), dtdg->date(), dtdh->date(), Label3->text(), headId, std::nullopt};
            if (m_newHead) {
                headId = acq::insertHead(m_db, h);
            } else {
                acq::updateHead(m_db, m_heads[m_head], h);
            }
        }
        if (writeLine) {
            acq::OrderLine& l = line.line;
            l.ddph = acq::headKey(headId);
            if (m_newLine) {
                lineId = acq::insertLine(m_db, l);
            } else {
                l.id = lineId = m_lines[m_line].id;
                acq::updateLine(m_db, m_lines[m_line], l);
            }
        }
        // Reached only when every write in the block returned. A thrown write leaves the block
        // without commit and propagates to cmdDel_Click.
        tx.commit();
    }
    m_newHead = false;
    m_newLine = false;
    // fraLine is not closed here, because startNextLine reopens it for the next line straight
    // after.
    fraHead->setEnabled(false);
    fraSearch->setEnabled(true);
    fraList->setEnabled(true);
    if (!readHeads(headId)) return false;  // saved, but no head is there to go on with
    if (lineId != 0)
        for (int i = 0; i < m_lines.size(); ++i)
            if (m_lines[i].id == lineId) find_mx(i);
    return true;
}

// Keeps the dialog in editing mode with empty line fields, ready for the next book on the same
// head. The grids stay disabled until cancel.
void frm_tsdg::startNextLine() {
    fraLine->setEnabled(true);
    m_newLine = true;
    msgrd->setEnabled(false);
    msgrd1->setEnabled(false);
    clear_mx();
    Text2->setFocus();
}

// Shows the gone-head message and returns true when the selected head is gone, so the caller
// stops.
bool frm_tsdg::refuseGone() {
    if (m_head < 0 || !m_heads[m_head].goneKey) return false;
    ui::dialogs().info(QString::fromUtf8(kGoneOnlyDeleted));
    return true;
}

void frm_tsdg::deleteCurrent() {
    // goneKey is read before deletion, because find_mx does not change m_heads but readHeads does.
    const bool gone = m_head >= 0 && m_heads[m_head].goneKey;
    if (m_head >= 0 && m_line >= 0) {
        const int row = m_line;
        acq::deleteLine(m_db, m_lines[row]);
        // m_lines still holds the list before the delete here. Deleting the last of 3 rows (row 2)
        // selects row 1; any other row keeps its index, which now holds the next line.
        if (!find_mx(row == m_lines.size() - 1 ? row - 1 : row)) return;
        msgrd->setEnabled(true);
        // A head gone is listed only while lines name it.
        if (gone && m_lines.isEmpty()) readHeads(-1);
        return;
    }
    if (gone) {  // its lines deleted meanwhile: nothing of it is left to delete
        readHeads(-1);
        return;
    }
    const QString ph = m_head >= 0 ? m_heads[m_head].ph : QString();
    const QString ddbh = m_head >= 0 ? m_heads[m_head].ddbh : QString();
    // A line is deleted without a question; only deleting a whole head asks first.
    if (ui::dialogs().messageBox(headQuestion(ph, ddbh), QString(), ui::Icon::Information, ui::Buttons::YesNo) ==
        ui::Button::No)
        return;
    // m_head is checked again after the question, so a form with no head asked only to do nothing.
    if (m_head < 0) return;
    // deleteHead returning false is reported as the order still having books or already being
    // deleted. The heads are reread either way.
    if (!acq::deleteHead(m_db, m_heads[m_head]))
        ui::dialogs().info(QStringLiteral("此订单已有图书或已被删除，没有删除！"));
    readHeads(-1);
}

// The amount is set only when lineAmount gives text. Otherwise the amount typed or shown stays as
// it is.
void frm_tsdg::recomputeAmount() {
    const QString amount = acq::lineAmount(Text1[8]->text(), Text1[9]->text());
    if (!amount.isEmpty()) Text1[10]->setText(amount);
}

// Refills the supplier, contact and phone lists while keeping what was typed in each. When all
// three lists come back empty, the existing items are left in place.
void frm_tsdg::fill_gys() {
    try {
        const acq::SupplierLists lists = acq::supplierLists(m_db);
        if (lists.suppliers.isEmpty() && lists.contacts.isEmpty() && lists.phones.isEmpty()) return;
        const QStringList* values[3] = {&lists.suppliers, &lists.contacts, &lists.phones};
        for (int i = 0; i < 3; ++i) {
            const QString typed = Combo2[i]->currentText();
            // Blocks signals during the refill, so clearing and adding items do not fire activated
            // and overwrite the contact and phone.
            const QSignalBlocker quiet(Combo2[i]);
            Combo2[i]->clear();
            Combo2[i]->addItems(*values[i]);
            // Index -1 followed by setEditText puts back the typed text instead of selecting the
            // first supplier.
            Combo2[i]->setCurrentIndex(-1);
            Combo2[i]->setEditText(typed);
        }
    } catch (const std::exception& e) {
        plainMessage(describe(e));
    }
}

// Also cancels any read still under way and moves focus to the title, so the book can be typed by
// hand.
void frm_tsdg::showNoHits() {
    fraHits->setEnabled(false);
    fmt_msgrd2();
    // The heading row and one row with the message in column 1.
    m_noHits.columns = QStringList{QStringLiteral("sm")};
    m_noHits.rows = {QVariantList{QString::fromUtf8(acq::kNoTitlesFound)}};
    msgrd2->showRows(m_noHits);
    m_hits->clear();
    Text1[0]->setFocus();
}

const db::ResultTable& frm_tsdg::hits() const { return m_hits->rows(); }

bool frm_tsdg::hitsComplete() const { return m_hits->complete(); }

// Starts a duplicate check of the catalogue for Text2 in the column chosen in cmb1. The results
// arrive later through hitsAdded, completed or failed.
void frm_tsdg::Command1_Click() {
    if (ui::refuseUnsearchableText({Text2})) return;
    // The line fields are cleared first, so a hit's fields never mix with those of the line shown
    // before.
    clear_mx();
    if (Text2->text().trimmed().isEmpty()) {
        showNoHits();  // nothing to look for
        return;
    }
    // Until the hits come the grid shows what it shows before a check.
    fraHits->setEnabled(false);
    fmt_msgrd2();
    msgrd2->clearToTwoRows();
    // The first screen is read ahead of the whole statement, beside it.
    const acq::SearchBy by = acq::SearchBy(cmb1->currentIndex());
    const QString text = Text2->text();
    // Two queries are handed over: the whole result, and a first page for quick display. kHitKey
    // names the key column of the rows.
    m_hits->startWhole([by, text](db::Database& db) { return acq::catalogueHits(db, by, text); },
                       [by, text](db::Database& db) {
                           return acq::firstCatalogueHits(db, by, text, db::PagedRows::kFirstPage);
                       },
                       QString::fromLatin1(acq::kHitKey));
}

// first 0 is the first batch of a new search: it enables the frame, shows all rows and fills the
// line from hit 0. Later batches are only appended.
void frm_tsdg::hitsAdded(int first, int count) {
    if (first > 0) {
        msgrd2->append(first, count);
        return;
    }
    fraHits->setEnabled(true);
    msgrd2->showRows(m_hits->rows());
    fmt_msgrd2();
    msgrd2_Click(0);
}

// Clears the grid and cancels the search only while one is still incomplete; finished results stay
// on screen.
void frm_tsdg::dropHitsToCome() {
    if (m_hits->complete()) return;
    msgrd2->clearToTwoRows();
    m_hits->clear();
}

// A window closed waits for no hits still to come.
void frm_tsdg::done(int result) {
    dropHitsToCome();
    QDialog::done(result);
}

void frm_tsdg::closeEvent(QCloseEvent* event) {
    dropHitsToCome();
    QDialog::closeEvent(event);
}

// Copies the hit's title, author, ISBN, price and copies into the line fields and recomputes the
// amount. The publisher is filled when focus leaves the ISBN field.
void frm_tsdg::msgrd2_Click(int row) {
    if (row < 0 || row >= hits().rowCount()) return;
    // Row + 1 skips the heading row, and column 1 is the title.
    msgrd2->setCurrentCell(row + 1, 1);
    const acq::CatalogueHit h = acq::hitAt(hits(), row);
    Text1[0]->setText(h.sm.trimmed());
    Text1[1]->setText(h.zzmc.trimmed());
    Text1[2]->setText(h.isbn.trimmed());
    Text1[8]->setText(h.jg.trimmed());
    Text1[9]->setText(QString::number(h.copies));
    recomputeAmount();
    Text1[0]->setFocus();
}

// Replaces the publisher with the one found for the ISBN. An empty ISBN leaves the publisher field
// alone.
void frm_tsdg::lookUpPublisher() {
    if (Text1[2]->text().trimmed().isEmpty()) return;
    try {
        Text1[3]->setText(acq::publisherOf(m_db, Text1[2]->text()));
    } catch (const std::exception& e) {
        plainMessage(describe(e));
    }
}

// Enter moves focus in a fixed order through the head fields, then the line fields, ending on
// cmdDel. Enter in Text2 runs the search instead of moving.
void frm_tsdg::enterPressed(QObject* w) {
    QWidget* next = nullptr;
    if (w == Text3[0]) next = Text3[1];
    else if (w == Text3[1]) next = Combo2[0];
    else if (w == Combo2[0] || w == Combo2[0]->lineEdit()) next = Combo2[1];
    else if (w == Combo2[1] || w == Combo2[1]->lineEdit()) next = Combo2[2];
    else if (w == Combo2[2] || w == Combo2[2]->lineEdit()) next = dtdg;
    else if (w == Text1[0]) next = Text1[1];
    else if (w == Text1[1]) next = Text1[2];
    else if (w == Text1[2]) next = Text1[3];
    else if (w == Text1[3]) next = cmb[0];
    else if (w == cmb[0]) next = cmb[3];
    else if (w == cmb[3]) next = Text1[8];
    else if (w == Text1[8]) next = Text1[9];
    else if (w == Text1[9]) next = Text1[10];
    else if (w == Text1[10]) next = cmdDel;
    else if (w == Text2) Command1_Click();
    if (next) next->setFocus();
}

// Enter is consumed, so the dialog never handles it itself. Focus events are passed on after being
// acted on.
bool frm_tsdg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterPressed(watched);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        for (QLineEdit* e : Text1)
            if (e && watched == e) QTimer::singleShot(0, e, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut) {
        // An emptied price or quantity becomes 0 on leaving the field, and the amount follows. For
        // example, clearing the quantity turns the amount into 0.00.
        for (int i : {8, 9})
            if (watched == Text1[i] && Text1[i]->text().trimmed().isEmpty()) {
                Text1[i]->setText(QStringLiteral("0"));
                recomputeAmount();
            }
        // Leaving the ISBN field fills the publisher, including after a hit filled the ISBN and
        // focus moves on.
        if (watched == Text1[2]) lookUpPublisher();
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace folium::yelk
