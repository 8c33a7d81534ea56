#pragma once
// The flex grid the programs' lists are drawn with: display only, one whole
// row selected at a time, no header bars. Row 0 holds the headings; data row k
// is grid row k; with a fixed column, field i of a row shows in column i + 1.
// Sizes are given in twips: 15 to a pixel for heights; column widths at 10
// twips a pixel, since our Chinese font is wider than the lists' design.
//
//   ui::FlexGrid* g = new ui::FlexGrid("msgrd", parent, {.fixedColumn = true});
//   g->setHeadings({"题名", "著者"}, 1);     // row 0, bold on the button face
//   g->setWidthsTwips({200, 1800, 1000});    // 0 hides a column
//   g->setText(1, 1, "…");                  // any cell, made when first written
//   g->markRow(1, "√");                      // the mark moves to row 1 of column 0
//   g->clearToTwoRows();                     // the heading row and one empty row
//
// What the lists differ in is given as options; a grid that styles the cells it
// writes overrides cellWritten().

#include <QString>
#include <QStringList>
#include <QTableWidget>

class QTableWidgetItem;

namespace folium::ui {

// Twips to pixels: heights at 15 a pixel, widths at 10 a pixel (rounded).
inline int twips(int t) { return (t + 7) / 15; }
inline int columnTwips(int t) { return (t + 5) / 10; }

struct FlexGridOptions {
    // Column 0 is a fixed column: setHeadings puts it on the button face in every row.
    bool fixedColumn = false;
    // setHeadings writes every column of row 0 (blank past the headings), not only
    // the columns it heads.
    bool wholeHeadingRow = false;
    // Columns made at once, each `columnWidthTwips` wide (0: Qt's own width).
    int columns = 0;
    int columnWidthTwips = 0;
    // The rows' height (and least height); 0 leaves Qt's own until set.
    int rowHeightTwips = 300;
    // How a column width in twips becomes pixels.
    int (*columnPixels)(int twips) = columnTwips;
};

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(const QString& objectName, QWidget* parent = nullptr, const FlexGridOptions& options = {});

    // The text of a cell; empty where none was written.
    QString text(int row, int column) const;
    // Writes a cell, making it on first use; a cell outside the grid is left alone.
    void setText(int row, int column, const QString& text);
    // Row 0 from `firstColumn` on, bold on the button face; the grid grows to hold them.
    void setHeadings(const QStringList& headings, int firstColumn = 0);
    // Column c `widths[c]` twips wide: 0 hides it, a negative width keeps the one it
    // has. The grid grows to as many columns as widths.
    void setWidthsTwips(const QList<int>& widths);
    void setMinRowHeightTwips(int height);
    // Cuts the grid to the heading row and one empty row.
    virtual void clearToTwoRows();
    // Moves the marker: empties column 0 of the last marked row, writes `mark` in `row`.
    void markRow(int row, const QString& mark);
    // The column of a row's first field.
    int fieldOffset() const { return m_options.fixedColumn ? 1 : 0; }

protected:
    // Called after every setText, for grids that style what they write.
    virtual void cellWritten(QTableWidgetItem& item, int row, int column);
    // The cell at row, column, made when missing; nullptr outside the grid.
    QTableWidgetItem* cell(int row, int column);
    const FlexGridOptions& options() const { return m_options; }

private:
    FlexGridOptions m_options;
    int m_marked = -1;
};

}  // namespace folium::ui
