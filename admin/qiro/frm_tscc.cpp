/*
 * Builds and drives the weeding dialog declared in frm_tscc.h. Each add appends the rows of one
 * query to m_pending. m_current tracks the selected pending row, or −1 when none is selected; the
 * grid shows it one row lower because grid row 0 holds the headings. A weed run holds one
 * whole-catalogue lock for the whole list and walks it front to back, weeding each distinct
 * barcode once. Refused copies are collected into a kept list, which becomes the new pending list
 * whether the run ends normally or on an exception. Every change to m_pending is followed by
 * showPending and setCount, so the grid and the label match it.
 */
#include "frm_tscc.h"

#include "qiro_grid.h"

#include "admin/upkeep/weeding.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/widgets/wait_cursor.h"
#include "common/dialogs/dialogs.h"
#include "common/platform/clock.h"
#include "common/text/describe.h"
#include "common/widgets/entry_keys.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace folium::qiro {

namespace {
// Shared by a query that finds nothing and by a weed run started on an empty list.
const char kNothing[] = "没有符合条件的记录!";

// The copies a run left in the list, each with its reason; a long list is cut
// short (the copies themselves stay in the grid).
QString refusalsMessage(const QStringList& refusals) {
    constexpr int kShown = 10;
    // A single refusal is shown on its own, without the total line.
    if (refusals.size() == 1) return refusals.first();
    QStringList lines = refusals.mid(0, kShown);
    if (refusals.size() > kShown) lines << QStringLiteral("……");
    lines << QStringLiteral("共[") + QString::number(refusals.size()) + QStringLiteral("]本图书未剔旧，仍在剔旧列表中。");
    return lines.join(QLatin1Char('\n'));
}
}  // namespace

