/*
 * Runs the periodical subscription window (期刊报纸订购管理): the catalogue and its entry boxes on the
 * left, each periodical's subscribers below them, and both lists with the action buttons on the
 * right. Form_Load reads the catalogue, and showCatalogue binds it into msgrd1 and reads the first
 * periodical's subscribers through find_dh. Clicking a row sets m_cur/cur_qkid or m_curDh, and
 * show_ml or show_dh then refill the boxes. The searches and 新增订户 enter an edit state in which
 * cmdDel reads 保存 and cmdmdf reads 取消; cmdDel_Click calls save or remove depending on that
 * caption, and browse restores the browsing state. The flags m_newPeriodical, m_newSubscriber,
 * is_new and m_subscribersRead carry the mode between these calls.
 */
#include "frm_bkdg.h"

#include "periodical_grid.h"

#include "periodicals/records/form_numbers.h"
#include "periodicals/records/frequency.h"

#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/screen_place.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::wopa {

using periodicals::Periodical;
using periodicals::Subscriber;

namespace {

// These captions also act as the mode: cmdDel_Click and cmdmdf_Click compare the button text with
// them, so editing a string here changes both what is shown and which branch runs.
constexpr char kCaptionDelete[] = "删除(&D)";
constexpr char kCaptionSave[] = "保存(&S)";
constexpr char kCaptionModify[] = "修改(&M)";
constexpr char kCaptionCancel[] = "取消(&C)";

QLineEdit* lineEdit(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

// Only Combo1 and Combo2 are made editable, so a subscriber number or name can be typed that is
// not among the entries.
QComboBox* listBox(const QString& name, const QStringList& entries, QWidget* parent, bool editable = false) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->addItems(entries);
    return box;
}

// A list's entry by text; -1 (nothing shown) for a text that is none of them.
void selectText(QComboBox* box, const QString& text, bool* missing) {
    // findText returns -1 for an unknown text, and setCurrentIndex(-1) blanks the list. An empty
    // text blanks it without setting missing, while a text such as one no longer in the list sets
    // missing so that show_ml can report it once.
    const int i = box->findText(text, Qt::MatchExactly);
    box->setCurrentIndex(i);
    if (i < 0 && !text.isEmpty()) *missing = true;
}

// What a periodical gone (its id only, Periodical::gone) offers.
constexpr char kGoneOnlyDeleted[] = "此报刊已不在报刊目录中，只能删除其订户和各期记录！";

// A refused entry: the message, then the box to mend.
std::nullopt_t refuse(const char* message, QWidget* box) {
    // Returning nullopt_t lets a caller that yields std::optional<Periodical> write `return
    // refuse(...)`, because the optional is built from it.
    ui::dialogs().info(QString::fromUtf8(message));
    box->setFocus();
    return std::nullopt;
}

}  // namespace

