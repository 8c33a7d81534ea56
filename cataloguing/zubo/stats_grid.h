#pragma once
// The result grid of the statistics windows ("msgrd"): like the flex grid they
// were drawn with, its headings are row 0 and its row labels column 0 (when the
// grid has a fixed column), cells like the others, so that a window fills and
// reads every cell by row and column and exports the grid as it shows it.
//
//   StatsGrid* g = new StatsGrid(1);     // one fixed column
//   g->setRowCount(25); g->setColumnCount(7);
//   g->setWidthsTwips({700, 0, 2062, …}); g->setText(1, 0, " A 类");
//   g->stripe();                          // fixed cells button-face, data rows in two pale colours
//   g->texts()                            // every cell, row 0 first

#include "cataloguing/statistics/stats_workbook.h"

#include <QTableWidget>

namespace folium::zubo {

class StatsGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit StatsGrid(int fixedColumns, QWidget* parent = nullptr);

    void setText(int row, int column, const QString& text);
    QString text(int row, int column) const;
    void setWidthsTwips(const QList<int>& twips);
    void setColumnCentred(int column);
    void setRowHeightTwips(int twips);
    // Fixed row and columns in the button-face colour (headings bold), data rows
    // striped, every cell keeping its text and alignment.
    void stripe();
    stats::GridTexts texts() const;

private:
    QTableWidgetItem* cell(int row, int column);
    int m_fixedColumns;
    QList<int> m_centred;
};

}  // namespace folium::zubo
