/*
 * Creates and fills the read-only grid of a pending list. pendingGrid makes the widget with
 * single-row selection. showListHead resets the grid to the headings and twip widths of a
 * GridLayout, with an empty fixed column in front. bindGrid calls showListHead, fills one row per
 * result row, widens columns to their contents and sets the first data cell current. Both
 * functions only ever raise the grid's minimum width, never lower it.
 */
#include "pending_grid.h"

#include "cataloguing/zubo/list_form.h"
#include "common/widgets/column_fit.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>

namespace folium::zubo {

QTableWidget* pendingGrid(QWidget* parent) {
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(QStringLiteral("mfg"));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepColumnsFitted(*grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(20);
    return grid;
}

void showListHead(QTableWidget& grid, const GridLayout& layout) {
    grid.clear();
    grid.setRowCount(0);
    // One column more than the layout has, for the fixed first column, whose heading is the empty
    // string.
    grid.setColumnCount(int(layout.columns.size()) + 1);
    QStringList headings{QString()};
    for (const GridColumn& c : layout.columns) headings << c.heading;
    grid.setHorizontalHeaderLabels(headings);
    // At 15 twips to a pixel, a fixed width of 300 twips gives 20 pixels.
    grid.setColumnWidth(0, twipsToPixels(layout.fixedWidthTwips));
    int width = twipsToPixels(layout.fixedWidthTwips);
    for (int i = 0; i < layout.columns.size(); ++i) {
        grid.setColumnWidth(i + 1, twipsToPixels(layout.columns[i].widthTwips));
        width += twipsToPixels(layout.columns[i].widthTwips);
    }
    // Every column in sight, with room for the scroll bar.
    grid.setMinimumWidth(qMax(grid.minimumWidth(), width + 2 * grid.frameWidth() + 20));
}

void bindGrid(QTableWidget& grid, const db::ResultTable& rows, const GridLayout& layout) {
    showListHead(grid, layout);
    grid.setRowCount(rows.rowCount());
    const QPalette palette = grid.palette();
    for (int r = 0; r < rows.rowCount(); ++r) {
        // The fixed column has no text; the palette's button colour makes it look like a header.
        auto* fixed = new QTableWidgetItem;
        fixed->setBackground(palette.button());
        grid.setItem(r, 0, fixed);
        for (int c = 0; c < layout.columns.size(); ++c) {
            // A row with fewer fields than the layout has columns gives an empty QVariant here, so
            // the cell shows empty text.
            const QVariant v = rows.rows[r].value(c);
            grid.setItem(r, c + 1, new QTableWidgetItem(layout.text ? layout.text(v, c) : v.toString()));
        }
    }
    // A column widens where the screen's font needs more room than its design.
    for (int c = 1; c < grid.columnCount(); ++c) {
        const int designed = grid.columnWidth(c);
        // A column designed at 100 pixels stays at 100 when its contents need 80, and becomes 130
        // when they need 130.
        grid.resizeColumnToContents(c);
        if (grid.columnWidth(c) < designed) grid.setColumnWidth(c, designed);
    }
    int width = 0;
    for (int c = 0; c < grid.columnCount(); ++c) width += grid.columnWidth(c);
    // qMax keeps any larger minimum set earlier; the 20 pixels leave room for the scroll bar.
    grid.setMinimumWidth(qMax(grid.minimumWidth(), width + 2 * grid.frameWidth() + 20));
    // The current cell goes in column 1, the first data column, not the fixed one.
    if (rows.rowCount() > 0) grid.setCurrentCell(0, 1);
}


}  // namespace folium::zubo
