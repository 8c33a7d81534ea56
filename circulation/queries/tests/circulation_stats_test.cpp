// sel_lttj against a hand count on a small fixture.
#include "circulation/queries/circulation_stats.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"

#include <QDate>

using folium::db::testing::DbTest;
namespace circ = folium::circ;
namespace db = folium::db;

namespace {

class StatsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        circ::registerCirculationQueryRoutines(registry);
        // Titles: A, B (lower-case class number), L (not counted), one without a class.
        for (auto [kzh, flh] : {std::pair{"1", "A81"}, {"2", " b12"}, {"3", "L1"}, {"4", ""}})
            db().execute("insert into sm (kzh,sm,flh) values(?,?,?)", {kzh, QString("书") + kzh, flh});
        for (auto [tmh, kzh] : {std::pair{"A1", "1"}, {"A2", "1"}, {"A3", "1"}, {"B1", "2"}, {"L1", "3"}, {"X1", "4"}})
            db().execute("insert into scxx (tmh,kzh,zt) values(?,?,'借出')", {tmh, kzh});
        db().execute("insert into reader (dzzh,dzxm,dzlx) values('R1','甲','学生'),('R2','乙','教师'),('R3','丙',null)");
    }
    void lend(const char* tmh, const char* card, QDate day) {
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values(?,?,?,?)", {tmh, card, day, day.addDays(30)});
    }
    void history(const char* tmh, const char* card, QDate lent, QDate back) {
        db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values(?,?,?,?)", {tmh, card, lent, back});
    }
    // rows of the result as "lb jcs jrs hcs hrs", only the letters with counts
    QStringList run(QDate from, QDate to, const QString& pattern) {
        const db::ResultTable t = registry.call(db(), "sel_lttj", {{"@rq1", from}, {"@rq2", to}, {"@dzlx", pattern}});
        EXPECT_EQ(t.columns, (QStringList{"lb", "jcs", "jrs", "hcs", "hrs"}));
        EXPECT_EQ(t.rowCount(), 22);
        QString letters;
        QStringList counted;
        for (int r = 0; r < t.rowCount(); ++r) {
            letters += t.value(r, 0).toString();
            const QVariantList& row = t.rows[r];
            if (row[1].toInt() + row[2].toInt() + row[3].toInt() + row[4].toInt() > 0)
                counted << QString("%1 %2 %3 %4 %5").arg(row[0].toString()).arg(row[1].toInt()).arg(row[2].toInt())
                               .arg(row[3].toInt()).arg(row[4].toInt());
        }
        EXPECT_EQ(letters, QString(folium::kClassLetters));
        return counted;
    }
    db::ProcedureRegistry registry;
};

const QDate d1(2026, 3, 1), d2(2026, 3, 2), d3(2026, 3, 3), d9(2026, 3, 9);

TEST_P(StatsTest, CountsLoansAndReturnsPerClassAsByHand) {
    lend("A1", "R1", d1);  // lent on the 1st, still out
    lend("A2", "R1", d1);  // the same reader the same day: one person-time
    lend("B1", "R2", d2);
    lend("L1", "R1", d2);  // class L is not counted
    lend("X1", "R1", d2);  // no class number
    history("A3", "R2", d1, d3);  // lent on the 1st, back on the 3rd
    history("A3", "R1", d3, d9);  // lent again on the 3rd, back after the period
    history("B1", "R3", d1, d2);  // a reader without a type
    EXPECT_EQ(run(d1, d3, "%"), (QStringList{"A 4 3 1 1", "B 2 2 1 1"}));
    // The end date counts as a whole day; one-day periods.
    EXPECT_EQ(run(d3, d3, "%"), (QStringList{"A 1 1 1 1"}));
    EXPECT_EQ(run(d9, d9, "%"), (QStringList{"A 0 0 1 1"}));
    // Reader type by LIKE: "%教%" matches 教师 only; the reader without a type counts under "%" only.
    EXPECT_EQ(run(d1, d9, circ::readerTypePattern("教")), (QStringList{"A 1 1 1 1", "B 1 1 0 0"}));
    EXPECT_EQ(run(d1, d9, circ::readerTypePattern("")), (QStringList{"A 4 3 2 2", "B 2 2 1 1"}));
}

TEST_P(StatsTest, ARenewalIsNotANewLoan) {
    lend("A1", "R1", d3);  // the row a renewal wrote on the 3rd
    db().execute("insert into tsxj (dzzh,tmh,cnt) values('R1','A1',1)");
    lend("A2", "R1", d3);  // a plain loan the same day
    EXPECT_EQ(run(d1, d9, "%"), (QStringList{"A 1 1 0 0"}));
}

// Rows that a statement reading the history once per row, or grouping it by reader
// first, could count differently: loans and returns of one reader on one day, an
// open loan and a history row of the same reader-day, rows without a reader, and
// copies whose class cannot be found.
TEST_P(StatsTest, ReaderDaysAcrossOpenLoansHistoryAndMissingRows) {
    db().execute("insert into sm (kzh,sm) values('5','无分类号')");  // class number null
    db().execute("insert into scxx (tmh,kzh,zt) values('Z0','5','馆藏')");
    // N1: its title gone, as an older version could leave it.
    folium::db::testing::writeNamingNothing(db(), "insert into scxx (tmh,kzh,zt) values('N1','9','馆藏')");
    const QDate d0(2026, 2, 27);
    lend("A1", "R1", d2);
    history("A2", "R1", d2, d3);  // the same reader-day as the open loan
    history("B1", "R1", d2, d2);  // lent and back on one day
    for (auto [tmh, back] : {std::pair{"A3", d3}, {"A1", d2}})  // no reader: one reader-day of their own
        db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values(?,null,?,?)", {tmh, d1, back});
    history("N1", "R2", d1, d2);    // copy without a title
    history("Z0", "R2", d1, d2);    // title without a class number
    history("GONE", "R2", d1, d2);  // barcode no longer on file
    history("B1", "R9", d3, d9);    // reader no longer on file
    history("A3", "R2", d0, d1);    // lent before the period, back in it
    const struct {
        QDate from, to;
        QString pattern;
        QStringList rows;
    } cases[] = {
        {d1, d3, "%", {"A 4 2 4 4", "B 2 2 1 1"}},
        {d1, d3, circ::readerTypePattern("学"), {"A 2 1 1 1", "B 1 1 1 1"}},
        {d2, d2, "%", {"A 2 1 1 1", "B 1 1 1 1"}},
        {d3, d3, "%", {"A 0 0 2 2", "B 1 1 0 0"}},  // the period's last day
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.from, c.to, c.pattern), c.rows) << c.from.toString().toStdString() << " "
                                                         << c.to.toString().toStdString() << " "
                                                         << c.pattern.toStdString();
}

TEST_P(StatsTest, AnEmptyPeriodGivesZeroRows) {
    lend("A1", "R1", d2);
    EXPECT_TRUE(run(d3, d1, "%").isEmpty());
}

FOLIUM_DB_TEST_BACKENDS(StatsTest);

}  // namespace