frm_bkdg::frm_bkdg(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_bkdg"));
    setWindowTitle(QStringLiteral("期刊报纸订购管理"));
    // The two columns get equal stretch (1 and 1), so the boxes and the lists share the width
    // evenly.
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    // 报刊信息
    fraMl = new QGroupBox(QStringLiteral("报刊信息"), this);
    fraMl->setObjectName(QStringLiteral("fraMl"));
    auto* ml = new QGridLayout(fraMl);
    const struct { int index; const char* caption; } texts[] = {
        {0, "报刊名称："}, {1, "邮发代号："}, {2, "ISSN编号："}, {3, "发行地址："}, {8, "单价："}, {9, "投递费用："}};
    // Of the slots in Text1, only indices 0–3, 8 and 9 get boxes, and the rest of this file
    // touches only those indices.
    for (const auto& t : texts) Text1[t.index] = lineEdit(QStringLiteral("Text1_%1").arg(t.index), fraMl);
    cmb[0] = listBox(QStringLiteral("cmb_0"), periodicals::documentTypes(), fraMl);
    // The frequencies start as the journal list because cmb[0] starts at index 0; cmb_Click swaps
    // the list whenever the type changes.
    cmb[1] = listBox(QStringLiteral("cmb_1"), periodicals::frequenciesOf(periodicals::PeriodicalType::Journal), fraMl);
    cmb[2] = listBox(QStringLiteral("cmb_2"), periodicals::levels(), fraMl);
    cmb[3] = listBox(QStringLiteral("cmb_3"), periodicals::languages(), fraMl);
    Text1_10 = new QPlainTextEdit(fraMl);
    Text1_10->setObjectName(QStringLiteral("Text1_10"));
    Text1_10->setFixedHeight(48);
    auto label = [](const char* caption, QWidget* parent) { return new QLabel(QString::fromUtf8(caption), parent); };
    ml->addWidget(label("报刊名称：", fraMl), 0, 0);
    ml->addWidget(Text1[0], 0, 1, 1, 3);
    ml->addWidget(label("邮发代号：", fraMl), 1, 0);
    ml->addWidget(Text1[1], 1, 1);
    ml->addWidget(label("ISSN编号：", fraMl), 1, 2);
    ml->addWidget(Text1[2], 1, 3);
    ml->addWidget(label("发行地址：", fraMl), 2, 0);
    ml->addWidget(Text1[3], 2, 1, 1, 3);
    ml->addWidget(label("文献类型：", fraMl), 3, 0);
    ml->addWidget(cmb[0], 3, 1);
    ml->addWidget(label("发行类别：", fraMl), 3, 2);
    ml->addWidget(cmb[1], 3, 3);
    ml->addWidget(label("报刊级别：", fraMl), 4, 0);
    ml->addWidget(cmb[2], 4, 1);
    ml->addWidget(label("正文语种：", fraMl), 4, 2);
    ml->addWidget(cmb[3], 4, 3);
    ml->addWidget(label("单价：", fraMl), 5, 0);
    ml->addWidget(Text1[8], 5, 1);
    ml->addWidget(label("投递费用：", fraMl), 5, 2);
    ml->addWidget(Text1[9], 5, 3);
    ml->addWidget(label("备　　注：", fraMl), 6, 0);
    ml->addWidget(Text1_10, 6, 1, 1, 3);
    // The search frame sits inside fraMl, so disabling fraMl disables the periodical search as
    // well.
    fraMlFind = new QGroupBox(fraMl);
    fraMlFind->setObjectName(QStringLiteral("fraMlFind"));
    auto* mlFind = new QHBoxLayout(fraMlFind);
    cmb1 = listBox(QStringLiteral("cmb1"), {QStringLiteral("邮发代号"), QStringLiteral("ISSN编号"), QStringLiteral("报刊名称")},
                   fraMlFind);
    Text2 = lineEdit(QStringLiteral("Text2"), fraMlFind);
    Command1 = new QPushButton(QStringLiteral("查重(&F)"), fraMlFind);
    Command1->setObjectName(QStringLiteral("Command1"));
    mlFind->addWidget(cmb1);
    mlFind->addWidget(Text2, 1);
    mlFind->addWidget(Command1);
    ml->addWidget(fraMlFind, 7, 0, 1, 4);
    left->addWidget(fraMl);

    // 订户信息
    fraDh = new QGroupBox(QStringLiteral("订户信息"), this);
    fraDh->setObjectName(QStringLiteral("fraDh"));
    auto* dhBox = new QVBoxLayout(fraDh);
    fraDhFields = new QWidget(fraDh);
    fraDhFields->setObjectName(QStringLiteral("fraDhFields"));
    auto* dh = new QGridLayout(fraDhFields);
    dh->setContentsMargins(0, 0, 0, 0);
    // Both lists start empty. new_dh fills them with the known numbers and names, and Combo1_Click
    // pairs them by position.
    Combo1 = listBox(QStringLiteral("Combo1"), {}, fraDhFields, true);
    Combo2 = listBox(QStringLiteral("Combo2"), {}, fraDhFields, true);
    dtpk1 = new QDateEdit(platform::clock().today(), fraDhFields);
    dtpk1->setObjectName(QStringLiteral("dtpk1"));
    dtpk1->setCalendarPopup(true);
    dtpk1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    for (int i = 0; i < 3; ++i) Text4[i] = lineEdit(QStringLiteral("Text4_%1").arg(i), fraDhFields);
    // These defaults (12 issues, 1 copy, 0.00) match what show_dh puts back when no subscriber is
    // shown.
    Text4[0]->setText(QStringLiteral("12"));
    Text4[1]->setText(QStringLiteral("1"));
    Text4[2]->setText(QStringLiteral("0.00"));
    Text4_3 = new QPlainTextEdit(fraDhFields);
    Text4_3->setObjectName(QStringLiteral("Text4_3"));
    Text4_3->setFixedHeight(48);
    dh->addWidget(label("订户编号：", fraDhFields), 0, 0);
    dh->addWidget(Combo1, 0, 1);
    dh->addWidget(label("订户名称：", fraDhFields), 0, 2);
    dh->addWidget(Combo2, 0, 3);
    dh->addWidget(label("订阅时间：", fraDhFields), 1, 0);
    dh->addWidget(dtpk1, 1, 1);
    dh->addWidget(label("订阅期数：", fraDhFields), 1, 2);
    dh->addWidget(Text4[0], 1, 3);
    dh->addWidget(label("订阅份数：", fraDhFields), 2, 0);
    dh->addWidget(Text4[1], 2, 1);
    dh->addWidget(label("金　　额：", fraDhFields), 2, 2);
    dh->addWidget(Text4[2], 2, 3);
    dh->addWidget(label("备　　注：", fraDhFields), 3, 0);
    dh->addWidget(Text4_3, 3, 1, 1, 3);
    fraDhFind = new QGroupBox(fraDh);
    fraDhFind->setObjectName(QStringLiteral("fraDhFind"));
    auto* dhFind = new QHBoxLayout(fraDhFind);
    cmb2 = listBox(QStringLiteral("cmb2"), {QStringLiteral("姓　　名"), QStringLiteral("订户编号")}, fraDhFind);
    Text3 = lineEdit(QStringLiteral("Text3"), fraDhFind);
    Command2 = new QPushButton(QStringLiteral("查找(&R)"), fraDhFind);
    Command2->setObjectName(QStringLiteral("Command2"));
    dhFind->addWidget(cmb2);
    dhFind->addWidget(Text3, 1);
    dhFind->addWidget(Command2);
    dhBox->addWidget(fraDhFind);
    dhBox->addWidget(fraDhFields);
    left->addWidget(fraDh);
    left->addStretch();

    // 报刊列表, 订户列表, 操作
    fraMlList = new QGroupBox(QStringLiteral("报刊列表"), this);
    fraMlList->setObjectName(QStringLiteral("fraMlList"));
    auto* mlList = new QVBoxLayout(fraMlList);
    // Row 0 of each grid is its header, so grid row r shows list entry r-1 throughout this file.
    msgrd1 = new PeriodicalGrid(QStringLiteral("msgrd1"), 13, fraMlList);
    mlList->addWidget(msgrd1);
    right->addWidget(fraMlList, 3);
    fraDhList = new QGroupBox(QStringLiteral("订户列表"), this);
    fraDhList->setObjectName(QStringLiteral("fraDhList"));
    auto* dhList = new QVBoxLayout(fraDhList);
    msgrd2 = new PeriodicalGrid(QStringLiteral("msgrd2"), 10, fraDhList);
    dhList->addWidget(msgrd2);
    right->addWidget(fraDhList, 2);
    auto* fraOp = new QGroupBox(QStringLiteral("操作"), this);
    fraOp->setObjectName(QStringLiteral("fraOp"));
    auto* op = new QHBoxLayout(fraOp);
    cmdAdd = new QPushButton(QStringLiteral("新增订户(&A)"), fraOp);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDel = new QPushButton(QString::fromUtf8(kCaptionDelete), fraOp);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    cmdmdf = new QPushButton(QString::fromUtf8(kCaptionModify), fraOp);
    cmdmdf->setObjectName(QStringLiteral("cmdmdf"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), fraOp);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // With autoDefault off, Enter never presses a dialog default button; only the button that has
    // focus reacts, through pressOnEnter.
    for (QPushButton* b : {Command1, Command2, cmdAdd, cmdDel, cmdmdf, cmdClose}) {
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
    }
    for (QPushButton* b : {cmdAdd, cmdDel, cmdmdf, cmdClose}) op->addWidget(b);
    right->addWidget(fraOp);

    // Enter moves through the boxes; the remark boxes keep it.
    const QList<QWidget*> mlChain = {Text1[0], Text1[1], Text1[2], Text1[3], cmb[0], cmb[1],
                                     cmb[2],   cmb[3],   Text1[8], Text1[9], Text1_10};
    const QList<QWidget*> dhChain = {Combo1, Combo2, dtpk1, Text4[0], Text4[1], Text4[2], Text4_3};
    // Every box except the last one in each chain passes Enter on to the next box. The remark
    // boxes come last and get no handler, so Enter still breaks lines in them.
    for (const QList<QWidget*>* chain : {&mlChain, &dhChain})
        for (qsizetype i = 0; i + 1 < chain->size(); ++i) {
            QWidget* next = (*chain)[i + 1];
            ui::onEnterKey((*chain)[i], [next] { next->setFocus(); });
        }
    for (QLineEdit* box : {Text1[0], Text1[1], Text1[2], Text1[3], Text1[8], Text1[9], Text4[0], Text4[1]})
        ui::selectAllOnEntry(box);
    // The amount is recomputed each time its box gains focus, so it follows any change to issues,
    // copies, price or delivery fee made before the user reaches it.
    ui::onFocusChange(Text4[2], [this] { Text4_2_GotFocus(); }, {});
    ui::selectAllOnEntry(Text4[2]);
    ui::onEnterKey(Text2, [this] { Command1_Click(); });
    ui::onEnterKey(Text3, [this] { Command2_Click(); });
    fitCatalogueSearch(*cmb1, *Text2);
    // The subscriber search box takes no more than the chosen field's column holds.
    ui::fitToChosenColumn(Text3, {cmb2}, [this] {
        return periodicals::searchedColumn(periodicals::subscriberField(cmb2->currentText()));
    });

    connect(msgrd1, &PeriodicalGrid::rowClicked, this, [this] { msgrd1_Click(); });
    connect(msgrd2, &PeriodicalGrid::rowClicked, this, [this] { msgrd2_Click(); });
    // This fires as well when show_ml selects a type from a record, which is why show_ml sets
    // cmb[0] before cmb[1].
    connect(cmb[0], &QComboBox::currentIndexChanged, this, [this] { cmb_Click(); });
    // activated fires only on a user's choice, not when code sets the index.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Command1, &QPushButton::clicked, this, &frm_bkdg::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_bkdg::Command2_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frm_bkdg::cmdAdd_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frm_bkdg::cmdDel_Click);
    connect(cmdmdf, &QPushButton::clicked, this, &frm_bkdg::cmdmdf_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    // Over the main window's work area: its menu bar and toolbar stay in sight.
    ui::placeWorkingWindow(*this, QSize(1000, 680), parent);
}

void frm_bkdg::Form_Load() {
    // If the opening read fails, the window is left as built and none of the lists are bound.
    const bool read = ui::readAtOpening(*this, [this] {
        m_periodicals = periodicals::readPeriodicals(m_db, periodicals::PeriodicalList::AllAndGone);
    });
    if (!read) return;
    try {
        showCatalogue();
        showhead_ml(*msgrd1);
        show_ml();
        show_dh();
        // Index 1 of cmb2 is 订户编号, so subscriber searches start by number. fraDh is disabled so
        // the form opens in browsing state.
        cmb1->setCurrentIndex(0);
        cmb2->setCurrentIndex(1);
        fraDh->setEnabled(false);
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Load Error:") + describe(e));
    }
}

// The whole catalogue read afresh, its first periodical current with its
// subscribers read (none when the catalogue is empty).
bool frm_bkdg::readCatalogue() {
    // On a failed read, dropCatalogue clears the lists and marks both grids as not read, so stale
    // rows cannot be taken for the database's contents.
    try {
        m_periodicals = periodicals::readPeriodicals(m_db, periodicals::PeriodicalList::AllAndGone);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
        dropCatalogue();
        return false;
    }
    showCatalogue();
    showhead_ml(*msgrd1);
    return true;
}

void frm_bkdg::showCatalogue() {
    // With an empty catalogue there is no current periodical: cur_qkid 0 also makes cmdAdd_Click
    // refuse, and find_dh reads subscribers for id 0.
    if (m_periodicals.isEmpty()) {
        msgrd1->clearToTwoRows();
        showhead_ml(*msgrd1);
        m_cur = -1;
        cur_qkid = 0;
    } else {
        bindPeriodicals(m_periodicals.first().id);
    }
    find_dh(cur_qkid);
}

void frm_bkdg::dropCatalogue() {
    m_periodicals.clear();
    m_cur = -1;
    cur_qkid = 0;
    msgrd1->clearToTwoRows();
    showhead_ml(*msgrd1);
    // The subscribers are dropped as well, because they belong to a periodical that is no longer
    // listed.
    ui::markNotRead(*msgrd1);
    dropSubscribers();
    show_ml();
    show_dh();
}

// The subscribers' list emptied and marked as not read: none is taken for none there.
void frm_bkdg::dropSubscribers() {
    // Clearing m_subscribersRead makes remove do nothing, so an empty list left by a failed read
    // is never mistaken for a periodical without subscribers and deleted.
    m_subscribers.clear();
    m_issues = {};
    m_subscribersRead = false;
    bindSubscribers(0);
    showhead_dh(*msgrd2);
    ui::markNotRead(*msgrd2);
}

// The catalogue into msgrd1, the row of `currentId` (else the first) current.
void frm_bkdg::bindPeriodicals(int currentId) {
    // The loop keeps the last matching row. If nothing matches, the first stays current: for
    // example, a currentId found at index 4 makes grid row 5 current, while an unknown id makes
    // row 1 current.
    msgrd1->bindRows(periodicalRows(m_periodicals));
    m_cur = 0;
    for (qsizetype i = 0; i < m_periodicals.size(); ++i)
        if (m_periodicals[i].id == currentId) m_cur = int(i);
    cur_qkid = m_periodicals.value(m_cur).id;
    msgrd1->setRow(m_cur + 1);
}

void frm_bkdg::bindSubscribers(int currentId) {
    // An empty list leaves m_curDh at -1, which show_dh, currentSubscriberId and remove all treat
    // as no current subscriber.
    if (m_subscribers.isEmpty()) {
        msgrd2->clearToTwoRows();
        m_curDh = -1;
        return;
    }
    msgrd2->bindRows(subscriberRows(m_subscribers));
    m_curDh = 0;
    for (qsizetype i = 0; i < m_subscribers.size(); ++i)
        if (m_subscribers[i].id == currentId) m_curDh = int(i);
    msgrd2->setRow(m_curDh + 1);
}

// The periodical's subscribers, and its issues as they stand beside them: a
// periodical shown without subscribers is deleted with these issues only.
void frm_bkdg::readSubscribers(int id) {
    // The issues are read together with the subscribers so that remove can pass them to
    // deletePeriodical when a periodical has no subscribers.
    m_subscribers = periodicals::readSubscribers(m_db, id);
    m_issues = periodicals::readPeriodicalIssues(m_db, id);
}

bool frm_bkdg::find_dh(int id, int currentId) {
    // Any pending new-subscriber entry is dropped, because the list is about to be replaced.
    m_newSubscriber = false;
    try {
        readSubscribers(id);
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("Find DH Error:") + describe(e));
        dropSubscribers();
        return false;
    }
    // The flag is set only after a successful read; remove relies on it before deleting anything.
    m_subscribersRead = true;
    bindSubscribers(currentId);
    showhead_dh(*msgrd2);
    return true;
}

