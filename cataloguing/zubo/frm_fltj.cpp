/*
 * Builds the dialog that counts holdings by main class for a chosen status, location and accession
 * period, and shows them in a 25-row grid with a totals row. The constructor lays out the widgets
 * and calls Form_Load, which reads the status and location lists; if that reading fails, the grid
 * never gets its seven columns and heads. Command1_Click runs the query and keeps its rows and
 * sums in m_rows and m_totals, and only then enables printing and export. Command2_Click prints
 * through boundReport from that stored state, while Command4_Click writes the grid's shown texts
 * to a workbook. A failed query clears the rows, the totals, the grid and both buttons together.
 */
#include "cataloguing/zubo/frm_fltj.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/routines/para_lists.h"
#include "cataloguing/statistics/stats_workbook.h"
#include "cataloguing/zubo/drp_stats.h"
#include "cataloguing/zubo/holdings_output.h"
#include "cataloguing/zubo/stats_grid.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/classes/class_letters.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/listexport/export_recordset.h"
#include "common/money/decimal.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/notices.h"
#include "common/widgets/typed_search.h"
#include "common/widgets/wait_cursor.h"
#include "common/workbook/workbook.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folium::zubo {

namespace {

// Row 0 holds the heads, the rows from 1 the class labels written by ShowHead, and kOtherRow and
// kTotalRow are the last two rows of the 25.
constexpr int kGridRows = 25;
constexpr int kOtherRow = 23;
constexpr int kTotalRow = 24;
// Grid width in twips; divided by 15 it gives pixels at 96 dpi, so the minimum width below is
// 11010 / 15 + 4 = 738.
constexpr int kGridWidthTwips = 11010;

// Fills the box from a para list and puts its "all" entry first.
void fillChoice(QComboBox* box, db::Database& db, const QString& column, const char* all) {
    // When the para list yields nothing the box keeps the items it had; the notice is shown either
    // way, and the "all" entry is always put at index 0 and selected.
    const cat::ComboItems items = cat::SetCombo(db, column);
    if (items.filled()) {
        box->clear();
        box->addItems(items.items);
    }
    ui::showNotice(items.notice);
    box->insertItem(0, QString::fromUtf8(all));
    box->setCurrentIndex(0);
}

// A Null value converts to 0, so a missing count shows as "0".
QString countText(const QVariant& v) { return QString::number(v.toLongLong()); }

}  // namespace

frm_fltj::frm_fltj(cat::CatalogueSession& session, db::Database& db, QWidget* parent)
    : QDialog(parent), m_session(session), m_db(db) {
    setObjectName(QStringLiteral("frm_fltj"));
    setWindowTitle(QStringLiteral("图书分类统计"));

    auto* query = new QGroupBox(QStringLiteral("查询条件"), this);
    Combo1 = new QComboBox(query);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo2 = new QComboBox(query);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setEditable(true);
    // A typed status or location is looked for among the copies'.
    ui::fitToColumn(Combo1, QStringLiteral("scxx"), QStringLiteral("zt"));
    ui::fitToColumn(Combo2, QStringLiteral("scxx"), QStringLiteral("cz"));
    // NoInsert keeps typed text out of the drop-down list; it only filters the query.
    for (QComboBox* box : {Combo1, Combo2}) {
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(130);
    }
    // The period starts at kStatsFirstDay and ends at today's date on the platform clock.
    DTPk0 = statsDatePicker(query, "DTPk0", kStatsFirstDay);
    DTPk1 = statsDatePicker(query, "DTPk1", platform::clock().today());
    auto* ql = new QHBoxLayout(query);
    ql->addWidget(new QLabel(QStringLiteral("状态："), query));
    ql->addWidget(Combo1, 1);
    ql->addWidget(new QLabel(QStringLiteral("藏址："), query));
    ql->addWidget(Combo2, 1);
    ql->addWidget(new QLabel(QStringLiteral("日期："), query));
    ql->addWidget(DTPk0);
    ql->addWidget(new QLabel(QStringLiteral("至"), query));
    ql->addWidget(DTPk1);

    auto* functions = new QGroupBox(QStringLiteral("功能选择"), this);
    Command1 = catforms::commandButton(functions, "Command1", "查询(&Q)");
    Command1->setDefault(true);
    Command2 = catforms::commandButton(functions, "Command2", "打印(&P)");
    Command4 = catforms::commandButton(functions, "Command4", "导出报表(&E)");
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    auto* fl = new QHBoxLayout(functions);
    for (QPushButton* b : {Command1, Command2, Command4}) fl->addWidget(b);

    msgrd = new StatsGrid(1, this);
    // 25 rows at 20 pixels plus a border give a minimum height of 504.
    msgrd->setMinimumSize(kGridWidthTwips / 15 + 4, kGridRows * 20 + 4);

    auto* top = new QHBoxLayout;
    top->addWidget(query, 1);
    top->addWidget(functions);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(msgrd, 1);

    connect(Command1, &QPushButton::clicked, this, &frm_fltj::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_fltj::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frm_fltj::Command4_Click);

    Form_Load();
}

