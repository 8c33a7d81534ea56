// An update and the rows that go with it, written together or not at all, on both databases.
#include "common/db/dates.h"
#include "common/db/guard/guarded_write.h"
#include "common/db/requests.h"
#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

// Each test starts with copy B1 and readers R1 and R2, each holding a tsyj row for B1, so a loan
// has to remove R1's row and leave R2's.
class GuardedWriteTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Seeding stops when the base setup has already failed fatally, so that failure is the one
        // reported.
        if (HasFatalFailure()) return;
        folium::db::testing::ensureCopy(db(), QStringLiteral("B1"), QStringLiteral("1"));  // on the shelf
        folium::db::testing::ensureReader(db(), QStringLiteral("R1"));
        folium::db::testing::ensureReader(db(), QStringLiteral("R2"));
        db().execute(QStringLiteral("insert into tsyj (dzzh,tmh) values ('R1','B1')"));
        db().execute(QStringLiteral("insert into tsyj (dzzh,tmh) values ('R2','B1')"));
    }
    // Lends B1 to R1 when it is on the shelf, with his reservation.
    GuardedWrite loan(const QDate& day) {
        // The current status is part of the where clause, so the update changes B1 only while its
        // zt is 馆藏. Once it is 借出, the same write matches no row.
        GuardedWrite w(QStringLiteral("update scxx set zt=? where tmh=? and zt=?"),
                       {QStringLiteral("借出"), QStringLiteral("B1"), QStringLiteral("馆藏")});
        w.insert(QStringLiteral("lt"), {QStringLiteral("tmh"), QStringLiteral("dzzh"), QStringLiteral("jcrq"), QStringLiteral("yhrq")},
                 {QStringLiteral("B1"), QStringLiteral("R1"), day, day.addDays(30)});
        w.remove(QStringLiteral("tsyj"), QStringLiteral("dzzh=? and tmh=?"), {QStringLiteral("R1"), QStringLiteral("B1")});
        return w;
    }
    int count(const QString& sql) { return db().scalar(sql).toInt(); }
};

// run returns true when the update changed its row. The second run, after B1 is out, returns false
// and writes neither the lt row nor the deletion of the re-added tsyj row, so the counts stay at 1
// and 2.
TEST_P(GuardedWriteTest, WritesEverythingOnlyWhenTheUpdateChangedItsRow) {
    const QDate day(2026, 3, 10);
    {
        Transaction tx(db());
        EXPECT_TRUE(loan(day).run(db()));
        tx.commit();
    }
    const ResultTable lt = db().select(QStringLiteral("select tmh,dzzh,jcrq,yhrq from lt"));
    ASSERT_EQ(lt.rowCount(), 1);
    EXPECT_EQ(lt.value(0, 1).toString(), QStringLiteral("R1"));
    EXPECT_EQ(readDate(lt.value(0, 2)), day);
    EXPECT_EQ(readDate(lt.value(0, 3)), day.addDays(30));
    EXPECT_EQ(db().scalar(QStringLiteral("select zt from scxx")).toString(), QStringLiteral("借出"));
    EXPECT_EQ(db().scalar(QStringLiteral("select dzzh from tsyj")).toString(), QStringLiteral("R2"));

    // The copy is out now: the same write changes nothing at all.
    db().execute(QStringLiteral("insert into tsyj (dzzh,tmh) values ('R1','B1')"));
    {
        Transaction tx(db());
        EXPECT_FALSE(loan(day).run(db()));
        tx.commit();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from lt")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from tsyj")), 2);
}

TEST_P(GuardedWriteTest, IsOneRequestOnPostgreSQL) {
    Transaction tx(db());
    loan(QDate(2026, 3, 10)).run(db());  // prepared here, kept
    // The status is reset so that the second loan's guard matches its row again.
    db().execute(QStringLiteral("update scxx set zt='馆藏'"));
    const qint64 before = requestsSent();
    EXPECT_TRUE(loan(QDate(2026, 3, 11)).run(db()));
    // Counted as the difference in requestsSent: one request on PostgreSQL, three otherwise, one
    // each for the update, the insert and the delete.
    EXPECT_EQ(requestsSent() - before, db().kind() == Kind::PostgreSQL ? 1 : 3);
}

// Each refusal is a DbError: a constructor text that is not an update, an insert whose value count
// differs from its column count, and table names that are not plain identifiers, in both insert
// and remove.
TEST_P(GuardedWriteTest, RefusesWhatItCannotWrite) {
    EXPECT_THROW(GuardedWrite(QStringLiteral("delete from scxx"), {}), DbError);
    GuardedWrite w(QStringLiteral("update scxx set zt=? where tmh=?"), {QStringLiteral("借出"), QStringLiteral("B1")});
    EXPECT_THROW(w.insert(QStringLiteral("lt"), {QStringLiteral("tmh")}, {}), DbError);
    EXPECT_THROW(w.insert(QStringLiteral("lt; drop table lt"), {QStringLiteral("tmh")}, {QStringLiteral("B1")}), DbError);
    EXPECT_THROW(w.remove(QStringLiteral("lt x"), QStringLiteral("1=1"), {}), DbError);
}

FOLIUM_DB_TEST_BACKENDS(GuardedWriteTest);

}  // namespace
