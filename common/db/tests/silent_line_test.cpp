// A connection whose line goes silent (a cable pulled, a switch dead: nothing
// answers and nothing is reset), from the PostgreSQL test server's second host: a
// desk's statement fails within a minute, saying in Chinese which server it cannot
// reach; a statement the server works on longer than that is not cut; the server
// ends a desk's session on a dead line and releases its locks.
#include "common/db/connection/connection_failure.h"
#include "common/db/logins/login_names.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/second_host.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <functional>

using namespace folium::db;
namespace db = folium::db;
using folium::db::testing::DbTest;

namespace {

class SilentLineTest : public DbTest {
protected:
    void TearDown() override {
        if (!m_login.isEmpty()) {
            administrator().execute("select pg_terminate_backend(pid) from pg_stat_activity where usename = ?", {m_login});
            administrator().execute(QStringLiteral("drop owned by \"%1\"").arg(m_login));
            administrator().execute(QStringLiteral("drop role \"%1\"").arg(m_login));
        }
        DbTest::TearDown();
    }
    // The second host, or why a test cannot run.
    QString prepare() {
        if (isSqlite()) return QStringLiteral("a server's line");
        m_host = db::testing::secondHost();
        if (!m_host.missing.isEmpty())
            return QStringLiteral("no second host whose line could go silent (network namespaces could not be made: %1)")
                .arg(m_host.missing);
        return {};
    }
    // A connection from the second host, with a login of its own (one with a password).
    std::unique_ptr<Database> openThere(bool terminal) {
        ConnectionString cs = testDatabase().connectionString();
        const SearchLogin login = createSearchLogin(administrator(), searchLoginName(cs.database, QStringLiteral("silent")));
        m_login = cs.user = login.name;
        cs.password = login.password;
        cs.host = m_host.serverAddress;
        const db::testing::FromSecondHost there(m_host);
        EXPECT_EQ(there.error(), QString());
        QString error;
        std::unique_ptr<Database> conn =
            terminal ? Database::openReadOnly(cs, &error, kTerminalLine) : Database::open(cs, &error);
        EXPECT_TRUE(conn) << error.toStdString();
        return conn;
    }

    // What a desk is told of a statement while its server cannot be reached.
    static QString unreachable(Database& desk) {
        return QStringLiteral("暂时连不上数据库服务器[%1]：").arg(serverName(desk.connectionString()));
    }

