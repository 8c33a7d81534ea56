// Purging loan history and fines by date range.

#include "admin/upkeep/history_purge.h"

#include "common/db/row.h"
#include "common/db/testing/test_database.h"
#include "common/money/money.h"

#include <gtest/gtest.h>

namespace folium::upkeep {
namespace {

// Money amounts are stored through Money's database value. arrears reads a reader's owed amount as
// text together with the card's status.
class PurgeTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Tables; }
    void history(const QString& tmh, const QDate& day) {
        db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values (?,?,?,?)", {tmh, "r1", day, day.addDays(10)});
    }
    void fine(const QString& card, const QDate& day, qint64 dueCents, qint64 owedCents) {
        db().execute("insert into fk (tmh,dzzh,fklb,fkje,fkrq,qkje) values (?,?,?,?,?,?)",
                     {"b", card, "图书超期", Money::fromCents(dueCents).toDbValue(), day,
                      Money::fromCents(owedCents).toDbValue()});
    }
    void reader(const QString& card, qint64 owedCents, const QString& zt) {
        db().execute("insert into reader (dzzh,qkje,zt) values (?,?,?)", {card, Money::fromCents(owedCents).toDbValue(), zt});
    }
    std::pair<QString, QString> arrears(const QString& card) {
        const db::ResultTable t = db().select("select qkje,zt from reader where dzzh=?", {card});
        return {t.row(0).money(0).toString(), t.row(0).text(1)};
    }
};

TEST_P(PurgeTest, RangesIncludeBothDays) {
    const QDate d(2026, 3, 5);
    // One loan a day, from d-1 (a) to d+2 (d), inserted in id order a, b, c, d.
    history("a", d.addDays(-1));
    history("b", d);
    history("c", d.addDays(1));
    history("d", d.addDays(2));
    struct Case {
        QDate from, to;
        int rows;
    };
    // A single day gives 1 row, two days give 2, a reversed range gives 0, and a wide range gives
    // all 4.
    for (const Case& c : {Case{d, d, 1}, Case{d, d.addDays(1), 2}, Case{d.addDays(1), d, 0}, Case{d.addDays(-9), d.addDays(9), 4}})
        EXPECT_EQ(searchRecords(db(), PurgeTable::Loans, c.from, c.to).rowCount(), c.rows) << c.from.toString().toStdString() << " " << c.to.toString().toStdString();
    const db::ResultTable rows = searchRecords(db(), PurgeTable::Loans, d, d.addDays(1));
    EXPECT_EQ(rows.columns, QStringList({"id", "tmh", "dzzh", "jsrq", "hsrq"}));
    EXPECT_EQ(rows.row(0).text(1), "b");
    EXPECT_EQ(purgeRange(db(), PurgeTable::Loans, d.addDays(1), d), 0);
    // The reversed range removes nothing. d to d+1 removes b and c, leaving a and d.
    EXPECT_EQ(purgeRange(db(), PurgeTable::Loans, d, d.addDays(1)), 2);
    EXPECT_EQ(db().scalar("select count(*) from ltjl").toInt(), 2);
    // The lowest id is a. Deleting it works once, and the second call finds it gone and returns
    // false.
    const QVariantList first = searchRecords(db(), PurgeTable::Loans, d.addDays(-9), d.addDays(9)).rows.at(0);
    EXPECT_TRUE(deleteRecord(db(), PurgeTable::Loans, first));
    EXPECT_FALSE(deleteRecord(db(), PurgeTable::Loans, first));
    EXPECT_EQ(db().scalar("select count(*) from ltjl").toInt(), 1);
}

// Only the fine rows go: what readers owe and their cards' status stay.
TEST_P(PurgeTest, DeletingFinesKeepsArrearsAndCards) {
    const QDate d(2026, 3, 5);
    // Each reader's stored arrears (70 and 20 cents) is set apart from the fine rows, so any
    // change to it would show.
    reader("r1", 70, "停用");
    reader("r2", 20, "注销");
    fine("r1", d, 20, 20);
    fine("r1", d.addDays(1), 50, 50);
    fine("r2", d, 20, 20);
    fine("r2", d.addDays(5), 10, 10);  // outside the range
    // Three fines fall in d to d+1 (the d+5 fine does not). In id order, row 0 is r1's 20-cent
    // fine of day d.
    const db::ResultTable rows = searchRecords(db(), PurgeTable::Fines, d, d.addDays(1));
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.columns, QStringList({"id", "tmh", "dzzh", "fklb", "fkje", "fkrq", "qkje", "jkrq"}));
    EXPECT_TRUE(deleteRecord(db(), PurgeTable::Fines, rows.rows.at(0)));
    // The fine row is gone, yet r1 still owes 0.70 and keeps status 停用.
    EXPECT_EQ(arrears("r1"), std::make_pair(QString("0.70"), QString("停用")));
    // The two fines still in range go, leaving only r2's fine of d+5. Both readers' arrears and
    // statuses are unchanged.
    EXPECT_EQ(purgeRange(db(), PurgeTable::Fines, d, d.addDays(1)), 2);
    EXPECT_EQ(db().scalar("select count(*) from fk").toInt(), 1);
    EXPECT_EQ(arrears("r1"), std::make_pair(QString("0.70"), QString("停用")));
    EXPECT_EQ(arrears("r2"), std::make_pair(QString("0.20"), QString("注销")));
}

FOLIUM_DB_TEST_BACKENDS(PurgeTest);

}  // namespace
}  // namespace folium::upkeep
