// The list grid over a table's rows: what the flex grid showed (headings, the
// marker, formatted money and dates), the rows appended as the table grows, a new
// list in place of the old, and the current cell as a table widget gives it; and
// a list with its headings in the header, its cells written by the window.

#include "common/widgets/rows_grid.h"

#include "common/forms/testing/column_texts.h"
#include "common/testing/wait_until.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace folium;

namespace {

db::ResultTable titles(int from, int to) {
    db::ResultTable t;
    t.columns = {QStringLiteral("sm"), QStringLiteral("dj"), QStringLiteral("rq")};
    for (int i = from; i < to; ++i)
        t.rows.append({QStringLiteral("书%1").arg(i), qlonglong(4550), QDate(2026, 3, 1 + i % 28)});
    return t;
}

TEST(RowsGrid, ShowsHeadingsFormattedCellsAndTheMarkLikeTheFlexGrid) {
    ui::RowsGrid grid(QStringLiteral("mrd"));
    EXPECT_EQ(grid.objectName(), QStringLiteral("mrd"));
    grid.setHeads({QStringLiteral("  "), QStringLiteral("题名"), QStringLiteral("单价"), QStringLiteral("日期"), QString()},
                  {400, 2200, 800, 800, 0});
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 5);
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("题名"));
    EXPECT_TRUE(grid.model()->index(0, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(grid.isColumnHidden(4));
    EXPECT_EQ(grid.columnWidth(1), 220);
    // The header draws the heading row, which stays above the rows as they scroll.
    EXPECT_FALSE(grid.horizontalHeader()->isHidden());
    EXPECT_TRUE(grid.isRowHidden(0));
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("题名"));
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 20);

    db::ResultTable t = titles(0, 3);
    t.rows[1][1] = QVariant();
    grid.showRows(t, {1}, {2});
    EXPECT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("书0"));
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("45.50"));
    EXPECT_EQ(grid.text(1, 3), QStringLiteral("2026-03-01"));
    EXPECT_EQ(grid.text(2, 2), QString());  // null
    EXPECT_EQ(grid.text(9, 1), QString());  // outside
    EXPECT_EQ(grid.columnWidth(1), 220);    // kept through the new list
    EXPECT_TRUE(grid.isColumnHidden(4));

    grid.markRow(2, QStringLiteral("√"));
    grid.markRow(3, QStringLiteral("√"));
    EXPECT_EQ(grid.text(2, 0), QString());
    EXPECT_EQ(grid.text(3, 0), QStringLiteral("√"));
}

// A width given too narrow for its heading grows to show it whole, in the heading
// row's bold or in the header; a hidden column stays hidden.
TEST(RowsGrid, AColumnHoldsItsHeadingWhole) {
    const QString wide = QStringLiteral("出版发行者名称及地址");
    for (const bool inHeader : {false, true}) {
        SCOPED_TRACE(inHeader);
        ui::RowsGridOptions options;
        options.headingsInHeader = inHeader;
        ui::RowsGrid grid(QStringLiteral("mrd"), nullptr, options);
        grid.setHeads({QStringLiteral("  "), wide, QStringLiteral("隐藏的标题")}, {400, 300, 0});
        grid.showRows(titles(0, 2));
        QFont font = grid.font();
        font.setBold(!inHeader);
        EXPECT_GE(grid.columnWidth(1), QFontMetrics(font).horizontalAdvance(wide));
        EXPECT_TRUE(grid.isColumnHidden(2));
    }
}

// Rows come in as the table grows, a page at a time, each once and in order; a
// new list replaces the old at once, and an empty one leaves the heading row and
// one empty row.
TEST(RowsGrid, AppendsTheRowsTheTableGainedAndReplacesTheListAtOnce) {
    ui::RowsGrid grid(QStringLiteral("mrd"));
    grid.setHeads({QStringLiteral("  "), QStringLiteral("题名")}, {400, 2200});
    db::ResultTable t = titles(0, 50);
    grid.showRows(t);
    EXPECT_EQ(grid.rowCount(), 51);
    t.rows.append(titles(50, 1050).rows);
    grid.append(50, 1000);
    ASSERT_EQ(grid.rowCount(), 1051);
    for (int r = 1; r <= 1050; ++r) ASSERT_EQ(grid.text(r, 1), QStringLiteral("书%1").arg(r - 1)) << r;
    grid.append(1040, 10);  // nothing new
    EXPECT_EQ(grid.rowCount(), 1051);

    db::ResultTable empty;
    empty.columns = t.columns;
    grid.showRows(empty);
    EXPECT_TRUE(grid.isRowHidden(0));  // a new list's heading row too
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.text(1, 1), QString());
    t = titles(0, 1);  // the first row of a list that started empty
    grid.showRows(empty);
    empty.rows = t.rows;
    grid.append(0, 1);
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("书0"));

    grid.clearToTwoRows();
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.text(1, 1), QString());
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("题名"));
}

