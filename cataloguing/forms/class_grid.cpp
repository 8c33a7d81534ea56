/*
 * Builds, fills, empties and formats read-only classification grids with single-row selection and
 * columns kept fitted. bindClassGrid replaces the contents and column count with a result table.
 * formatClassGrid then sets the two headings, row height, column widths and row stripes.
 * clearClassGrid returns the grid to an empty 2×2.
 */
#include "class_grid.h"

#include "cataloguing/routines/grid_stripe.h"
#include "common/widgets/column_fit.h"

#include <QHeaderView>
#include <QTableWidget>

namespace folium::catforms {

QTableWidget* newClassGrid(QWidget* parent, const char* name) {
    auto* grid = new QTableWidget(2, 2, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::keepColumnsFitted(*grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->setToolTip(QStringLiteral("双击鼠标左键或按Enter键选中此分类号"));
    return grid;
}

void bindClassGrid(QTableWidget* grid, const db::ResultTable& rows) {
    grid->clear();
    grid->setColumnCount(rows.columnCount());
    grid->setRowCount(rows.rowCount());
    grid->setHorizontalHeaderLabels(rows.columns);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < rows.columnCount(); ++c) {
            const QVariant v = rows.rows[r].value(c);
            // Null values become empty cells rather than text.
            grid->setItem(r, c, new QTableWidgetItem(v.isNull() ? QString() : v.toString()));
        }
}

void clearClassGrid(QTableWidget* grid) {
    // clear removes the items and header labels, so the grid is empty again apart from its 2×2
    // size.
    grid->clear();
    grid->setColumnCount(2);
    grid->setRowCount(2);
}

void formatClassGrid(QTableWidget* grid, const QList<int>& widthsInTwips) {
    // At least two columns are kept, so both headings have a column.
    if (grid->columnCount() < 2) grid->setColumnCount(2);
    grid->setHorizontalHeaderItem(0, new QTableWidgetItem(QStringLiteral("类别")));
    grid->setHorizontalHeaderItem(1, new QTableWidgetItem(QStringLiteral("描述")));
    // 300 twips at 15 twips per pixel gives a row height of 20 pixels.
    grid->verticalHeader()->setMinimumSectionSize(300 / 15);
    grid->verticalHeader()->setDefaultSectionSize(300 / 15);
    for (int c = 0; c < grid->columnCount(); ++c) {
        const bool named = c < widthsInTwips.size();
        // A width of 0 hides the column, and a positive width is converted from twips, e.g. 1500
        // becomes 100 pixels. Columns beyond the list, or with a negative width, stay visible and
        // keep their size.
        grid->setColumnHidden(c, named && widthsInTwips[c] == 0);
        if (named && widthsInTwips[c] > 0) grid->setColumnWidth(c, widthsInTwips[c] / 15);
    }
    ui::fitColumnsToHeadings(*grid);
    for (int r = 0; r < grid->rowCount(); ++r) {
        // Stripes count rows from 1; when StripeColour gives no colour, the row keeps its
        // background.
        const auto colour = cat::StripeColour(r + 1);
        for (int c = 0; c < grid->columnCount(); ++c) {
            // Missing cells are created first so that every cell in a row can take the stripe.
            if (!grid->item(r, c)) grid->setItem(r, c, new QTableWidgetItem);
            if (colour) grid->item(r, c)->setBackground(*colour);
        }
    }
}

}  // namespace folium::catforms
