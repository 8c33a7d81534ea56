// What the report centre reads at its start and when it loads its list, and
// the checks of a run: the number lengths, the units, the registered reports,
// the two numbers, the unit pattern, routines that are missing or short.

#include "report_fixture.h"

#include "reports/routines/report_layouts.h"
#include "reports/routines/report_run.h"
#include "reports/routines/report_setup.h"

#include "common/db/guard/procedures.h"
#include "common/db/setup/report_list_rows.h"

#include <gtest/gtest.h>

namespace folium::reports::testing {
namespace {

// Each number passes when it is empty or has either length, 7 or 5, whatever it serves: "12345" as
// a start is Ok under the 5. When both numbers are wrong, only the start's failure is reported, so
// "123456" with "12" gives BadStart.
TEST(ReportRun, NumbersMayBeEmptyOrOfEitherLength) {
    const NumberLengths lengths{7, 5};
    const struct {
        const char* start;
        const char* end;
        NumberCheck expected;
    } cases[] = {
        {"", "", NumberCheck::Ok},
        {"1234567", "12345", NumberCheck::Ok},  // each against both lengths
        {"12345", "", NumberCheck::Ok},
        {"123456", "12", NumberCheck::BadStart},  // the start is looked at first
        {"12345678", "", NumberCheck::BadStart},
        {"", "1234", NumberCheck::BadEnd},
        {"1234567", "12345678", NumberCheck::BadEnd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkNumbers(QString::fromLatin1(c.start), QString::fromLatin1(c.end), lengths), c.expected)
            << c.start << " / " << c.end;
}

// Index 0 with the all-readers text gives "%", which matches every unit. Any other index,
// including -1 for text typed rather than picked, wraps the text as %text% so that a unit
// containing it matches.
TEST(ReportRun, TheUnitPatternOfTheComboBox) {
    EXPECT_EQ(unitPattern(0, QString::fromUtf8(kAllReaders)), QStringLiteral("%"));
    EXPECT_EQ(unitPattern(2, QStringLiteral("二系")), QStringLiteral("%二系%"));
    EXPECT_EQ(unitPattern(-1, QStringLiteral("打字")), QStringLiteral("%打字%"));  // typed, not chosen
}

// findLayout matches exactly: upper case and a trailing blank both miss. The layouts of sel_jylb
// and sel_dzchd share their headings and shape.
TEST(ReportLayouts, FourteenMembersMatchedWithLetterCase) {
    ASSERT_EQ(reportLayouts().size(), 14);
    for (const ReportLayout& l : reportLayouts()) EXPECT_EQ(l.headings.size(), 5) << l.procedure.toStdString();
    EXPECT_FALSE(findLayout(QStringLiteral("SEL_JSQD")));
    EXPECT_FALSE(findLayout(QStringLiteral("sel_jsqd ")));
    ASSERT_TRUE(findLayout(QStringLiteral("sel_dzls")));
    EXPECT_EQ(findLayout(QStringLiteral("sel_dzls"))->numberLabel, QStringLiteral("读者证号："));
    const ReportLayout jylb = *findLayout(QStringLiteral("sel_jylb")), dzchd = *findLayout(QStringLiteral("sel_dzchd"));
    EXPECT_EQ(jylb.headings, dzchd.headings);
    EXPECT_EQ(jylb.shape, dzchd.shape);
}

class ReportSetupTest : public ReportTest {};

// Setting row 2's hmcd to 9 changes only the card length, so row 2 holds the card length and row 1
// the barcode length. A null or deleted row 2 raises DbError instead of falling back to a default.
TEST_P(ReportSetupTest, NumberLengthsNeedBothRows) {
    db().execute("update para set hmcd=? where id=2", {9});
    const NumberLengths lengths = readNumberLengths(db());
    EXPECT_EQ(lengths.barcode, 7);
    EXPECT_EQ(lengths.card, 9);
    db().execute("update para set hmcd=null where id=2");
    EXPECT_THROW(readNumberLengths(db()), db::DbError);
    db().execute("delete from para where id=2");
    EXPECT_THROW(readNumberLengths(db()), db::DbError);
}

// Null dzdw cells are skipped, so an all-null column gives an empty list. The kept units follow
// row order (row 3 before row 4), and their surrounding blanks are trimmed away.
TEST_P(ReportSetupTest, UnitsAreTrimmedInTheirOrder) {
    db().execute("update para set dzdw=null");
    EXPECT_TRUE(readerUnits(db()).isEmpty());
    db().execute("update para set dzdw=? where id=3", {QStringLiteral(" 二系 ")});
    db().execute("update para set dzdw=? where id=4", {QStringLiteral("一系")});
    // In the order of the stored units, then trimmed.
    EXPECT_EQ(readerUnits(db()), (QStringList{QStringLiteral("二系"), QStringLiteral("一系")}));
}

// The delivered list has 14 entries, and each key has a layout. Row 1 with an empty routine and
// row 2 with a null name are both dropped. That leaves 12, starting with row 3's sel_jylb.
TEST_P(ReportSetupTest, TheDeliveredListAndRowsThatAreNotReports) {
    ReportList list = loadReportList(db());
    EXPECT_TRUE(list.error.isEmpty());
    ASSERT_EQ(list.entries.size(), 14);
    EXPECT_EQ(list.entries[0].key, QStringLiteral("sel_jsqd"));
    EXPECT_EQ(list.entries[0].name, QStringLiteral("借书清单"));
    EXPECT_EQ(list.entries[13].key, QStringLiteral("sel_dzgs"));
    for (const ReportEntry& e : list.entries) EXPECT_TRUE(findLayout(e.key)) << e.key.toStdString();

    db().execute("update para set ccgc=? where id=1", {QString()});  // a name without a routine
    db().execute("update para set bbmc=null where id=2");            // a routine without a name
    list = loadReportList(db());
    EXPECT_EQ(list.entries.size(), 12);
    EXPECT_EQ(list.entries[0].key, QStringLiteral("sel_jylb"));
}

// Row 5 repeating row 1's routine stops loading at that row. The four entries before it are kept
// and an error is set. With every name and routine null, no entry is loaded.
TEST_P(ReportSetupTest, ASecondRowOfOneRoutineEndsTheLoadingThere) {
    db().execute("update para set ccgc=? where id=5", {QStringLiteral("sel_jsqd")});
    const ReportList list = loadReportList(db());
    EXPECT_EQ(list.entries.size(), 4);
    EXPECT_FALSE(list.error.isEmpty());
    db().execute("update para set bbmc=null, ccgc=null");
    EXPECT_TRUE(loadReportList(db()).entries.isEmpty());
}

// The runs pass empty RunParams. An unknown routine raises DbError with a message naming it. A
// registered routine that returns fewer than five columns raises DbError as well.
TEST_P(ReportSetupTest, MissingRoutinesAndShortResultsAreErrors) {
    try {
        runReport(db(), QStringLiteral("sel_nothing"), {});
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("没有这个报表：sel_nothing"));
    }
    // The five parameters a report routine takes: the two dates, then czy, hm1 and hm2.
    const QList<db::ParamSpec> five = {{"rq1", QMetaType::QDate}, {"rq2", QMetaType::QDate}, {"czy"}, {"hm1"}, {"hm2"}};
    db::ProcedureRegistry::instance().add(QStringLiteral("sel_short"), five, [](db::Database&, const db::ProcedureArgs&) {
        db::ResultTable t;
        t.columns = {"a", "b", "c", "d"};
        return t;
    });
    EXPECT_THROW(runReport(db(), QStringLiteral("sel_short"), {}), db::DbError);
    // Routine names ignore letter case (the layout's match does not).
    EXPECT_EQ(runReport(db(), QStringLiteral("SEL_JYLB"), {}).columnCount(), 5);
}

// This fixture is a plain database fixture, not the report one, so para starts without rows.
class ReportListRowsTest : public db::testing::DbTest {};

TEST_P(ReportListRowsTest, AnOlderDatabaseGetsTheListUnlessItHasOne) {
    db::addReportList(db());  // no para rows: added
    EXPECT_EQ(db().scalar("select count(*) from para where ccgc is not null").toInt(), 14);
    db().execute("delete from para");
    db().execute("insert into para (hmcd) values (?)", {7});
    db().execute("insert into para (hmcd, dzdw) values (?, ?)", {7, QStringLiteral("一系")});
    // The two existing rows take the first two reports in order: the row with dzdw 一系 gets
    // sel_hsqd, the second report. Twelve rows are added to reach 14.
    db::addReportList(db());  // into the rows there, the rest added
    EXPECT_EQ(db().scalar("select count(*) from para").toInt(), 14);
    EXPECT_EQ(db().scalar("select ccgc from para where dzdw=?", {QStringLiteral("一系")}).toString(),
              QStringLiteral("sel_hsqd"));
    db().execute("update para set bbmc=null, ccgc=null");
    db().execute("update para set bbmc=?, ccgc=? where dzdw is not null", {QStringLiteral("自编"), "sel_own"});
    // Any row already naming a routine keeps the list as it is: the count stays at 1.
    db::addReportList(db());  // a list of its own stays as it is
    EXPECT_EQ(db().scalar("select count(*) from para where ccgc is not null").toInt(), 1);
}

FOLIUM_DB_TEST_BACKENDS(ReportSetupTest);
FOLIUM_DB_TEST_BACKENDS(ReportListRowsTest);

}  // namespace
}  // namespace folium::reports::testing
