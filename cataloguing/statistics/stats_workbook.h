#pragma once
// The statistics windows' workbooks: what a window's grid shows, cell by cell,
// written into a new workbook (common/workbook). Row 0 of the grid holds its
// headings. A cell takes the grid's text as the value its column holds (a count,
// an amount, a percentage), so that the sheet can add them up; a text that is no
// such value, and every heading, stays text; an empty cell stays empty.
//
//   ClassWorkbook (图书分类统计):  A1 the title, A3 the information line, grid row r
//     in sheet row r + 4: grid column 0 in column A, column 1 (hidden) left out,
//     columns 2 … 6 in B … F. With the 25 rows of the grid: headings in row 4, the
//     classes in rows 5 … 26, the rest in 27, the totals in 28.
//   writeListWorkbook (文献分类统计, 编目统计):  A1 the title, grid cell (r, c) in
//     sheet row r + 2, column c + 1.
//
// save failures throw workbook::WorkbookError.

#include <QList>
#include <QString>
#include <QStringList>

namespace folium::stats {

enum class CellKind { Text, Count, Amount, Percent };

using GridTexts = QList<QStringList>;  // by grid row, then column

void writeClassWorkbook(const QString& fileName, const QString& title, const QString& infoLine,
                        const GridTexts& grid);
// kinds: one per grid column (a missing one: text).
void writeListWorkbook(const QString& fileName, const QString& title, const GridTexts& grid,
                       const QList<CellKind>& kinds);

}  // namespace folium::stats
