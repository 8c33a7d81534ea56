#pragma once
// A grid's column is never narrower than the texts it must show whole: its
// heading and the fixed texts of its cells (a status's names, the line that
// invites a double click), measured with the grid's own font. The widths the
// windows give stand where they hold those texts; a column whose own texts
// they would cut grows to fit them.
//
//   grid->setColumnWidth(5, 30);
//   ui::fitColumnToTexts(*grid, 5, {"启用", "停用"});   // 30, or as wide as they need
//   ui::fitColumnsToHeadings(*grid);                    // every shown column's heading
//
// The heading is the header's text where the grid shows its header, else the
// text of row 0 (the flex grids, whose headings are their first row).
//
// A list's own data (titles, class numbers) can be longer than any width: a
// shown list's columns take the room its window leaves beside them, as far as
// it holds the texts of the rows in sight whole.
//
//   ui::fitColumnsToShownCells(*grid);   // after rows came in, a resize, a scroll
//
// Every grid that shows data keeps to that rule by itself, and a cell it still
// cuts shows its whole text as its tip:
//
//   ui::keepColumnsFitted(*grid);        // once, when the grid is made

#include <QFont>
#include <QStringList>

class QModelIndex;
class QTableView;

namespace folium::ui {

// The width a cell of `view` needs to show `text` in `font` uncut.
int cellTextWidth(const QTableView& view, const QFont& font, const QString& text);

// Grows column `column` of `view`, when shown, to hold its heading and `texts`
// (in the view's font).
void fitColumnToTexts(QTableView& view, int column, const QStringList& texts = {});

// Grows every shown column of `view` to hold its heading.
void fitColumnsToHeadings(QTableView& view);

// Grows the columns of a shown `view` whose cells in sight it would cut, into the
// room beside its columns (a last column stretched over it keeps what its own
// texts need), each only when that room holds its texts whole: the column
// lacking least first. Columns wider together than the view (it scrolls
// sideways already) each grow to their texts, as wide as the view at most. A
// column never narrows.
void fitColumnsToShownCells(QTableView& view);

// From now on `view` fits its columns to the texts in sight
// (fitColumnsToShownCells) once it is shown or resized and once its rows
// change or scroll, and tips its cut cells (tipCutCells).
void keepColumnsFitted(QTableView& view);

// From now on a cell of `view` whose column cuts its text shows the whole text
// as its tip (a cell with a tip of its own keeps that).
void tipCutCells(QTableView& view);

// The whole text of the cell `index` when its column cuts it; else empty.
QString cutCellText(const QTableView& view, const QModelIndex& index);

}  // namespace folium::ui
