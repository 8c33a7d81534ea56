#pragma once
// A long list of rows shown as the flex grid (flex_grid.h) shows a list: row 0
// the headings, bold on the button face; column 0 the mark of the current row;
// data row k (from 1) the table's row k - 1 in columns 1 on. The grid holds no
// cell of its own: a model reads each cell from the table when it is drawn, so
// a list of a million rows costs the grid nothing per row, rows come in by
// appending (a page at a time) and a new list replaces the old at once.
//
//   ui::RowsGrid* g = new ui::RowsGrid("mrd", parent);
//   g->setHeads({"  ", "题名", "著者"}, {400, 2200, 800});   // widths in twips, 0 hides
//   g->showRows(titles.rows());        // the rows the table holds now
//   g->append(first, count);         // rows first … first + count - 1 came in since
//   g->markRow(1, "√");
//   g->clearToTwoRows();             // the heading row and one empty row
//
// The table must outlive the grid's use of it, or be replaced by showRows() or
// clearToTwoRows() before it goes; a row the table no longer holds shows empty.

#include "common/db/result_table.h"

#include <QList>
#include <QStringList>
#include <QTableView>

namespace folium::ui {

class RowsModel;

class RowsGrid : public QTableView {
    Q_OBJECT
public:
    explicit RowsGrid(const QString& objectName, QWidget* parent = nullptr);

    // Headings of row 0 (column 0 first) and widths in twips (0 hides a column).
    void setHeads(const QStringList& headings, const QList<int>& widthsTwips);
    // The rows `t` holds now, from row 1; `money` columns (of the table) shown as
    // amounts, `dates` as dates. `t` is read again whenever a cell is drawn.
    void showRows(const db::ResultTable& t, const QList<int>& money = {}, const QList<int>& dates = {});
    // Rows first … first + count - 1 of the table came in since showRows().
    void append(int first, int count);
    // The heading row and one empty row; the table is no longer read.
    void clearToTwoRows();
    // Moves the marker: column 0 of `row` only shows `mark`.
    void markRow(int row, const QString& mark);

    // As a table widget reads: the shown text of a cell; rows and columns shown.
    QString text(int row, int column) const;
    int rowCount() const;
    int columnCount() const;
    int currentRow() const;
    void setCurrentCell(int row, int column);

signals:
    // As a table widget gives it: the current cell moved.
    void currentCellChanged(int row, int column, int previousRow, int previousColumn);

private:
    void applyWidths();
    RowsModel* m_model;
    QList<int> m_widths;
};

}  // namespace folium::ui
