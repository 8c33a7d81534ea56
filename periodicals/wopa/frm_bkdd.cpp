/*
 * Checks in arrived issues of periodicals. Form_Load reads the periodicals still awaiting issues
 * into m_periodicals, which backs the upper grid. Choosing a row shows the catalogue labels, fills
 * the subscriber grid, and reads that year's issue rows into m_issues and the issue combo;
 * choosing an issue sets m_issue and fills the quantity boxes. cmdAdd either checks in a quantity,
 * keeping m_undo so cmdDel can cancel it once, or stores a corrected arrived count after cmdmdf
 * has changed its caption; that caption is the mode flag. m_written holds the arrived counts this
 * dialog has written, so later steps start from them rather than from the rows as first read.
 */
#include "frm_bkdd.h"

#include "periodical_grid.h"

#include "periodicals/records/form_numbers.h"

#include "common/db/database.h"
#include "common/db/guard/row_as_read.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/typed_search.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::wopa {

namespace {

// The quantity box takes digits and Backspace only; Enter moves on to the
// remark box. Every other key is dropped with a beep, Enter too.
class QuantityKeys : public QObject {
public:
    // m_next is the box that Enter moves focus to. The filter is installed with its box as parent.
    QuantityKeys(QObject* parent, QWidget* next) : QObject(parent), m_next(next) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only key presses are filtered; other events take the default path.
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning false lets the key reach the box.
        if (key->key() == Qt::Key_Backspace) return false;
        const QString text = key->text();
        // Only a single typed digit passes, so pasted or composed text of other characters is
        // dropped.
        if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9') return false;
        // Tab and Backtab pass, so focus can still leave the box by keyboard.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return false;
        // Returning true below consumes Enter as well, so the box itself never sees it.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) m_next->setFocus();
        QApplication::beep();
        return true;
    }

private:
    QWidget* m_next;
};

// A sunken panel label serves as a read-only value field.
QLabel* valueLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(80);
    return label;
}

// Items are added in the order of m_issues, so combo index i shows m_issues[i].
QString issueText(int qs) { return QStringLiteral("  第 ") + QString::number(qs) + QStringLiteral(" 期"); }

}  // namespace

