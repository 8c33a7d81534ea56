// Rows taken out of one table and written into another, on both databases.
#include "common/db/dates.h"
#include "common/db/requests.h"
#include "common/db/guard/taken_rows.h"
#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

// Each test starts from copy B1 out on three loans (R2, R1 and R3, whose loan date is Null), copy
// B3 marked out with no loan, R4 out on B2, and one tsxj row for B1.
class TakenRowsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A failed base setup leaves no database to write into, so the inserts below are skipped.
        if (HasFatalFailure()) return;
        // The copies inserted next name '1' in kzh.
        folium::db::testing::ensureRecord(db(), QStringLiteral("1"));
        db().execute(QStringLiteral("insert into scxx (tmh,kzh,zt) values ('B1','1','借出')"));
        db().execute(QStringLiteral("insert into scxx (tmh,kzh,zt) values ('B3','1','借出')"));
        // Added out of date order; one loan date unknown.
        addLoan(QStringLiteral("R2"), QDate(2026, 3, 5));
        // R1 is dated before R2 but added after it, so the order checked later comes from the sort
        // and not from the order of insertion.
        addLoan(QStringLiteral("R1"), QDate(2026, 1, 20));
        addLoan(QStringLiteral("R3"), QDate());
        // R4 is on B2 and must survive when B1 is given back.
        addLoan(QStringLiteral("R4"), QDate(2026, 2, 1), QStringLiteral("B2"));
        // This row makes the computed n equal 1 for every B1 loan, since all of them share the
        // same tmh.
        db().execute(QStringLiteral("insert into tsxj (dzzh,tmh,cnt) values ('R1','B1',1)"));
    }
    void addLoan(const QString& card, const QDate& day, const QString& barcode = QStringLiteral("B1")) {
        // The loan's parents are ensured first; yhrq is the same fixed date for every loan.
        folium::db::testing::ensureLoanParents(db(), barcode, card);
        db().execute(QStringLiteral("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)"),
                     {barcode, card, day, QDate(2026, 4, 1)});
    }
    // B1's loans out, each with a history row returned on `day`.
    ResultTable giveBack(const QString& barcode, const QDate& day) {
        // Takes dzzh and jcrq as stored, and n from a subquery tied to the taken row by lt.tmh,
        // ordered by jcrq.
        TakenRows t(QStringLiteral("lt"), QStringLiteral("tmh=?"), {barcode},
                    {{QStringLiteral("dzzh"), {}},
                     {QStringLiteral("jcrq"), {}},
                     {QStringLiteral("n"), QStringLiteral("(select count(*) from tsxj where tsxj.tmh=lt.tmh)")}},
                    {QStringLiteral("jcrq")});
        // This update is applied even when no rows are taken, as the B3 case shows.
        t.alsoUpdate(QStringLiteral("update scxx set zt=? where tmh=?"), {QStringLiteral("馆藏"), barcode});
        // Writes one ltjl row per taken row: the barcode and day are the same for each, while dzzh
        // and jcrq come from that row.
        t.insertEach(QStringLiteral("ltjl"), {QStringLiteral("tmh"), QStringLiteral("dzzh"), QStringLiteral("jsrq"), QStringLiteral("hsrq")},
                     {QVariant(barcode), TakenRows::column(QStringLiteral("dzzh")), TakenRows::column(QStringLiteral("jcrq")),
                      QVariant(day)});
        Transaction tx(db());
        ResultTable rows = t.run(db());
        tx.commit();
        return rows;
    }
};