void frm_bkdg::show_ml() {
    // Without a current periodical, the boxes are reset rather than left showing the previous one.
    const bool has = m_cur >= 0 && m_cur < m_periodicals.size();
    if (!has) {
        for (QLineEdit* box : {Text1[0], Text1[1], Text1[2], Text1[3], Text1[8], Text1[9]}) box->clear();
        Text1_10->clear();
        for (QComboBox* list : cmb) list->setCurrentIndex(0);
        return;
    }
    // Every box from this periodical, so that nothing of the one shown before stays.
    const QStringList f = m_periodicals[m_cur].texts();
    for (int i : {0, 1, 2, 3}) Text1[i]->setText(f[i].trimmed());
    bool missing = false;
    selectText(cmb[0], f[4].trimmed(), &missing);  // the type first: it refills the frequencies
    selectText(cmb[1], f[5].trimmed(), &missing);
    selectText(cmb[2], f[6].trimmed(), &missing);
    selectText(cmb[3], f[7].trimmed(), &missing);
    Text1[8]->setText(f[8].trimmed());
    Text1[9]->setText(f[9].trimmed());
    Text1_10->setPlainText(f[10].trimmed());
    if (missing) ui::dialogs().info(QStringLiteral("Fill ML Error:无效的属性值"));
}

