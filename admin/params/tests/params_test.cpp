// Number lengths, lending rules, the status list and the holiday list written
// here and read back as the other programs read them.

#include "admin/params/holiday_list.h"
#include "admin/params/lending_rule_store.h"
#include "admin/params/number_length_store.h"
#include "admin/params/status_list.h"

#include "circulation/lending/lending_rules.h"
#include "common/db/db_error.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

namespace folium::admin {
namespace {

// Fixture for the tests below; the schema starts with an empty para, so each test adds the rows it
// needs.
class ParamsTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Tables; }
    // Each added row has every column Null; hmcd is written explicitly.
    void addRows(int n) {
        for (int i = 0; i < n; ++i) db().execute("insert into para (hmcd) values (null)");
    }
    // The column in id order, Null as "<null>".
    QStringList column(const QString& name) {
        QStringList out;
        // The name is pasted into the SQL text, so only column names chosen by the tests belong
        // here.
        const db::ResultTable t = db().select("select " + name + " from para order by id");
        for (int i = 0; i < t.rowCount(); ++i)
            out << (t.value(i, 0).isNull() ? QStringLiteral("<null>") : t.value(i, 0).toString());
        return out;
    }
};

// Rows 1 and 2 must exist before a length can be read or saved. Leading zeros are dropped ("08"
// stores 8 and reads back "8"), 0 is a valid length, and blank, signed, decimal or lettered text
// is refused.
TEST_P(ParamsTest, NumberLengthsAreDigitsStoredInRowsOneAndTwo) {
    EXPECT_THROW(readLengthText(db(), db::NumberLength::BookBarcode), db::DbError);  // no row yet
    // A well-formed text still throws here, because the row-count check finds no row 1.
    EXPECT_THROW(saveNumberLength(db(), db::NumberLength::BookBarcode, "", "7"), db::DbError);
    addRows(3);
    EXPECT_THROW(readLengthText(db(), db::NumberLength::ReaderCard), db::DbError);  // Null
    // An empty asRead is accepted where hmcd is still Null.
    saveNumberLength(db(), db::NumberLength::BookBarcode, "", "12");
    saveNumberLength(db(), db::NumberLength::ReaderCard, "", "08");
    EXPECT_EQ(lending::numberLength(db(), db::NumberLength::BookBarcode), 12);
    EXPECT_EQ(lending::numberLength(db(), db::NumberLength::ReaderCard), 8);
    EXPECT_EQ(readLengthText(db(), db::NumberLength::ReaderCard), "8");
    saveNumberLength(db(), db::NumberLength::ReaderCard, "8", "0");
    EXPECT_EQ(lending::numberLength(db(), db::NumberLength::ReaderCard), 0);
    for (const char* bad : {"", "  ", "-1", "1.5", "a"})
        EXPECT_THROW(saveNumberLength(db(), db::NumberLength::ReaderCard, "0", bad), db::DbError) << bad;
    // The third row, which no save touched, keeps its Null.
    EXPECT_EQ(column("hmcd").at(2), "<null>");
}

