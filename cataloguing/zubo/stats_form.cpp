/*
 * Builds the shared body of the statistics windows and runs their query, print and export buttons.
 * The constructor makes the date row; the subclass adds its own boxes to queryRow and then calls
 * placeButtons, which lays out the buttons and the grid and connects the clicks. Command1_Click
 * checks the dates, runs the subclass's countRows, fills the grid through showRows and keeps the
 * table in m_rows. Printing builds its report from m_rows, while exporting reads the grid's texts.
 * Print and export stay disabled until a query returns rows, and they are disabled again when a
 * query throws.
 */
#include "cataloguing/zubo/stats_form.h"

#include "cataloguing/forms/form_button.h"
#include "cataloguing/routines/catalogue_session.h"
#include "cataloguing/zubo/drp_stats.h"
#include "cataloguing/zubo/stats_grid.h"
#include "cataloguing/zubo/stats_window.h"
#include "common/db/row.h"
#include "common/dialogs/dialogs.h"
#include "common/listexport/export_recordset.h"
#include "common/money/money.h"
#include "common/platform/clock.h"
#include "common/report/report.h"
#include "common/widgets/list_reading.h"
#include "common/widgets/wait_cursor.h"
#include "common/workbook/workbook.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <numeric>

namespace folium::zubo {

// m_layout is set in the initialiser list, so dateCaption is ready when the body runs. The group
// box is not added to any layout here; placeButtons finds it later through queryRow.
StatsForm::StatsForm(cat::CatalogueSession& session, db::Database& db, QWidget* parent, const char* name,
                     const QString& title, Layout layout)
    : ListForm(session, db, parent, name, title, Qt::WindowFlags()), m_layout(std::move(layout)) {
    auto* query = new QGroupBox(QStringLiteral("查询条件"), this);
    DTPk0 = statsDatePicker(query, "DTPk0", kStatsFirstDay);
    DTPk1 = statsDatePicker(query, "DTPk1", platform::clock().today());
    queryRow = new QHBoxLayout(query);
    queryRow->addWidget(new QLabel(m_layout.dateCaption, query));
    queryRow->addWidget(DTPk0);
    queryRow->addWidget(new QLabel(QStringLiteral("至"), query));
    queryRow->addWidget(DTPk1);
}

void StatsForm::placeButtons() {
    auto* functions = new QGroupBox(QStringLiteral("功能选择"), this);
    Command1 = catforms::commandButton(functions, "Command1", "查询(&Q)");
    Command1->setDefault(true);
    Command2 = catforms::commandButton(functions, "Command2", "打印(&P)");
    Command4 = catforms::commandButton(functions, "Command4", m_layout.exportCaption);
    Command3 = catforms::commandButton(functions, "Command3", "关闭(&C)");
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    auto* fl = new QHBoxLayout(functions);
    for (QPushButton* b : {Command1, Command2, Command4, Command3}) fl->addWidget(b);

    // With 0 fixed columns, stripe gives the button-face colour to the heading row only, and every
    // data cell in column 0 is striped too.
    msgrd = new StatsGrid(0, this);
    msgrd->setColumnCount(int(m_layout.heads.size()));
    // The twips are turned into pixels at 15 a pixel, with 24 pixels of room added. For example,
    // widths adding up to 9000 twips give a minimum width of 9000/15 + 24 = 624 pixels.
    const int width = std::accumulate(m_layout.widthsTwips.begin(), m_layout.widthsTwips.end(), 0);
    msgrd->setMinimumSize(width / 15 + 24, 320);
    // Row 0 holds the headings, so an empty result is a one-row grid.
    msgrd->setRowCount(1);
    ShowHead();

    auto* layout = new QVBoxLayout(this);
    // The query box is reached as the parent of the row layout made in the constructor, so
    // queryRow must stay that box's layout.
    layout->addWidget(queryRow->parentWidget());
    layout->addWidget(functions);
    // Stretch factor 1 gives all extra height to the grid.
    layout->addWidget(msgrd, 1);

    connect(Command1, &QPushButton::clicked, this, &StatsForm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &StatsForm::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &StatsForm::Command4_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);  // also Esc
}

// Rewrites the heading texts and reapplies the widths, the centring of column 0, the row height
// and the stripes. It runs again after every clearContents, because clearing also empties row 0,
// which holds the headings.
void StatsForm::ShowHead() {
    for (int c = 0; c < m_layout.heads.size(); ++c) msgrd->setText(0, c, m_layout.heads[c]);
    msgrd->setWidthsTwips(m_layout.widthsTwips);
    msgrd->setColumnCentred(0);
    msgrd->setRowHeightTwips(350);
    msgrd->stripe();
}

// Default hook, run after every print attempt; subclasses may override it.
void StatsForm::afterPreview() {}

void StatsForm::Command1_Click() {
    // Equal dates pass; only a start date after the end date is refused.
    if (DTPk0->date() > DTPk1->date()) {
        ui::dialogs().messageBox(QString::fromUtf8(kStatsDateError), m_layout.messageTitle);
        DTPk0->setFocus();
        return;
    }
    ui::WaitCursor busy;
    // The previous table is dropped before querying, so a query that finds nothing or throws
    // leaves boundReport returning nullptr.
    m_rows.reset();
    try {
        db::ResultTable rows = countRows();
        if (rows.rowCount() == 0) {
            // The wait cursor is released before the box so the pointer is normal while the
            // message is up.
            busy.release();
            ui::dialogs().messageBox(QString::fromUtf8(kStatsNoRows), m_layout.messageTitle);
            return;
        }
        Command2->setEnabled(true);
        Command4->setEnabled(true);
        showRows(rows);
        // The table is kept only after showRows, which writes 0 into its Null count cells, so the
        // report is built from the same values the grid shows.
        m_rows = std::move(rows);
    } catch (const std::exception& e) {
        busy.release();
        ui::dialogs().messageBox(QString::fromUtf8(kStatsQueryError) + QString::fromUtf8(e.what()));
        // Neither the last counts nor none, and nothing to print or export.
        Command2->setEnabled(false);
        Command4->setEnabled(false);
        msgrd->clearContents();
        msgrd->setRowCount(1);
        ShowHead();
        ui::markNotRead(*msgrd);
    }
}

// Column 0 is the group label and is never summed. From column 1 on, each column is handled by its
// CellKind. A Count column has each Null replaced by 0 in the table itself and is summed as
// integers. Any other column is summed as Money, with Nulls left out of the sum and shown as empty
// cells. For example, a Count column holding 3, Null and 5 shows 3, 0 and 5, with a total of 8.
void StatsForm::showRows(db::ResultTable& rows) {
    const QList<stats::CellKind>& cells = m_layout.cells;
    QList<qint64> counts(cells.size(), 0);
    QList<Money> amounts(cells.size());
    for (QVariantList& values : rows.rows)
        for (int c = 1; c < cells.size(); ++c) {
            if (cells[c] == stats::CellKind::Count) {
                if (values[c].isNull()) values[c] = 0;
                else counts[c] += db::Row(rows.columns, values).integer(c);
            } else if (!values[c].isNull()) {
                amounts[c] += db::moneyValue(values[c]);
            }
        }
    msgrd->clearContents();
    // One heading row, the data rows from row 1, and a totals row after them. Ten result rows give
    // 12 grid rows, with the totals in row 11.
    msgrd->setRowCount(rows.rowCount() + 2);
    for (int r = 0; r < rows.rowCount(); ++r) {
        const db::Row row = rows.row(r);
        msgrd->setText(r + 1, 0, row.text(0));
        for (int c = 1; c < cells.size(); ++c)
            msgrd->setText(r + 1, c,
                           cells[c] == stats::CellKind::Count ? QString::number(row.integer(c))
                           : row.isNull(c)                    ? QString()
                                                              : plainMoney(db::moneyValue(row.value(c))));
    }
    // Puts the headings back after clearContents and restripes the new rows.
    ShowHead();
    const int last = rows.rowCount() + 1;
    msgrd->setText(last, 0, QStringLiteral("合　计"));
    for (int c = 1; c < cells.size(); ++c)
        msgrd->setText(last, c,
                       cells[c] == stats::CellKind::Count ? QString::number(counts[c]) : plainMoney(amounts[c]));
}

// The captions take the dates the pickers show now, not necessarily the dates the rows in m_rows
// were queried with.
std::unique_ptr<report::Report> StatsForm::boundReport() const {
    if (!m_rows) return nullptr;
    StatsCaptions c;
    c.library = m_session.libraryName;
    c.start = DTPk0->date();
    c.end = DTPk1->date();
    return boundStats(*m_rows, c);
}

void StatsForm::Command2_Click() {
    try {
        // Without rows there is no report, so nothing is previewed and nothing is said.
        if (std::unique_ptr<report::Report> drp = boundReport()) drp->show();
    } catch (const std::exception& e) {
        ui::dialogs().messageBox(QString::fromUtf8(e.what()));
    }
    // Runs whether a preview was shown, skipped or failed.
    afterPreview();
}

void StatsForm::Command4_Click() {
    // Cancelling the save dialog returns before anything is written.
    const std::optional<QString> file = askWorkbookName(m_session.libraryName, m_layout.workbookTitle);
    if (!file) return;
    try {
        ui::WaitCursor busy;
        // The workbook is written from the grid texts, headings and totals row included. Its title
        // is the library name, then the workbook title, then today's date.
        stats::writeListWorkbook(*file,
                                 m_session.libraryName + m_layout.workbookTitle +
                                     statsDateText(platform::clock().today()),
                                 msgrd->texts(), m_layout.cells);
    } catch (const workbook::WorkbookError& e) {
        // Only WorkbookError is caught here; any other exception leaves the method.
        ui::dialogs().messageBox(listexport::exportFailure(e, QString::fromUtf8(m_layout.exportFailure)));
        return;
    }
    // The success message is shown only for layouts with exportDone set.
    if (m_layout.exportDone) ui::dialogs().messageBox(exportDoneText(*file));
}

}  // namespace folium::zubo