void frm_bkdg::cmb_Click() {
    // Index 0 of the type list is taken as a journal and any other index as a newspaper.
    const bool journal = cmb[0]->currentIndex() == 0;
    cmb[1]->clear();
    cmb[1]->addItems(periodicals::frequenciesOf(journal ? periodicals::PeriodicalType::Journal
                                                        : periodicals::PeriodicalType::Newspaper));
    cmb[1]->setCurrentIndex(0);
}

void frm_bkdg::show_dh() {
    // A new subscriber being entered counts as no subscriber shown, so the boxes get the defaults.
    if (m_curDh < 0 || m_curDh >= m_subscribers.size() || m_newSubscriber) {
        Combo1->setEditText(QString());
        Combo2->setEditText(QString());
        dtpk1->setDate(platform::clock().today());
        Text4[0]->setText(QStringLiteral("12"));
        Text4[1]->setText(QStringLiteral("1"));
        Text4[2]->setText(QStringLiteral("0.00"));
        Text4_3->clear();
        return;
    }
    const Subscriber& s = m_subscribers[m_curDh];
    const QStringList f = s.texts();
    Combo1->setEditText(s.dhhm.trimmed());
    Combo2->setEditText(s.dhxm.trimmed());
    if (s.dysj.isValid()) dtpk1->setDate(s.dysj);
    // Entries 4–7 of texts() are issues, copies, amount and remark, in that order.
    Text4[0]->setText(f[4]);
    Text4[1]->setText(f[5]);
    Text4[2]->setText(f[6]);
    Text4_3->setPlainText(f[7]);
}

