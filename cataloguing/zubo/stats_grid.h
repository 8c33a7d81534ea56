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
#include "common/widgets/flex_grid.h"

namespace folium::zubo {

// The flex grid (common/widgets/flex_grid.h) with widths at 15 twips a pixel.
class StatsGrid : public ui::FlexGrid {
    Q_OBJECT
public:
    explicit StatsGrid(int fixedColumns, QWidget* parent = nullptr);

    void setColumnCentred(int column);
    void setRowHeightTwips(int twips);
    // Fixed row and columns in the button-face colour (headings bold), data rows
    // striped, every cell keeping its text and alignment.
    void stripe();
    stats::GridTexts texts() const;

protected:
    void cellWritten(QTableWidgetItem& item, int row, int column) override;

private:
    int m_fixedColumns;
    QList<int> m_centred;
};

}  // namespace folium::zubo
