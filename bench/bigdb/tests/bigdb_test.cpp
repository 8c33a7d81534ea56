/*
 * Checks the library generator and the concurrent desk run on each backend FOLIUM_DB_TEST_BACKENDS
 * instantiates. Every test starts from a seeded database, generates the small library on a fixed
 * day, and then compares row counts, the consistency checker's findings and the desks' tallies
 * with what the size asks. The fixture registers the lending routines after the base SetUp so the
 * generated library and the desks can call them. count() is a shorthand for one table's row count.
 */
#include "bench/bigdb/desks.h"
#include "bench/bigdb/generator.h"

#include "circulation/lending/routines.h"
#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"

namespace folium::bigdb {
namespace {

class BigDbTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override {
        DbTest::SetUp();
        lending::registerLendingRoutines(db::ProcedureRegistry::instance());
    }
    const Size size = *sizeNamed(QStringLiteral("small"));
    // Fixed day, so the overdue loans and expired reservations checked below do not depend on the
    // clock.
    const QDate today = QDate(2026, 3, 10);
    int count(const char* table) { return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(); }
};

TEST_P(BigDbTest, GeneratesAConsistentLibraryOfTheSizeAsked) {
    generateLibrary(db(), size, today);
    EXPECT_EQ(checkConsistency(db()), QStringList());
    EXPECT_EQ(count("sm"), size.titles);
    EXPECT_EQ(count("scxx"), size.copies);
    EXPECT_EQ(count("reader"), size.readers);
    EXPECT_EQ(count("lt"), size.loans);
    EXPECT_EQ(count("ltjl"), size.history);
    EXPECT_EQ(count("fk"), size.fines);
    EXPECT_EQ(count("tsyj"), size.reservations);
    EXPECT_EQ(count("log"), size.logRows);
    // Four reader types with rules, fifty units, some loans overdue, some reservations expired.
    EXPECT_EQ(db().scalar("select count(distinct dzlx) from reader").toInt(), 4);
    EXPECT_EQ(db().scalar("select count(*) from para where dzlx is not null and zdjs>0").toInt(), 4);
    EXPECT_EQ(db().scalar("select count(distinct dzdw) from reader").toInt(), kUnits);
    EXPECT_GT(db().scalar("select count(*) from lt where yhrq<?", {today}).toInt(), 0);
    EXPECT_GT(db().scalar("select count(*) from tsyj where sxrq<?", {today}).toInt(), 0);
    // 22 distinct first letters of the class number; the count must move with the generator's
    // class list.
    EXPECT_EQ(db().scalar("select count(distinct substr(flh,1,1)) from sm").toInt(), 22);
    // A MARC record: leader, directory and the title in 200$a.
    const QString marc = db().scalar("select marc from sm where kzh=?", {QStringLiteral("1")}).toString();
    EXPECT_TRUE(marc.endsWith(QChar(0x1D)));
    EXPECT_TRUE(marc.contains(db().scalar("select sm from sm where kzh=?", {QStringLiteral("1")}).toString()));
}

TEST_P(BigDbTest, FindsRowsThatDisagree) {
    generateLibrary(db(), size, today);
    // Each of the three edits breaks one agreement: the first lent copy is marked 馆藏 while its
    // loan row stays, a history row names a reader that does not exist, and one fine owes more
    // than its amount. Exactly 3 findings means each is reported once and nothing else is.
    db().execute("update scxx set zt='馆藏' where tmh=(select min(tmh) from lt)");
    db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values ('0000001','无此读者',?,?)", {today, today});
    db().execute("update fk set qkje=fkje+1 where id=(select min(id) from fk)");
    EXPECT_EQ(checkConsistency(db()).size(), 3);
}

TEST_P(BigDbTest, ThirtyTwoDesksAtOnceNeitherLendTwiceNorLoseRows) {
    generateLibrary(db(), size, today);
    // The run asks whether the desks lend twice or lose rows, not how long they wait: on a
    // busy machine 32 desks on one SQLite file may wait longer than a desk's usual 10 s.
    db::ConnectionString patient = testDatabase().connectionString();
    // Only the desks' connections get the long wait; the fixture's own db() is used afterwards for
    // the final consistency check.
    patient.lockWait = 600;
    const DeskRun run = runDesks(patient, size, {.desks = 32, .stepsPerDesk = 24}, today);
    EXPECT_EQ(run.errors, 0) << run.errorTexts.join('\n').toStdString();
    // 32 desks × 24 steps = 768: every desk ran every one of its steps.
    EXPECT_EQ(run.steps, 32 * 24);
    EXPECT_GT(run.lent, 0);
    EXPECT_GT(run.returned, 0);
    EXPECT_EQ(run.doubleLoans, 0);
    EXPECT_EQ(run.lostRows, 0);
    EXPECT_EQ(run.inconsistentCopies, 0);
    EXPECT_EQ(checkConsistency(db()), QStringList());
}

FOLIUM_DB_TEST_BACKENDS(BigDbTest);

}  // namespace
}  // namespace folium::bigdb