frm_bkdd::frm_bkdd(db::Database& db, QWidget* parent) : QDialog(parent), m_db(db) {
    setObjectName(QStringLiteral("frm_bkdd"));
    setWindowTitle(QStringLiteral("期刊报纸登到管理"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);
    auto caption = [](const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); };

    auto* info = new QGroupBox(QStringLiteral("报刊信息"), this);
    info->setObjectName(QStringLiteral("fraMl"));
    auto* grid = new QGridLayout(info);
    cmb1 = new QComboBox(info);
    cmb1->setObjectName(QStringLiteral("cmb1"));
    cmb1->addItems({QStringLiteral("邮发代号"), QStringLiteral("ISSN编号"), QStringLiteral("报刊名称")});
    Text2 = new QLineEdit(info);
    Text2->setObjectName(QStringLiteral("Text2"));
    Command1 = new QPushButton(QStringLiteral("查找(&F)"), info);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* find = new QHBoxLayout;
    find->addWidget(cmb1);
    find->addWidget(Text2, 1);
    find->addWidget(Command1);
    grid->addLayout(find, 0, 0, 1, 6);
    // Labels 0–10 take texts() fields 0–10 of the chosen periodical; label 11 repeats label 6.
    for (int i = 0; i < 12; ++i) Label3[i] = valueLabel(QStringLiteral("Label3_%1").arg(i), info);
    grid->addWidget(caption("报刊名称：", info), 1, 0);
    grid->addWidget(Label3[0], 1, 1, 1, 5);
    grid->addWidget(caption("邮发代号：", info), 2, 0);
    grid->addWidget(Label3[1], 2, 1);
    grid->addWidget(caption("ISSN编号：", info), 2, 2);
    grid->addWidget(Label3[2], 2, 3, 1, 3);
    grid->addWidget(caption("发行地址：", info), 3, 0);
    grid->addWidget(Label3[3], 3, 1);
    grid->addWidget(caption("文献类型：", info), 3, 2);
    grid->addWidget(Label3[4], 3, 3, 1, 3);
    grid->addWidget(caption("发行类别：", info), 4, 0);
    grid->addWidget(Label3[5], 4, 1);
    grid->addWidget(caption("报刊级别：", info), 4, 2);
    grid->addWidget(Label3[11], 4, 3, 1, 3);
    Label3[6]->hide();  // the level shows in its copy
    grid->addWidget(caption("正文语种：", info), 5, 0);
    grid->addWidget(Label3[7], 5, 1);
    grid->addWidget(caption("单价：", info), 5, 2);
    grid->addWidget(Label3[8], 5, 3);
    grid->addWidget(caption("投递费用：", info), 5, 4);
    grid->addWidget(Label3[9], 5, 5);
    grid->addWidget(caption("备　　注：", info), 6, 0);
    grid->addWidget(Label3[10], 6, 1, 1, 5);
    left->addWidget(info);

    auto* entry = new QGroupBox(QStringLiteral("登到信息"), this);
    entry->setObjectName(QStringLiteral("fraDd"));
    auto* form = new QGridLayout(entry);
    dtpk2 = new QDateEdit(entry);
    dtpk2->setObjectName(QStringLiteral("dtpk2"));
    // Only the year of this date is used: it selects the issue rows.
    dtpk2->setDisplayFormat(QStringLiteral("yyyy"));
    cmb2 = new QComboBox(entry);
    cmb2->setObjectName(QStringLiteral("cmb2"));
    Label4_2 = valueLabel(QStringLiteral("Label4_2"), entry);
    Label4_3 = valueLabel(QStringLiteral("Label4_3"), entry);
    Tydsl = new QLineEdit(QStringLiteral("0"), entry);
    Tydsl->setObjectName(QStringLiteral("Tydsl"));
    Text1 = new QLineEdit(QStringLiteral("0"), entry);
    Text1->setObjectName(QStringLiteral("Text1"));
    dtpk1 = new QDateEdit(entry);
    dtpk1->setObjectName(QStringLiteral("dtpk1"));
    dtpk1->setCalendarPopup(true);
    dtpk1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    Text4_3 = new QPlainTextEdit(entry);
    Text4_3->setObjectName(QStringLiteral("Text4_3"));
    Text4_3->setFixedHeight(60);
    form->addWidget(caption("订购年份：", entry), 0, 0);
    form->addWidget(dtpk2, 0, 1);
    form->addWidget(caption("登到期数：", entry), 0, 2);
    form->addWidget(cmb2, 0, 3);
    form->addWidget(caption("订阅户数：", entry), 1, 0);
    form->addWidget(Label4_2, 1, 1);
    form->addWidget(caption("订阅份数：", entry), 1, 2);
    form->addWidget(Label4_3, 1, 3);
    form->addWidget(caption("已到份数：", entry), 2, 0);
    form->addWidget(Tydsl, 2, 1);
    form->addWidget(caption("应到份数：", entry), 2, 2);
    form->addWidget(Text1, 2, 3);
    form->addWidget(caption("登到日期：", entry), 3, 0);
    form->addWidget(dtpk1, 3, 1);
    form->addWidget(caption("备　　注：", entry), 4, 0);
    form->addWidget(Text4_3, 4, 1, 1, 3);
    left->addWidget(entry);
    left->addStretch();

    auto* list = new QGroupBox(QStringLiteral("报刊列表"), this);
    list->setObjectName(QStringLiteral("fraMlList"));
    auto* listLayout = new QVBoxLayout(list);
    msgrd1 = new PeriodicalGrid(QStringLiteral("msgrd1"), 13, list);
    listLayout->addWidget(msgrd1);
    right->addWidget(list, 3);
    auto* subscribers = new QGroupBox(QStringLiteral("订户列表"), this);
    subscribers->setObjectName(QStringLiteral("fraDhList"));
    auto* subscriberLayout = new QVBoxLayout(subscribers);
    msgrd2 = new PeriodicalGrid(QStringLiteral("msgrd2"), 10, subscribers);
    subscriberLayout->addWidget(msgrd2);
    right->addWidget(subscribers, 2);
    auto* op = new QGroupBox(QStringLiteral("操作"), this);
    op->setObjectName(QStringLiteral("fraOp"));
    auto* buttons = new QHBoxLayout(op);
    cmdAdd = new QPushButton(QString::fromUtf8(kCheckInCaption), op);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDel = new QPushButton(QStringLiteral("取消(&C)"), op);
    cmdDel->setObjectName(QStringLiteral("cmdDel"));
    // Cancel starts disabled, since nothing has been checked in to undo.
    cmdDel->setEnabled(false);
    cmdmdf = new QPushButton(QStringLiteral("修改(&M)"), op);
    cmdmdf->setObjectName(QStringLiteral("cmdmdf"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), op);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Auto-default is off, so a focused button does not become the dialog's default for Enter
    // pressed in a box.
    for (QPushButton* b : {Command1, cmdAdd, cmdDel, cmdmdf, cmdClose}) {
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
    }
    for (QPushButton* b : {cmdAdd, cmdDel, cmdmdf, cmdClose}) buttons->addWidget(b);
    right->addWidget(op);

    // The filter is parented to Text1, so it is deleted with the box. Enter moves to the remark
    // box.
    Text1->installEventFilter(new QuantityKeys(Text1, Text4_3));
    ui::selectAllOnEntry(Text1);
    ui::onEnterKey(Text2, [this] { Command1_Click(); });
    fitCatalogueSearch(*cmb1, *Text2);
    connect(msgrd1, &PeriodicalGrid::rowClicked, this, [this] { msgrd1_Click(); });
    // Clicking a subscriber row does nothing.
    connect(msgrd2, &PeriodicalGrid::rowClicked, this, [] {});
    connect(cmb2, &QComboBox::activated, this, [this] { cmb2_Click(); });
    // m_year stays 0 until Form_Load sets it. A change within the same year, such as Form_Load
    // setting 1 January of the current year, does not re-read. Any other year re-reads the chosen
    // periodical's issues.
    connect(dtpk2, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_year != 0 && d.year() != m_year) msgrd1_Click();
    });
    connect(Command1, &QPushButton::clicked, this, &frm_bkdd::Command1_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frm_bkdd::cmdAdd_Click);
    connect(cmdDel, &QPushButton::clicked, this, &frm_bkdd::cmdDel_Click);
    connect(cmdmdf, &QPushButton::clicked, this, &frm_bkdd::cmdmdf_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    resize(1000, 640);
}

