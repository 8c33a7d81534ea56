// What the classification pickers read; on SQLite and PostgreSQL.

#include "cataloguing/catalog_save/class_schedule.h"

#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

namespace folium::catsave {
namespace {

// Each test starts from seven fzfl rows under two main classes, T and A, and four zlffb rows under
// two categories. A row's level is set by the column pair it fills: jb/jbsm for a main class,
// ej/ejsm for a second level, mx/mxsm for a detailed number.
class ScheduleTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QVariantList rows[] = {
            {"T", "工业技术", QVariant(), QVariant(), QVariant(), QVariant()},
            {"A", "马列主义", QVariant(), QVariant(), QVariant(), QVariant()},
            {"T", QVariant(), "TP", "自动化技术、计算机技术", QVariant(), QVariant()},
            {"T", QVariant(), "TP", QVariant(), "TP311", "程序设计、软件工程"},
            {"T", QVariant(), "TP", QVariant(), "TP312", "程序语言"},
            {"A", QVariant(), "A1", "马克思、恩格斯著作", QVariant(), QVariant()},
            {"A", QVariant(), "A1", QVariant(), "A11", "选集"},
        };
        // Each row is bound to the placeholders, so the Chinese texts and the NULLs go in as
        // values.
        for (const QVariantList& r : rows)
            db().execute("insert into fzfl (jb,jbsm,ej,ejsm,mx,mxsm) values (?,?,?,?,?,?)", r);
        db().execute("insert into zlffb (lb,lbsm) values ('-0','理论与方法论')");
        db().execute("insert into zlffb (lb,mx,mxsm) values ('-0','-02','哲学原理')");
        db().execute("insert into zlffb (lb,lbsm) values ('-6','参考工具书')");
        db().execute("insert into zlffb (lb,mx,mxsm) values ('-6','-61','名词术语、词典、百科全书')");
    }
};

// A comes first although T was inserted first, so the order comes from MainClasses itself;
// Detailed(T, TP) finds both TP311 and TP312 and gives four columns without the flag.
TEST_P(ScheduleTest, Levels) {
    const db::ResultTable main = MainClasses(db());
    ASSERT_EQ(main.rowCount(), 2);
    EXPECT_EQ(main.value(0, 0).toString(), "A");
    EXPECT_EQ(SecondLevel(db(), "A", true).value(0, 0).toString(), "A1");
    EXPECT_EQ(Detailed(db(), "A", "A1", true).value(0, 0).toString(), "A11");
    EXPECT_EQ(Detailed(db(), "T", "TP").rowCount(), 2);
    EXPECT_EQ(Detailed(db(), "T", "TP").columnCount(), 4);
}

// "311", "TP", "1" and "T" all reach rows at the detailed level. Only a main class with no second
// or detailed row under it stops at MainLevel.
TEST_P(ScheduleTest, LocateFromTheMostDetailedLevelUp) {
    LocateResult r = Locate(db(), "311");
    ASSERT_EQ(r.level, LocateResult::DetailLevel);
    EXPECT_EQ(r.detail.rowCount(), 1);
    EXPECT_EQ(r.second.value(0, 0).toString(), "TP");

    r = Locate(db(), "TP");
    EXPECT_EQ(r.level, LocateResult::DetailLevel);
    EXPECT_EQ(r.detail.rowCount(), 2);

    r = Locate(db(), "1");
    EXPECT_EQ(r.level, LocateResult::DetailLevel);

    r = Locate(db(), "T");
    EXPECT_EQ(r.level, LocateResult::DetailLevel);

    // Z fills only jb/jbsm, so no lower level can match it.
    db().execute("insert into fzfl (jb,jbsm) values ('Z','综合性图书')");
    r = Locate(db(), "Z");
    ASSERT_EQ(r.level, LocateResult::MainLevel);
    EXPECT_EQ(r.main.columnCount(), 3);  // with the key

    // The typed text is a bound value: a quote cannot end the statement.
    EXPECT_EQ(Locate(db(), "x' or '1'='1").level, LocateResult::NotFound);
}

// The two categories are -0 and -6; each holds one detailed number, and the flag set to true gives
// three columns.
TEST_P(ScheduleTest, TheAuxiliaryTable) {
    EXPECT_EQ(Categories(db()).rowCount(), 2);
    EXPECT_EQ(AuxiliaryNumbers(db(), "-0", false).value(0, 0).toString(), "-02");
    const db::ResultTable six = AuxiliaryNumbers(db(), "-6", true);
    EXPECT_EQ(six.value(0, 0).toString(), "-61");
    EXPECT_EQ(six.columnCount(), 3);
}

// The TEST_P cases above run only once instantiated, and this line gives them their backend
// parameters.
FOLIUM_DB_TEST_BACKENDS(ScheduleTest);

}  // namespace
}  // namespace folium::catsave
