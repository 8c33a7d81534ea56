// Paging, page codes, totals and the data a report prints.
#include "common/db/guard/recordset.h"
#include "common/report/layout.h"
#include "order_list.h"

#include <gtest/gtest.h>

using namespace folium::report;
using namespace folium::report::testing;

namespace {

// A4 portrait (595 x 842 points) with the engine's 1440-twip margins: the page
// footer (315) starts here.
constexpr int kFooterTop = 16840 - 1440 - 315;

// Gives the top of the first item the named control placed on the page, or -1 when it placed none.
// The name must match exactly.
int topOf(const Page& page, const QString& control)
{
    for (const PageItem& item : page.items)
        if (item.control == control)
            return item.rect.y();
    return -1;
}

struct PagingCase {
    int rows;
    int pages;
    // True when the last page holds no detail rows at all.
    bool footerAlone;  // the report footer did not fit under the last row
};

class Paging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(Paging, HeadersFootersPageCodesAndTotals)
{
    const PagingCase c = GetParam();
    auto report = orderListDesign();
    const OrderRows rows = orderRows(c.rows);
    bindOrderList(*report, rows.table);
    const LaidOutReport out = layOut(*report);
    // Page 1 takes 34 rows and each later page 36. With 70 rows, pages 1 and 2 are full and the
    // footer goes alone to page 3. With 100 rows, page 3 holds the last 30 rows plus the footer.
    // With 34 rows the footer moves to page 2; with 35 it shares page 2 with the last row.
    ASSERT_EQ(out.pages.size(), c.pages);

    QStringList titles;
    for (int p = 0; p < c.pages; ++p) {
        const Page& page = out.pages[p];
        SCOPED_TRACE(p + 1);
        // Report header on page 1 only, above the page header.
        EXPECT_EQ(page.texts(QStringLiteral("Label1")),
                  p == 0 ? QStringList{QStringLiteral("测试图书馆图书采购清单")} : QStringList{});
        EXPECT_EQ(page.itemsOf(SectionKind::ReportHeader).isEmpty(), p != 0);
        // Page header at the top of every page, page footer at its foot.
        EXPECT_EQ(page.texts(QStringLiteral("label7")), QStringList{QStringLiteral("数　量")});
        // Top margin 1440, plus the 855-twip report header on page 1 only, plus 60 within the page
        // header: 2355 on page 1 and 1500 on later pages.
        EXPECT_EQ(topOf(page, QStringLiteral("Label7")), 1440 + (p == 0 ? 855 : 0) + 60);
        EXPECT_EQ(page.texts(QStringLiteral("Label9")),
                  QStringList{QStringLiteral("第%1页，共%2页").arg(p + 1).arg(c.pages)});
        // The page footer stays at the foot of the page, 15085 plus 45, however few rows the page
        // holds.
        EXPECT_EQ(topOf(page, QStringLiteral("Label9")), kFooterTop + 45);
        // No detail item may reach down into the page footer.
        for (const PageItem& item : page.itemsOf(SectionKind::Detail))
            EXPECT_LE(item.rect.y() + item.rect.height(), kFooterTop) << item.control.toStdString();
        EXPECT_EQ(page.itemsOf(SectionKind::ReportFooter).isEmpty(), p != c.pages - 1);
        titles << page.texts(QStringLiteral("Text1"));
    }
    // Every row once, in order, across the pages.
    QStringList expected;
    for (const QVariantList& row : rows.table.rows)
        expected << row[0].toString();
    EXPECT_EQ(titles, expected);