void frm_bkdd::Form_Load() {
    // readAtOpening returns false when the read failed; the form is then left as built.
    const bool read = ui::readAtOpening(*this, [this] {
        m_periodicals = periodicals::readPeriodicals(m_db, periodicals::PeriodicalList::AwaitingIssues);
    });
    if (!read) return;
    try {
        const QDate today = platform::clock().today();
        dtpk1->setDate(today);
        // m_year is set before dtpk2 changes, so the dateChanged handler sees the same year and
        // stays idle.
        m_year = today.year();
        dtpk2->setDate(QDate(today.year(), 1, 1));
        if (m_periodicals.isEmpty()) {
            msgrd1->clearToTwoRows();
            msgrd2->clearToTwoRows();
            showhead_dh(*msgrd2);
        } else {
            msgrd1->bindRows(periodicalRows(m_periodicals));
            // Grid row r shows m_periodicals[r - 1], so row 1 is the first periodical.
            msgrd1->setRow(1);
            m_qkid = m_periodicals.first().id;
            msgrd1_Click();  // the subscribers with their headings, or marked as not read
        }
        cmb1->setCurrentIndex(0);
        showhead_ml(*msgrd1);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e), {}, ui::Icon::None, ui::Buttons::Ok);
    }
}

void frm_bkdd::show_ml() {
    // This converts the 1-based grid row to an index into m_periodicals.
    const int r = msgrd1->row() - 1;
    if (r < 0 || r >= m_periodicals.size()) {
        for (int i = 0; i <= 10; ++i) Label3[i]->clear();
        return;
    }
    const QStringList f = m_periodicals[r].texts();
    // texts() order matches the label numbers; each field is shown trimmed.
    for (int i = 0; i <= 10; ++i) Label3[i]->setText(f[i].trimmed());
    // Label 6 is hidden, so the level is shown through label 11.
    Label3[11]->setText(Label3[6]->text());
}

int frm_bkdd::count_dh(int qs) const {
    QStringList counts;
    // Collects the column-6 text of every subscriber row from row 1 on. subscribersReaching counts
    // those that reach issue qs.
    for (int r = 1; r < msgrd2->rowCount(); ++r) counts << msgrd2->text(r, 6);
    return periodicals::subscribersReaching(counts, qs);
}