// The first row has no dzlx and is left out, so four rows give three types, listed in id order
// with both 学生 rows kept.
TEST_P(ParamsTest, LendingRulesGoToTheirRowAndReachTheLendingCore) {
    addRows(1);
    db().execute("insert into para (dzlx) values (?)", {QStringLiteral("学生")});
    // The pl2 column holding 25 is shown as "0.25"; later a saved "0.5" reaches readFineRates as
    // 50 cents, and pl "2" with pl1 "4" come back as rates 200 and 400.
    db().execute("insert into para (dzlx,zdjs,jrrq,xjcs,yjsl,yjts,pl,pl1,pl2,wz,ws) values (?,?,?,?,?,?,?,?,?,?,?)",
                 {QStringLiteral("教师"), 10, 60, 3, 2, 7, "1.5", "3", 25, 1, 0});
    db().execute("insert into para (dzlx) values (?)", {QStringLiteral("学生")});  // the same name twice
    QList<TypeRules> types = readTypeRules(db());
    ASSERT_EQ(types.size(), 3);
    EXPECT_EQ(types[0].type, QStringLiteral("学生"));
    // A row with every rule Null shows "0" in each box and no wz.
    EXPECT_EQ(types[0].numbers, (RuleTexts{"0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_FALSE(types[0].wz.has_value());
    EXPECT_EQ(types[1].numbers, (RuleTexts{"10", "60", "3", "2", "7", "1.5", "3", "0.25"}));
    EXPECT_EQ(types[1].wz, true);
    EXPECT_EQ(types[1].ws, false);

    // Empty boxes store 0; a daily fine with a fraction; the first 学生 row only.
    saveTypeRules(db(), types[0], {"5", "30", "", "2", "", "2", "4", "0.5"}, true, false);
    lending::LendingRules rules;
    ASSERT_EQ(lending::readRules(db(), QStringLiteral("学生"), &rules), lending::RulesStatus::Ok);
    EXPECT_EQ(rules.maxLoans, 5);
    EXPECT_EQ(rules.loanDays, 30);
    EXPECT_EQ(rules.maxRenewals, 0);
    const auto rates = lending::readFineRates(db(), QStringLiteral("学生"));
    ASSERT_TRUE(rates);
    EXPECT_EQ(rates->damage, 200);
    EXPECT_EQ(rates->loss, 400);
    EXPECT_EQ(rates->overdue, Money::fromCents(50));
    EXPECT_EQ(db().scalar("select count(*) from para where dzlx=? and wz=1 and ws=0", {QStringLiteral("学生")}).toInt(), 1);
    types = readTypeRules(db());
    EXPECT_EQ(types[0].numbers, (RuleTexts{"5", "30", "0", "2", "0", "2", "4", "0.5"}));
    EXPECT_TRUE(db().select("select zdjs from para where id=?", {types[2].id}).value(0, 0).isNull());

    // Text that is no value for its column: nothing of the row changes.
    for (const RuleTexts& bad : {RuleTexts{"x", "1", "1", "1", "1", "1", "1", "1"},
                                 RuleTexts{"1", "1", "1", "1", "1", "1", "1", " "},
                                 RuleTexts{"1", "1", "1", "1", "1", "1", "1", "abc"},
                                 RuleTexts{"1", "1", "1", "1", "1", "1", "-1", "1"}}) {
        // Each bad set (a letter, a blank, text, a negative multiple) throws, and reading again
        // gives the numbers of the last good save.
        EXPECT_THROW(saveTypeRules(db(), readTypeRules(db())[0], bad, false, true), db::DbError);
        EXPECT_EQ(readTypeRules(db())[0].numbers, types[0].numbers);
    }
}

// Reading trims each item and skips Null rows. Saving writes items exactly as given, so " 丢失 "
// keeps its blanks, and sets every row after the last item to Null.
TEST_P(ParamsTest, StatusListStaysWithinTheRowsOfPara) {
    addRows(4);
    db().execute("update para set gczt=? where id=(select min(id) from para)", {QStringLiteral(" 馆藏 ")});
    db().execute("update para set gczt=? where id=(select max(id) from para)", {QStringLiteral("借出")});
    EXPECT_EQ(readStatusList(db()), (QStringList{"馆藏", "借出"}));  // trimmed, the gap closed

    saveStatusList(db(), readStatusList(db()), {" 丢失 ", "借出"});
    EXPECT_EQ(column("gczt"), (QStringList{" 丢失 ", "借出", "<null>", "<null>"}));
    // An empty list sets every row to Null.
    saveStatusList(db(), readStatusList(db()), {});
    for (const QString& v : column("gczt")) EXPECT_EQ(v, "<null>");

    // Five items, four rows: four written, then the error; no row is added.
    try {
        // Four items are committed and item 5 is named in the error; the column stays four rows
        // long.
        saveStatusList(db(), readStatusList(db()), {"a", "b", "c", "d", "e"});
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(kTooManyStatuses).arg(5));
    }
    EXPECT_EQ(column("gczt"), (QStringList{"a", "b", "c", "d"}));
}

// holidayText trims the name and puts two blanks before the bracket; splitHoliday returns the name
// together with those blanks. The older slash-separated date form still parses.
TEST_P(ParamsTest, HolidayItemsAndTheirRows) {
    const QString item = holidayText(QStringLiteral(" 国庆 "), QDate(2026, 10, 1), QDate(2026, 10, 7));
    EXPECT_EQ(item, QStringLiteral("国庆  [2026-10-01－2026-10-07]"));
    const auto parts = splitHoliday(item);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->name, QStringLiteral("国庆  "));
    EXPECT_EQ(parts->start, QDate(2026, 10, 1));
    EXPECT_EQ(parts->end, QDate(2026, 10, 7));
    const auto old = splitHoliday(QStringLiteral("寒假  [2026/1/5－2026/2/20]"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->end, QDate(2026, 2, 20));
    // Refused: no bracket, only one date, brackets reversed, an unreadable date, and a bracket
    // inside the name.
    for (const char* bad : {"无日期", "a  [2026-1-1]", "a  ]2026-1-1－2026-1-2[", "a  [x－2026-1-2]", "a[b  [2026-1-1－2026-1-2]"})
        EXPECT_FALSE(splitHoliday(QString::fromUtf8(bad))) << bad;

    // Unlike the status list, the holiday list grows. When the items fill every row, rows are
    // added until one Null row follows the last item. A save that already leaves a Null row adds
    // none, and an empty save sets every row to Null without removing any.
    addRows(3);
    saveHolidayList(db(), readHolidayList(db()), {"a", "b"});
    EXPECT_EQ(column("jqsz"), (QStringList{"a", "b", "<null>"}));
    saveHolidayList(db(), readHolidayList(db()), {"a", "b", "c"});  // as many items as rows: one more row
    EXPECT_EQ(column("jqsz"), (QStringList{"a", "b", "c", "<null>"}));
    saveHolidayList(db(), readHolidayList(db()), {"a", "b", "c"});  // and no further one
    EXPECT_EQ(column("jqsz").size(), 4);
    // Five items on four rows end with six rows: one per item and one Null row after them.
    saveHolidayList(db(), readHolidayList(db()), {"a", "b", "c", "d", "e"});
    EXPECT_EQ(column("jqsz"), (QStringList{"a", "b", "c", "d", "e", "<null>"}));
    EXPECT_EQ(readHolidayList(db()), (QStringList{"a", "b", "c", "d", "e"}));
    saveHolidayList(db(), readHolidayList(db()), {});
    for (const QString& v : column("jqsz")) EXPECT_EQ(v, "<null>");
    EXPECT_EQ(column("jqsz").size(), 6);
}

// Runs each TEST_P once per backend given to this macro.
FOLIUM_DB_TEST_BACKENDS(ParamsTest);

}  // namespace
}  // namespace folium::admin
