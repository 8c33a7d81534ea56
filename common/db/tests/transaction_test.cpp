// Transactions after an error, savepoints, named locks and lock waits, on both databases.
#include "common/db/lock_wait.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/savepoint.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>

#include <atomic>
#include <thread>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

class TransactionTest : public DbTest {
protected:
    folium::db::testing::Schema schema() const override { return folium::db::testing::Schema::None; }
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        createLockTables(db());  // the named locks' tables of every database of ours
        db().execute(QStringLiteral("create table probe (id integer primary key, n integer)"));
    }
    int count() { return db().scalar(QStringLiteral("select count(*) from probe")).toInt(); }
    void insert(int id) { db().execute(QStringLiteral("insert into probe (id, n) values (?, ?)"), {id, id}); }
};

TEST_P(TransactionTest, AFailedStatementSpoilsTheTransactionOnBoth) {
    {
        Transaction tx(db());
        insert(1);
        EXPECT_THROW(insert(1), DbError);  // duplicate key
        EXPECT_TRUE(db().transactionSpoiled());
        // What follows is refused, whatever it is, and so is the commit.
        try {
            insert(2);
            ADD_FAILURE() << "a statement ran after the failure";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), Database::transactionSpoiledMessage());
        }
        EXPECT_THROW(db().scalar(QStringLiteral("select 1")), DbError);
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_FALSE(db().transactionSpoiled());
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(count(), 0);  // nothing of it was written
    insert(3);              // and the connection works again
    EXPECT_EQ(count(), 1);
}

TEST_P(TransactionTest, OutsideATransactionAFailureSpoilsNothing) {
    insert(1);
    EXPECT_THROW(insert(1), DbError);
    EXPECT_THROW(db().execute(QStringLiteral("select no_such_column from probe")), DbError);
    EXPECT_FALSE(db().transactionSpoiled());
    insert(2);
    EXPECT_EQ(count(), 2);
}

TEST_P(TransactionTest, AStepUnderASavepointMayFailAndTheTransactionGoesOn) {
    Transaction tx(db());
    insert(1);
    const std::optional<DbError> failed = tryInSavepoint(db(), [&] {
        insert(2);
        insert(1);  // fails: the step's first insert is undone with it
    });
    ASSERT_TRUE(failed.has_value());
    EXPECT_FALSE(failed->message().isEmpty());
    EXPECT_FALSE(db().transactionSpoiled());
    EXPECT_FALSE(tryInSavepoint(db(), [&] { insert(3); }).has_value());
    insert(4);
    tx.commit();
    EXPECT_EQ(db().scalar(QStringLiteral("select sum(id) from probe")).toInt(), 1 + 3 + 4);

    // Outside a transaction the step is all or nothing as well.
    EXPECT_TRUE(tryInSavepoint(db(), [&] {
                    insert(5);
                    insert(5);
                }).has_value());
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_P(TransactionTest, ASpoiledSavepointIsRolledBackAloneByItsGuard) {
    Transaction tx(db());
    insert(1);
    {
        Transaction inner(db());
        EXPECT_THROW(insert(1), DbError);
        EXPECT_THROW(inner.commit(), DbError);  // rolls the savepoint back
    }
    EXPECT_FALSE(db().transactionSpoiled());
    insert(2);
    tx.commit();
    EXPECT_EQ(count(), 2);
}

TEST_P(TransactionTest, ANamedLockNeedsATransaction) {
    EXPECT_THROW(lockNamed(db(), QStringLiteral("probe")), DbError);
    Transaction tx(db());
    lockNamed(db(), QStringLiteral("probe"));
    lockNamed(db(), QStringLiteral("probe"));  // taking it again does not wait for oneself
    tx.commit();
}

TEST_P(TransactionTest, ALockWaitEndsAfterTheLockWaitWithTheMessage) {
    auto other = testDatabase().openAnother();
    EXPECT_EQ(other->lockWait(), ConnectionString::kDefaultLockWait * 1000);
    other->setLockWait(300);
    Transaction tx(db());
    lockNamed(db(), QStringLiteral("probe"));
    insert(1);

    QElapsedTimer clock;
    clock.start();
    try {
        Transaction tx2(*other);
        lockNamed(*other, QStringLiteral("probe"));
        other->execute(QStringLiteral("insert into probe (id) values (2)"));
        ADD_FAILURE() << "the second connection did not wait";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), lockWaitMessage(300));
    }
    EXPECT_GE(clock.elapsed(), 250);
    // The wait that ended it is the one set, not the default, as the database holds it.
    if (isSqlite())
        EXPECT_EQ(other->scalar(QStringLiteral("pragma busy_timeout")).toInt(), 300);
    else
        EXPECT_EQ(other->scalar(QStringLiteral("select current_setting('lock_timeout')")).toString(), "300ms");
    EXPECT_EQ(other->transactionDepth(), 0);
    tx.commit();

    Transaction tx3(*other);  // once the lock is free the other goes on
    lockNamed(*other, QStringLiteral("probe"));
    other->execute(QStringLiteral("insert into probe (id) values (2)"));
    tx3.commit();
    EXPECT_EQ(count(), 2);
}