// Choosing a periodical: its labels, subscribers and the issues of the year chosen.
void frm_bkdd::msgrd1_Click() {
    try {
        const int row = msgrd1->row();
        // A row outside the list changes nothing.
        if (row < 1 || m_periodicals.isEmpty() || row > m_periodicals.size()) return;
        m_qkid = m_periodicals[row - 1].id;
        show_ml();
        const QList<periodicals::Subscriber> subscribers = periodicals::readSubscribers(m_db, m_qkid);
        if (subscribers.isEmpty())
            msgrd2->clearToTwoRows();
        else {
            msgrd2->bindRows(subscriberRows(subscribers));
            msgrd2->setRow(1);
        }
        showhead_dh(*msgrd2);
        // The year is read on every choice, so it follows dtpk2.
        m_year = dtpk2->date().year();
        m_issues = periodicals::readIssues(m_db, m_qkid, m_year);
        // Counts written earlier belong to the periodical and year shown before, so they are
        // dropped.
        m_written.clear();
        if (m_issues.isEmpty()) {
            cmb2->clear();
            m_issue = -1;
            ui::dialogs().info(QStringLiteral("您选中的报刊未订购！"));
            cmdAdd->setEnabled(false);
            return;
        }
        cmb2->clear();
        for (const periodicals::IssueRow& issue : m_issues) cmb2->addItem(issueText(issue.key.qs));
        cmb2->setCurrentIndex(0);
        // Setting the index from code does not emit activated, so the handler is called directly.
        cmb2_Click();
        cmdAdd->setEnabled(true);
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e), {}, ui::Icon::None, ui::Buttons::Ok);
        // Nothing is checked in against the subscribers or issues of the periodical before.
        m_issues.clear();
        m_issue = -1;
        m_written.clear();
        cmdAdd->setEnabled(false);
        cmdmdf->setEnabled(false);
        msgrd2->clearToTwoRows();
        showhead_dh(*msgrd2);
        ui::markNotRead(*msgrd2);
        ui::markNotRead(*cmb2);
    }
}

void frm_bkdd::cmb2_Click() {
    // This guards an empty combo, or an index beyond m_issues after a failed read.
    if (cmb2->count() == 0 || cmb2->currentIndex() < 0 || cmb2->currentIndex() >= m_issues.size()) return;
    m_issue = cmb2->currentIndex();
    showIssue();
    cmdAdd->setEnabled(true);
    cmdmdf->setEnabled(true);
    // Cancel is disabled because choosing another issue leaves nothing to cancel on it.
    cmdDel->setEnabled(false);
}

void frm_bkdd::showIssue() {
    const periodicals::IssueRow& issue = m_issues[m_issue];
    // A Null count is taken as 0. For example, 10 expected and 4 arrived put 6 in the quantity
    // box.
    const int expected = issue.ydsl.value_or(0), arrived = issue.sdsl.value_or(0);
    Label4_2->setText(QString::number(count_dh(issue.key.qs)));
    // A Null expected count leaves the label blank. wholeNumber then throws in validate, and
    // cmdAdd_Click reports the error.
    Label4_3->setText(issue.ydsl ? QString::number(expected) : QString());
    Tydsl->setText(issue.sdsl ? QString::number(arrived) : QString());
    Text1->setText(QString::number(expected - arrived));
    Text4_3->setPlainText(issue.bz);
}

// The checks run in this order: arrived is present, non-negative and no more than expected; then
// the quantity is present and non-negative. A quantity above the copies still outstanding needs a
// yes; with 10 expected and 4 arrived, a quantity of 7 asks. wholeNumber throws on text that is
// not a number or on overflow, and the caller catches it.
bool frm_bkdd::validate() {
    auto refuse = [](const char* message, QWidget* box) {
        ui::dialogs().info(QString::fromUtf8(message));
        box->setFocus();
        return false;
    };
    if (Tydsl->text().isEmpty()) return refuse("登到数量错误!", Tydsl);
    const qint16 arrived = periodicals::wholeNumber(Tydsl->text());
    if (arrived < 0) return refuse("登到数量错误!", Tydsl);
    const qint16 expected = periodicals::wholeNumber(Label4_3->text());
    if (arrived > expected) return refuse("已到数量错误!", Tydsl);
    if (Text1->text().isEmpty()) return refuse("登到数量错误!", Text1);
    const qint16 quantity = periodicals::wholeNumber(Text1->text());
    if (quantity < 0) return refuse("登到数量错误!", Text1);
    if (expected - arrived < quantity &&
        !ui::dialogs().askYesNo(QStringLiteral("登到数量大于应到数量，您确定要登到吗？"))) {
        Text1->setFocus();
        return false;
    }
    // Once a new entry passes validation, an earlier check-in can no longer be cancelled.
    m_undo.reset();
    return true;
}

void frm_bkdd::cmdAdd_Click() {
    try {
        if (!validate()) return;
        // The button caption decides between a correction and a check-in.
        if (cmdAdd->text() == QString::fromUtf8(kCorrectionCaption))
            storeCorrection();
        else
            checkIn();
    } catch (const db::RowChangedError& e) {
        ui::dialogs().info(describe(e));
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e) + QStringLiteral("　您输入的数据错误！"));
    }
}