    const Page& last = out.pages.back();
    EXPECT_EQ(last.texts(QStringLiteral("Text1")).isEmpty(), c.footerAlone);
    int lastDetailBottom = 0;
    for (const PageItem& item : last.itemsOf(SectionKind::Detail))
        lastDetailBottom = std::max(lastDetailBottom, item.rect.y() + item.rect.height());
    // The report footer starts below the last detail row on its page, never beside or above it.
    EXPECT_GE(topOf(last, QStringLiteral("Label10")), lastDetailBottom);
    EXPECT_EQ(last.texts(QStringLiteral("Function1")), QStringList{QString::number(c.rows)});
    EXPECT_EQ(last.texts(QStringLiteral("Function2")), QStringList{QString::number(rows.copies)});
    EXPECT_EQ(last.texts(QStringLiteral("Function3")), QStringList{centsText(rows.amountCents)});
}

// 34 rows fill page 1 and 36 each page after it; under 33 rows the report footer fits.
INSTANTIATE_TEST_SUITE_P(Report, Paging,
                         ::testing::Values(PagingCase{100, 3, false}, PagingCase{70, 3, true},
                                           PagingCase{33, 1, false}, PagingCase{34, 2, true},
                                           PagingCase{35, 2, false}));

// Even an empty data source yields one page. The counts print "0" and the money sum prints "0.00".
TEST(Layout, WithoutRowsOnePageAndZeroTotals)
{
    auto report = orderListDesign();
    bindOrderList(*report, orderRows(0).table);
    const LaidOutReport out = layOut(*report);
    ASSERT_EQ(out.pages.size(), 1);
    EXPECT_TRUE(out.pages[0].itemsOf(SectionKind::Detail).isEmpty());
    EXPECT_EQ(out.pages[0].texts(QStringLiteral("Label9")), QStringList{QStringLiteral("第1页，共1页")});
    EXPECT_EQ(out.pages[0].texts(QStringLiteral("Function1")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(out.pages[0].texts(QStringLiteral("Function3")), QStringList{QStringLiteral("0.00")});  // money
}

TEST(Layout, ARecordsetPrintsFromItsFirstRowWhereverItStands)
{
    const OrderRows rows = orderRows(5);
    folium::db::Recordset rs = folium::db::Recordset::fromTable(rows.table);
    // Moves the recordset to its end before binding. setDataSource still copies every row from the
    // first, so all 5 rows print.
    while (!rs.eof())
        rs.moveNext();
    auto report = orderListDesign();
    bindOrderList(*report, rows.table);
    // Replaces the table that bindOrderList set. The last data source set is the one printed.
    report->setDataSource(rs);
    const LaidOutReport out = layOut(*report);
    EXPECT_EQ(out.pages[0].texts(QStringLiteral("Text1")).size(), 5);
    EXPECT_EQ(out.pages[0].texts(QStringLiteral("Function3")), QStringList{centsText(rows.amountCents)});

    rs.close();
    // The check for a closed recordset happens when it is set, not at layout.
    EXPECT_THROW(report->setDataSource(rs), ReportError);
}

// These errors show up only when layOut runs. Setting a missing or empty field is accepted without
// complaint.
TEST(Layout, MissingFieldsAndSumsThatCannotBeMadeStopTheShowing)
{
    struct Case {
        const char* what;
        std::function<void(Report&)> change;
        QString message;
    };
    const QList<Case> cases{
        {"detail field", [](Report& r) { r.sections(3).controls(2).setDataField(QStringLiteral("nosuch")); },
         QStringLiteral("数据源中没有字段“nosuch”（控件“Text1”）")},
        {"total field", [](Report& r) { r.sections(5).controls(4).setDataField(QStringLiteral("JEX")); },
         QStringLiteral("数据源中没有字段“JEX”（控件“Function3”）")},
        {"sum without field", [](Report& r) { r.sections(5).controls(4).setDataField({}); },
         QStringLiteral("函数“Function3”没有数据字段")},
        {"sum of text", [](Report& r) { r.sections(5).controls(4).setDataField(QStringLiteral("sm")); },
         QStringLiteral("函数“Function3”：不能求和的值：书名1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh report, because its change stays on the report it was made to.
        auto report = orderListDesign();
        bindOrderList(*report, orderRows(3).table);
        c.change(*report);
        try {
            layOut(*report);
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // A count needs no field: it counts the rows.
    auto report = orderListDesign();
    bindOrderList(*report, orderRows(3).table);
    // With no field, a Count gives the number of rows, here 3.
    report->sections(5).controls(4).setDataField({}).setFunctionType(FunctionType::Count);
    EXPECT_EQ(layOut(*report).pages[0].texts(QStringLiteral("Function3")), QStringList{QStringLiteral("3")});
}

// jg holds 2550, Null, 0, Null and 1999 cents. The Count over jg finds 3, the field-less Count 5,
// and the Sum 2550 + 0 + 1999 = 4549, printed as "45.49". Over bz, "旧", 0 and "0.00" count, while
// the empty and blank strings do not. setFunctionType(5) is the designer's value for Count.
TEST(Layout, CountOfValuesCountsTheRowsWhoseFieldHoldsOne)
{
    // Five copies, two of them without a price (Null), one priced 0.00: a count over
    // the price finds three, a count without a field five, the sum the three amounts.
    Report r;
    Section& detail = r.addSection(SectionKind::Detail, QStringLiteral("Section1"), 300);
    detail.addTextBox(QStringLiteral("Text1"), 0, 0, 1000, 280).setDataField(QStringLiteral("tmh"));
    Section& end = r.addSection(SectionKind::ReportFooter, QStringLiteral("Section5"), 300);
    end.addFunction(QStringLiteral("Function1"), 0, 0, 1000, 280)
        .setDataField(QStringLiteral("jg")).setFunctionType(FunctionType::Count);
    end.addFunction(QStringLiteral("Function2"), 1000, 0, 1000, 280).setFunctionType(FunctionType::Count);
    end.addFunction(QStringLiteral("Function3"), 2000, 0, 1000, 280).setDataField(QStringLiteral("jg")).setMoney(true);
    end.addFunction(QStringLiteral("Function4"), 3000, 0, 1000, 280)
        .setDataField(QStringLiteral("bz")).setFunctionType(5);
    folium::db::ResultTable rows;
    rows.columns = {QStringLiteral("tmh"), QStringLiteral("jg"), QStringLiteral("bz")};
    rows.rows = {{QStringLiteral("0000001"), qlonglong(2550), QStringLiteral("旧")},
                 {QStringLiteral("0000002"), QVariant(), QString()},
                 {QStringLiteral("0000003"), qlonglong(0), QStringLiteral("  ")},
                 {QStringLiteral("0000004"), QVariant(), 0},
                 {QStringLiteral("0000005"), qlonglong(1999), QStringLiteral("0.00")}};
    r.setDataSource(rows);
    const Page page = layOut(r).pages.back();
    EXPECT_EQ(page.texts(QStringLiteral("Function1")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(page.texts(QStringLiteral("Function2")), QStringList{QStringLiteral("5")});
    EXPECT_EQ(page.texts(QStringLiteral("Function3")), QStringList{QStringLiteral("45.49")});
    // Empty and blank text are no values; 0 and "0.00" are.
    EXPECT_EQ(page.texts(QStringLiteral("Function4")), QStringList{QStringLiteral("3")});

    // No rows: every count is 0.
    rows.rows.clear();
    // Set again because the report holds its own copy of the rows, so clearing `rows` alone would
    // not reach it.
    r.setDataSource(rows);
    EXPECT_EQ(layOut(r).pages.back().texts(QStringLiteral("Function1")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(layOut(r).pages.back().texts(QStringLiteral("Function2")), QStringList{QStringLiteral("0")});
}

TEST(Layout, LabelSheetOnCustomPaperWithRunTimeGeometry)
{
    // Two labels across a 100 x 60 mm landscape sheet, each a 30 x 5 mm box,
    // rows 10 mm apart: set at run time as the label routines do.
    Report r(QStringLiteral("标签打印"));
    // Paper is given as 60 × 100 mm. Switching to landscape makes the page 100 wide and 60 high,
    // as checked below.
    r.page().setCustomPaper(twipsFromMm(60), twipsFromMm(100));
    r.page().orientation = QPageLayout::Landscape;
    r.page().setMargins(twipsFromMm(5), twipsFromMm(4), twipsFromMm(5), twipsFromMm(4));
    // The section and boxes start with zero size. The geometry is set after binding the data, and
    // the layout uses whatever is set when it runs.
    Section& detail = r.addSection(SectionKind::Detail, QStringLiteral("Section1"), 0);
    for (int b = 1; b <= 3; ++b)
        detail.addTextBox(QStringLiteral("Text%1").arg(b), 0, 0, 0, 0);
    folium::db::ResultTable labels;
    labels.columns = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int i = 0; i < 7; ++i)
        labels.rows.append(QVariantList{QStringLiteral("I247/%1").arg(i), QStringLiteral("%1").arg(i), QVariant()});
    r.setDataSource(labels);
    for (int k = 0; k < 2; ++k)
        detail.controls(k + 1).setDataField(labels.columns[k]).setGeometry(
            k * twipsFromMm(40), 0, twipsFromMm(30), twipsFromMm(5)).setAlignment(k == 0 ? Alignment::Right : Alignment::Left);
    // An invisible box yields no page items, so each row gives exactly two items.
    detail.controls(3).setDataField(QStringLiteral("c")).setVisible(false);
    detail.setHeight(twipsFromMm(10));

    EXPECT_EQ(r.page().pageSize(), QSize(twipsFromMm(100), twipsFromMm(60)));
    // 60 mm minus the 4 mm top and bottom margins leaves 52 mm. That holds five 10 mm rows, so 7
    // rows fill 2 pages and page 2 gets rows 5 and 6.
    const LaidOutReport out = layOut(r);
    // (60 - 8) mm of printable height hold five 10 mm rows.
    ASSERT_EQ(out.pages.size(), 2);
    EXPECT_EQ(out.pages[0].texts(QStringLiteral("Text1")).size(), 5);
    EXPECT_EQ(out.pages[1].texts(QStringLiteral("Text2")), (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_TRUE(out.pages[0].texts(QStringLiteral("Text3")).isEmpty());
    // Items run row by row and box by box: row 1 Text1 and Text2, then row 2 Text1 and Text2.
    // Index 3 is therefore row 2's Text2, placed at margin plus 40 mm across and margin plus 10 mm
    // down.
    const PageItem second = out.pages[0].items[3];  // row 2, box 2
    EXPECT_EQ(second.control, QStringLiteral("Text2"));
    EXPECT_EQ(second.rect, QRect(twipsFromMm(5) + twipsFromMm(40), twipsFromMm(4) + twipsFromMm(10),
                                 twipsFromMm(30), twipsFromMm(5)));
    EXPECT_EQ(out.pages[0].items[0].alignment, Alignment::Right);
}

}  // namespace

namespace {

// After the 100-twip margins and the 300-twip page header, the 2000-twip page leaves 1500 twips,
// too little for the 5000-twip detail band. Each row still gets a page of its own, the 5000-twip
// report footer takes a fourth page, and "%p/%P" prints "4/4" there.
TEST(Layout, ABandTallerThanThePageStillPrintsOneRowAPage)
{
    Report r;
    r.page().setCustomPaper(2000, 2000);
    r.page().setMargins(100, 100, 100, 100);
    r.addSection(SectionKind::PageHeader, QStringLiteral("Section2"), 300)
        .addLabel(QStringLiteral("Label1"), 0, 0, 1000, 200, QStringLiteral("%p/%P"));
    r.addSection(SectionKind::Detail, QStringLiteral("Section1"), 5000)
        .addTextBox(QStringLiteral("Text1"), 0, 0, 1000, 200).setDataField(QStringLiteral("a"));
    r.addSection(SectionKind::ReportFooter, QStringLiteral("Section5"), 5000)
        .addFunction(QStringLiteral("Function1"), 0, 0, 1000, 200).setFunctionType(FunctionType::Count);
    folium::db::ResultTable rows;
    rows.columns = {QStringLiteral("a")};
    rows.rows = {{1}, {2}, {3}};
    r.setDataSource(rows);
    const LaidOutReport out = layOut(r);
    ASSERT_EQ(out.pages.size(), 4);
    EXPECT_EQ(out.pages[2].texts(QStringLiteral("Text1")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(out.pages[3].texts(QStringLiteral("Function1")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(out.pages[3].texts(QStringLiteral("Label1")), QStringList{QStringLiteral("4/4")});
}

}  // namespace
