/*
 * Implements the grid as a read-only QTableWidget whose cells are made lazily on first write.
 * setText sends every write through cell(), which refuses coordinates outside the grid, and then
 * calls cellWritten so subclasses can style the cell. setHeadings and setWidthsTwips both grow the
 * grid as needed and then refit the columns to the headings. markRow remembers one marked row in
 * m_marked, which clearToTwoRows resets.
 */
#include "common/widgets/flex_grid.h"

#include "common/widgets/column_fit.h"

#include <QHeaderView>

namespace folium::ui {

FlexGrid::FlexGrid(const QString& objectName, QWidget* parent, const FlexGridOptions& options)
    : QTableWidget(parent), m_options(options) {
    setObjectName(objectName);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Columns are made here only when the options ask for them; otherwise setHeadings or
    // setWidthsTwips create them.
    if (m_options.columns > 0) {
        setColumnCount(m_options.columns);
        if (m_options.columnWidthTwips > 0)
            for (int c = 0; c < m_options.columns; ++c) setColumnWidth(c, m_options.columnPixels(m_options.columnWidthTwips));
    }
    if (m_options.rowHeightTwips > 0) setMinRowHeightTwips(m_options.rowHeightTwips);
    // Row 0 holds the headings and row 1 is one empty data row, the same shape clearToTwoRows
    // returns to.
    setRowCount(2);
    // Its columns take the room beside them for the texts in sight; a cell still cut tips its text.
    keepColumnsFitted(*this);
}

QString FlexGrid::text(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

QTableWidgetItem* FlexGrid::cell(int row, int column) {
    // Out-of-range coordinates give nullptr, so setText silently ignores them.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    return it;
}

void FlexGrid::setText(int row, int column, const QString& text) {
    QTableWidgetItem* it = cell(row, column);
    if (!it) return;
    it->setText(text);
    cellWritten(*it, row, column);
}

void FlexGrid::cellWritten(QTableWidgetItem&, int, int) {}

void FlexGrid::setHeadings(const QStringList& headings, int firstColumn) {
    if (rowCount() < 1) setRowCount(1);
    const int headed = firstColumn + int(headings.size());
    if (columnCount() < headed) setColumnCount(headed);
    QFont bold = font();
    bold.setBold(true);
    // Example: headings {"题名","著者"} at firstColumn 1 in a 4-column grid with wholeHeadingRow: c
    // runs 0..3 and h is -1,0,1,2, so columns 0 and 3 get blank bold headings. Without that
    // option, c runs only 1..2.
    const int from = m_options.wholeHeadingRow ? 0 : firstColumn;
    const int to = m_options.wholeHeadingRow ? columnCount() : headed;
    for (int c = from; c < to; ++c) {
        const int h = c - firstColumn;
        setText(0, c, h >= 0 && h < headings.size() ? headings[h] : QString());
        // item() is non-null here because setText has just made the cell through cell(), and c
        // lies within columnCount after the grow above.
        item(0, c)->setFont(bold);
        item(0, c)->setBackground(palette().button());
    }
    if (m_options.fixedColumn && columnCount() > 0)
        for (int r = 0; r < rowCount(); ++r) cell(r, 0)->setBackground(palette().button());
    fitColumnsToHeadings(*this);
}

void FlexGrid::setWidthsTwips(const QList<int>& widths) {
    if (columnCount() < widths.size()) setColumnCount(int(widths.size()));
    for (int c = 0; c < widths.size(); ++c) {
        // A negative width leaves the column untouched, neither hidden nor shown.
        if (widths[c] < 0) continue;
        // Zero hides the column; a positive width also unhides a column hidden by an earlier call.
        setColumnHidden(c, widths[c] == 0);
        if (widths[c] > 0) setColumnWidth(c, m_options.columnPixels(widths[c]));
    }
    // A width that would cut the column's heading gives way to it.
    fitColumnsToHeadings(*this);
}

void FlexGrid::setMinRowHeightTwips(int height) {
    // twips() rounds to the nearest pixel: 300 twips give (300+7)/15 = 20 pixels.
    verticalHeader()->setMinimumSectionSize(twips(height));
    verticalHeader()->setDefaultSectionSize(twips(height));
    for (int r = 0; r < rowCount(); ++r) setRowHeight(r, twips(height));
}

void FlexGrid::clearToTwoRows() {
    clearContents();
    setRowCount(2);
    // -1 means no row is marked, so the next markRow clears nothing.
    m_marked = -1;
}

void FlexGrid::markRow(int row, const QString& mark) {
    // Row 0 is the heading row, so only rows from 1 up are cleared or marked. m_marked is stored
    // even when the row is out of range, and it is then not cleared later.
    if (m_marked > 0 && m_marked < rowCount()) setText(m_marked, 0, QString());
    m_marked = row;
    if (row > 0 && row < rowCount()) setText(row, 0, mark);
}

}  // namespace folium::ui
