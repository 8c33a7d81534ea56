// sel_lttj reads a kept day summary: after every kind of write that can change a
// count it must still give exactly what counting the loans and history gives.
#include "circulation/queries/circulation_stats.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using folium::db::testing::DbTest;
namespace circ = folium::circ;
namespace db = folium::db;

namespace {

// Five consecutive days; the fixture's loans and history all fall within them.
const QDate day1(2026, 3, 1), day2(2026, 3, 2), day3(2026, 3, 3), day4(2026, 3, 4), day5(2026, 3, 5);

// Flattens a table to one line per row with cells separated by spaces, so two tables compare equal
// when their values print the same, and a failure shows both. A null cell and an empty string
// print alike, and column names are not compared.
QString text(const db::ResultTable& t) {
    QStringList rows;
    for (const QVariantList& row : t.rows) {
        QStringList cells;
        for (const QVariant& v : row) cells << v.toString();
        rows << cells.join(QLatin1Char(' '));
    }
    return rows.join(QLatin1Char('\n'));
}

class SummaryTest : public DbTest {
protected:
    // Seeds four titles, six copies all marked 借出, four readers (R3 without a type), three open
    // loans and six history rows.
    void SetUp() override {
        DbTest::SetUp();
        // Registers sel_lttj so registry.call can run it.
        circ::registerCirculationQueryRoutines(registry);
        // The class numbers differ in form; " b12" starts with a space and a lower-case letter.
        for (auto [kzh, flh] : {std::pair{"1", "A81"}, {"2", " b12"}, {"3", "K1"}, {"4", "TP3"}})
            db().execute("insert into sm (kzh,sm,flh) values(?,?,?)", {kzh, QString("书") + kzh, flh});
        for (auto [tmh, kzh] : {std::pair{"A1", "1"}, {"A2", "1"}, {"B1", "2"}, {"B2", "2"}, {"K1", "3"}, {"T1", "4"}})
            db().execute("insert into scxx (tmh,kzh,zt) values(?,?,'借出')", {tmh, kzh});
        db().execute("insert into reader (dzzh,dzxm,dzlx) values('R1','甲','学生'),('R2','乙','教师'),"
                     "('R3','丙',null),('R4','丁','研究生')");
        // Open loans: A1 and B1 from day2, K1 from day3.
        lend("A1", "R1", day2);
        lend("B1", "R2", day2);
        lend("K1", "R4", day3);
        // A2 comes back on day2 and goes out again that same day, and T1 is lent and returned on
        // day3, so single-day periods see both a loan and a return.
        history("A2", "R1", day1, day2);
        history("A2", "R2", day2, day4);
        history("B2", "R3", day1, day3);
        history("T1", "R4", day3, day3);
        history("T1", "R1", day4, day5);
        history("B2", "R1", day3, day5);
    }
    void lend(const char* tmh, const char* card, QDate day) {
        // The due date is thirty days after the loan; the summary is not expected to depend on it.
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values(?,?,?,?)", {tmh, card, day, day.addDays(30)});
    }
    void history(const char* tmh, const char* card, QDate lent, QDate back) {
        db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values(?,?,?,?)", {tmh, card, lent, back});
    }
    // sel_lttj and the direct count agree for a few periods and reader types.
    void expectExact(const std::string& after) {
        // The whole span, one busy day, a two-day span and the last day.
        const struct {
            QDate from, to;
        } periods[] = {{day1, day5}, {day2, day2}, {day3, day4}, {day5, day5}};
        for (const auto& p : periods)
            for (const QString pattern : {"%", "%学%", "%教%", "%研究%", ""}) {
                const db::ResultTable summed =
                    registry.call(db(), "sel_lttj", {{"@rq1", p.from}, {"@rq2", p.to}, {"@dzlx", pattern}});
                // The message names the step, the period and the pattern that disagreed.
                EXPECT_EQ(text(summed), text(circ::countLoansDirect(db(), p.from, p.to, pattern)))
                    << after << ": " << p.from.toString().toStdString() << "–" << p.to.toString().toStdString()
                    << " " << pattern.toStdString();
            }
    }
    // Holds the routines registered in SetUp; sel_lttj is reached only through it.
    db::ProcedureRegistry registry;
};

TEST_P(SummaryTest, EveryKindOfWriteKeepsTheCountsExact) {
    // The untouched fixture must already agree before any write.
    expectExact("the fixture");
    const struct {
        const char* what;
        std::vector<const char*> sql;
    } writes[] = {
        {"a loan", {"insert into lt (tmh,dzzh,jcrq,yhrq) values('B2','R2','2026-03-04','2026-04-04')"}},
        {"a return",
         {"delete from lt where tmh='A1'", "insert into ltjl (tmh,dzzh,jsrq,hsrq) values('A1','R1','2026-03-02','2026-03-05')"}},
        {"a renewal",
         {"insert into tsxj (dzzh,tmh,cnt) values('R2','B1',1)", "update lt set jcrq='2026-03-04' where tmh='B1'"}},
        {"a renewal count back to 0", {"update tsxj set cnt=0 where tmh='B1'"}},
        {"a renewal count deleted", {"delete from tsxj where tmh='B1'"}},
        {"a class number changed", {"update sm set flh='D12' where kzh='1'"}},
        {"a class number emptied", {"update sm set flh=null where kzh='4'"}},
        {"a copy moved to another title", {"update scxx set kzh='3' where tmh='A2'"}},
        {"a copy deleted", {"delete from scxx where tmh='T1'"}},  // not on loan: only its history stays
        {"its barcode reused", {"insert into scxx (tmh,kzh,zt) values('T1','1','馆藏')"}},
        {"a barcode changed", {"update scxx set tmh='K9' where tmh='K1'"}},
        {"a title's control number changed", {"update sm set kzh='9' where kzh='2'"}},
        {"a title deleted, its copies given to another first",
         {"update scxx set kzh='1' where kzh='3'", "delete from sm where kzh='3'"}},
        {"a title added for its copies", {"insert into sm (kzh,sm,flh) values('2','新书','E1')"}},
        {"a reader's type changed", {"update reader set dzlx='教师' where dzzh='R4'"}},
        {"a reader's type emptied", {"update reader set dzlx=null where dzzh='R2'"}},
        {"a reader deleted", {"delete from reader where dzzh='R3'"}},
        {"a reader's card number changed", {"update reader set dzzh='R7' where dzzh='R1'"}},
        {"a card number changed in the loans", {"update lt set dzzh='R7' where dzzh='R1'"}},
        {"a card number changed in the history", {"update ltjl set dzzh='R7' where dzzh='R1'"}},
        {"a reader added for old rows", {"insert into reader (dzzh,dzxm,dzlx) values('R3','戊','学生')"}},
        {"a history row deleted", {"delete from ltjl where tmh='T1' and jsrq='2026-03-03'"}},
        {"a history date changed", {"update ltjl set hsrq='2026-03-02' where tmh='A2' and dzzh='R2'"}},
        {"a loan date changed", {"update lt set jcrq='2026-03-01' where tmh='B2'"}},
        {"every loan deleted", {"delete from lt"}},
    };
    // The writes add up in order, and later steps rely on earlier ones. "its barcode reused"
    // inserts T1 again only after "a copy deleted" removed it. "a reader added for old rows"
    // brings back R3 after "a reader deleted". R1's card changes in reader, then in lt, then in
    // ltjl, so between those steps the loans name a card that no reader has.
    for (const auto& w : writes) {
        for (const char* sql : w.sql) db().execute(QString::fromUtf8(sql));
        // Every step is followed by all 20 comparisons.
        expectExact(w.what);
    }
}

// Writes that change nothing counted (a copy's status, a due date) mark no day.
TEST_P(SummaryTest, OtherColumnsMarkNoDay) {
    // Run first, so the writes below are the only ones before the check on lttj_dirty.
    expectExact("the fixture");
    db().execute("update scxx set zt='馆藏' where tmh='A1'");
    db().execute("update lt set yhrq=? where tmh='A1'", {day5});
    db().execute("update reader set dzxm='甲甲' where dzzh='R1'");
    db().execute("update sm set sm='新名' where kzh='1'");
    // An update that sets each value to itself changes no data.
    db().execute("update ltjl set dzzh=dzzh");
    // No rows in lttj_dirty: none of these writes marked a day.
    EXPECT_EQ(db().scalar("select count(*) from lttj_dirty").toInt(), 0);
}

// Another program writes through a connection of its own: the database's triggers
// mark the days all the same.
TEST_P(SummaryTest, WritesOfAnotherConnectionAreCounted) {
    expectExact("the fixture");
    const char* writes[] = {"insert into lt (tmh,dzzh,jcrq,yhrq) values('T1','R3','2026-03-05','2026-04-05')",
                            "update sm set flh='I24' where kzh='2'", "delete from ltjl where dzzh='R4'",
                            "update reader set dzlx='教师' where dzzh='R1'"};
    // On SQLite, a plain Qt connection on the same database file writes without the program's
    // database layer.
    if (isSqlite()) {
        {
            QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
            plain.setDatabaseName(testDatabase().connectionString().database);
            ASSERT_TRUE(plain.open()) << plain.lastError().text().toStdString();
            QSqlQuery q(plain);
            for (const char* sql : writes) EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
            // The query is finished and the connection closed inside the block, so both are gone
            // before removeDatabase; Qt warns when a removed connection is still in use.
            q.finish();
            plain.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    } else {
        // Other backends take a second connection from the test database.
        auto other = testDatabase().openAnother();
        for (const char* sql : writes) other->execute(QString::fromUtf8(sql));
    }
    // The summary must match the direct count after writes it never saw being made.
    expectExact("another connection's writes");
}

// A desk's loan not yet committed while the statistics run is not counted then, and
// its day stays marked: the next run counts it.
TEST_P(SummaryTest, ADayMarkedWhileTheStatisticsRunStaysMarked) {
    // An open write transaction on SQLite locks out the main connection's run.
    if (isSqlite()) GTEST_SKIP() << "a desk's open transaction holds SQLite's write lock";
    expectExact("the fixture");
    auto desk = testDatabase().openAnother();
    {
        // The loan stays uncommitted until tx.commit below.
        db::Transaction tx(*desk);
        desk->execute("insert into lt (tmh,dzzh,jcrq,yhrq) values('T1','R2',?,?)", {day5, day5.addDays(30)});
        const db::ResultTable before = registry.call(db(), "sel_lttj", {{"@rq1", day5}, {"@rq2", day5}, {"@dzlx", "%"}});
        // T1's title has class number TP3, so the loan would count in the row for class T, column
        // 1. It reads 0 because the run cannot see the uncommitted row.
        EXPECT_EQ(before.value(folium::classIndex("T"), 1).toInt(), 0);
        tx.commit();
    }
    // After the commit, the day marked during the first run is still marked, so this run counts
    // the loan: 1.
    const db::ResultTable after = registry.call(db(), "sel_lttj", {{"@rq1", day5}, {"@rq2", day5}, {"@dzlx", "%"}});
    EXPECT_EQ(after.value(folium::classIndex("T"), 1).toInt(), 1);
    expectExact("the desk's commit");
}

// Runs the TEST_P tests over the database backends; isSqlite() tells which backend a run has.
FOLIUM_DB_TEST_BACKENDS(SummaryTest);

}  // namespace
