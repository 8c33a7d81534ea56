/*
 * A read-only, single-row-selection table whose row 0 holds the headings as ordinary cells, with
 * both Qt headers hidden. Sizes are given in twips and converted by twips() and columnTwips().
 * Cells are written through setText, which creates an item on demand. The marker in column 0 is
 * tracked in m_marked, so each markRow call erases the previous mark.
 */
#include "flex_grid.h"

#include <QHeaderView>

namespace folium::circ {

FlexGrid::FlexGrid(const QString& objectName, QWidget* parent) : QTableWidget(parent) {
    setObjectName(objectName);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setMinimumSectionSize(twips(300));
    verticalHeader()->setDefaultSectionSize(twips(300));
    // Two rows: the heading row and one data line.
    setRowCount(2);
}

void FlexGrid::setHeadings(const QStringList& headings) {
    // The grid only grows to fit the headings; it never drops rows or columns.
    if (rowCount() < 1) setRowCount(1);
    if (columnCount() < headings.size()) setColumnCount(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c) {
        setText(0, c, headings[c]);
        QFont f = font();
        f.setBold(true);
        item(0, c)->setFont(f);
        item(0, c)->setBackground(palette().button());
    }
}

void FlexGrid::setWidthsTwips(const QList<int>& widths) {
    if (columnCount() < widths.size()) setColumnCount(int(widths.size()));
    for (int c = 0; c < widths.size(); ++c) {
        setColumnWidth(c, columnTwips(widths[c]));
        // A width of 0 hides the column instead of drawing it zero-wide.
        setColumnHidden(c, widths[c] == 0);
    }
}

void FlexGrid::setMinRowHeightTwips(int height) {
    verticalHeader()->setMinimumSectionSize(twips(height));
    verticalHeader()->setDefaultSectionSize(twips(height));
    // The default size covers rows added later; the loop resizes the rows already there.
    for (int r = 0; r < rowCount(); ++r) setRowHeight(r, twips(height));
}

QString FlexGrid::text(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void FlexGrid::setText(int row, int column, const QString& text) {
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        setItem(row, column, it);
    }
    it->setText(text);
}

void FlexGrid::clearToTwoRows() {
    // clearContents removes every item, row 0's headings included. The marker is forgotten (-1),
    // so the next markRow erases nothing.
    clearContents();
    setRowCount(2);
    m_marked = -1;
}

void FlexGrid::markRow(int row, const QString& mark) {
    // Row 0 holds the headings and never takes or loses a mark. An out-of-range row is still
    // remembered, but no text is written for it.
    if (m_marked > 0 && m_marked < rowCount()) setText(m_marked, 0, QString());
    m_marked = row;
    if (row > 0 && row < rowCount()) setText(row, 0, mark);
}

}  // namespace folium::circ