TEST_P(TakenRowsTest, TakesTheRowsAndWritesOneEachInTheirOrder) {
    const QDate day(2026, 3, 10);
    const ResultTable rows = giveBack(QStringLiteral("B1"), day);
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.columns, (QStringList{"dzzh", "jcrq", "n"}));
    QStringList cards;
    for (int r = 0; r < rows.rowCount(); ++r) cards << rows.value(r, 0).toString();
    EXPECT_EQ(cards, (QStringList{"R3", "R1", "R2"}));  // Null first, then by date
    // Row 1 is R1, since R3's Null date sorts first.
    EXPECT_EQ(readDate(rows.value(1, 1)), QDate(2026, 1, 20));
    EXPECT_EQ(rows.value(0, 2).toInt(), 1);

    const ResultTable h = db().select(QStringLiteral("select tmh,dzzh,jsrq,hsrq from ltjl order by id"));
    ASSERT_EQ(h.rowCount(), 3);
    QStringList history;
    for (int r = 0; r < h.rowCount(); ++r) {
        history << h.value(r, 1).toString();
        EXPECT_EQ(h.value(r, 0).toString(), QStringLiteral("B1"));
        EXPECT_EQ(readDate(h.value(r, 3)), day);
    }
    EXPECT_EQ(history, cards);
    // R3's Null loan date is copied as a Null jsrq.
    EXPECT_TRUE(h.value(0, 2).isNull());
    EXPECT_EQ(readDate(h.value(2, 2)), QDate(2026, 3, 5));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from lt")).toInt(), 1);  // B2's stays

    EXPECT_EQ(db().scalar(QStringLiteral("select zt from scxx where tmh='B1'")).toString(), QStringLiteral("馆藏"));

    // Nothing to take: nothing written but the update.
    EXPECT_EQ(giveBack(QStringLiteral("B3"), day).rowCount(), 0);
    // B3 has no loans, so the history still holds only B1's three rows.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ltjl")).toInt(), 3);
    EXPECT_EQ(db().scalar(QStringLiteral("select zt from scxx where tmh='B3'")).toString(), QStringLiteral("馆藏"));
}

TEST_P(TakenRowsTest, IsOneRequestOnPostgreSQL) {
    if (db().kind() != Kind::PostgreSQL) GTEST_SKIP() << "no round trips on SQLite";
    // The first call prepares the statement, so the count below covers only the second call.
    giveBack(QStringLiteral("B1"), QDate(2026, 3, 10));  // prepared here, kept
    const qint64 before = requestsSent();
    // B2 has only R4 on loan.
    EXPECT_EQ(giveBack(QStringLiteral("B2"), QDate(2026, 3, 10)).rowCount(), 1);
    EXPECT_EQ(requestsSent() - before, 3);  // begin, the statement, commit (with the library's mark)
}

TEST_P(TakenRowsTest, RefusesWhatItCannotWrite) {
    const QList<TakenRows::Item> dzzh = {{QStringLiteral("dzzh"), {}}};
    // A table name that is not a single plain name is refused when the object is built.
    EXPECT_THROW(TakenRows(QStringLiteral("lt x"), QStringLiteral("1=1"), {}, dzzh, {}), DbError);
    // The ordering column jcrq is not among the taken items.
    EXPECT_THROW(TakenRows(QStringLiteral("lt"), QStringLiteral("1=1"), {}, dzzh, {QStringLiteral("jcrq")}), DbError);
    TakenRows t(QStringLiteral("lt"), QStringLiteral("1=1"), {}, dzzh, {});
    // Only an update is accepted here.
    EXPECT_THROW(t.alsoUpdate(QStringLiteral("delete from scxx"), {}), DbError);
    // jcrq is not a taken column, so it cannot be copied.
    EXPECT_THROW(t.insertEach(QStringLiteral("ltjl"), {QStringLiteral("dzzh")}, {TakenRows::column(QStringLiteral("jcrq"))}),
                 DbError);
    // One value is given for two columns.
    EXPECT_THROW(t.insertEach(QStringLiteral("ltjl"), {QStringLiteral("dzzh"), QStringLiteral("tmh")}, {QVariant()}), DbError);
}

// Runs both fixtures' tests on each database backend.
FOLIUM_DB_TEST_BACKENDS(TakenRowsTest);

}  // namespace
