#pragma once
// The result grids of the classification pickers: bound to the rows of a
// query (every column of it, in order), or cleared to two empty rows; then
// formatted with the headings "类别" and "描述", the widths of the grid
// (twips; 0 hides a column) and striped rows.

#include "common/db/result_table.h"

#include <QList>

class QTableWidget;
class QWidget;

namespace folium::catforms {

QTableWidget* newClassGrid(QWidget* parent, const char* name);
void bindClassGrid(QTableWidget* grid, const db::ResultTable& rows);
void clearClassGrid(QTableWidget* grid);
void formatClassGrid(QTableWidget* grid, const QList<int>& widthsInTwips);

}  // namespace folium::catforms