void frm_bkdg::msgrd1_Click() {
    try {
        const int row = msgrd1->row();
        // The header row (0) and rows past the list are ignored, so a click there changes nothing.
        if (row <= 0 || m_periodicals.isEmpty() || row > m_periodicals.size()) return;
        m_cur = row - 1;
        cur_qkid = m_periodicals[m_cur].id;
        show_ml();
        // The subscribers are read again on each periodical click; if that fails, find_dh has
        // already emptied the list, and show_dh then shows defaults.
        find_dh(cur_qkid);
        show_dh();
    } catch (const std::exception& e) {
        ui::dialogs().info(QStringLiteral("ML CLK Error:") + describe(e));
    }
}

void frm_bkdg::msgrd2_Click() {
    const int row = msgrd2->row();
    if (row <= 0 || m_subscribers.isEmpty() || row > m_subscribers.size()) return;
    m_curDh = row - 1;
    m_newSubscriber = false;
    show_dh();
}

void frm_bkdg::Combo1_Click() {
    // The number and name lists are filled side by side in new_dh, so the same index is taken to
    // be the same subscriber; an index beyond the names is skipped.
    if (Combo1->currentIndex() >= 0 && Combo1->currentIndex() < Combo2->count())
        Combo2->setCurrentIndex(Combo1->currentIndex());
}

void frm_bkdg::Text4_2_GotFocus() {
    // Left as it is while a box holds no number.
    if (const auto amount = periodicals::subscriptionAmount(Text4[0]->text(), Text1[8]->text(), Text4[1]->text(),
                                                            Text1[9]->text()))
        Text4[2]->setText(plainMoney(*amount));
}

// The buttons and frames while a periodical or subscriber is entered or edited.
void frm_bkdg::editButtons() {
    // The lists are locked so that the current row, and with it m_cur and m_curDh, cannot change
    // while the boxes are being edited.
    fraMlList->setEnabled(false);
    fraDhList->setEnabled(false);
    cmdAdd->setEnabled(false);
    cmdClose->setEnabled(false);
    cmdDel->setText(QString::fromUtf8(kCaptionSave));
    cmdmdf->setText(QString::fromUtf8(kCaptionCancel));
}

void frm_bkdg::browse() {
    fraMl->setEnabled(true);
    fraMlFind->setEnabled(true);
    fraMlList->setEnabled(true);
    fraDhList->setEnabled(true);
    fraDh->setEnabled(false);
    for (QPushButton* b : {cmdAdd, cmdDel, cmdmdf, cmdClose}) b->setEnabled(true);
    cmdDel->setText(QString::fromUtf8(kCaptionDelete));
    cmdmdf->setText(QString::fromUtf8(kCaptionModify));
    // Returning to browsing always clears is_new, so the next duplicate-number check compares
    // against the current subscriber again.
    is_new = false;
}

