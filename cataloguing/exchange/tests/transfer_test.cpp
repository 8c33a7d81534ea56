// Export into the exchange file and import from it, on SQLite and PostgreSQL.

#include "exchange_fixture.h"

#include "cataloguing/exchange/exchange_table.h"
#include "common/db/setup/ddl.h"
#include "common/db/schema/table.h"

#include <QFile>

#include <gtest/gtest.h>

namespace folium::exchange {
namespace {

using testing::ExchangeTest;
using testing::kDay1;
using testing::kDay2;
using testing::Record;
using testing::recordText;

// Holds both kinds of quote mark, so the title must reach the file and come back unchanged.
const QString kQuoted = QStringLiteral("他说\"不\"的'那天'");

TEST_P(ExchangeTest, RoundTripBringsEveryRecordOnceWithItsRecordTextAndPrice) {
    addCatalogue("1", {QStringLiteral("红楼梦"), "7-02-000220-X", 4550, QStringLiteral("李四")});
    addCatalogue("2", {kQuoted, "7-5063-1234-5", 1999, QStringLiteral("李四")});
    addCatalogue("3", {QVariant(), "7-111-11111-1", 100, QStringLiteral("李四")});  // no title: skipped
    addPool({QStringLiteral("围城"), "7-02-002365-7", 2000, QString()});

    const TransferReport out = exportCatalogue(db(), file(), kDay1);
    ASSERT_FALSE(out.failure) << out.failure->toStdString();
    EXPECT_EQ(out.total, 4);  // the untitled row is counted, not written
    EXPECT_EQ(out.written, 3);
    // The file keeps money as two-decimal text (4550 cents gives 45.50), zch as 0 and bmrq as the
    // export day. The pool row's Null czy is written as empty text.
    EXPECT_EQ(fileRows(file(), "id,sm,isbn,zch,jg,czy,bmrq"),
              (QStringList{"1|红楼梦|7-02-000220-X|0|45.50|李四|2026-12-01",
                           "2|" + kQuoted + "|7-5063-1234-5|0|19.99|李四|2026-12-01",
                           "3|围城|7-02-002365-7|0|20.00||2026-12-01"}));

    // The pool is emptied so that every pool row after the import comes from the file.
    db().execute("delete from tsm");
    const TransferReport in = importExchange(db(), file(), QStringLiteral("王编目"), kDay2);
    ASSERT_FALSE(in.failure) << in.failure->toStdString();
    EXPECT_EQ(in.total, 3);
    // The import turns the price back into cents (45.50 gives 4550) and sets kzh to 0 and bmrq to
    // the import day. An empty czy, as on the 围城 row, takes the operator's name.
    EXPECT_EQ(poolRows("kzh,sm,isbn,zch,jg,czy,bmrq"),
              (QStringList{"0|红楼梦|7-02-000220-X|0|4550|李四|2026-12-14",
                           "0|" + kQuoted + "|7-5063-1234-5|0|1999|李四|2026-12-14",
                           "0|围城|7-02-002365-7|0|2000|王编目|2026-12-14"}));
    // The record text must match exactly, with its quotes, separators and spaces, because marc is
    // the one column that targetValues does not trim.
    const db::ResultTable marc = db().select("select sm, marc from tsm order by id");
    for (int r = 0; r < marc.rowCount(); ++r)
        EXPECT_EQ(marc.value(r, 1).toString(), recordText(marc.value(r, 0).toString())) << r;
}

TEST_P(ExchangeTest, TitleAndIsbnTogetherAreTheKey) {
    // Two editions of one title both survive; the pool's copy of a catalogue record
    // (same title and ISBN) overwrites the file's row, its Null columns emptying it.
    addCatalogue("1", {QStringLiteral("三国演义"), "7-02-000001-1", 3000, QStringLiteral("甲")});
    addCatalogue("2", {QStringLiteral("三国演义"), "7-02-000002-X", 3500, QStringLiteral("甲")});
    // Same title and ISBN as catalogue row 2. Since tsm is exported after sm, this row's 36.00
    // replaces that file row, and its empty czy and author replace 甲 and the author.
    addPool({QStringLiteral("三国演义"), "7-02-000002-X", 3600, QString(), QString()});
    db().execute("update tsm set zzmc = null");

    const TransferReport out = exportCatalogue(db(), file(), kDay1);
    ASSERT_FALSE(out.failure);
    EXPECT_EQ(out.total, 3);
    EXPECT_EQ(fileRows(file(), "sm,isbn,zzmc,jg,czy"),
              (QStringList{"三国演义|7-02-000001-1|曹雪芹|30.00|甲", "三国演义|7-02-000002-X||36.00|"}));

    // Into a pool that holds one of them already: updated, the other added.
    db().execute("delete from tsm");
    // Already holds the first edition's key, so the import updates this row (price 1 becomes 3000,
    // czy 乙 becomes 甲) and adds no row.
    addPool({QStringLiteral("三国演义"), "7-02-000001-1", 1, QStringLiteral("乙")});
    const TransferReport in = importExchange(db(), file(), QStringLiteral("王编目"), kDay2);
    ASSERT_FALSE(in.failure);
    // The second edition's czy was empty in the file, so it takes the operator's name.
    EXPECT_EQ(poolRows("sm,isbn,jg,czy"),
              (QStringList{"三国演义|7-02-000001-1|3000|甲", "三国演义|7-02-000002-X|3600|王编目"}));
}

// Two catalogue rows share one title and ISBN and become one file row, the later one (4600, 张三)
// winning. The pool row without an ISBN is keyed by empty text, so two rows are expected.
TEST_P(ExchangeTest, ExportingTwiceChangesOnlyTheDate) {
    addCatalogue("1", {QStringLiteral("红楼梦"), "7-02-000220-X", 4550, QStringLiteral("李四")});
    addCatalogue("2", {QStringLiteral("红楼梦"), "7-02-000220-X", 4600, QStringLiteral("张三")});
    addPool({QStringLiteral("围城"), QString(), 0, QString()});
    const QString all = exchange::transferColumns().join(',') + ",id";
    ASSERT_FALSE(exportCatalogue(db(), file(), kDay1).failure);
    QStringList first = fileRows(file(), all);
    ASSERT_FALSE(exportCatalogue(db(), file(), kDay2).failure);
    QStringList second = fileRows(file(), all);
    ASSERT_EQ(first.size(), 2);
    // Only bmrq may differ between the two exports; ids and every other value must repeat.
    for (QString& row : first) row.replace("2026-12-01", "2026-12-14");
    EXPECT_EQ(second.join('\n').toStdString(), first.join('\n').toStdString());
    EXPECT_FALSE(QFile::exists(file() + "-wal"));  // the file stands alone
}

TEST_P(ExchangeTest, FilesThatAreNoExchangeFileAreNeitherWrittenNorRead) {
    // The suite's own database has a table tsm too: it is refused, untouched.
    addCatalogue("1", {QStringLiteral("红楼梦"), "7-02-000220-X", 4550, QStringLiteral("李四")});
    // Builds a database with the suite's catalogue tables, which include a tsm. It is closed
    // before the export tries the same path.
    auto suite = db::Database::open(db::ConnectionString::sqlite(file("folium.db")));
    ASSERT_TRUE(suite);
    for (const db::TableDef& t : db::catalogueTables())
        for (const QString& s : db::createTableSql(db::Kind::SQLite, t)) suite->exec(s);
    suite.reset();
    const TransferReport intoSuite = exportCatalogue(db(), file("folium.db"), kDay1);
    ASSERT_TRUE(intoSuite.failure);
    EXPECT_EQ(*intoSuite.failure, "文件[" + file("folium.db") + "]不是有效的套录数据文件！");
    // Opened read-only, so checking the row count cannot change the file.
    auto again = db::Database::openReadOnly(db::ConnectionString::sqlite(file("folium.db")));
    EXPECT_EQ(again->scalar("select count(*) from tsm").toInt(), 0);

    // An Access file of another installation is only read.
    QFile access(file("old.dat"));
    ASSERT_TRUE(access.open(QIODevice::WriteOnly));
    // Writes a header that the export recognises as an Access file, which can only be imported
    // from and is never written.
    access.write(QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(2028, '\0'));
    access.close();
    const TransferReport intoAccess = exportCatalogue(db(), file("old.dat"), kDay1);
    ASSERT_TRUE(intoAccess.failure);
    EXPECT_TRUE(intoAccess.failure->contains("只能从中导入")) << intoAccess.failure->toStdString();

    // A file that does not exist fails the import, and nothing enters the pool.
    const TransferReport missing = importExchange(db(), file("none.dat"), "王编目", kDay2);
    ASSERT_TRUE(missing.failure);
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 0);
}

// TEST_P cases run only once they are instantiated; this registers the fixture's cases for the
// database backends.
FOLIUM_DB_TEST_BACKENDS(ExchangeTest);

}  // namespace
}  // namespace folium::exchange