TEST(RowsGrid, GivesTheCurrentCellAsATableWidgetDoes) {
    ui::RowsGrid grid(QStringLiteral("mrd"));
    grid.setHeads({QStringLiteral("  "), QStringLiteral("题名")}, {400, 2200});
    const db::ResultTable t = titles(0, 5);
    grid.showRows(t);
    QSignalSpy moved(&grid, &ui::RowsGrid::currentCellChanged);
    grid.setCurrentCell(3, 1);
    EXPECT_EQ(grid.currentRow(), 3);
    grid.setCurrentCell(2, 1);
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[1], (QList<QVariant>{2, 1, 3, 1}));
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(2, {}));
}

// Headings in the header, no mark column: grid row r and column c are the table's;
// the window's own text for every cell (nulls included), rows appended from row 0.
TEST(RowsGrid, HeadingsInTheHeaderShowTheTableAsItStandsWithTheWindowsTexts) {
    ui::RowsGrid grid(QStringLiteral("mfg"), nullptr,
                      {.headingsInHeader = true, .rowHeightTwips = 350, .columnPixels = [](int t) { return t / 15; }});
    grid.setHeads({QString(), QStringLiteral("题名"), QStringLiteral("单价"), QStringLiteral("日期")}, {0, 1500, -1, 900});
    EXPECT_FALSE(grid.horizontalHeader()->isHidden());
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 23);
    EXPECT_EQ(grid.heading(1), QStringLiteral("题名"));
    EXPECT_EQ(grid.model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("日期"));
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_EQ(grid.columnWidth(1), 100);
    EXPECT_EQ(grid.columnWidth(3), 60);
    EXPECT_EQ(grid.rowCount(), 1);  // one empty row
    EXPECT_EQ(grid.text(0, 1), QString());

    grid.setCellText([](int column, const QVariant& v) {
        return column == 2 ? (v.isNull() ? QStringLiteral("-") : QStringLiteral("¥") + v.toString()) : v.toString();
    });
    grid.setColumnAlignment(3, Qt::AlignLeft | Qt::AlignTop);
    db::ResultTable t;
    t.columns = {QStringLiteral("kzh"), QStringLiteral("sm"), QStringLiteral("jg"), QStringLiteral("bmrq")};
    t.rows = {{QStringLiteral("1"), QStringLiteral("书甲"), qlonglong(1250), QStringLiteral("d1")},
              {QStringLiteral("2"), QStringLiteral("书乙"), QVariant(), QStringLiteral("d2")}};
    grid.showRows(t);
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("1"));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("书乙"));
    EXPECT_EQ(grid.text(0, 2), QStringLiteral("¥1250"));
    EXPECT_EQ(grid.text(1, 2), QStringLiteral("-"));
    EXPECT_EQ(grid.model()->index(1, 3).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_FALSE(grid.model()->index(0, 1).data(Qt::FontRole).isValid());  // no heading row
    EXPECT_EQ(grid.columnWidth(2), grid.horizontalHeader()->defaultSectionSize());  // its own width, kept

    t.rows.append({QStringLiteral("3"), QStringLiteral("书丙"), qlonglong(5), QStringLiteral("d3")});
    grid.append(2, 1);
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.text(2, 1), QStringLiteral("书丙"));
    grid.setCurrentCell(2, 1);
    EXPECT_EQ(grid.currentRow(), 2);
    grid.clearToTwoRows();
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.text(0, 1), QString());
}

// A shown list's columns take the room beside them for the texts in sight: the
// column lacking least first, only for a text it then holds whole, never narrower
// than given; a wider window gives the next column its room.
TEST(RowsGrid, ItsColumnsTakeTheRoomBesideThemForTheTextsInSight) {
    const QString title = QStringLiteral("中华人民共和国国家标准汇编第一百二十三分册");
    const QString callNumber = QStringLiteral("TP311.138/12");
    ui::RowsGrid grid(QStringLiteral("mrd"));
    grid.setHeads({QStringLiteral("  "), QStringLiteral("题名"), QStringLiteral("分类号")}, {300, 800, 400});
    db::ResultTable t;
    t.columns = {QStringLiteral("sm"), QStringLiteral("flh")};
    t.rows = {{title, callNumber}};
    grid.showRows(t);
    const int titleWidth = grid.columnWidth(1);
    grid.resize(grid.horizontalHeader()->length() + 2 * grid.frameWidth() + 100, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    (void)folium::testing::waitUntil([&] { return ui::testing::drawnText(grid, 1, 2) == callNumber; });
    EXPECT_EQ(ui::testing::drawnText(grid, 1, 2), callNumber);
    EXPECT_NE(ui::testing::drawnText(grid, 1, 1), title);  // more than the room left
    EXPECT_EQ(grid.columnWidth(1), titleWidth);

    grid.resize(900, 200);
    (void)folium::testing::waitUntil([&] { return ui::testing::cutTexts(grid).isEmpty(); });
    EXPECT_EQ(ui::testing::cutTexts(grid), QStringList());
}

}  // namespace
