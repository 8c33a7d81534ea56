#pragma once
// The pending-list grid of the label forms ("mfg"): a fixed first column, then
// field i of the list in column i + 1, the headings in the header row. Lengths
// are the forms' twips (15 to a pixel).
//
//   showListHead(grid, columns)        empties the grid and sets headings and widths
//   bindGrid(grid, rows, columns)      shows every row; the first is current

#include "common/db/result_table.h"

#include <QList>
#include <QString>

#include <functional>

class QTableWidget;

namespace folium::zubo {

struct GridColumn {
    QString heading;
    int widthTwips;
};

struct GridLayout {
    int fixedWidthTwips;
    QList<GridColumn> columns;
    // The text of a field (value, field index); empty: QVariant::toString.
    std::function<QString(const QVariant&, int)> text;
};

QTableWidget* pendingGrid(QWidget* parent);
void showListHead(QTableWidget& grid, const GridLayout& layout);
void bindGrid(QTableWidget& grid, const db::ResultTable& rows, const GridLayout& layout);


}  // namespace folium::zubo
