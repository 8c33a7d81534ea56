// Every grid that shows data keeps to one rule: its columns take the room beside
// them for the texts in sight (a last column stretched over that room keeps what
// its own texts need; a grid that scrolls sideways already lets a column grow to
// its texts), never narrower than given; a cell still cut shows its whole text
// as its tip.

#include "common/widgets/column_fit.h"
#include "common/widgets/flex_grid.h"

#include "common/forms/testing/column_texts.h"
#include "common/testing/wait_until.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QHelpEvent>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

using namespace folium;

namespace {

const QString kTitle = QStringLiteral("中华人民共和国国家标准汇编第一百二十三分册");
const QString kIsbn = QStringLiteral("7-04-019581-2");

// A table of one row under a header: title, ISBN, price.
void fill(QTableWidget& grid, const QList<int>& widths) {
    grid.setColumnCount(3);
    grid.setRowCount(1);
    grid.setHorizontalHeaderLabels({QStringLiteral("题名"), QStringLiteral("ISBN"), QStringLiteral("价格")});
    const QStringList cells{kTitle, kIsbn, QStringLiteral("139.50")};
    for (int c = 0; c < 3; ++c) {
        grid.setItem(0, c, new QTableWidgetItem(cells[c]));
        grid.setColumnWidth(c, widths[c]);
    }
}

bool settled(QTableView& grid) {
    return folium::testing::waitUntil([&] { return ui::testing::cutTexts(grid).isEmpty(); });
}

// The blank a stretched last column spreads over is room: the ISBN takes what
// it needs of it, the last column keeps what its texts need.
TEST(ColumnFit, AStretchedLastColumnLeavesItsBlankToTheColumnsBeforeIt) {
    QTableWidget grid;
    grid.horizontalHeader()->setStretchLastSection(true);
    ui::keepColumnsFitted(grid);
    fill(grid, {400, 50, 60});
    grid.item(0, 0)->setText(QStringLiteral("围城"));
    grid.resize(400 + 50 + 200, 120);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_TRUE(settled(grid)) << ui::testing::cutTexts(grid).join(u'|').toStdString();
    EXPECT_EQ(grid.columnWidth(0), 400);  // never narrower
    EXPECT_EQ(ui::testing::drawnText(grid, 0, 1), kIsbn);
}

// Columns wider together than the grid: the grid scrolls sideways anyway, so a
// cut column grows to its texts; none narrows.
TEST(ColumnFit, AGridThatScrollsSidewaysLetsACutColumnGrowToItsTexts) {
    ui::FlexGrid grid(QStringLiteral("msgrd"));
    grid.setColumnCount(3);
    grid.setHeadings({QStringLiteral("题名"), QStringLiteral("ISBN"), QStringLiteral("价格")});
    grid.setText(1, 0, kTitle);
    grid.setText(1, 1, kIsbn);
    grid.setText(1, 2, QStringLiteral("139.50"));
    for (int c = 0; c < 3; ++c) grid.setColumnWidth(c, c == 0 ? 500 : 30);
    grid.resize(300, 120);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    (void)folium::testing::waitUntil([&] { return grid.columnWidth(2) > 30; });
    EXPECT_EQ(grid.columnWidth(0), 500);
    EXPECT_GE(grid.columnWidth(1), ui::cellTextWidth(grid, grid.font(), kIsbn));
    EXPECT_GE(grid.columnWidth(2), ui::cellTextWidth(grid, grid.font(), QStringLiteral("139.50")));
}

// A cell still cut (no room beside, the grid not scrolling) tips its whole text;
// a whole cell and a cell with a tip of its own do not.
TEST(ColumnFit, ACellStillCutShowsItsWholeTextAsItsTip) {
    QTableWidget grid;
    ui::keepColumnsFitted(grid);
    fill(grid, {120, 120, 60});
    grid.resize(120 + 120 + 60 + 2 * grid.frameWidth() + 30, 120);
    grid.verticalHeader()->hide();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTest::qWait(50);
    const QModelIndex title = grid.model()->index(0, 0), isbn = grid.model()->index(0, 1);
    ASSERT_NE(ui::testing::drawnText(grid, 0, 0), kTitle);
    EXPECT_EQ(ui::cutCellText(grid, title), kTitle);
    EXPECT_EQ(ui::cutCellText(grid, isbn), QString());

    const auto tipAt = [&](const QModelIndex& cell) {
        QToolTip::hideText();
        (void)folium::testing::waitUntil([] { return !QToolTip::isVisible(); });
        const QPoint at = grid.visualRect(cell).center();
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(title), kTitle);
    EXPECT_EQ(tipAt(isbn), QString());
    grid.item(0, 0)->setToolTip(QStringLiteral("自己的提示"));
    EXPECT_EQ(tipAt(title), QStringLiteral("自己的提示"));
    QToolTip::hideText();
}

}  // namespace