void frm_fltj::Form_Load() {
    // readAtOpening reports whether the lists could be read; on false the form stays without
    // columns, so nothing below runs.
    const bool read = ui::readAtOpening(*this, [this] {
        fillChoice(Combo1, m_db, QStringLiteral("gczt"), kAllStatuses);
        fillChoice(Combo2, m_db, QStringLiteral("gcdz"), kAllLocations);
    });
    if (!read) return;
    // Seven columns: class label, a zero-width column, titles, copies, amount, amount share and
    // copy share.
    msgrd->setColumnCount(7);
    ShowHead();
}

void frm_fltj::ShowHead() {
    msgrd->setRowCount(kGridRows);
    const QStringList heads = {QStringLiteral("类  别"),           QString(),
                               QStringLiteral("种　数"),           QStringLiteral("册　数"),
                               QStringLiteral("金　额(元)"),       QStringLiteral("      金额百分比"),
                               QStringLiteral("      总量百分比")};
    for (int c = 0; c < heads.size(); ++c) msgrd->setText(0, c, heads[c]);
    // With 11010 twips: (11010 - 700) / 5 = 2062 per column, the last one 1962, so 700 + 4 × 2062
    // + 1962 = 10910 fits inside the grid.
    const int w = qRound((kGridWidthTwips - 700) / 5.0);
    msgrd->setWidthsTwips({700, 0, w, w, w, w, w - 100});
    for (int c = 1; c <= 6; ++c) msgrd->setColumnCentred(c);
    // Row k + 1 is labelled with the k-th class letter.
    for (int k = 0; k < kClassCount; ++k)
        msgrd->setText(k + 1, 0, QStringLiteral(" ") + QLatin1Char(kClassLetters[k]) + QStringLiteral(" 类"));
    msgrd->setText(kOtherRow, 0, QStringLiteral(" 其 它"));
    msgrd->setText(kTotalRow, 0, QStringLiteral(" 合 计"));
    msgrd->stripe();
}

QString frm_fltj::pattern(const QComboBox* box) const {
    // The first entry is the "all" entry inserted by fillChoice, so choosing it is passed on as a
    // separate flag next to the text.
    return stats::choicePattern(firstEntryChosen(box), box->currentText());
}

