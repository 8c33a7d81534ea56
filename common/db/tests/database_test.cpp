// Statements, bound values and transactions on both databases.
#include "common/db/dates.h"
#include "common/db/testing/lock_waiters.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

// Fixture run once per backend through FOLIUM_DB_TEST_BACKENDS. It starts with no schema and
// creates the probe table for every test. Dates, timestamps and bytes are text, text and blob on
// SQLite, but date, timestamp(0) and bytea on PostgreSQL.
class DatabaseTest : public DbTest {
protected:
    folium::db::testing::Schema schema() const override { return folium::db::testing::Schema::None; }
    void SetUp() override {
        DbTest::SetUp();
        // After a fatal failure in DbTest::SetUp, returning keeps this fixture from issuing its
        // own statement.
        if (HasFatalFailure()) return;
        db().execute(QStringLiteral("create table probe (id integer primary key, txt varchar(100), d %1, dt %2, "
                                    "price numeric(14,2), flag smallint, img %3)")
                         .arg(isSqlite() ? "text" : "date", isSqlite() ? "text" : "timestamp(0)",
                              isSqlite() ? "blob" : "bytea"));
    }
};

TEST_P(DatabaseTest, AwkwardTextRoundTripsThroughInsertSelectAndLike) {
    // Each value is bound through '?' and so reaches the database as data. The statement-shaped
    // last value must therefore leave probe in place, and the final count must be 6.
    const QStringList values{QStringLiteral("O'Brien"), QStringLiteral("a;b"), QStringLiteral("50%"),
                             QStringLiteral("x -- y"), QStringLiteral("中文图书"),
                             QStringLiteral("'; drop table probe; --")};
    for (int i = 0; i < values.size(); ++i)
        db().execute(QStringLiteral("insert into probe (id, txt) values (?, ?)"), {i + 1, values[i]});
    for (int i = 0; i < values.size(); ++i) {
        EXPECT_EQ(db().scalar(QStringLiteral("select txt from probe where id=?"), {i + 1}).toString(), values[i]);
        EXPECT_EQ(db().scalar(QStringLiteral("select id from probe where txt=?"), {values[i]}).toInt(), i + 1);
        // A '%' or '_' inside a value is itself a wildcard in the pattern and could match other
        // rows. So the test only requires at least one hit, with the first hit by id being the row
        // itself.
        const ResultTable hits = db().select(QStringLiteral("select id from probe where txt like ? order by id"),
                                             {QStringLiteral("%") + values[i] + QStringLiteral("%")});
        ASSERT_GE(hits.rowCount(), 1) << values[i].toStdString();
        EXPECT_EQ(hits.value(0, 0).toInt(), i + 1);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from probe")).toInt(), values.size());
}

TEST_P(DatabaseTest, NamedBindsAndDatesAndFlags) {
    const QDate d(2004, 3, 15);
    const QDateTime dt(QDate(2024, 12, 31), QTime(23, 59, 58));
    // execNamed binds by ':name'. The flag true is stored in the smallint column and reads back as
    // 1, and the price is bound as the text "12.50".
    db().execNamed(QStringLiteral("insert into probe (id, d, dt, price, flag) values (:id, :d, :dt, :p, :f)"),
                   {{QStringLiteral("id"), 1}, {QStringLiteral("d"), d}, {QStringLiteral("dt"), dt},
                    {QStringLiteral("p"), QStringLiteral("12.50")}, {QStringLiteral("f"), true}});
    const ResultTable t = db().select(QStringLiteral("select d, dt, price, flag from probe"));
    // The column is selected as d but looked up as "D", so lookup by name must ignore case.
    EXPECT_EQ(readDate(t.value(0, QStringLiteral("D"))), d);
    EXPECT_EQ(readDateTime(t.value(0, QStringLiteral("dt"))), dt);
    EXPECT_DOUBLE_EQ(t.value(0, 2).toDouble(), 12.5);
    EXPECT_EQ(t.value(0, 3).toInt(), 1);
    // Dates compare as dates on both.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from probe where d between ? and ?"),
                          {QDate(2004, 3, 1), QDate(2004, 3, 31)}).toInt(), 1);
    // The bound value is one second earlier than the stored one. The comparison therefore needs
    // whole-second precision, which is what timestamp(0) keeps.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from probe where dt > ?"),
                          {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 57))}).toInt(), 1);
}

TEST_P(DatabaseTest, BytesRoundTrip) {
    // The explicit length of 10 keeps the bytes after the embedded NUL. All 256 byte values are
    // then appended, so no byte value is left untested.
    QByteArray photo("BM\0\xff'\\;--", 10);
    for (int i = 0; i < 256; ++i) photo += char(i);
    db().execute(QStringLiteral("insert into probe (id, img) values (?, ?)"), {1, photo});
    EXPECT_EQ(db().scalar(QStringLiteral("select img from probe where id=1")).toByteArray(), photo);
}

TEST_P(DatabaseTest, FailingStatementThrowsTheDriversMessage) {
    try {
        db().execute(QStringLiteral("insert into no_such_table values (?)"), {1});
        FAIL() << "no error";
    } catch (const DbError& e) {
        // The message must name the missing table, so the database's own text has to reach
        // DbError.
        EXPECT_TRUE(e.message().contains(QStringLiteral("no_such_table"))) << e.what();
    }
}