    db::testing::SecondHost m_host;
    QString m_login;
};

TEST_P(SilentLineTest, ADesksStatementOnASilentLineFailsWithinAMinuteInChinese) {
    if (const QString why = prepare(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const std::unique_ptr<Database> desk = openThere(false);
    ASSERT_TRUE(desk);
    ASSERT_EQ(desk->scalar("select count(*) from sm").toInt(), 0);

    db::testing::SilentCut cut(m_host);
    ASSERT_EQ(cut.error(), QString());
    QElapsedTimer clock;
    clock.start();
    QString message;
    try {
        desk->scalar("select count(*) from sm");
    } catch (const DbError& e) {
        message = e.message();
    }
    EXPECT_LT(clock.elapsed(), 60000);
    EXPECT_TRUE(message.startsWith(unreachable(*desk))) << message.toStdString();
}

// A line cut for a minute under an open desk: statements meanwhile are refused in
// Chinese, and once the line is back the same connection reads and writes again
// (opened anew: the server ended the old session), nothing written twice.
TEST_P(SilentLineTest, ADeskComesBackWhenTheLineDoes) {
    if (const QString why = prepare(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const std::unique_ptr<Database> desk = openThere(false);
    ASSERT_TRUE(desk);
    db().execute(QStringLiteral("grant all on all tables in schema public to \"%1\"").arg(m_login));
    db().execute(QStringLiteral("grant all on all sequences in schema public to \"%1\"").arg(m_login));
    // The desk's statements run from the second host: it opens its connection anew there.
    const auto atDesk = [&](const std::function<void()>& step) {
        const db::testing::FromSecondHost there(m_host);
        ASSERT_EQ(there.error(), QString());
        step();
    };
    atDesk([&] { desk->execute("insert into sm (kzh, sm, marc) values ('0001', 'before', 'm')"); });

    db::testing::SilentCut cut(m_host);
    ASSERT_EQ(cut.error(), QString());
    QElapsedTimer clock;
    clock.start();
    int refusals = 0;
    while (clock.elapsed() < 60000) {
        atDesk([&] {
            try {
                desk->scalar("select count(*) from sm");
                ADD_FAILURE() << "read over a cut line";
            } catch (const DbError& e) {
                ++refusals;
                EXPECT_EQ(e.connectionLoss(), ConnectionLoss::Unreachable);
                EXPECT_TRUE(e.message().startsWith(unreachable(*desk))) << e.message().toStdString();
            }
        });
    }
    EXPECT_GE(refusals, 2);
    ASSERT_EQ(cut.mend(), QString());

    // Opened anew at once: the first statement after the line's return works.
    atDesk([&] {
        EXPECT_EQ(desk->scalar("select count(*) from sm").toInt(), 1);
        desk->execute("insert into sm (kzh, sm, marc) values ('0002', 'after', 'm')");
        EXPECT_EQ(desk->scalar("select current_setting('tcp_keepalives_idle')").toString(),
                  QString::number(kDeskLine.idleSeconds));
    });
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 2);
}

// The line's questions are answered by the server's system while the server works:
// a statement longer than a terminal's line takes to give up comes through.
TEST_P(SilentLineTest, AStatementTheServerWorksOnIsNotCut) {
    if (const QString why = prepare(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const std::unique_ptr<Database> terminal = openThere(true);
    ASSERT_TRUE(terminal);
    const int seconds = kTerminalLine.seconds() + 3;
    EXPECT_EQ(terminal->scalar("select count(*) from (select pg_sleep(cast(? as integer))) s", {seconds}).toInt(), 1);
}

// A desk whose line is cut (or whose machine loses power) in the middle of a
// transaction: the server finds its session dead within its line's time and ends
// it, and the row lock it held is released, rather than after the system's two hours.
TEST_P(SilentLineTest, TheServerEndsADeskOnADeadLineAndReleasesItsLocks) {
    if (const QString why = prepare(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
    db().execute("insert into sm (kzh, sm, marc) values ('0001', 'title', 'm')");
    const std::unique_ptr<Database> desk = openThere(false);
    ASSERT_TRUE(desk);
    db().execute(QStringLiteral("grant update on sm to \"%1\"").arg(m_login));
    // The server's own end asks as the desk's does.
    EXPECT_EQ(desk->scalar("select current_setting('tcp_keepalives_idle')").toString(),
              QString::number(kDeskLine.idleSeconds));
    desk->begin();
    desk->execute("select kzh from sm where kzh = '0001' for update");
    const auto held = [&] {
        return db().scalar("select count(*) from pg_locks l join pg_stat_activity a on a.pid = l.pid "
                           "where a.usename = ? and l.relation = to_regclass('public.sm')",
                           {m_login})
                   .toInt();
    };
    ASSERT_GT(held(), 0);
    db::testing::SilentCut cut(m_host);
    ASSERT_EQ(cut.error(), QString());
    QElapsedTimer clock;
    clock.start();
    // Polled: the server's questions go unanswered, then it ends the session.
    while (held() > 0 && clock.elapsed() < 180000) QThread::msleep(500);
    EXPECT_EQ(held(), 0) << "still held after " << clock.elapsed() / 1000 << " s";
    EXPECT_LT(clock.elapsed(), (kDeskLine.seconds() + 30) * 1000);
    // Another desk updates the row at once.
    db().execute("set lock_timeout = '2s'");
    db().execute("update sm set sm = 'changed' where kzh = '0001'");
    EXPECT_EQ(db().scalar("select count(*) from pg_stat_activity where usename = ?", {m_login}).toInt(), 0);
}

FOLIUM_DB_TEST_BACKENDS(SilentLineTest);

}  // namespace