void frm_fltj::Command1_Click() {
    // A start after the end changes nothing: the last result, its totals and the enabled buttons
    // stay.
    if (DTPk0->date() > DTPk1->date()) {
        ui::dialogs().messageBox(QString::fromUtf8(kStatsDateError), QString::fromUtf8(kStatsInputTitle),
                                 ui::Icon::Information);
        DTPk0->setFocus();
        return;
    }
    ui::WaitCursor busy;
    // Cleared before the query, so no stale sums survive a query that returns or throws.
    m_totals = {};
    try {
        m_rows = stats::countByClass(m_db, pattern(Combo2), pattern(Combo1), DTPk0->date(), DTPk1->date());
        if (m_rows.rowCount() == 0) {
            // The wait cursor is dropped before the message box so the message is not shown under
            // it.
            busy.release();
            ui::dialogs().messageBox(QString::fromUtf8(kStatsNoRows), QString::fromUtf8(kStatsInputTitle),
                                     ui::Icon::Information);
            Combo1->setFocus();
            return;
        }
        Command2->setEnabled(true);
        Command4->setEnabled(true);
        m_totals = stats::totalClassRows(m_rows);
        // Result row r in grid row r + 1, whatever its class.
        msgrd->clearContents();
        // At most 24 result rows are written, since row r goes to grid row r + 1 and the grid has
        // 25 rows.
        for (int r = 0; r < m_rows.rowCount() && r + 1 < kGridRows; ++r) {
            const db::Row row = m_rows.row(r);
            msgrd->setText(r + 1, 1, row.text(0));
            msgrd->setText(r + 1, 2, countText(row.value(1)));
            msgrd->setText(r + 1, 3, countText(row.value(2)));
            msgrd->setText(r + 1, 4, plainMoney(db::moneyValue(row.value(3))));
            // Columns 4 and 5 hold the two shares, shown as hundredths.
            msgrd->setText(r + 1, 5, plainHundredths(stats::shareHundredths(row.value(4))));
            msgrd->setText(r + 1, 6, plainHundredths(stats::shareHundredths(row.value(5))));
        }
        // clearContents also removed the heads and class labels, so ShowHead runs after the rows
        // to write them again and reset the row count and widths.
        ShowHead();
        msgrd->setText(kTotalRow, 2, QString::number(m_totals.titles));
        msgrd->setText(kTotalRow, 3, QString::number(m_totals.copies));
        msgrd->setText(kTotalRow, 4, plainMoney(m_totals.amount));
        // The totals row shows the shares as whole percents, not hundredths.
        msgrd->setText(kTotalRow, 5, QString::number(stats::wholePercent(m_totals.amountShare)));
        msgrd->setText(kTotalRow, 6, QString::number(stats::wholePercent(m_totals.copyShare)));
    } catch (const std::exception& e) {
        busy.release();
        ui::dialogs().messageBox(QString::fromUtf8(kStatsQueryError) + QString::fromUtf8(e.what()));
        // Neither the last counts nor none, and nothing to print or export.
        m_rows = {};
        m_totals = {};
        Command2->setEnabled(false);
        Command4->setEnabled(false);
        msgrd->clearContents();
        ShowHead();
        // The grid is marked unread so it is not taken for an empty result.
        ui::markNotRead(*msgrd);
    }
}

std::unique_ptr<report::Report> frm_fltj::boundReport() const {
    // The shares as the grid shows them; the amounts as cents for the money fields.
    db::ResultTable rows;
    // Six columns, one per result column 0 to 5, in the order the values are appended below.
    rows.columns = {QStringLiteral("lb"), QStringLiteral("zls"), QStringLiteral("zcs"), QStringLiteral("je"),
                    QStringLiteral("jeb"), QStringLiteral("kcb")};
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        const db::Row row = m_rows.row(r);
        rows.rows << QVariantList{row.text(0), row.integer(1), row.integer(2), db::moneyValue(row.value(3)).toDbValue(),
                                  plainHundredths(stats::shareHundredths(row.value(4))),
                                  plainHundredths(stats::shareHundredths(row.value(5)))};
    }
    // The captions read the pickers and boxes as they are now, so changing them after a query
    // changes the printed captions but not the counts.
    StatsCaptions c;
    c.library = m_session.libraryName;
    c.start = DTPk0->date();
    c.end = DTPk1->date();
    c.status = Combo1->currentText();
    c.location = Combo2->currentText();
    c.amountShare = QString::number(stats::wholePercent(m_totals.amountShare));
    c.copyShare = QString::number(stats::wholePercent(m_totals.copyShare));
    return boundDrp_fltj(rows, c);
}

void frm_fltj::Command2_Click() {
    try {
        // A binding or display failure is reported in a message box instead of leaving the
        // handler.
        boundReport()->show();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
    }
}

void frm_fltj::Command4_Click() {
    const QString title = QStringLiteral("图书分类统计表");
    // No file name means the user cancelled, and nothing is written.
    const std::optional<QString> file = askWorkbookName(m_session.libraryName, title);
    if (!file) return;
    // The condition line uses the current dates, location and status, in that order.
    const QString info = QStringLiteral("入藏日期从 ：") + statsDateText(DTPk0->date()) + QStringLiteral(" 到： ") +
                         statsDateText(DTPk1->date()) + QStringLiteral("   藏址：") + Combo2->currentText() +
                         QStringLiteral("  图书状态：") + Combo1->currentText();
    try {
        ui::WaitCursor busy;
        // The sheet title joins the library name, the report title and today's date; the grid's
        // texts go in as shown, heads and totals row included.
        stats::writeClassWorkbook(*file, m_session.libraryName + title + statsDateText(platform::clock().today()), info,
                                  msgrd->texts());
    } catch (const workbook::WorkbookError& e) {
        ui::dialogs().messageBox(listexport::exportFailure(e, QString::fromUtf8(kExportError)));
        return;
    }
    ui::dialogs().messageBox(exportDoneText(*file));
}

}  // namespace folium::zubo
