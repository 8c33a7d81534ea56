#pragma once
// A grid laid out as the desk's lists are: row 0 holds the headings, column 0 is
// the marker column (the selected row bears a mark there), data row k is grid
// row k. Sizes are given in twips: 15 to a pixel for heights; column widths are
// widened to 10 twips a pixel, since our Chinese font is wider than the desk's.

#include <QTableWidget>

namespace folium::circ {

inline int twips(int t) { return (t + 7) / 15; }
inline int columnTwips(int t) { return (t + 5) / 10; }

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(const QString& objectName, QWidget* parent = nullptr);

    void setHeadings(const QStringList& headings);  // row 0, from column 0
    void setWidthsTwips(const QList<int>& widths);
    void setMinRowHeightTwips(int height);
    QString text(int row, int column) const;
    void setText(int row, int column, const QString& text);
    // Cuts the grid to the heading row and one empty row.
    void clearToTwoRows();
    // Moves the marker: empties column 0 of the last marked row, writes `mark` in row.
    void markRow(int row, const QString& mark);

private:
    int m_marked = -1;
};

}  // namespace folium::circ