// execute() counts the rows a statement changed: none for a change of the schema
// (SQLite would give the count of the insert before it).
TEST_P(DatabaseTest, ASchemaChangeChangesNoRows) {
    // execute() returns the count of changed rows. Here the insert gives 1, the three schema
    // statements give 0, and the delete removes the one row.
    EXPECT_EQ(db().execute(QStringLiteral("insert into probe (id) values (?)"), {1}), 1);
    EXPECT_EQ(db().execute(QStringLiteral("create table probe2 (n integer)")), 0);
    EXPECT_EQ(db().execute(QStringLiteral("create index ix_probe2 on probe2 (n)")), 0);
    EXPECT_EQ(db().execute(QStringLiteral("drop table probe2")), 0);
    EXPECT_EQ(db().execute(QStringLiteral("delete from probe")), 1);
}

// A Transaction that goes out of scope without commit() rolls back. A nested one rolls back only
// its own work, so ids 1 and 3 remain, giving sum 4, and the depth returns to 0.
TEST_P(DatabaseTest, TransactionsRollBackUnlessCommittedAndNest) {
    {
        Transaction tx(db());
        db().execute(QStringLiteral("insert into probe (id) values (1)"));
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from probe")).toInt(), 0);
    {
        Transaction outer(db());
        db().execute(QStringLiteral("insert into probe (id) values (1)"));
        {
            Transaction inner(db());
            db().execute(QStringLiteral("insert into probe (id) values (2)"));
        }
        {
            Transaction inner(db());
            db().execute(QStringLiteral("insert into probe (id) values (3)"));
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select sum(id) from probe")).toInt(), 4);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// A statement this connection keeps prepared still runs after another program added
// a column to its table.
TEST_P(DatabaseTest, AKeptStatementSurvivesAnotherProgramsTableChange) {
    db().execute(QStringLiteral("insert into probe (id, txt) values (1, 'a')"));
    const QString all = QStringLiteral("select * from probe where id = ?");
    // probe has 7 columns. After the other connection adds one, the same statement text must
    // return 8 columns instead of failing on its kept plan.
    EXPECT_EQ(db().select(all, {1}).columnCount(), 7);
    auto other = testDatabase().openAnother();
    other->execute(QStringLiteral("alter table probe add column extra integer"));
    EXPECT_EQ(db().select(all, {1}).columnCount(), 8);
}

// Instantiates every DatabaseTest case for each backend.
FOLIUM_DB_TEST_BACKENDS(DatabaseTest);

}  // namespace

namespace {

TEST(DatabaseOpen, ReportsWhyItCannotOpen) {
    folium::db::testing::ensureQtApplication();
    QString error;
    // An unknown driver, a SQLite file in a missing folder, and a missing server database must
    // each return nullptr with an error. The last error must name the database but never the
    // password.
    EXPECT_EQ(Database::open(QStringLiteral("driver=oracle;database=x"), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("driver"))) << error.toStdString();
    error.clear();
    EXPECT_EQ(Database::open(QStringLiteral("driver=sqlite;database=/no/such/folder/f.db"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    ConnectionString server;
    // This step needs a reachable test server; ASSERT stops the test when there is none.
    ASSERT_TRUE(folium::db::testing::testServer(&server, &error)) << error.toStdString();
    server.database = QStringLiteral("no_such_database");
    server.password = QStringLiteral("s3cret");
    EXPECT_EQ(Database::open(server.toString(), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("no_such_database"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("s3cret")));
}

}  // namespace

namespace {

// Several programs share one SQLite file: a writer waits for another's transaction
// instead of failing at once.
TEST(SqliteSharing, AWriterWaitsForAnotherProgramsTransaction) {
    QString error;
    auto t = folium::db::testing::TestDatabase::create(folium::db::testing::Backend::SQLite,
                                                       folium::db::testing::Schema::None, &error);
    ASSERT_TRUE(t) << error.toStdString();
    t->db().execute(QStringLiteral("create table n (v integer)"));
    const ConnectionString cs = t->connectionString();
    // The flag hands over between threads: the main thread spins until the other thread holds an
    // open write transaction.
    std::atomic<bool> locked = false;
    std::thread other([&] {
        auto db = Database::open(cs);
        Transaction tx(*db);
        db->execute(QStringLiteral("insert into n values (1)"));
        locked = true;
        // The commit is held until this call returns, which gives the main thread's insert time to
        // meet the open transaction. That insert must then wait instead of throwing.
        EXPECT_TRUE(folium::db::testing::waitUntilALockIsWaitedFor(*db));
        tx.commit();
    });
    while (!locked) std::this_thread::yield();
    EXPECT_NO_THROW(t->db().execute(QStringLiteral("insert into n values (2)")));
    other.join();
    // Both inserts are kept: 1 + 2 = 3.
    EXPECT_EQ(t->db().scalar(QStringLiteral("select sum(v) from n")).toInt(), 3);
}

}  // namespace

namespace {

// A commit on the embedded database is on disk when it returns (synchronous=full
// under WAL): a loan confirmed at the desk survives a power loss. Every writing
// connection is opened so, the first and any later one.
TEST(SqliteDurability, EveryWritingConnectionSyncsEachCommit) {
    QString error;
    auto t = folium::db::testing::TestDatabase::create(folium::db::testing::Backend::SQLite,
                                                       folium::db::testing::Schema::None, &error);
    ASSERT_TRUE(t) << error.toStdString();
    // A second connection from the same text checks that connections opened later get the same
    // settings as the first.
    const auto another = Database::open(t->connectionString(), &error);
    ASSERT_TRUE(another) << error.toStdString();
    for (Database* db : {&t->db(), another.get()}) {
        EXPECT_EQ(db->scalar(QStringLiteral("pragma journal_mode")).toString(), QStringLiteral("wal"));
        EXPECT_EQ(db->scalar(QStringLiteral("pragma synchronous")).toInt(), 2);  // FULL
    }
}

}  // namespace