frm_tscc::frm_tscc(const QString& operatorName, db::Database& db, QWidget* parent)
    : QDialog(parent), m_operator(operatorName), m_db(db) {
    setObjectName(QStringLiteral("frm_tscc"));
    setWindowTitle(QStringLiteral("图书剔旧"));
    setModal(true);
    // Buttons are not auto-default, so focusing one does not make it the dialog's default for
    // Enter pressed in the line edits, whose Enter keys have their own handlers below.
    auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        ui::pressOnEnter(b);
        return b;
    };
    optDate = new QRadioButton(QStringLiteral("此日期前入库图书"), this);
    optDate->setObjectName(QStringLiteral("optDate"));
    optBarcode = new QRadioButton(QStringLiteral("按图书条码号"), this);
    optBarcode->setObjectName(QStringLiteral("optBarcode"));
    optStatus = new QRadioButton(QStringLiteral("按图书状态"), this);
    optStatus->setObjectName(QStringLiteral("optStatus"));
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    txtFrom = new QLineEdit(this);
    txtFrom->setObjectName(QStringLiteral("txtFrom"));
    txtTo = new QLineEdit(this);
    txtTo->setObjectName(QStringLiteral("txtTo"));
    // The copies' barcodes bound the range.
    for (QLineEdit* barcode : {txtFrom, txtTo}) ui::fitToColumn(barcode, QStringLiteral("scxx"), QStringLiteral("tmh"));
    cmbStatus = new QComboBox(this);
    cmbStatus->setObjectName(QStringLiteral("cmbStatus"));
    // The status choices come from upkeep::weedingStatuses; Form_Load selects the first one.
    cmbStatus->addItems(upkeep::weedingStatuses());
    cmdAdd = button("cmdAdd", "加入(&A)");
    cmdClear = button("cmdClear", "清除(&D)");
    cmdWeed = button("cmdWeed", "剔旧(&B)");
    cmdClose = button("cmdClose", "关闭(&C)");

    auto* selection = new QGroupBox(QStringLiteral("选择数据"), this);
    auto* sel = new QGridLayout(selection);
    sel->addWidget(optDate, 0, 0);
    sel->addWidget(dtpDate, 0, 1, 1, 3);
    sel->addWidget(optBarcode, 1, 0);
    sel->addWidget(new QLabel(QStringLiteral("起："), selection), 1, 1);
    sel->addWidget(txtFrom, 1, 2);
    sel->addWidget(new QLabel(QStringLiteral("止："), selection), 1, 3);
    sel->addWidget(txtTo, 1, 4);
    sel->addWidget(optStatus, 2, 0);
    sel->addWidget(cmbStatus, 2, 1, 1, 3);
    sel->addWidget(cmdAdd, 0, 5);
    sel->addWidget(cmdClear, 1, 5);

    auto* listFrame = new QGroupBox(QStringLiteral("剔旧列表"), this);
    grid = new QiroGrid(QStringLiteral("grid"), true, listFrame);
    lblCount = new QLabel(QStringLiteral("共有[0]本图书待剔旧"), listFrame);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    auto* listBox = new QVBoxLayout(listFrame);
    listBox->addWidget(grid);
    listBox->addWidget(lblCount);

    auto* actions = new QGroupBox(QStringLiteral("操作"), this);
    progress = new QProgressBar(actions);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setValue(0);
    auto* act = new QHBoxLayout(actions);
    act->addWidget(new QLabel(QStringLiteral("剔旧进度："), actions));
    act->addWidget(progress, 1);
    act->addWidget(cmdWeed);
    act->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(selection);
    layout->addWidget(listFrame, 1);
    layout->addWidget(actions);
    resize(760, 520);

    ui::selectAllOnEntry(txtFrom);
    ui::selectAllOnEntry(txtTo);
    // Enter in txtFrom copies its barcode into txtTo and moves there, and Enter in txtTo adds the
    // range, so a single copy is added with two presses of Enter.
    ui::onEnterKey(txtFrom, [this] { txtFrom_Enter(); });
    ui::onEnterKey(txtTo, [this] { cmdAdd_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    connect(cmdWeed, &QPushButton::clicked, this, [this] { cmdWeed_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid, &QTableWidget::cellClicked, this, [this](int row, int) { grid_Click(row); });
}

// Resets only the controls (today's date, the barcode range choice, the first status); m_pending
// and the selection are left as they are.
void frm_tscc::Form_Load() {
    dtpDate->setDate(platform::clock().today());
    optBarcode->setChecked(true);
    cmbStatus->setCurrentIndex(0);
    setLayoutOfGrid();
}

// The barcode is value 2 of a pending row, matching the column order in showPending; a row outside
// the list gives an empty string through the QList::value defaults.
QString frm_tscc::pendingBarcode(int row) const { return m_pending.value(row).value(2).toString(); }

void frm_tscc::setLayoutOfGrid() {
    grid->setHeadings({QStringLiteral("题    名"), QStringLiteral("著者姓名"), QStringLiteral("条码号"),
                       QStringLiteral("价 格"), QStringLiteral("入库日期")},
                      1);
    grid->setWidthsTwips({200, 1800, 1000, 1000, 600, 1000});
}

// The grid is rebuilt from m_pending on every change instead of being edited row by row; the
// column names follow the order of each pending row's values.
void frm_tscc::showPending() {
    db::ResultTable rows;
    rows.columns = {"sm", "zzmc", "tmh", "jg", "rkrq"};
    rows.rows = m_pending;
    // An empty list leaves the grid with two blank rows rather than binding no rows.
    if (m_pending.isEmpty()) grid->clearToTwoRows();
    else grid->bind(rows, {3});
    // Headings and widths are applied again after every refill.
    setLayoutOfGrid();
    // Grid row is m_current + 1 because row 0 holds the headings; with no selection (−1) nothing
    // is selected.
    if (m_current >= 0) grid->selectRow(m_current + 1);
}

void frm_tscc::setCount() {
    lblCount->setText(QStringLiteral("共有[") + QString::number(m_pending.size()) + QStringLiteral("]本图书待剔除"));
}

void frm_tscc::txtFrom_Enter() {
    txtTo->setText(txtFrom->text());
    txtTo->setFocus();
}

void frm_tscc::cmdAdd_Click() {
    // The wait cursor is released before every message box and before the failure notice, so those
    // are shown with the normal cursor.
    ui::WaitCursor wait;
    try {
        db::ResultTable found;
        if (optDate->isChecked()) {
            found = upkeep::selectAccessionedBy(m_db, dtpDate->date());
        } else if (optStatus->isChecked()) {
            found = upkeep::selectByStatus(m_db, cmbStatus->currentText());
        } else {
            // Only the barcode range needs input: an empty bound on either side stops before any
            // query and puts the focus back on txtFrom.
            if (txtFrom->text().isEmpty() || txtTo->text().isEmpty()) {
                wait.release();
                ui::dialogs().info(QStringLiteral("图书条码号错误!"));
                txtFrom->setFocus();
                return;
            }
            found = upkeep::selectByBarcodes(m_db, txtFrom->text(), txtTo->text());
        }
        if (found.rowCount() == 0) {
            wait.release();
            ui::dialogs().info(QString::fromUtf8(kNothing));
            return;
        }
        // Rows are appended without checking for copies already listed; cmdWeed_Click weeds a
        // repeated barcode only once.
        m_pending += found.rows;
        // The first successful add selects the first pending row; later adds keep the current
        // selection.
        if (m_current < 0) m_current = 0;
        showPending();
        wait.release();
        // The range is cleared only after rows were added, so an empty result or a failure leaves
        // it for correction.
        txtFrom->clear();
        txtTo->clear();
        setCount();
    } catch (const std::exception& e) {
        wait.release();
        ui::showPlainFailure(e);
    }
}

void frm_tscc::grid_Click(int row) {
    // Grid row r maps to pending index r − 1; clicks on the heading row, or on the blank rows of
    // an empty grid, leave the selection unchanged.
    if (!m_pending.isEmpty() && row >= 1 && row <= m_pending.size()) m_current = row - 1;
}

void frm_tscc::cmdClear_Click() {
    if (m_pending.isEmpty() || m_current < 0) return;
    // Example: with 3 rows and the last (index 2) selected, removal selects index 1; with index 0
    // selected the index stays 0 and now points at the former second row.
    const bool wasLast = m_current == m_pending.size() - 1;
    m_pending.removeAt(m_current);
    if (m_pending.isEmpty()) m_current = -1;
    else if (wasLast) m_current = int(m_pending.size()) - 1;
    showPending();
    setCount();
}

void frm_tscc::cmdWeed_Click() {
    ui::WaitCursor wait;
    if (m_pending.isEmpty()) {
        wait.release();
        ui::dialogs().info(QString::fromUtf8(kNothing));
        return;
    }
    if (!ui::dialogs().askYesNo(QStringLiteral("您确定要剔除表中所列的图书吗？"), {}, ui::Icon::Information)) return;
    // Progress counts list rows, repeated barcodes included, so it reaches the maximum exactly
    // when the list is used up.
    progress->setMaximum(int(m_pending.size()));
    progress->setValue(0);
    QStringList refusals;
    // Barcodes already tried in this run; a later row with the same barcode is dropped without
    // being weeded or kept.
    QSet<QString> handled;
    QList<QVariantList> kept;
    // One date for the whole run, read once before the loop.
    const QDate today = platform::clock().today();
    try {
        // Taken once for the whole list and released when the try block ends, before the list is
        // shown again.
        const db::WholeCatalogueLock lock(m_db, QStringLiteral("剔除图书"));
        while (!m_pending.isEmpty()) {
            const QString barcode = m_pending.first().value(2).toString();
            if (!handled.contains(barcode)) {
                handled.insert(barcode);
                const upkeep::WeedOutcome outcome = upkeep::weedCopy(m_db, lock, barcode, today, m_operator);
                // An empty refusal text means the copy was weeded and its row is not kept;
                // otherwise the row and its reason are kept.
                if (const QString refusal = upkeep::weedingRefusal(barcode, outcome); !refusal.isEmpty()) {
                    refusals << refusal;
                    kept << m_pending.first();
                }
            }
            // The front row is removed only after it was handled, so when weedCopy throws, the row
            // being weeded is still the first of m_pending.
            m_pending.removeFirst();
            progress->setValue(progress->value() + 1);
        }
    } catch (const std::exception& e) {
        // The copies not yet handled stay listed; the list shows what is left.
        m_pending = kept + m_pending;
        m_current = m_pending.isEmpty() ? -1 : 0;
        showPending();
        setCount();
        wait.release();
        ui::showFailure(e);
        return;
    }
    // Copies on loan or reserved stay in the list so that they can be seen and dropped.
    m_pending = kept;
    // The selection returns to the first remaining row, or to none when every copy was weeded.
    m_current = m_pending.isEmpty() ? -1 : 0;
    showPending();
    setCount();
    wait.release();
    if (!refusals.isEmpty()) ui::dialogs().info(refusalsMessage(refusals));
}

}  // namespace folium::qiro