void frm_bkdg::Command1_Click() {
    try {
        // Three outcomes: an empty text starts a blank new periodical; a match shows that
        // periodical read-only; a miss starts a new periodical with the searched text already in
        // its box.
        Text2->setText(Text2->text().trimmed());
        if (ui::refuseUnsearchableText({Text2})) return;
        const QString wanted = Text2->text();
        if (wanted.isEmpty()) {
            m_newPeriodical = true;
            fraMlFind->setEnabled(false);
            new_ml();
            Text1[0]->setFocus();
            return;
        }
        if (const int found = findCatalogueRow(*msgrd1, cmb1->currentText(), wanted)) {
            msgrd1->setRow(found);
            msgrd1_Click();
            // The found periodical is only shown: both frames are disabled until 修改 or 新增订户 opens
            // one of them.
            fraMl->setEnabled(false);
            fraDh->setEnabled(false);
            return;
        }
        m_newPeriodical = true;
        fraMlFind->setEnabled(false);
        new_ml();
        // Reading subscribers for id 0 empties the subscriber list while the new periodical is
        // being entered.
        find_dh(0);
        // The grid column searched, less 2, gives the Text1 index of the same field, which puts
        // the searched text into the matching box.
        Text1[catalogueSearchColumn(cmb1->currentText()) - 2]->setText(wanted);
        Text1[0]->setFocus();
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

void frm_bkdg::new_ml() {
    fraMl->setEnabled(true);
    fraDh->setEnabled(false);
    editButtons();
    for (QLineEdit* box : {Text1[0], Text1[1], Text1[2], Text1[3]}) box->clear();
    Text1_10->clear();
    for (QComboBox* list : cmb) list->setCurrentIndex(0);
    // Price and delivery fee start at 0.00; periodicalFromBoxes refuses a price that is still zero
    // when it is saved.
    Text1[8]->setText(QStringLiteral("0.00"));
    Text1[9]->setText(QStringLiteral("0.00"));
}

void frm_bkdg::cmdAdd_Click() {
    try {
        // cur_qkid is 0 only when no periodical is current, for example with an empty catalogue.
        if (cur_qkid == 0) {
            ui::dialogs().info(QStringLiteral("您还未选中报刊，无法新增订户！"));
            return;
        }
        if (currentGone()) {
            ui::dialogs().info(QString::fromUtf8(kGoneOnlyDeleted));
            return;
        }
        fraDh->setEnabled(true);
        fraDhFind->setEnabled(true);
        // The subscriber boxes stay disabled until Command2_Click has searched, so a new
        // subscriber always passes through the search first.
        fraDhFields->setEnabled(false);
        Text3->setFocus();
        // nqs is the yearly issue count for the frequency shown, and new_dh uses it as the default
        // number of issues.
        nqs = periodicals::issuesPerYear(cmb[1]->currentText());
        is_new = true;
        new_dh();
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

void frm_bkdg::new_dh() {
    fraDh->setEnabled(true);
    fraMl->setEnabled(false);
    editButtons();
    const periodicals::KnownSubscribers known = periodicals::knownSubscribers(m_db);
    // When nothing is known, the lists keep their earlier entries instead of being emptied.
    if (!known.numbers.isEmpty() || !known.names.isEmpty()) {
        Combo1->clear();
        Combo2->clear();
        Combo1->addItems(known.numbers);
        Combo2->addItems(known.names);
    }
    Combo1->setEditText(QString());
    Combo2->setEditText(QString());
    // A new subscription starts today.
    dtpk1->setDate(platform::clock().today());
    Text4[0]->setText(QString::number(nqs));
    Text4[1]->setText(QStringLiteral("1"));
    // The amount is computed from the defaults just set (nqs issues, 1 copy). If a box holds no
    // number, it falls back to 0.00.
    const auto amount = periodicals::subscriptionAmount(QString::number(nqs), Text1[8]->text(), QStringLiteral("1"),
                                                        Text1[9]->text());
    Text4[2]->setText(amount ? plainMoney(*amount) : QStringLiteral("0.00"));
    Text4_3->clear();
}

// A number search needs an exact match in grid column 2, while a name search matches any part of
// column 3. A hit selects that subscriber for editing; a miss or an empty text marks a new
// subscriber. In both cases the boxes become editable.
void frm_bkdg::Command2_Click() {
    try {
        Text3->setText(Text3->text().trimmed());
        if (ui::refuseUnsearchableText({Text3})) return;
        const QString wanted = Text3->text();
        bool found = false;
        if (!wanted.isEmpty()) {
            const bool byNumber =
                periodicals::subscriberField(cmb2->currentText()) == periodicals::SubscriberField::Number;
            const int column = byNumber ? 2 : 3;
            // The loop stops at the last grid row and at the list's end, whichever comes first, so
            // msgrd2_Click never gets a row past m_subscribers.
            for (int r = 1; r < msgrd2->rowCount() && r <= m_subscribers.size(); ++r) {
                const QString cell = msgrd2->text(r, column);
                if (byNumber ? cell == wanted : cell.contains(wanted, Qt::CaseSensitive)) {
                    msgrd2->setRow(r);
                    msgrd2_Click();
                    found = true;
                    break;
                }
            }
        }
        if (!found) m_newSubscriber = true;
        fraDhFind->setEnabled(false);
        fraDhFields->setEnabled(true);
        Combo1->setFocus();
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

void frm_bkdg::cmdmdf_Click() {
    try {
        is_new = false;
        // Under the 修改 caption the frames open for editing; under any other caption (取消) the entry
        // is dropped.
        if (cmdmdf->text() == QString::fromUtf8(kCaptionModify)) {
            if (currentGone()) {
                ui::dialogs().info(QString::fromUtf8(kGoneOnlyDeleted));
                return;
            }
            fraMl->setEnabled(true);
            // Opening fraDh with its search frame disabled edits the subscriber that is shown,
            // rather than searching for one.
            fraDh->setEnabled(true);
            fraDhFind->setEnabled(false);
            fraDhFields->setEnabled(true);
            editButtons();
            return;
        }
        // 取消: what was being entered is dropped.
        m_newPeriodical = false;
        m_newSubscriber = false;
        browse();
        show_ml();
        show_dh();
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

void frm_bkdg::cmdDel_Click() {
    try {
        // The caption set by editButtons or browse decides whether this press saves or deletes.
        if (cmdDel->text() == QString::fromUtf8(kCaptionSave))
            save();
        else
            remove();
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

// A position out of range counts as not gone.
bool frm_bkdg::currentGone() const { return m_cur >= 0 && m_cur < m_periodicals.size() && m_periodicals[m_cur].gone; }

int frm_bkdg::currentSubscriberId() const {
    // 0 means no stored subscriber, either because a new one is being entered or because none is
    // current.
    if (m_newSubscriber || m_curDh < 0 || m_curDh >= m_subscribers.size()) return 0;
    return m_subscribers[m_curDh].id;
}

periodicals::ExpectedCopiesRun frm_bkdg::run(int year) {
    // This also refreshes nqs from the frequency shown, so a frequency changed in the same edit is
    // the one counted.
    nqs = periodicals::issuesPerYear(cmb[1]->currentText());
    return {cur_qkid, year, nqs};
}

// One press of 保存: the periodical's checks, then the subscriber's, then both rows
// written in one transaction, each only while it still holds what the form read
// (the subscriber as shown, never as read again after the periodical is written).
// A subscriber stopped by one of his checks leaves the periodical saved alone, as
// its checks come first; the form stays in its edit state.
void frm_bkdg::save() {
    std::optional<Periodical> p;
    // The periodical is built only when its frame is open, that is, while it is being entered or
    // modified; otherwise p stays empty and the row is not written.
    if (fraMl->isEnabled()) {
        p = periodicalFromBoxes();
        if (!p) return;
    }
    std::optional<Subscriber> s;
    Refusal refusal;
    if (fraDh->isEnabled()) {
        try {
            s = subscriberFromBoxes(&refusal);
        } catch (const periodicals::NumberError& e) {
            // A field that cannot be read as a number becomes a refusal without a box to focus,
            // shown after the periodical part is saved.
            refusal = {describe(e), nullptr};
        }
    }

    // Both rows are written inside this one transaction and committed together below.
    db::Transaction tx(m_db);
    if (p) {
        // m_cur < 0 means no listed periodical is current, so the entry can only be inserted.
        if (m_newPeriodical || m_cur < 0) {
            p->id = periodicals::insertPeriodical(m_db, *p);
        } else {
            p->id = m_periodicals[m_cur].id;
            periodicals::updatePeriodical(m_db, m_periodicals[m_cur], *p);
        }
    }
    if (s) {
        Subscriber asRead;
        // asRead stays default-built when no read subscriber has s->id, as for a new subscriber.
        for (const Subscriber& read : std::as_const(m_subscribers))
            if (read.id == s->id) asRead = read;
        // The subscription date's year picks which year's issues are counted against the
        // periodical's current frequency.
        periodicals::saveSubscriber(m_db, *s, run(s->dysj.year()), asRead);
    }
    tx.commit();

    if (p) {
        m_newPeriodical = false;
        fraMlFind->setEnabled(true);
        try {
            m_periodicals = periodicals::readPeriodicals(m_db, periodicals::PeriodicalList::AllAndGone);
        } catch (const std::exception& e) {
            ui::dialogs().info(describe(e));
            dropCatalogue();
            browse();
            return;
        }
        // Binding by p->id keeps the saved periodical current, including a new one whose id was
        // just assigned by insertPeriodical.
        bindPeriodicals(p->id);
        showhead_ml(*msgrd1);
        cur_qkid = p->id;
    }
    // The subscribers are read again once nobody's edit of them is pending: a
    // subscriber still being edited keeps being compared with the row as shown.
    if (s || !fraDh->isEnabled()) {
        // With s saved, its row becomes current. When only the periodical was edited, no
        // subscriber is preferred.
        if (!find_dh(cur_qkid, s ? s->id : 0)) {
            browse();
            return;
        }
    }
    // The periodical is already saved here, so a refused subscriber keeps the form in its edit
    // state and shows the message.
    if (fraDh->isEnabled() && !s) {
        if (!refusal.message.isEmpty()) ui::dialogs().info(refusal.message);
        if (refusal.box) refusal.box->setFocus();
        return;
    }
    browse();
}

std::optional<Periodical> frm_bkdg::periodicalFromBoxes() {
    // The name and post code are checked before the price, so the first empty box in that order
    // gets the focus.
    if (Text1[0]->text().trimmed().isEmpty()) return refuse("报刊名称不能为空！", Text1[0]);
    if (Text1[1]->text().trimmed().isEmpty()) return refuse("报刊邮发代号不能为空！", Text1[1]);
    const Money price = periodicals::moneyNumber(Text1[8]->text().trimmed());
    // Only a positive price passes; for example, "0.00" gives 0 cents and is refused with the
    // focus on the price box.
    if (price.cents() <= 0) return refuse("报刊金额不能为0！", Text1[8]);
    Periodical p;
    p.bkmc = Text1[0]->text();
    p.yfdh = Text1[1]->text();
    p.issn = Text1[2]->text();
    p.fxdz = Text1[3]->text();
    p.wxlx = cmb[0]->currentText();
    p.fxlb = cmb[1]->currentText();
    p.bkjb = cmb[2]->currentText();
    p.yz = cmb[3]->currentText();
    p.dj = price;
    // An empty delivery fee leaves tdf as the Periodical default instead of reading it as a
    // number.
    if (!Text1[9]->text().trimmed().isEmpty()) p.tdf = periodicals::moneyNumber(Text1[9]->text().trimmed());
    p.bz = Text1_10->toPlainText();
    return p;
}

std::optional<Subscriber> frm_bkdg::subscriberFromBoxes(Refusal* refusal) {
    auto refused = [refusal](const char* message, QWidget* box) -> std::optional<Subscriber> {
        *refusal = {QString::fromUtf8(message), box};
        return std::nullopt;
    };
    const QString number = Combo1->currentText().trimmed();
    // An empty number returns without a refusal, so save writes no subscriber, shows no message,
    // and stays in edit mode while fraDh is open.
    if (number.isEmpty()) return std::nullopt;  // the form stays as it is
    const int currentId = currentSubscriberId();
    // When editing, the subscriber's own number is excluded through currentId; a new subscriber
    // (is_new) passes -1, so every existing number counts as taken.
    if (periodicals::numberTaken(m_subscribers, number, is_new ? -1 : currentId))
        return refused("订户编号重复！", Combo1);
    const QString name = Combo2->currentText().trimmed();
    if (name.isEmpty()) return refused("订户名称不能为空！", Combo2);
    const qint16 issues = periodicals::wholeNumber(Text4[0]->text());
    if (issues < 1) return refused("报刊订阅期数错误！", Text4[0]);
    const qint16 copies = periodicals::wholeNumber(Text4[1]->text());
    if (copies < 1) return refused("报刊订阅份数错误！", Text4[1]);
    const Money amount = periodicals::moneyNumber(Text4[2]->text().trimmed());
    if (amount.isZero()) return refused("报刊订阅金额错误！", Text4[2]);
    // When currentId is 0 for a subscriber not marked new, there is no row to update, so the entry
    // is refused.
    if (currentId == 0 && !m_newSubscriber) return refused("没有当前订户记录！", nullptr);
    Subscriber s;
    s.id = currentId;
    s.dhhm = number;
    s.dhxm = name;
    s.qkbh = cur_qkid;
    s.dysj = dtpk1->date();
    s.dyqs = issues;
    s.dysl = copies;
    s.je = amount;
    s.bz = Text4_3->toPlainText().trimmed();
    return s;
}

void frm_bkdg::remove() {
    // Without a successful subscriber read, nothing is deleted, not even a periodical whose list
    // merely looks empty.
    if (!m_subscribersRead) return;  // nothing is deleted for subscribers not read
    // A periodical with no subscribers is itself deleted, together with the issues read beside
    // them. Otherwise the current subscriber is deleted.
    if (m_subscribers.isEmpty()) {
        if (cur_qkid == 0) return;
        if (!ui::dialogs().askYesNo(QStringLiteral("您确定要删除这条报刊目录吗？"))) return;
        // value() tolerates an m_cur that is out of range instead of indexing past the list.
        periodicals::deletePeriodical(m_db, m_periodicals.value(m_cur), m_issues);
        is_new = false;
        // After a failed re-read, readCatalogue has already cleared the window, so nothing more is
        // shown.
        if (!readCatalogue()) return;
        show_ml();
        show_dh();
        return;
    }
    if (!ui::dialogs().askYesNo(QStringLiteral("您确定要删除该订户吗？"))) return;
    // An out-of-range m_curDh falls back to the first subscriber.
    if (m_curDh < 0 || m_curDh >= m_subscribers.size()) m_curDh = 0;
    const Subscriber gone = m_subscribers[m_curDh];
    if (m_subscribers.size() == 1) {
        // The only subscriber: the expected copies stay as they were.
        periodicals::deleteSubscriber(m_db, gone, std::nullopt);
        m_subscribers.clear();
        bindSubscribers(0);
        showhead_dh(*msgrd2);
        return;
    }
    // The next subscriber (the previous one after the last) is shown, and the
    // recount takes the year of his subscription.
    const bool last = m_curDh == m_subscribers.size() - 1;
    // For example, with three subscribers: deleting index 0 shows index 1, and deleting index 2
    // (the last) also shows index 1.
    const Subscriber& shown = m_subscribers[last ? m_curDh - 1 : m_curDh + 1];
    // A shown subscriber without a valid date takes the year of the date box instead.
    const int year = shown.dysj.isValid() ? shown.dysj.year() : dtpk1->date().year();
    // A periodical gone expects nothing: its issues are not counted again.
    std::optional<periodicals::ExpectedCopiesRun> recount;
    if (!currentGone()) recount = run(year);
    const int shownId = shown.id;
    periodicals::deleteSubscriber(m_db, gone, recount);
    is_new = false;
    // Reading again with shownId makes that subscriber current, and msgrd2_Click fills the boxes
    // from it. On a failed read, find_dh has already emptied the list.
    if (find_dh(cur_qkid, shownId)) msgrd2_Click();
}

}  // namespace folium::wopa