void frm_bkdd::checkIn() {
    if (m_issue < 0 || m_issue >= m_issues.size()) return;
    const qint16 quantity = periodicals::wholeNumber(Text1->text());
    const periodicals::IssueKey key = m_issues[m_issue].key;
    // This is the arrived count as known before this check-in, used to keep m_written current.
    const std::optional<int> before = arrivedAsKnown(key);
    m_undo = periodicals::checkIn(m_db, key, quantity, dtpk1->date(), Text4_3->toPlainText().trimmed());
    // An empty result means nothing was stored, so the buttons stay as they are.
    if (!m_undo) return;
    // For example, 4 already known and a quantity of 6 records 10.
    knowArrived(key, before.value_or(0) + quantity);
    // Check-in is disabled so the same quantity is not entered twice. Cancel now offers one undo.
    cmdAdd->setEnabled(false);
    cmdDel->setEnabled(true);
    cmdmdf->setEnabled(true);
}

void frm_bkdd::storeCorrection() {
    if (m_issue < 0 || m_issue >= m_issues.size()) return;
    const periodicals::IssueKey key = m_issues[m_issue].key;
    const qint16 arrived = periodicals::wholeNumber(Tydsl->text());
    // The count this dialog believes is stored is passed along with the new one.
    periodicals::correctArrived(m_db, key, arrivedAsKnown(key), arrived);
    knowArrived(key, arrived);
    // The dialog goes back to check-in mode.
    cmdAdd->setText(QString::fromUtf8(kCheckInCaption));
    cmdDel->setEnabled(false);
    cmdmdf->setEnabled(true);
}

// m_written is searched first because it holds counts written after m_issues was read. The result
// is empty if the key is in neither, or if the issue's sdsl is Null.
std::optional<int> frm_bkdd::arrivedAsKnown(const periodicals::IssueKey& key) const {
    for (const auto& [k, arrived] : m_written)
        if (k == key) return arrived;
    for (const periodicals::IssueRow& issue : m_issues)
        if (issue.key == key) return issue.sdsl;
    return std::nullopt;
}

// This keeps at most one entry per key: it updates the entry in place or appends one.
void frm_bkdd::knowArrived(const periodicals::IssueKey& key, int arrived) {
    for (auto& [k, known] : m_written)
        if (k == key) {
            known = arrived;
            return;
        }
    m_written.append({key, arrived});
}

void frm_bkdd::cmdDel_Click() {
    // Leaving correction mode re-reads the periodical, which drops the edits and m_written.
    if (cmdAdd->text() == QString::fromUtf8(kCorrectionCaption)) {
        // Leaving correction mode: the periodical is read afresh.
        cmdAdd->setText(QString::fromUtf8(kCheckInCaption));
        cmdDel->setEnabled(false);
        cmdmdf->setEnabled(true);
        msgrd1_Click();
        return;
    }
    // There is no check-in to undo.
    if (!m_undo) return;
    try {
        periodicals::undoCheckIn(m_db, *m_undo);
        // The cancelled quantity is subtracted: 10 known minus 6 leaves 4. With no known count,
        // nothing is recorded.
        if (const std::optional<int> known = arrivedAsKnown(m_undo->key))
            knowArrived(m_undo->key, *known - m_undo->quantity);
        m_undo.reset();  // once only
        cmdAdd->setEnabled(true);
        cmdmdf->setEnabled(true);
        cmdDel->setEnabled(false);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
    }
}

// This enters correction mode: focus goes to the arrived box, and cmdDel becomes the way back out.
void frm_bkdd::cmdmdf_Click() {
    Tydsl->setFocus();
    cmdmdf->setEnabled(false);
    cmdAdd->setText(QString::fromUtf8(kCorrectionCaption));
    cmdDel->setEnabled(true);
    cmdAdd->setEnabled(true);
}

void frm_bkdd::Command1_Click() {
    try {
        Text2->setText(Text2->text().trimmed());
        // A true result means the search text was refused.
        if (ui::refuseUnsearchableText({Text2})) return;
        const QString wanted = Text2->text();
        const int found = findCatalogueRow(*msgrd1, cmb1->currentText(), wanted);
        // With no match, found is 0 or less, and the grid falls back to row 1.
        msgrd1->setRow(found > 0 ? found : 1);
        msgrd1_Click();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(describe(e), {}, ui::Icon::None, ui::Buttons::Ok);
    }
}

}  // namespace folium::wopa
