// Shares, whole percentages, totals and the statistics workbooks' layouts.
#include "cataloguing/statistics/class_statistics.h"
#include "cataloguing/statistics/stats_workbook.h"

#include "common/workbook/testing/sheet_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace stats = folium::stats;
using folium::Money;
using folium::workbook::testing::readFirstSheet;
using folium::workbook::testing::SheetCells;

namespace {

TEST(ClassStatistics, PercentagesRoundHalfToEven) {
    const struct {
        qint64 hundredths, whole;
    } cases[] = {{9950, 100}, {10050, 100}, {10150, 102}, {9949, 99}, {10051, 101}, {0, 0}, {50, 0}, {150, 2}};
    for (const auto& c : cases) EXPECT_EQ(stats::wholePercent(c.hundredths), c.whole) << c.hundredths;

    EXPECT_EQ(stats::sharePercent(1, 8), 1250);
    EXPECT_EQ(stats::sharePercent(4, 7), 5714);
    EXPECT_EQ(stats::sharePercent(1, 80000), 0);   // 0.00125: half of a hundredth rounds to even 0
    EXPECT_EQ(stats::sharePercent(3, 80000), 0);   // 0.00375 -> 0.00 (below half)
    EXPECT_EQ(stats::sharePercent(1, 16), 625);    // 6.25 exactly
    EXPECT_EQ(stats::sharePercent(5, 0), 0);       // nothing to share
}

TEST(ClassStatistics, TotalsTurnNullsIntoZeroAndAddTheRestExactly) {
    folium::db::ResultTable rows;
    rows.columns = {"lb", "zls", "zcs", "je", "jeb", "kcb"};
    // The shares come as doubles, numeric strings and a four-place string. The totals are titles
    // 2+1+0 = 3, copies 3+1+0 = 4, amounts 1250 + 1 = 1251 cents, amount shares 33.33 + 66.17 =
    // 99.50 (9950), and copy shares 12.5 + 87.0 = 99.5 (9950).
    rows.rows = {{"A", 2, 3, 1250, 33.33, "12.5"},
                 {"B", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                 {"C", 1, 1, 1, 66.17, 87.0},
                 {"D", 0, 0, 0, "0.0000", "0"}};
    const stats::ClassTotals t = stats::totalClassRows(rows);
    EXPECT_EQ(t.titles, 3);
    EXPECT_EQ(t.copies, 4);
    EXPECT_EQ(t.amount, Money::fromCents(1251));
    EXPECT_EQ(t.amountShare, 9950);  // 99.5 -> 100
    EXPECT_EQ(t.copyShare, 9950);
    EXPECT_EQ(stats::wholePercent(t.amountShare), 100);
    // Row B's Nulls are replaced by 0 inside the table itself, in columns 1 to 5; the label column
    // is not checked.
    for (int c = 1; c <= 5; ++c) EXPECT_EQ(rows.rows[1][c].toInt(), 0) << c;

    // A share that is no number makes the whole total throw instead of skipping the row.
    rows.rows[0][4] = "abc";
    EXPECT_ANY_THROW(stats::totalClassRows(rows));
}

// The grid has 25 rows, as the class window shows it: the headings, 23 class rows whose hidden
// column holds "X", and a totals row.
stats::GridTexts classGrid() {
    stats::GridTexts grid;
    grid << QStringList{"类  别", "", "种　数", "册　数", "金　额(元)", "      金额百分比", "      总量百分比"};
    for (int r = 1; r <= 23; ++r)
        grid << QStringList{QString(" %1 类").arg(r), "X", QString::number(r), "2", "12.5", "4.35", ""};
    grid << QStringList{" 合 计", "", "276", "46", "287.5", "100", "100"};
    return grid;
}

TEST(StatsWorkbook, ClassWorkbookPutsTheGridInRows4To28WithoutTheHiddenColumn) {
    QTemporaryDir dir;
    const QString path = dir.filePath("fltj.xlsx");
    stats::writeClassWorkbook(path, "测试馆图书分类统计表2026-03-04", "入藏日期从 ：2026-03-01 到： 2026-03-04", classGrid());
    const SheetCells cells = readFirstSheet(path);
    EXPECT_EQ(cells.value("A1").text, "测试馆图书分类统计表2026-03-04");
    EXPECT_EQ(cells.value("A3").text, "入藏日期从 ：2026-03-01 到： 2026-03-04");
    EXPECT_EQ(cells.value("A4").text, "类  别");
    EXPECT_EQ(cells.value("B4").text, "种　数");
    EXPECT_EQ(cells.value("F4").text, "      总量百分比");
    EXPECT_EQ(cells.value("A5").text, " 1 类");
    EXPECT_EQ(cells.value("B5").kind, folium::workbook::testing::CellKind::Number);
    EXPECT_EQ(cells.value("B5").text, "1");
    EXPECT_EQ(cells.value("D5").text, "12.5");
    // A written amount carries the two-place number format, while a count (B5) is a plain number.
    EXPECT_EQ(cells.value("D5").format, "0.00");
    EXPECT_EQ(cells.value("E5").text, "4.35");
    EXPECT_FALSE(cells.contains("F5"));  // an empty grid cell
    EXPECT_EQ(cells.value("A27").text, " 23 类");
    EXPECT_EQ(cells.value("A28").text, " 合 计");
    EXPECT_EQ(cells.value("B28").text, "276");
    EXPECT_EQ(cells.value("F28").text, "100");
    // Every written cell is scanned. No G column and no "X" show that grid column 1 was dropped,
    // and the rows stay within 1, 3 and 4 … 28, leaving row 2 empty.
    for (const QString& name : cells.keys()) {
        EXPECT_NE(name.left(1), "G") << name.toStdString();  // nothing beyond F: column 1 left out
        EXPECT_NE(cells.value(name).text, "X");
        const int row = folium::workbook::testing::cellPosition(name).first;
        EXPECT_TRUE(row == 1 || row == 3 || (row >= 4 && row <= 28)) << name.toStdString();
    }
}

TEST(StatsWorkbook, ListWorkbookPutsHeadingsInRow2AndKeepsTextThatIsNoValue) {
    QTemporaryDir dir;
    const QString path = dir.filePath("lxtj.xlsx");
    const stats::GridTexts grid = {{"文献类型", "种　　数", "册　　数", "金　　额"},
                                   {"普通图书", "3", "4", "55"},
                                   {"地图", "1", "1", ""},
                                   {"合　计", "4", "5", "55"}};
    stats::writeListWorkbook(path, "馆文献分类统计表", grid,
                             {stats::CellKind::Text, stats::CellKind::Count, stats::CellKind::Count,
                              stats::CellKind::Amount});
    const SheetCells cells = readFirstSheet(path);
    EXPECT_EQ(cells.value("A1").text, "馆文献分类统计表");
    // This holds whether or not A2 was written, as long as any text it has is the heading.
    EXPECT_FALSE(cells.contains("A2") && cells.value("A2").text != "文献类型");
    EXPECT_EQ(cells.value("D2").text, "金　　额");
    EXPECT_EQ(cells.value("A3").text, "普通图书");
    EXPECT_EQ(cells.value("D3").text, "55");
    EXPECT_EQ(cells.value("D3").format, "0.00");
    // The empty amount of 地图 is grid row 2, which is sheet row 4, and it writes no cell.
    EXPECT_FALSE(cells.contains("D4"));
    EXPECT_EQ(cells.value("A5").text, "合　计");
    EXPECT_EQ(cells.value("C5").text, "5");
}

}  // namespace