// A statement that waited in vain for a lock inside a transaction is freed once the
// transaction is rolled back: no "Unable to free statement" on the terminal, and
// PostgreSQL does not keep it until the connection closes.
TEST_P(TransactionTest, AStatementThatFailedInATransactionIsFreedAtTheRollback) {
    insert(1);
    auto other = testDatabase().openAnother();
    other->setLockWait(200);
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        warnings << m;
    });
    {
        Transaction holder(db());
        db().execute(QStringLiteral("update probe set n = ? where id = 1"), {10});
        try {
            Transaction tx(*other);  // SQLite already waits here, PostgreSQL at the update
            other->exec(QStringLiteral("update probe set n = ? where id = 1"), {20});
            ADD_FAILURE() << "the update did not wait for the lock";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), lockWaitMessage(200));
        }
        EXPECT_EQ(other->transactionDepth(), 0);
        holder.commit();
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter(QStringLiteral("free statement")).isEmpty()) << warnings.join(u'\n').toStdString();
    if (!isSqlite()) {
        EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from pg_prepared_statements where statement like ?"),
                                {QStringLiteral("%update probe set n = $1%")}).toInt(),
                  0);
    }
    other->execute(QStringLiteral("update probe set n = ? where id = 1"), {30});  // the connection goes on
    EXPECT_EQ(db().scalar(QStringLiteral("select n from probe where id = 1")).toInt(), 30);
}

TEST_P(TransactionTest, TwoConnectionsAllocatingAtOnceNeverGetTheSameNumber) {
    // No key on n: only the lock keeps the numbers apart.
    db().execute(QStringLiteral("create table numbers (n integer, who integer)"));
    constexpr int kPerConnection = 40;
    std::atomic<int> failures{0};
    std::atomic<bool> go{false};
    auto allocate = [&](int who) {
        QString error;
        auto conn = Database::open(testDatabase().connectionString(), &error);
        if (!conn) {
            ++failures;
            return;
        }
        while (!go) std::this_thread::yield();
        for (int i = 0; i < kPerConnection; ++i) {
            try {
                Transaction tx(*conn);
                lockNamed(*conn, QStringLiteral("numbers"));
                const int next =
                    conn->scalar(QStringLiteral("select coalesce(max(n), 0) + 1 from numbers")).toInt();
                std::this_thread::yield();  // widen the window between the read and the write
                conn->execute(QStringLiteral("insert into numbers (n, who) values (?, ?)"), {next, who});
                tx.commit();
            } catch (const DbError&) {
                ++failures;
            }
        }
    };
    std::thread a(allocate, 1), b(allocate, 2);
    go = true;
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    const ResultTable rows = db().select(QStringLiteral("select n, who from numbers order by n"));
    ASSERT_EQ(rows.rowCount(), 2 * kPerConnection);
    QSet<int> numbers, who;
    for (const QVariantList& row : rows.rows) {
        numbers.insert(row[0].toInt());
        who.insert(row[1].toInt());
    }
    EXPECT_EQ(numbers.size(), 2 * kPerConnection);  // every number once: 1 .. 80
    EXPECT_EQ(who.size(), 2);
}

FOLIUM_DB_TEST_BACKENDS(TransactionTest);

}  // namespace

namespace {

TEST(SslMode, ReachesTheServerConnection) {
    folium::db::testing::ensureQtApplication();
    ConnectionString server;
    QString error;
    ASSERT_TRUE(folium::db::testing::testServer(&server, &error)) << error.toStdString();
    server.sslMode = QStringLiteral("disable");
    EXPECT_NE(Database::open(server, &error), nullptr) << error.toStdString();
    server.sslMode = QStringLiteral("require");  // the test server has no certificate
    EXPECT_EQ(Database::open(server, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("SSL"), Qt::CaseInsensitive)) << error.toStdString();
}

}  // namespace
