// Translated SQL Server shapes run on both databases and give the same answers.
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

// The fixture builds its own small table t of two rows, so that the translated SQL Server
// statements meet the same data on each database.
class TranslationTest : public DbTest {
protected:
    folium::db::testing::Schema schema() const override { return folium::db::testing::Schema::None; }
    void SetUp() override {
        DbTest::SetUp();
        // If the base SetUp failed fatally, the fixture stops here so that it does not build the
        // table on a connection that never opened.
        if (HasFatalFailure()) return;
        // The column d is declared as text on SQLite and as timestamp(0) on PostgreSQL.
        db().execute(QStringLiteral("create table t (id integer primary key, flh varchar(20), zch integer, "
                                    "d %1, dw varchar(50))").arg(isSqlite() ? "text" : "timestamp(0)"));
        // Row 1 is dated 2004-03-05 23:30. Its datediff in days to 2004-03-06 00:10 is 1, although
        // only forty minutes pass, because day boundaries are counted. Row 2's date, 2005-01-01,
        // gives -1 against 2004-12-31.
        db().execute(QStringLiteral("insert into t values (?, ?, ?, ?, ?)"),
                     {1, QStringLiteral("I247.5"), 12, QDateTime(QDate(2004, 3, 5), QTime(23, 30)), QStringLiteral("计算机系一班")});
        db().execute(QStringLiteral("insert into t values (?, ?, ?, ?, ?)"),
                     {2, QStringLiteral("TP311"), 3, QDateTime(QDate(2005, 1, 1), QTime(0, 0)), QStringLiteral("中文系")});
    }
};

TEST_P(TranslationTest, ShapesGiveTheSameAnswersOnBothDatabases) {
    struct Case {
        const char* sql;
        QVariantList binds;
        QString expected;
    };
    // Each case is SQL Server syntax with its binds and the expected text. For example,
    // len('I247.5') is 6, right(dw, 2) keeps the last two characters, 'tp%' matches "TP311"
    // regardless of case, and [t] and N'…' must both be accepted.
    const Case cases[] = {
        {"select top 1 flh from t order by id desc", {}, QStringLiteral("TP311")},
        {"select count(*) from t where id in (select distinct top 1 id from t order by id)", {}, QStringLiteral("1")},
        {"select c.flh +'/'+ cast(c.zch as nvarchar(50)) from t c where id=1", {}, QStringLiteral("I247.5/12")},
        {"select '[' + ? + ']' from t where id=1", {QStringLiteral("中")}, QStringLiteral("[中]")},
        {"select datediff(day, d, ?) from t where id=1", {QDateTime(QDate(2004, 3, 6), QTime(0, 10))}, QStringLiteral("1")},
        {"select datediff(day, d, cast(? as datetime)) from t where id=2", {QDate(2004, 12, 31)}, QStringLiteral("-1")},
        {"select count(*) from t where year(d) >= year(?)", {QDate(2005, 6, 1)}, QStringLiteral("1")},
        {"select count(*) from t where d >= cast(? as datetime) and d < cast(? as datetime)",
         {QDate(2004, 3, 5), QDate(2004, 3, 6)}, QStringLiteral("1")},
        {"select right(dw, 2) + isnull(null, 'x') + cast(len(flh) as varchar(5)) from t where id=1", {}, QStringLiteral("一班x6")},
        {"select substring(dw,1,charindex(?,dw,1)-1) + ? + substring(dw,charindex(?,dw,1)+len(?),len(dw)) from t where id=1",
         {QStringLiteral("系"), QStringLiteral("学院"), QStringLiteral("系"), QStringLiteral("系")}, QStringLiteral("计算机学院一班")},
        {"select count(*) from t where flh like ?", {QStringLiteral("tp%")}, QStringLiteral("1")},
        {"select count(*) from t where d < getdate()", {}, QStringLiteral("2")},
        {"select max(id) from t where id in (select top ? id from t where flh <> ? order by id)",
         {1, QStringLiteral("x")}, QStringLiteral("1")},
        {"select datediff(day, ?, ?) from t where id=1", {QDate(2004, 3, 1), QDate(2004, 3, 11)}, QStringLiteral("10")},
        {"select count(*) from [t] where N'系' = ?", {QStringLiteral("系")}, QStringLiteral("2")},
    };
    for (const Case& c : cases) {
        try {
            // Every answer is compared as text, so a count must come back as "1" on both
            // databases.
            EXPECT_EQ(db().scalar(QString::fromUtf8(c.sql), c.binds).toString(), c.expected) << c.sql;
        } catch (const DbError& e) {
            // The error shows both the statement as written and the form actually run, so a faulty
            // translation can be seen.
            ADD_FAILURE() << c.sql << ": " << e.what() << "\n  as run: " << e.statement().toStdString();
        }
    }
}

FOLIUM_DB_TEST_BACKENDS(TranslationTest);

}  // namespace
