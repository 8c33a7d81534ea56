#pragma once
// The texts a grid's column would cut: its heading and the texts given, each
// measured as Qt draws it (a header section's margins; a cell's text margins
// and grid line), with the grid's own fonts.
//
//   EXPECT_EQ(ui::testing::cutTexts(*grid, 5, {"启用"}), QStringList());

#include <QFontMetrics>
#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QTableView>

namespace folium::ui::testing {

inline QStringList cutTexts(const QTableView& grid, int column, const QStringList& texts = {}) {
    QStringList cut;
    const int width = grid.columnWidth(column);
    const QHeaderView& header = *grid.horizontalHeader();
    if (!header.isHidden()) {
        const QString heading = grid.model()->headerData(column, Qt::Horizontal).toString();
        const int margin = grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        if (QFontMetrics(header.font()).horizontalAdvance(heading) + 2 * margin > width) cut << heading;
    }
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    for (const QString& text : texts)
        if (QFontMetrics(grid.font()).horizontalAdvance(text) + 2 * margin + (grid.showGrid() ? 1 : 0) > width) cut << text;
    return cut;
}

}  // namespace folium::ui::testing
