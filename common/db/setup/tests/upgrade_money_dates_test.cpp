// A database of the first layout (money as decimals, SQLite dates as any text) is
// converted in place: every row stays, amounts become exact cents, dates dates.
#include "common/db/setup/ddl.h"
#include "common/db/row.h"
#include "common/db/schema/table.h"
#include "common/db/testing/test_database.h"
#include "common/db/setup/upgrade/upgrade_money_dates.h"
#include "common/money/money.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::Money;
using folium::db::testing::DbTest;

namespace {

// Schema::None leaves the database empty so the test can build the older tables itself.
class UpgradeMoneyDatesTest : public DbTest {
protected:
    folium::db::testing::Schema schema() const override { return folium::db::testing::Schema::None; }

    // The tables as the first layout made them: decimal money, no SQLite guards, no references.
    void createFirstLayout(const QStringList& tables) {
        // Each table is made from today's description, minus its references and its trigger
        // statements. The money columns' "bigint" is replaced by numeric(14,2), which only works
        // while createTableSql writes them as the quoted name followed by " bigint"; otherwise
        // replace matches nothing and the column silently stays bigint.
        for (const QString& name : tables) {
            const TableDef* def = findTable(name);
            // ASSERT leaves only this helper on failure, and the test body goes on.
            ASSERT_NE(def, nullptr) << name.toStdString();
            TableDef first = *def;
            first.foreignKeys.clear();
            for (QString sql : createTableSql(db().kind(), first)) {
                if (sql.startsWith(QLatin1String("create trigger"))) continue;
                for (const Column& c : def->columns)
                    if (c.type == ColumnType::Money)
                        sql.replace(QStringLiteral("\"%1\" bigint").arg(c.name), QStringLiteral("\"%1\" numeric(14,2)").arg(c.name));
                db().execute(sql);
            }
        }
    }
};

TEST_P(UpgradeMoneyDatesTest, KeepsEveryRowWithAmountsInCentsAndDatesAsDates) {
    createFirstLayout({QStringLiteral("reader"), QStringLiteral("lt"), QStringLiteral("scxx"), QStringLiteral("fk")});
    const QString reader = QStringLiteral("insert into reader (dzzh, dzxm, qkje, yxq) values (?, ?, ?, ?)");
    // What the first layout let through: binary doubles, more places, date-times in date columns.
    folium::db::testing::writeAsOlderVersion(db(), reader, {QStringLiteral("R1"), QStringLiteral("张三"), 0.1 + 0.2 - 0.3, QStringLiteral("2027-01-31")});
    folium::db::testing::writeAsOlderVersion(db(), reader, {QStringLiteral("R2"), QStringLiteral("李四"), 12.345, QVariant()});
    folium::db::testing::writeAsOlderVersion(db(), reader, {QStringLiteral("R3"), QStringLiteral("王五"), QStringLiteral("7"), QVariant()});
    folium::db::testing::writeAsOlderVersion(db(), reader, {QStringLiteral("R4"), QStringLiteral("赵六"), QVariant(), QVariant()});
    folium::db::testing::writeAsOlderVersion(db(), QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)"),
                 {QStringLiteral("B1"), QStringLiteral("R1"), QStringLiteral("2026-03-01 15:30:00"),
                  QStringLiteral("2026-03-31")});
    folium::db::testing::writeAsOlderVersion(db(), QStringLiteral("insert into scxx (tmh, jg, rkrq) values (?, ?, ?)"),
                 {QStringLiteral("0000001"), QStringLiteral("22.5"), QStringLiteral("2024-01-01T09:00:00")});

    const QString fine = QStringLiteral("insert into fk (dzzh, fkje, qkje, fkrq) values (?, ?, ?, ?)");
    // Fines get ids 1 to 3 and id 3 is deleted, leaving rows with ids 1 and 2. Row 1 in id order
    // is id 2, with 0.1 converted to 10 cents and its date-time cut to 2026-03-02.
    for (int i = 0; i < 3; ++i)
        folium::db::testing::writeAsOlderVersion(db(), fine, {QStringLiteral("R1"), 0.1, 0.1, QStringLiteral("2026-03-0%1 10:00:00").arg(i + 1)});
    db().execute(QStringLiteral("delete from fk where id = (select max(id) from fk)"));

    convertMoneyAndDates(db());
    // The second call must change nothing that the checks below could see.
    convertMoneyAndDates(db());  // a converted database is left as it is

    const ResultTable r = db().select(QStringLiteral("select dzzh, qkje, yxq from reader order by dzzh"));
    ASSERT_EQ(r.rowCount(), 4);
    EXPECT_EQ(r.row(0).money(1), Money());
    EXPECT_EQ(r.row(0).date(2), QDate(2027, 1, 31));
    EXPECT_EQ(r.row(1).money(1), Money::fromCents(1235));
    EXPECT_EQ(r.row(2).money(1), Money::fromCents(700));
    EXPECT_TRUE(r.row(3).isNull(1));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from reader where qkje = 0")).toInt(), 1);
    EXPECT_EQ(db().select(QStringLiteral("select sum(qkje) from reader")).row(0).money(0), Money::fromCents(1935));

    // The date-time written into jcrq must now match a plain date: its time of day is dropped.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from lt where jcrq = ?"), {QDate(2026, 3, 1)}).toInt(), 1);
    EXPECT_EQ(db().select(QStringLiteral("select jcrq from lt")).row(0).text(0), QStringLiteral("2026-03-01"));
    const ResultTable copy = db().select(QStringLiteral("select jg, rkrq from scxx"));
    // "22.5" becomes 2250 cents, and the text with a T separator reads back as a date-time.
    EXPECT_EQ(copy.row(0).money(0), Money::fromCents(2250));
    EXPECT_EQ(copy.row(0).dateTime(1), QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    const ResultTable fines = db().select(QStringLiteral("select id, qkje, fkrq from fk order by id"));
    ASSERT_EQ(fines.rowCount(), 2);
    EXPECT_EQ(fines.row(1).money(1), Money::fromCents(10));
    EXPECT_EQ(fines.row(1).text(2), QStringLiteral("2026-03-02"));
    // A new fine does not take the number of the deleted one.
    db().execute(fine, {QStringLiteral("R1"), Money::fromCents(10).toDbValue(), Money::fromCents(10).toDbValue(),
                        QDate(2026, 3, 9)});
    // The next fine gets id 4, not 3, so conversion must keep the table's id counter and not
    // restart it from the largest remaining id.
    EXPECT_EQ(db().scalar(QStringLiteral("select max(id) from fk")).toInt(), 4);

    // From now on the columns hold what the present layout promises, on both databases.
    EXPECT_THROW(db().execute(QStringLiteral("update reader set qkje = ? where dzzh = 'R1'"), {QStringLiteral("1.5")}),
                 DbError);
    EXPECT_THROW(db().execute(QStringLiteral("insert into lt (tmh) values (?)"), {QString(60, QLatin1Char('9'))}),
                 DbError);
    // A date-time bound into the date column yhrq is stored as its date alone.
    db().execute(QStringLiteral("update lt set yhrq = ? where tmh = 'B1'"), {QDateTime(QDate(2026, 4, 2), QTime(9, 0))});
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from lt where yhrq = ?"), {QDate(2026, 4, 2)}).toInt(), 1);
}

// Runs the test once against each backend.
FOLIUM_DB_TEST_BACKENDS(UpgradeMoneyDatesTest);

}  // namespace
