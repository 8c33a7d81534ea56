// The flex grid the lists share: headings, widths, the marker column, and the
// options on which the programs' lists differ.

#include "common/widgets/flex_grid.h"

#include <gtest/gtest.h>

#include <QHeaderView>

using namespace folium;

namespace {

bool bold(const ui::FlexGrid& g, int row, int column) {
    const QTableWidgetItem* it = g.item(row, column);
    return it && it->font().bold();
}

TEST(FlexGrid, StartsAsHeadingRowAndOneEmptyRowWithoutHeaderBars) {
    ui::FlexGrid grid(QStringLiteral("msgrd"));
    EXPECT_EQ(grid.objectName(), QStringLiteral("msgrd"));
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_TRUE(grid.horizontalHeader()->isHidden());
    EXPECT_TRUE(grid.verticalHeader()->isHidden());
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 20);  // 300 twips
}

// Headings from a first column: only the headed columns, or the whole row 0;
// a fixed column on the button face in every row.
TEST(FlexGrid, HeadingsLeaveOtherColumnsAloneUnlessTheWholeRowIsAsked) {
    struct Case {
        bool wholeRow;
        bool fixedColumn;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.wholeRow);
        ui::FlexGrid grid(QStringLiteral("g"), nullptr, {.fixedColumn = c.fixedColumn, .wholeHeadingRow = c.wholeRow});
        grid.setColumnCount(5);
        grid.setHeadings({QStringLiteral("题名"), QStringLiteral("著者")}, 1);
        EXPECT_EQ(grid.text(0, 1), QStringLiteral("题名"));
        EXPECT_EQ(grid.text(0, 2), QStringLiteral("著者"));
        EXPECT_TRUE(bold(grid, 0, 1));
        EXPECT_EQ(bold(grid, 0, 0), c.wholeRow);
        EXPECT_EQ(bold(grid, 0, 4), c.wholeRow);
        EXPECT_EQ(grid.item(1, 0) != nullptr, c.fixedColumn);
        EXPECT_EQ(grid.fieldOffset(), c.fixedColumn ? 1 : 0);
    }
}

TEST(FlexGrid, WidthsGrowTheGridHideAtZeroAndKeepWhereNegative) {
    ui::FlexGrid grid(QStringLiteral("g"));
    grid.setColumnCount(3);
    grid.setColumnWidth(2, 50);
    grid.setWidthsTwips({300, 0, -1, 1000});
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.columnWidth(0), 30);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(2), 50);
    EXPECT_EQ(grid.columnWidth(3), 100);
    grid.setWidthsTwips({300, 600});
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(1), 60);

    ui::FlexGrid fifteen(QStringLiteral("g"), nullptr, {.columnPixels = [](int t) { return t / 15; }});
    fifteen.setWidthsTwips({700});
    EXPECT_EQ(fifteen.columnWidth(0), 46);
}

// The mark moves: the row marked before is emptied; a cut grid forgets it.
TEST(FlexGrid, MarkerMovesAndIsForgottenWhenTheGridIsCut) {
    ui::FlexGrid grid(QStringLiteral("g"));
    grid.setColumnCount(2);
    grid.setRowCount(4);
    grid.markRow(1, QStringLiteral("→"));
    grid.markRow(3, QStringLiteral("→"));
    EXPECT_EQ(grid.text(1, 0), QString());
    EXPECT_EQ(grid.text(3, 0), QStringLiteral("→"));
    grid.clearToTwoRows();
    EXPECT_EQ(grid.rowCount(), 2);
    grid.setRowCount(4);
    grid.setText(3, 0, QStringLiteral("x"));
    grid.markRow(1, QStringLiteral("√"));
    EXPECT_EQ(grid.text(3, 0), QStringLiteral("x"));
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("√"));
}

}  // namespace
