#pragma once
// A long list of rows shown as the flex grid (flex_grid.h) shows a list: row 0
// the headings, bold on the button face; column 0 the mark of the current row;
// data row k (from 1) the table's row k - 1 in columns 1 on. The grid holds no
// cell of its own: a model reads each cell from the table when it is drawn, so
// a list of a million rows costs the grid nothing per row, rows come in by
// appending (a page at a time) and a new list replaces the old at once. The
// heading row is drawn by the grid's header, fixed above the rows as they scroll
// (row 0 itself is never drawn). The columns of a shown list take the room beside
// them to show the texts of the rows in sight whole (column_fit.h).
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
//
// A list with its headings in the grid's header (RowsGridOptions::headingsInHeader)
// has no heading row and no mark column: grid row r (from 0) and column c show the
// table's row r and column c, and an empty list shows one empty row. A cell's text
// may be written by the window (setCellText) where money and dates do not say it.
//
//   ui::RowsGrid* g = new ui::RowsGrid("mfg", parent, {.headingsInHeader = true, .rowHeightTwips = 350});
//   g->setHeads({"", "题名", "价格"}, {0, 3500, -1});   // -1: the grid's own width
//   g->setCellText([](int column, const QVariant& v) { return …; });

#include "common/db/result_table.h"
#include "common/widgets/flex_grid.h"

#include <QList>
#include <QStringList>
#include <QTableView>

#include <functional>

namespace folium::ui {

class RowsModel;

struct RowsGridOptions {
    // Headings in the header, no heading row and no mark column.
    bool headingsInHeader = false;
    // Every row's height (and least height).
    int rowHeightTwips = 300;
    // How a column width in twips becomes pixels.
    int (*columnPixels)(int twips) = columnTwips;
};

class RowsGrid : public QTableView {
    Q_OBJECT
public:
    explicit RowsGrid(const QString& objectName, QWidget* parent = nullptr, const RowsGridOptions& options = {});

    // Headings of row 0, or of the header (column 0 first), and widths in twips (0
    // hides a column, a negative width keeps the one it has).
    void setHeads(const QStringList& headings, const QList<int>& widthsTwips);
    // The text a cell of table column `column` shows for `value` (null included),
    // in place of what the money and date columns say.
    using CellText = std::function<QString(int column, const QVariant& value)>;
    void setCellText(CellText text);
    // The cells of grid column `column` aligned so.
    void setColumnAlignment(int column, Qt::Alignment alignment);
    // The rows `t` holds now, from row 1 (row 0 with the headings in the header);
    // `money` columns (of the table) shown as amounts, `dates` as dates. `t` is read
    // again whenever a cell is drawn.
    void showRows(const db::ResultTable& t, const QList<int>& money = {}, const QList<int>& dates = {});
    // Rows first … first + count - 1 of the table came in since showRows().
    void append(int first, int count);
    // The heading row (none with the headings in the header) and one empty row; the
    // table is no longer read.
    void clearToTwoRows();
    // Moves the marker: column 0 of `row` only shows `mark`.
    void markRow(int row, const QString& mark);

    // As a table widget reads: the shown text of a cell; rows and columns shown.
    QString text(int row, int column) const;
    QString heading(int column) const;
    int rowCount() const;
    int columnCount() const;
    int currentRow() const;
    void setCurrentCell(int row, int column);

signals:
    // As a table widget gives it: the current cell moved.
    void currentCellChanged(int row, int column, int previousRow, int previousColumn);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void applyWidths();
    // The columns take the room beside them for the texts of the rows in sight
    // (column_fit.h), once the events now waiting have run.
    void fitToShownRows();
    RowsModel* m_model;
    bool m_fitPending = false;
    QList<int> m_widths;
    RowsGridOptions m_options;
};

}  // namespace folium::ui
