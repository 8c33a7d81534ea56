/*
 * Fills the search window's grids from result tables. setHeads sizes row 0 and the columns. fill
 * calls clearToTwoRows, then appends every record. append writes record r to row r + 1 and column
 * c to column c + 1, leaving row 0 for headings and column 0 for the mark.
 */
#include "search_grid.h"

#include "common/db/dates.h"
#include "common/db/row.h"

namespace folium::tiqo {

SearchGrid::SearchGrid(const QString& objectName, QWidget* parent) : ui::FlexGrid(objectName, parent) {}

void SearchGrid::setHeads(const QStringList& headings, const QList<int>& widthsTwips) {
    if (rowCount() < 1) setRowCount(1);
    setColumnCount(int(qMax(headings.size(), widthsTwips.size())));
    setHeadings(headings);
    setWidthsTwips(widthsTwips);
}

void SearchGrid::fill(const db::ResultTable& t, const QList<int>& money, const QList<int>& dates) {
    clearToTwoRows();
    append(t, 0, t.rowCount(), money, dates);
}

void SearchGrid::append(const db::ResultTable& t, int first, int count, const QList<int>& money,
                        const QList<int>& dates) {
    // At least two rows are kept even for an empty table; for first 0 and count 3, the grid gets 4
    // rows.
    setRowCount(qMax(2, first + count + 1));
    setColumnCount(qMax(columnCount(), t.columnCount() + 1));
    for (int r = first; r < first + count; ++r)
        for (int c = 0; c < t.columnCount(); ++c) {
            const QVariant v = t.value(r, c);
            QString text;
            // A null shows empty, before any money or date format is tried.
            if (v.isNull()) text.clear();
            else if (money.contains(c)) text = db::moneyValue(v).toString();
            else if (dates.contains(c)) text = db::readDate(v).toString(QStringLiteral("yyyy-MM-dd"));
            else text = v.toString();
            setText(r + 1, c + 1, text);
        }
}

void SearchGrid::markRow(int row) { ui::FlexGrid::markRow(row, QStringLiteral("√")); }

}  // namespace folium::tiqo
