// A staff connection the server ended — an administrator's termination, a restart
// (fast or immediate, as a nightly maintenance or a crash leaves it) — comes back
// by itself at its next statement, with all that opening sets; while the server is
// away a statement is refused in Chinese; work under way when the connection was
// lost is never run again by itself and is told as it stands (cut, or stored or
// not).
#include "common/db/connection/connection_failure.h"
#include "common/db/connection/program_tag.h"
#include "common/db/info_rows.h"
#include "common/db/own_connection.h"
#include "common/db/search/key_order_search.h"
#include "common/db/search/paged_rows.h"
#include "common/db/server_clock.h"
#include "common/db/server_socket.h"
#include "common/db/testing/own_server.h"
#include "common/db/testing/test_database.h"
#include "common/testing/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace folium::db;
namespace db = folium::db;
using folium::db::testing::DbTest;
using folium::db::testing::OwnServer;

namespace {

// What a failed statement said, and what it left of the work.
struct Failure {
    bool failed = false;
    QString message;
    ConnectionLoss loss = ConnectionLoss::None;
};

Failure failureOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const DbError& e) {
        return {true, e.message(), e.connectionLoss()};
    }
    return {};
}

void waitUntilGone(Database& watcher, const QVariant& pid) {
    while (watcher.scalar("select count(*) from pg_stat_activity where pid = ?", {pid}).toInt() > 0)
        QThread::msleep(20);
}

// A line to a server on 127.0.0.1 on which the server's end of a connection
// reaches the program late, as on a busy machine or network: what the server sends
// is passed on at once, but its closing of a connection only once the program sends
// something on it (at once where the program awaits an answer). Every connection
// made to port() is passed on.
class LateEndLine {
public:
    explicit LateEndLine(int serverPort) : m_serverPort(serverPort) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at = address(0);
        socklen_t size = sizeof at;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&at), &size) != 0 || ::pipe(m_wake) != 0)
            return;
        m_port = ntohs(at.sin_port);
        m_thread = std::thread([this] { pass(); });
    }
    ~LateEndLine() {
        if (m_thread.joinable()) {
            m_stop = true;
            [[maybe_unused]] const ssize_t n = ::write(m_wake[1], "x", 1);
            m_thread.join();
        }
        for (const Pair& p : m_pairs) {
            if (p.program >= 0) ::close(p.program);
            if (p.server >= 0) ::close(p.server);
        }
        for (int fd : {m_listener, m_wake[0], m_wake[1]})
            if (fd >= 0) ::close(fd);
    }
    LateEndLine(const LateEndLine&) = delete;
    LateEndLine& operator=(const LateEndLine&) = delete;

    int port() const { return m_port; }

private:
    struct Pair {
        int program = -1;
        int server = -1;  // -1 once the server closed its end
        bool awaiting = false;  // the program sent since the server last did
    };

    static sockaddr_in address(int port) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return at;
    }

    void pass() {
        char buffer[65536];
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            for (const Pair& p : m_pairs) {
                fds.push_back({p.program, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});  // a negative fd is left out by poll
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) continue;
            const size_t polled = m_pairs.size();
            if (fds[0].revents) accept();
            for (size_t i = 0; i < polled; ++i) {
                Pair& p = m_pairs[i];
                if (p.program < 0) continue;
                if (fds[3 + 2 * i].revents) {
                    const ssize_t n = ::read(p.server, buffer, sizeof buffer);
                    if (n > 0) {
                        ::send(p.program, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
                        p.awaiting = false;
                    } else {
                        ::close(p.server);  // the program hears of it when it next sends
                        p.server = -1;
                        if (p.awaiting) {
                            ::close(p.program);
                            p.program = -1;
                            continue;
                        }
                    }
                }
                if (fds[2 + 2 * i].revents) {
                    const ssize_t n = ::read(p.program, buffer, sizeof buffer);
                    if (n > 0 && p.server >= 0) {
                        ::send(p.server, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
                        p.awaiting = true;
                    } else {
                        ::close(p.program);
                        p.program = -1;
                        if (p.server >= 0) ::close(p.server);
                        p.server = -1;
                    }
                }
            }
        }
    }

    void accept() {
        const int program = ::accept(m_listener, nullptr, nullptr);
        if (program < 0) return;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in at = address(m_serverPort);
        if (::connect(server, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) {
            ::close(server);
            ::close(program);  // the server is away: refused at once
            return;
        }
        m_pairs.push_back({program, server});
    }

    int m_serverPort;
    int m_port = 0;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stop{false};
    std::vector<Pair> m_pairs;
    std::thread m_thread;
};

class LostSessionTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (isSqlite()) return;
        db().execute("create table lost_probe (n text)");
        // A commit that lasts until its session is ended: a deferred check that
        // sleeps, so that the session is ended while the commit's answer is awaited.
        db().execute("create function lost_probe_slow() returns trigger language plpgsql as "
                     "$$ begin perform pg_sleep(600); return null; end $$");
        db().execute("create constraint trigger lost_probe_slow after insert on lost_probe "
                     "deferrable initially deferred for each row when (new.n = \'99\') execute function lost_probe_slow()");
    }

    // Ends `desk`'s session from another connection once the server runs
    // `running` for it (or at once, with an empty `running`). What it waits for
    // runs until it is ended, however long a busy machine takes to see it.
    std::thread endWhileRunning(Database& desk, const QString& running) {
        const QVariant pid = desk.scalar("select pg_backend_pid()");
        return std::thread([this, pid, running] {
            std::unique_ptr<Database> admin = testDatabase().openAnother();
            while (!running.isEmpty() &&
                   admin->scalar("select count(*) from pg_stat_activity where pid = ? and state = 'active' "
                                 "and query ilike ?",
                                 {pid, running + QLatin1Char('%')})
                           .toInt() == 0)
                QThread::msleep(10);
            admin->execute("select pg_terminate_backend(?)", {pid});
            waitUntilGone(*admin, pid);
        });
    }
    

    // Ends `desk`'s idle session and waits until the server's word of it has reached
    // this end of the connection (gone from the server's list, the session has sent
    // it; the machine may take a moment more to hand it over).
    void endIdle(Database& desk) {
        endWhileRunning(desk, QString()).join();
        pollfd socket{serverSocket(desk), POLLIN, 0};
        if (socket.fd >= 0) ::poll(&socket, 1, -1);
    }

    int probes() { return db().scalar("select count(*) from lost_probe").toInt(); }
};

// Each way a session can be ended under work: what the operator is told, what is
// stored, and that the same connection goes on with the next statement.
TEST_P(LostSessionTest, WorkUnderWayIsToldAsItStandsAndTheConnectionComesBack) {
    if (isSqlite()) GTEST_SKIP() << "no server to end a session";
    struct Case {
        const char* name;
        QString running;  // what the server runs when the session is ended
        std::function<void(Database&)> work;
        ConnectionLoss loss;
        int stored;  // rows of lost_probe afterwards
    };
    const Case cases[] = {
        // (A read is sent inside the check of the library's mark, library_identity.h.)
        {"a read", QStringLiteral("%select pg_sleep"),
         [](Database& d) { d.scalar("select pg_sleep(600)"); }, ConnectionLoss::Unreachable, 0},
        // (A write on its own too.)
        {"a write on its own", QStringLiteral("%insert into lost_probe"),
         [](Database& d) { d.execute("insert into lost_probe (n) select '1' from pg_sleep(600)"); },
         ConnectionLoss::OutcomeUnknown, 0},
        // What a statement did is known from how it was called, whatever its text.
        {"a read beginning with a note", QStringLiteral("%pg_sleep"),
         [](Database& d) { d.select("-- how long the desk waits\nselect pg_sleep(600)"); }, ConnectionLoss::Unreachable, 0},
        {"a write of a with, its parts on lines of their own", QStringLiteral("%pg_sleep"),
         [](Database& d) {
             d.writeReturning("\nwith gone as (delete\nfrom lost_probe returning n)\nselect count(*) from gone, pg_sleep(600)");
         },
         // (Sent outside a transaction, a write returning rows runs in one of its
         // own, whose commit checks the library's mark: cut midway, nothing stored.)
         ConnectionLoss::TransactionCut, 0},
        {"a transaction midway", QString(),
         [](Database& d) {
             Transaction tx(d);
             d.execute("insert into lost_probe (n) values ('2')");
             // Ended meanwhile: the server's word of it reaches the desk.
             while (!d.endedByServer()) QThread::msleep(20);
             d.execute("insert into lost_probe (n) values ('3')");
             tx.commit();
         },
         ConnectionLoss::TransactionCut, 0},
        {"a commit after the end", QString(),
         [](Database& d) {
             Transaction tx(d);
             d.execute("insert into lost_probe (n) values ('4')");
             while (!d.endedByServer()) QThread::msleep(20);
             tx.commit();
         },
         ConnectionLoss::TransactionCut, 0},
        // (The commit is sent after the check of the library's mark, in one request.)
        {"a commit awaiting its answer", QStringLiteral("%commit"),
         [](Database& d) {
             Transaction tx(d);
             d.execute("insert into lost_probe (n) values ('99')");
             tx.commit();
         },
         ConnectionLoss::OutcomeUnknown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute("delete from lost_probe");
        std::unique_ptr<Database> desk = Database::open(testDatabase().connectionString());
        ASSERT_TRUE(desk);
        desk->setLockWait(4321);
        std::thread ender = endWhileRunning(*desk, c.running);
        const Failure f = failureOf([&] { c.work(*desk); });
        ender.join();
        ASSERT_TRUE(f.failed);
        EXPECT_EQ(f.loss, c.loss) << f.message.toStdString();
        const QString server = serverName(desk->connectionString());
        // A read the administrator's termination cut is told so, by the server's code:
        // the server runs, this connection was ended.
        const QString head = c.loss == ConnectionLoss::Unreachable
                                 ? QStringLiteral("数据库服务器[%1]结束了本程序的这个连接（数据库管理员结束了它，或者服务器正在停止）："
                                                  "这次的操作没有完成，没有保存任何修改。").arg(server)
                             : c.loss == ConnectionLoss::TransactionCut
                                 ? QStringLiteral("与数据库服务器[%1]的连接在操作中途断开了：这次操作的修改一项也没有保存").arg(server)
                                 : QStringLiteral("与数据库服务器[%1]的连接在等待保存结果时断开了：这次的修改可能已经保存，也可能没有保存。").arg(server);
        EXPECT_TRUE(f.message.startsWith(head)) << f.message.toStdString();
        EXPECT_FALSE(f.message.contains(QLatin1String("database error")));
        EXPECT_FALSE(f.message.endsWith(QLatin1String("()"))) << f.message.toStdString();
        EXPECT_EQ(probes(), c.stored);

        // The next statement goes on, on a new session with the connection's settings.
        EXPECT_EQ(desk->scalar("select 1").toInt(), 1);
        EXPECT_EQ(desk->scalar("select current_setting('lock_timeout')").toString(), QStringLiteral("4321ms"));
        EXPECT_EQ(desk->scalar("select current_setting('application_name')").toString(), programTag());
        EXPECT_EQ(desk->scalar("select current_setting('tcp_keepalives_idle')").toString(),
                  QString::number(kDeskLine.idleSeconds));
        EXPECT_EQ(desk->scalar("select current_setting('DateStyle')").toString().left(3), QStringLiteral("ISO"));
        desk->execute("insert into lost_probe (n) values ('7')");
        EXPECT_EQ(db().scalar("select count(*) from lost_probe where n = '7'").toInt(), 1);
        EXPECT_EQ(desk->transactionDepth(), 0);
    }
}

// Ended between two actions (an administrator's termination while the desk is
// idle): the next action runs as if nothing had happened, once.
TEST_P(LostSessionTest, ASessionEndedWhileIdleIsOpenedAnewAndTheWriteRunsOnce) {
    if (isSqlite()) GTEST_SKIP() << "no server to end a session";
    std::unique_ptr<Database> desk = Database::open(testDatabase().connectionString());
    ASSERT_TRUE(desk);
    // The desk knows before it sends anything, whether or not the connection's end
    // is there yet.
    endIdle(*desk);
    desk->execute("insert into lost_probe (n) values ('5')");
    EXPECT_EQ(probes(), 1);
    Transaction tx(*desk);
    desk->execute("insert into lost_probe (n) values ('6')");
    tx.commit();
    EXPECT_EQ(probes(), 2);
}

// The server's end of an idle session as it reaches the program: its word and the
// connection's end together, or the end only when the program next sends (a busy
// machine). Once the server no longer lists the session it has said so.
struct EndArrives {
    const char* name;
    bool late;
};
const EndArrives kEndArrives[] = {{"with the word", false}, {"late", true}};

// A statement prepared once and run per row (an import) after the server ended
// the idle session: each row is prepared again on the session opened anew and
// stored once; none is told it may have been stored.
TEST_P(LostSessionTest, RowsOfAStatementPreparedBeforeTheEndAreStoredOnTheNewSession) {
    if (isSqlite()) GTEST_SKIP() << "no server to end a session";
    for (const EndArrives& end : kEndArrives) {
        SCOPED_TRACE(end.name);
        db().execute("delete from lost_probe");
        LateEndLine line(testDatabase().connectionString().port);
        ConnectionString cs = testDatabase().connectionString();
        if (end.late) cs.port = line.port();
        std::unique_ptr<Database> desk = Database::open(cs);
        ASSERT_TRUE(desk);
        QSqlQuery insert = desk->prepare("insert into lost_probe (n) values (?)");
        QStringList told;
        const auto runRow = [&](const QString& n) {
            Database::bind(insert, {n});
            const Failure f = failureOf([&] { desk->run(insert); });
            EXPECT_FALSE(f.failed) << n.toStdString() << ' ' << f.message.toStdString();
            if (!f.failed) told << n;
        };
        runRow(QStringLiteral("r0"));
        for (int round = 1; round <= 3; ++round) {
            endIdle(*desk);
            for (int row = 0; row < 3; ++row) runRow(QStringLiteral("r%1.%2").arg(round).arg(row));
        }
        // Prepared again on the session a plain statement opened: inside a transaction too.
        endIdle(*desk);
        EXPECT_EQ(desk->scalar("select count(*) from lost_probe").toInt(), told.size());
        {
            Transaction tx(*desk);
            runRow(QStringLiteral("r4"));
            tx.commit();
        }
        QStringList stored;
        for (const QVariantList& row : db().select("select n from lost_probe order by n").rows) stored << row.value(0).toString();
        stored.sort();
        told.sort();
        EXPECT_EQ(stored, told);
    }
}

// A read after the administrator ended the session, the server running: it runs
// on a session opened anew, whenever the connection's end reaches the program. The
// server's clock is read alike.
TEST_P(LostSessionTest, AReadAfterTheSessionWasEndedRunsOnASessionOpenedAnew) {
    if (isSqlite()) GTEST_SKIP() << "no server to end a session";
    const std::pair<const char*, std::function<void(Database&)>> reads[] = {
        {"a select", [](Database& desk) { EXPECT_EQ(desk.scalar("select count(*) from lost_probe").toInt(), 0); }},
        {"the server's clock",
         [](Database& desk) { EXPECT_LE(qAbs(serverNow(desk).secsTo(QDateTime::currentDateTime())), 60); }},
    };
    for (const EndArrives& end : kEndArrives) {
        for (const auto& [name, read] : reads) {
            SCOPED_TRACE(std::string(end.name) + ", " + name);
            LateEndLine line(testDatabase().connectionString().port);
            ConnectionString cs = testDatabase().connectionString();
            if (end.late) cs.port = line.port();
            std::unique_ptr<Database> desk = Database::open(cs);
            ASSERT_TRUE(desk);
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(round);
                endIdle(*desk);
                const Failure f = failureOf([&] { read(*desk); });
                EXPECT_FALSE(f.failed) << f.message.toStdString();
            }
        }
    }
}

FOLIUM_DB_TEST_BACKENDS(LostSessionTest);

// The library's server restarted under an open staff connection, as the programs
// open it: refused in Chinese while the server is away, the next statement on the
// same connection works once it is back, and a write is stored once.
class ServerRestartTest : public ::testing::TestWithParam<OwnServer::Mode> {};

TEST_P(ServerRestartTest, AStaffConnectionComesBackWithTheServer) {
    OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    const ConnectionString cs = server.connectionString(QStringLiteral("library"));
    QString error;
    std::unique_ptr<Database> desk = Database::open(cs, &error);
    ASSERT_TRUE(desk) << error.toStdString();
    desk->setLockWait(2345);
    desk->execute("insert into reader (dzzh, dzxm) values ('R1', 'reader')");

    ASSERT_EQ(server.halt(GetParam()), QString());
    for (const char* statement : {"select count(*) from reader", "insert into reader (dzzh, dzxm) values ('R2', 'x')"}) {
        SCOPED_TRACE(statement);
        const Failure away = failureOf([&] { desk->execute(QString::fromLatin1(statement)); });
        ASSERT_TRUE(away.failed);
        EXPECT_EQ(away.loss, ConnectionLoss::Unreachable);
        EXPECT_TRUE(away.message.startsWith(
            QStringLiteral("暂时连不上数据库服务器[%1]：服务器可能正在重新启动或已经停止，或者网络不通。请稍后再试，")
                .arg(serverName(cs))))
            << away.message.toStdString();
        EXPECT_FALSE(away.message.contains(QLatin1String("database error")));
        EXPECT_FALSE(away.message.endsWith(QLatin1String("()")));
    }

    // The server's clock is asked as any statement.
    const Failure clockAway = failureOf([&] { serverNow(*desk); });
    EXPECT_EQ(clockAway.loss, ConnectionLoss::Unreachable) << clockAway.message.toStdString();
    EXPECT_TRUE(clockAway.message.startsWith(QStringLiteral("暂时连不上数据库服务器[%1]").arg(serverName(cs))))
        << clockAway.message.toStdString();

    ASSERT_EQ(server.resume(), QString());
    EXPECT_LE(qAbs(serverNow(*desk).secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_EQ(desk->scalar("select count(*) from reader").toInt(), 1);
    desk->execute("insert into reader (dzzh, dzxm) values ('R3', 'back')");
    EXPECT_EQ(desk->scalar("select count(*) from reader").toInt(), 2);
    EXPECT_EQ(desk->scalar("select count(*) from reader where dzzh = 'R2'").toInt(), 0);
    EXPECT_EQ(desk->scalar("select current_setting('lock_timeout')").toString(), QStringLiteral("2345ms"));

    // Restarted while the desk was idle: its next write runs once, without a word.
    ASSERT_EQ(server.halt(GetParam()), QString());
    ASSERT_EQ(server.resume(), QString());
    desk->execute("insert into reader (dzzh, dzxm) values ('R4', 'once')");
    EXPECT_EQ(desk->scalar("select count(*) from reader where dzzh = 'R4'").toInt(), 1);
}

// Rows of a prepared statement across a stop of the server, whenever the
// connection's end reaches the program: while the server is away each is refused as
// not sent and stored nowhere, none told it may have been stored; once it is back
// the same statement goes on, and the rows stored are those told stored.
TEST_P(ServerRestartTest, PreparedRowsWhileTheServerIsAwayAreRefusedAsNotSent) {
    OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    for (const EndArrives& end : kEndArrives) {
        SCOPED_TRACE(end.name);
        LateEndLine line(server.port());
        ConnectionString cs = server.connectionString(QStringLiteral("library"));
        if (end.late) cs.port = line.port();
        QString error;
        std::unique_ptr<Database> desk = Database::open(cs, &error);
        ASSERT_TRUE(desk) << error.toStdString();
        desk->execute("delete from reader");
        QSqlQuery insert = desk->prepare("insert into reader (dzzh, dzxm) values (?, 'imported')");
        QStringList told;
        const auto runRow = [&](const QString& card) {
            Database::bind(insert, {card});
            const Failure f = failureOf([&] { desk->run(insert); });
            if (!f.failed) told << card;
            return f;
        };
        EXPECT_FALSE(runRow(QStringLiteral("I0")).failed);

        ASSERT_EQ(server.halt(GetParam()), QString());
        for (const char* card : {"A1", "A2"}) {
            const Failure away = runRow(QString::fromLatin1(card));
            ASSERT_TRUE(away.failed) << card;
            EXPECT_EQ(away.loss, ConnectionLoss::Unreachable) << card << ' ' << away.message.toStdString();
        }
        ASSERT_EQ(server.resume(), QString());
        for (const char* card : {"I1", "I2", "I3"}) {
            const Failure f = runRow(QString::fromLatin1(card));
            EXPECT_FALSE(f.failed) << card << ' ' << f.message.toStdString();
        }
        QStringList stored;
        for (const QVariantList& row : desk->select("select dzzh from reader").rows) stored << row.value(0).toString();
        stored.sort();
        told.sort();
        EXPECT_EQ(stored, told);
        EXPECT_EQ(told.size(), 4);
    }
}

// A list's own connections (its count and its rest, on their thread) kept from
// before a restart: the next search reads the list whole on new ones.
TEST_P(ServerRestartTest, AListReadBehindTheWindowComesBackWithTheServer) {
    OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    QString error;
    std::unique_ptr<Database> desk = Database::open(server.connectionString(QStringLiteral("library")), &error);
    ASSERT_TRUE(desk) << error.toStdString();
    {
        Transaction tx(*desk);
        for (int n = 1; n <= 160; ++n)
            desk->execute("insert into sm (kzh, sm) values (?, ?)", {QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')), QStringLiteral("历史")});
        tx.commit();
    }
    KeyOrderSearch titles;
    titles.table = QStringLiteral("sm");
    titles.alias = QStringLiteral("a");
    titles.key = QStringLiteral("kzh");
    titles.columns = QStringLiteral("a.sm, a.kzh");
    titles.walked = {QStringLiteral("(a.sm || '') like ?"), {QStringLiteral("%历史%")}};
    titles.indexed = likeCondition(desk->kind(), QStringLiteral("sm"), QStringLiteral("sm"), QStringLiteral("%历史%"),
                                   QStringLiteral("a"));
    titles.walkRows = 30;

    PagedRows list(*desk);
    QStringList failures;
    QObject::connect(&list, &PagedRows::failed, [&](const QString& m) { failures << m; });
    const auto readWhole = [&] {
        while (!(list.complete() && list.count() >= 0) && failures.isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return list.complete() ? list.rows().rowCount() : -1;
    };
    list.start(titles);
    ASSERT_EQ(readWhole(), 160);

    ASSERT_EQ(server.halt(GetParam()), QString());
    const Failure away = failureOf([&] { list.start(titles); });
    EXPECT_EQ(away.loss, ConnectionLoss::Unreachable) << away.message.toStdString();
    ASSERT_EQ(server.resume(), QString());
    list.start(titles);
    EXPECT_EQ(readWhole(), 160);
    EXPECT_EQ(list.count(), 160);
    EXPECT_EQ(failures, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Restart, ServerRestartTest, ::testing::Values(OwnServer::Fast, OwnServer::Immediate),
                         [](const ::testing::TestParamInfo<OwnServer::Mode>& info) {
                             return std::string(info.param == OwnServer::Fast ? "Fast" : "Immediate");
                         });

}  // namespace

namespace {

// Ends every session of `database` on the server of `admin` (an administrator
// before a restore).
void endSessions(Database& admin, const QString& database) {
    admin.scalar("select count(pg_catalog.pg_terminate_backend(pid)) from pg_stat_activity "
                 "where datname = ? and pid <> pg_backend_pid()",
                 {database});
    while (admin.scalar("select count(*) from pg_stat_activity where datname = ? and pid <> pg_backend_pid()", {database})
               .toInt() > 0)
        QThread::msleep(20);
}

// Until the server's word of the session's end has reached `desk` (a statement
// sent in between is told the server ended the connection: the case above).
void waitUntilEnded(Database& desk) {
    ASSERT_TRUE(folium::testing::waitUntil([&] { return desk.endedByServer(); }));
}

// The server's tools run by hand as the login of `as` on its server (the test
// server trusts its own machine): the shell's `script`, `$bin` naming the newest
// tools installed, with `args` as $1, $2… Empty, or what failed.
QString byHand(const ConnectionString& as, const QString& script, const QStringList& args) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGHOST"), as.host);
    env.insert(QStringLiteral("PGPORT"), QString::number(as.port));
    env.insert(QStringLiteral("PGUSER"), as.user);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("bash"), QStringList{QStringLiteral("-c"),
                                                  QStringLiteral("bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)\n") + script,
                                                  QStringLiteral("by-hand")} + args);
    if (!run.waitForFinished(-1)) return QStringLiteral("did not run: ") + run.errorString();
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("failed: ") + QString::fromLocal8Bit(run.readAll());
    return QString();
}

// Another process, the server's administrator restoring by hand: ends the
// sessions of `library`, restores a backup of `from` under a working name, keeps
// the library of before as `kept` and gives the restored one the library's name,
// owned by the library's owner. Empty, or what failed.
QString restoreInAnotherProcess(const OwnServer& server, const QString& from, const QString& library,
                                const QString& kept) {
    QTemporaryDir work;
    if (!work.isValid()) return QStringLiteral("no folder for the backup");
    // The names are the test's own, plain letters.
    const QString script = QStringLiteral(R"sh(
set -e
"$bin/pg_dump" -Fc -d "$1" -f "$4/backup"
"$bin/createdb" -T template0 -O "$5" "$2_restoring"
"$bin/pg_restore" -d "$2_restoring" "$4/backup"
sql() { "$bin/psql" -X -q -tA -v ON_ERROR_STOP=1 -d postgres -c "$1"; }
sql "select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = '$2'" > /dev/null
while [ "$(sql "select count(*) from pg_stat_activity where datname = '$2'")" != 0 ]; do sleep 0.02; done
sql "alter database $2 rename to $3"
sql "alter database $2_restoring rename to $2"
)sh");
    const QString failed = byHand(server.connectionString(), script,
                                  {from, library, kept, work.path(), server.connectionString(library).user});
    return failed.isEmpty() ? failed : QStringLiteral("the restore ") + failed;
}

// A window of the program opening a connection of its own to `cs` and writing
// there: what it was told, or "opened".
QString aWindowWrites(const ConnectionString& cs) {
    const Failure f = failureOf(
        [&] { openOwnConnection(cs.toString())->execute("insert into reader (dzzh, dzxm) values ('W1', 'window')"); });
    return f.failed ? f.message : QStringLiteral("opened");
}

// The readers of a window's list of `session`'s: what they read, or what they
// were told.
QString readAList(Database& session) {
    folium::db::testing::ensureQtApplication();
    PagedRows list(session);
    QStringList failures;
    QObject::connect(&list, &PagedRows::failed, [&](const QString& m) { failures << m; });
    list.startWhole([](Database& db) { return db.select("select dzzh from reader"); });
    while (!list.complete() && failures.isEmpty())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return failures.isEmpty() ? QStringLiteral("read %1 rows").arg(list.rows().rowCount()) : failures.join(QLatin1Char('\n'));
}

// The libraries "library" and "other" on `server`, and its administrator's
// connection: empty, or what failed.
QString twoLibraries(OwnServer& server, std::unique_ptr<Database>* admin) {
    if (!server.error().isEmpty()) return server.error();
    for (const char* name : {"library", "other"})
        if (const QString failed = server.createLibrary(QString::fromLatin1(name)); !failed.isEmpty()) return failed;
    QString error;
    *admin = Database::open(server.connectionString(), &error);
    return error;
}

// Another library on `server` under a name where a restore of "library" makes its
// working copies, its staff login's as "library" is (a login owning a database
// besides its library and those copies is fit to be no library's staff login):
// what a restore swaps in under the library's name. Empty, or what failed.
QString libraryToSwapIn(OwnServer& server, const QString& name) {
    return server.createLibrary(name, QStringLiteral("library"));
}

// Every statement of `desk` is refused as reaching another library, nothing run.
void expectRefusedAsReplaced(Database& desk) {
    const QString replaced = libraryReplacedMessage(desk.connectionString());
    for (const char* statement : {"select count(*) from reader", "insert into reader (dzzh, dzxm) values ('R9', 'lost')"}) {
        SCOPED_TRACE(statement);
        const Failure f = failureOf([&] { desk.execute(QString::fromLatin1(statement)); });
        ASSERT_TRUE(f.failed);
        EXPECT_EQ(f.message, replaced);
        EXPECT_EQ(f.loss, ConnectionLoss::None);
    }
    const Failure inTransaction = failureOf([&] {
        Transaction tx(desk);
        desk.execute("insert into reader (dzzh, dzxm) values ('R9', 'lost')");
        tx.commit();
    });
    EXPECT_EQ(inTransaction.message, replaced);
    QString why;
    EXPECT_FALSE(desk.reconnect(&why));
    EXPECT_EQ(why, replaced);
    EXPECT_TRUE(desk.refusesReplacedLibrary());
}

// A staff connection whose library the administrator replaced while it was idle
// (its sessions ended, then a restore of an older backup or of another library's
// under the library's name), or whose server's address now leads to another
// server: nothing it runs reaches what it finds there.
TEST(ReplacedLibraryTest, AConnectionOpenedAnewOnAnotherLibraryRefusesEveryStatement) {
    OwnServer server;
    std::unique_ptr<Database> admin;
    ASSERT_EQ(twoLibraries(server, &admin), QString());
    QString error;
    const ConnectionString cs = server.connectionString(QStringLiteral("library"));
    // The library's own older backup, as a copy made before the desk's work, and
    // another library, each where a restore makes its working copy.
    admin->execute(QStringLiteral("create database library_restoring template library owner \"%1\"").arg(cs.user));
    ASSERT_EQ(libraryToSwapIn(server, QStringLiteral("library_restoring_2")), QString());

    // Read by the administrator, whichever login owns the database under the name.
    const auto readers = [&](const QString& database) {
        try {
            return folium::db::testing::openAsAdministrator(server.connectionString(database))
                ->scalar("select count(*) from reader")
                .toInt();
        } catch (const DbError&) {
            return -1;
        }
    };
    const auto restoreAs = [&](const QString& from, const QString& gone) {
        endSessions(*admin, QStringLiteral("library"));
        admin->execute(QStringLiteral("alter database library rename to ") + gone);
        admin->execute(QStringLiteral("alter database ") + from + QStringLiteral(" rename to library"));
    };
    struct Case {
        const char* name;
        QString from;
    };
    for (const Case& c :
         {Case{"its own older backup", QStringLiteral("library_restoring")},
          Case{"another library", QStringLiteral("library_restoring_2")}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Database> desk = Database::open(cs, &error);
        ASSERT_TRUE(desk) << error.toStdString();
        desk->execute("insert into reader (dzzh, dzxm) values (?, 'first')", {c.from});
        // Ended and reopened on the same library: unnoticed.
        endSessions(*admin, QStringLiteral("library"));
        waitUntilEnded(*desk);
        EXPECT_EQ(desk->scalar("select count(*) from reader where dzzh = ?", {c.from}).toInt(), 1);

        const int before = readers(c.from);
        // The library replaced kept as a restore keeps it.
        restoreAs(c.from, QStringLiteral("library_replaced"));
        waitUntilEnded(*desk);
        expectRefusedAsReplaced(*desk);
        EXPECT_EQ(readers(QStringLiteral("library")), before);
        // Back as it was, for the next case.
        desk.reset();
        endSessions(*admin, QStringLiteral("library"));
        admin->execute(QStringLiteral("alter database library rename to ") + c.from);
        admin->execute(QStringLiteral("alter database library_replaced rename to library"));
    }

    // Another server at the same address, with a library of the same name.
    std::unique_ptr<Database> desk = Database::open(cs, &error);
    ASSERT_TRUE(desk) << error.toStdString();
    EXPECT_GE(desk->scalar("select count(*) from reader").toInt(), 0);
    admin.reset();
    ASSERT_EQ(server.halt(OwnServer::Fast), QString());
    OwnServer another(server.port());
    ASSERT_EQ(another.error(), QString());
    // Made under a name of its own by a staff login of the library's name there,
    // then named as the library (what the program opens itself under the name is
    // held to the library it opened).
    ASSERT_EQ(another.createLibrary(QStringLiteral("library_made"), QStringLiteral("library")), QString());
    Database::open(another.connectionString())->execute("alter database library_made rename to library");
    waitUntilEnded(*desk);
    expectRefusedAsReplaced(*desk);
    auto there = Database::openForRestore(another.connectionString(QStringLiteral("library")), &error);
    ASSERT_TRUE(there) << error.toStdString();
    EXPECT_EQ(there->scalar("select count(*) from reader where dzzh = 'R9'").toInt(), 0);
}

// A program's connections opened after its library was replaced (another process
// ended its sessions and restored another library's backup or the library's own
// older one under its name): each way a window or the program's own work opens a
// connection, and the server's clock, refuses
// what it finds, as the program's session does, and nothing of that library is
// read or written; a restore's own connection reaches it. The program's own
// restore takes the library it restored as the program's.
TEST(ReplacedLibraryTest, EveryConnectionOfTheProgramIsHeldToTheLibraryItFirstOpened) {
    OwnServer server;
    std::unique_ptr<Database> admin;
    ASSERT_EQ(twoLibraries(server, &admin), QString());
    QString error;
    const ConnectionString cs = server.connectionString(QStringLiteral("library"));
    // Another library and the library's own older backup, each where a restore
    // makes its working copy (the one by hand below makes "library_restoring").
    const QString other = QStringLiteral("library_restoring_2"), older = QStringLiteral("library_restoring_3");
    ASSERT_EQ(libraryToSwapIn(server, other), QString());
    admin->execute(QStringLiteral("create database %1 template library owner \"%2\"").arg(older, cs.user));
    const QString replaced = libraryReplacedMessage(cs);
    // The administrator's look at what bears the name now (held, as a restore's own
    // connection, to its own opening alone).
    const auto readers = [&] {
        auto look = Database::openForRestore(cs, &error);
        return look ? look->scalar("select count(*) from reader").toInt() : -1;
    };
    const auto rename = [&](const QString& from, const QString& to) {
        endSessions(*admin, from);
        admin->execute(QStringLiteral("alter database ") + from + QStringLiteral(" rename to ") + to);
    };

    // The program's session: its first opening of the library.
    std::unique_ptr<Database> session = openOwnConnection(cs.toString());
    session->execute("insert into reader (dzzh, dzxm) values ('P1', 'program')");

    // Each way a window of the program opens a connection: what it was told.
    struct Way {
        const char* name;
        std::function<QString()> open;
    };
    const std::vector<Way> ways = {
        {"a window's own connection", [&] { return aWindowWrites(cs); }},
        {"a list read on its own connections", [&] { return readAList(*session); }},
        {"a plain opening (the set-up's own work)",
         [&] {
             QString why;
             auto plain = Database::open(cs, &why);
             if (!plain) return why;
             const Failure f = failureOf([&] { plain->execute("insert into reader (dzzh, dzxm) values ('O1', 'plain')"); });
             return f.failed ? f.message : QStringLiteral("written");
         }},
        {"the server's clock on the program's session",
         [&] {
             const Failure f = failureOf([&] { serverNow(*session); });
             return f.failed ? f.message : QStringLiteral("read");
         }},
        {"the program's session opened anew",
         [&] {
             const Failure f = failureOf([&] { session->execute("insert into reader (dzzh, dzxm) values ('S1', 'session')"); });
             return f.failed ? f.message : QStringLiteral("written");
         }},
    };
    for (const QString& from : {other, older}) {
        SCOPED_TRACE(from.toStdString());
        // Another process ends the library's sessions and restores the backup under
        // its name, keeping the library replaced as a restore keeps it.
        const QString gone = QStringLiteral("library_replaced");
        ASSERT_EQ(restoreInAnotherProcess(server, from, QStringLiteral("library"), gone), QString());
        waitUntilEnded(*session);
        const int before = readers();
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            EXPECT_EQ(way.open(), replaced);
        }
        EXPECT_EQ(readers(), before);
        // A restore's own connection reaches what bears the name, by design.
        auto restore = Database::openForRestore(cs, &error);
        ASSERT_TRUE(restore) << error.toStdString();
        EXPECT_EQ(restore->scalar("select count(*) from reader where dzzh = 'P1'").toInt(), 0);
        restore.reset();
        endSessions(*admin, QStringLiteral("library"));
        admin->execute("drop database library");
        rename(gone, QStringLiteral("library"));
        // Back with its own library, the program's session is not: it refused one
        // for good. A window opened now works in the program's library.
        auto window = openOwnConnection(cs.toString());
        EXPECT_EQ(window->scalar("select count(*) from reader where dzzh = 'P1'").toInt(), 1);
    }

    // The program's own restore: what it restored is the program's library.
    std::unique_ptr<Database> restoring = openOwnConnection(cs.toString());
    restoring->disconnect();
    restoring->takeRestoredLibrary();
    rename(QStringLiteral("library"), QStringLiteral("library_replaced"));
    rename(other, QStringLiteral("library"));
    ASSERT_TRUE(restoring->reconnect(&error)) << error.toStdString();
    EXPECT_EQ(restoring->scalar("select count(*) from reader where dzzh = 'P1'").toInt(), 0);
    auto window = openOwnConnection(cs.toString());
    EXPECT_EQ(window->scalar("select count(*) from reader where dzzh = 'P1'").toInt(), 0);
}

// The library's identity whether or not logins may read the server's control
// data (a right the server's administrator may take away and give back while
// programs run): connections opened before, between and after, their sessions
// ended each time, all go on in the same library.
TEST(ReplacedLibraryTest, TheLibraryStaysTheSameWhenTheServersControlDataIsKeptFromLogins) {
    OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    QString error;
    auto admin = Database::open(server.connectionString(), &error);
    ASSERT_TRUE(admin) << error.toStdString();
    auto owner = Database::open(server.connectionString(QStringLiteral("library")), &error);
    ASSERT_TRUE(owner) << error.toStdString();
    admin->execute("create role desk login password 'desk'");
    owner->execute("grant connect on database library to desk");
    owner->execute("grant usage on schema public to desk");
    owner->execute("grant select, insert on all tables in schema public to desk");
    owner->execute("grant usage, select on all sequences in schema public to desk");
    owner.reset();
    ConnectionString cs = server.connectionString(QStringLiteral("library"));
    cs.user = QStringLiteral("desk");
    cs.password = QStringLiteral("desk");

    std::vector<std::unique_ptr<Database>> desks;
    desks.push_back(openOwnConnection(cs.toString()));
    desks.push_back(Database::open(cs, &error));
    ASSERT_TRUE(desks.back()) << error.toStdString();
    int n = 0;
    for (const char* change : {"revoke execute on function pg_catalog.pg_control_system() from public",
                               "grant execute on function pg_catalog.pg_control_system() to public"}) {
        SCOPED_TRACE(change);
        // (A function's rights are the database's own.)
        Database::open(server.connectionString(QStringLiteral("library")))->execute(QString::fromLatin1(change));
        endSessions(*admin, QStringLiteral("library"));
        for (auto& desk : desks) waitUntilEnded(*desk);
        desks.push_back(openOwnConnection(cs.toString()));
        desks.push_back(Database::open(cs, &error));
        ASSERT_TRUE(desks.back()) << error.toStdString();
        for (auto& desk : desks) {
            const QString dzzh = QStringLiteral("D%1").arg(++n);
            const Failure f = failureOf([&] { desk->execute("insert into reader (dzzh, dzxm) values (?, 'desk')", {dzzh}); });
            EXPECT_FALSE(f.failed) << f.message.toStdString();
        }
    }
    auto look = Database::open(server.connectionString(QStringLiteral("library")), &error);
    ASSERT_TRUE(look) << error.toStdString();
    EXPECT_EQ(look->scalar("select count(*) from reader where dzxm = 'desk'").toInt(), n);
}

// Another library's backup restored by hand into the library's own database
// (pg_restore --clean as its owner, as a staff member with the server's tools
// would) while the program runs: the database keeps its oid, and the library's own
// mark tells its content apart. A window opened afterwards, another opening of the
// program's, a transaction of its session still open, and its session and window
// opened anew refuse it, nothing written.
TEST(ReplacedLibraryTest, AnotherLibrarysBackupRestoredByHandIntoTheLibrarysDatabaseIsRefused) {
    OwnServer server;
    std::unique_ptr<Database> admin;
    ASSERT_EQ(twoLibraries(server, &admin), QString());
    QString error;
    const ConnectionString cs = server.connectionString(QStringLiteral("library"));
    Database::open(server.connectionString(QStringLiteral("other")))
        ->execute("insert into reader (dzzh, dzxm) values ('O1', 'other')");
    // The server's tools as the libraries' owners.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The other library's backup, made by its own staff login.
    ASSERT_EQ(byHand(server.connectionString(QStringLiteral("other")),
                     QStringLiteral("\"$bin/pg_dump\" -Fc -d other -f \"$1/other.backup\""), {work.path()}),
              QString());

    // The program runs: its session, a window's own connection.
    std::unique_ptr<Database> session = openOwnConnection(cs.toString());
    session->execute("insert into reader (dzzh, dzxm) values ('P1', 'program')");
    std::unique_ptr<Database> window = openOwnConnection(cs.toString());

    // Restored by hand over the library, the program's sessions left open (what
    // --clean may not drop, the owner's complaints, changes nothing here).
    const QString oid = admin->scalar("select cast(oid as text) from pg_database where datname = 'library'").toString();
    byHand(cs, QStringLiteral("\"$bin/pg_restore\" --clean --if-exists --no-owner --no-privileges -d library \"$1/other.backup\""),
           {work.path()});
    const auto readers = [&] {
        auto look = Database::openForRestore(cs, &error);
        return look ? look->select("select dzzh from reader order by dzzh").rows : QList<QVariantList>{};
    };
    const QList<QVariantList> others{{QStringLiteral("O1")}};
    ASSERT_EQ(readers(), others);
    ASSERT_EQ(admin->scalar("select cast(oid as text) from pg_database where datname = 'library'").toString(), oid);

    const QString replaced = libraryReplacedMessage(cs);
    // The program's session still open on it, as an open desk's: its next
    // transaction is refused at its commit, nothing of it stored; so is every
    // statement after.
    const Failure lent = failureOf([&] {
        Transaction tx(*session);
        session->execute("insert into reader (dzzh, dzxm) values ('P2', 'lent')");
        tx.commit();
    });
    EXPECT_EQ(lent.message, replaced);
    EXPECT_EQ(readers(), others);
    expectRefusedAsReplaced(*session);
    EXPECT_EQ(aWindowWrites(cs), replaced);
    const Failure plain = failureOf([&] {
        QString why;
        auto opened = Database::open(cs, &why);
        if (!opened) throw DbError(why);
        opened->execute("insert into reader (dzzh, dzxm) values ('O2', 'plain')");
    });
    EXPECT_EQ(plain.message, replaced);
    // The window's session ended (as a restart of the server ends it), opened anew.
    endSessions(*admin, QStringLiteral("library"));
    waitUntilEnded(*window);
    expectRefusedAsReplaced(*window);
    EXPECT_EQ(readers(), others);
}

// The same restore by hand under connections of the program opened before it and
// idle since, as those of windows left open: each write the programs send outside
// a transaction (as its callers send it: 图书验收's 验收, a program's entering or
// leaving row, 系统日志's 清除, a library's setting, Marc编目's user template, the
// class count's clearing, the periodicals' undo of a check-in; a write returning
// its rows, one with named values, one prepared) and each read (a list read on the
// connection, a prepared one, one in a transaction, a window's list read behind it
// on the connections it opened ahead) is refused as the window's opening is, and
// nothing of the other library's content changes.
TEST(ReplacedLibraryTest, EveryStatementOfAnOpenConnectionAfterARestoreByHandIsRefused) {
    OwnServer server;
    std::unique_ptr<Database> admin;
    ASSERT_EQ(twoLibraries(server, &admin), QString());
    QString error;
    const ConnectionString cs = server.connectionString(QStringLiteral("library"));
    // The other library's rows the writes below would change.
    QVariant line;
    {
        auto other = Database::open(server.connectionString(QStringLiteral("other")), &error);
        ASSERT_TRUE(other) << error.toStdString();
        other->execute("insert into reader (dzzh, dzxm) values ('O1', '李明乙')");
        line = other->writeReturning("insert into yelk (sm, sl, yssl) values ('围城（另馆）', 3, 0) returning id").value(0, 0);
        other->execute("insert into log (czy, rq, sj, cz, xt, bz) values ('管理员', ?, '09:00:00', '进入', '图书流通', '')",
                       {QDate(2026, 12, 1)});
        other->execute("insert into fltj (lb, zcs, caller, xh) values ('A', 5, 'K', 1)");
    }
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The other library's backup, made by its own staff login.
    ASSERT_EQ(byHand(server.connectionString(QStringLiteral("other")),
                     QStringLiteral("\"$bin/pg_dump\" -Fc -d other -f \"$1/other.backup\""), {work.path()}),
              QString());

    struct Case {
        const char* name;
        std::function<void(Database&)> send;
    };
    const QDate today(2026, 12, 17);
    const std::vector<Case> cases{
        {"图书验收's 验收", [&](Database& db) { db.execute("update yelk set yssl=? where id=? and yssl=?", {3, line, 0}); }},
        {"a program's entering row",
         [&](Database& db) {
             db.execute("insert into log (czy,rq,sj,cz,xt,bz) values(?,?,?,?,?,?)",
                        {QStringLiteral("管理员"), today, QStringLiteral("10:00:00"), QStringLiteral("进入"),
                         QStringLiteral("图书流通"), QStringLiteral("")});
         }},
        {"系统日志's 清除",
         [](Database& db) { db.execute("delete from log where czy=? and (cz is null or cz<>?)", {QStringLiteral("管理员"), QStringLiteral("清除日志")}); }},
        {"a library's setting", [](Database& db) { setInfoValue(db, QStringLiteral("library_name"), QStringLiteral("本馆")); }},
        {"Marc编目's user template", [](Database& db) { db.execute("update [user] set mrcmb=? where id=?", {QStringLiteral("模板"), 1}); }},
        {"the class count's clearing", [](Database& db) { db.execute("delete from fltj where caller=?", {QStringLiteral("K")}); }},
        {"the periodicals' undo of a check-in",
         [](Database& db) {
             db.execute("update ddgl set sdsl=coalesce(sdsl,0)-? where qkbh=? and nf=? and qs=? and coalesce(sdsl,0)>=?",
                        {1, 1, 2026, 1, 1});
         }},
        {"a write returning its rows",
         [](Database& db) { db.writeReturning("insert into reader (dzzh, dzxm) values ('P2', '程序') returning dzzh"); }},
        {"a write with named values",
         [](Database& db) { db.execNamed("insert into reader (dzzh, dzxm) values (:dzzh, '程序')", {{QStringLiteral("dzzh"), QStringLiteral("P3")}}); }},
        {"a prepared write",
         [](Database& db) {
             QSqlQuery insert = db.prepare("insert into reader (dzzh, dzxm) values (?, '程序')");
             Database::bind(insert, {QStringLiteral("P4")});
             db.run(insert);
         }},
        {"a list read", [](Database& db) { db.select("select dzzh, dzxm from reader order by dzzh"); }},
        {"a prepared read",
         [](Database& db) {
             QSqlQuery read = db.prepare("select dzxm from reader where dzzh=?");
             Database::bind(read, {QStringLiteral("O1")});
             db.runRead(read);
         }},
        {"a read in a transaction",
         [](Database& db) {
             Transaction tx(db);
             db.scalar("select count(*) from yelk");
             tx.commit();
         }},
    };
    // The program runs: a connection of its own for each, and a window's list
    // with its readers' connections opened ahead.
    std::vector<std::unique_ptr<Database>> open;
    for (size_t i = 0; i < cases.size(); ++i) open.push_back(openOwnConnection(cs.toString()));
    open.front()->execute("insert into reader (dzzh, dzxm) values ('P1', 'program')");
    folium::db::testing::ensureQtApplication();
    PagedRows list(*open.front());
    std::atomic<int> readers{0};
    list.setOpener([&](QString* why) {
        auto reader = Database::openReadOnly(cs, why);
        ++readers;
        return reader;
    });
    list.openAhead();
    ASSERT_TRUE(folium::testing::waitUntil([&] { return readers == 2; }));

    byHand(cs, QStringLiteral("\"$bin/pg_restore\" --clean --if-exists --no-owner --no-privileges -d library \"$1/other.backup\""),
           {work.path()});
    const auto content = [&] {
        auto look = Database::openForRestore(cs, &error);
        QStringList rows{error};
        if (!look) return rows;
        for (const char* read : {"select dzzh, dzxm from reader order by dzzh", "select id, yssl from yelk order by id",
                                 "select czy, rq, cz from log order by rq", "select caller, zcs from fltj order by xh",
                                 "select name, value from folium_info order by name", "select id, mrcmb from [user] order by id",
                                 "select qkbh, sdsl from ddgl order by qkbh"})
            for (const QVariantList& row : look->select(QString::fromLatin1(read)).rows) {
                QStringList values;
                for (const QVariant& v : row) values << v.toString();
                rows << values.join(QLatin1Char('|'));
            }
        return rows;
    };
    const QStringList before = content();
    ASSERT_TRUE(before.contains(QStringLiteral("O1|李明乙"))) << before.join(QLatin1Char('\n')).toStdString();
    ASSERT_FALSE(before.contains(QStringLiteral("P1|program")));

    const QString replaced = libraryReplacedMessage(cs);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Failure f = failureOf([&] { cases[i].send(*open[i]); });
        EXPECT_EQ(f.message, replaced);
        EXPECT_EQ(f.loss, ConnectionLoss::None);
        EXPECT_TRUE(open[i]->refusesReplacedLibrary());
    }
    QStringList failures;
    QObject::connect(&list, &PagedRows::failed, [&](const QString& m) { failures << m; });
    list.startWhole([](Database& db) { return db.select("select dzzh, dzxm from reader order by dzzh"); });
    ASSERT_TRUE(folium::testing::waitUntil([&] { return list.complete() || !failures.isEmpty(); }));
    EXPECT_EQ(failures, QStringList{replaced});
    EXPECT_EQ(list.rows().rowCount(), 0);
    EXPECT_EQ(content(), before);
}

// The embedded library's file replaced under an open connection (a file renamed
// into its place: an older copy of its own, or another library's): the next
// statement is refused, and nothing reaches either file.
TEST(ReplacedLibraryTest, AFileRenamedIntoTheLibrarysPlaceIsRefused) {
    for (const char* replacement : {"older", "other"}) {
        SCOPED_TRACE(replacement);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("library.db"));
        const QString other = dir.filePath(QStringLiteral("replacement.db"));
        QString error;
        std::unique_ptr<Database> desk = Database::open(ConnectionString::sqlite(path), &error);
        ASSERT_TRUE(desk) << error.toStdString();
        desk->execute("create table reader (dzzh text, dzxm text)");
        desk->execute("insert into reader (dzzh, dzxm) values ('R1', 'first')");
        if (QLatin1String(replacement) == QLatin1String("older")) {
            desk->execute("pragma wal_checkpoint(truncate)");
            ASSERT_TRUE(QFile::copy(path, other));
        } else {
            auto another = Database::open(ConnectionString::sqlite(other), &error);
            ASSERT_TRUE(another) << error.toStdString();
            another->execute("create table reader (dzzh text, dzxm text)");
        }
        const int before = QLatin1String(replacement) == QLatin1String("older") ? 1 : 0;
        desk->execute("insert into reader (dzzh, dzxm) values ('R2', 'second')");
        // (A journal left beside the file would be played into the file put in its place.)
        desk->execute("pragma wal_checkpoint(truncate)");
        // Replaced while a transaction of the desk's was under way: its commit is
        // refused and nothing of it stays.
        Transaction cut(*desk);
        desk->execute("insert into reader (dzzh, dzxm) values ('R3', 'cut')");
        ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        EXPECT_EQ(failureOf([&] { cut.commit(); }).message, libraryReplacedMessage(desk->connectionString()));
        expectRefusedAsReplaced(*desk);
        desk.reset();
        auto look = Database::open(ConnectionString::sqlite(path), &error);
        ASSERT_TRUE(look) << error.toStdString();
        EXPECT_EQ(look->scalar("select count(*) from reader").toInt(), before);
    }
}

// The embedded library's file replaced by hand while the program runs (another
// library's file or an older copy of its own renamed into its place): every
// connection the program opens afterwards is held to the file it first opened,
// and refuses the one it finds, nothing read or written; the program's own
// rewrite of the file (VACUUM) and its own restore go on.
TEST(ReplacedLibraryTest, EveryConnectionOfTheProgramIsHeldToTheFileItFirstOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("library.db"));
    const ConnectionString cs = ConnectionString::sqlite(path);
    const QString replaced = libraryReplacedMessage(cs);
    QString error;
    const auto makeLibrary = [&](const QString& file, const char* row) {
        auto made = Database::open(ConnectionString::sqlite(file), &error);
        ASSERT_TRUE(made) << error.toStdString();
        made->execute("create table reader (dzzh text, dzxm text)");
        made->execute("insert into reader (dzzh, dzxm) values (?, 'first')", {QString::fromLatin1(row)});
    };
    const auto readers = [&](const QString& file) {
        auto look = Database::open(ConnectionString::sqlite(file), &error);
        return look ? look->select("select dzzh from reader order by dzzh").rowCount() : -1;
    };
    const auto move = [](const QString& from, const QString& to) {
        return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    makeLibrary(path, "P1");
    makeLibrary(dir.filePath(QStringLiteral("other.db")), "O1");

    // The program's first opening, held while it runs; the program's own rewrite
    // of the file changes nothing of that.
    std::unique_ptr<Database> program = openOwnConnection(cs.toString());
    program->execute("vacuum");
    ASSERT_TRUE(QFile::copy(path, dir.filePath(QStringLiteral("older.db"))));
    program->execute("insert into reader (dzzh, dzxm) values ('P2', 'program')");
    EXPECT_EQ(readAList(*program), QStringLiteral("read 2 rows"));

    for (const char* from : {"other", "older"}) {
        SCOPED_TRACE(from);
        const QString replacement = dir.filePath(QString::fromLatin1(from) + QStringLiteral(".db"));
        // Connections of the program's opened before: a session opened anew after,
        // a window whose list reads on connections of its own (where none opens,
        // the list reads on the window's, which refuses the file put in its place).
        std::unique_ptr<Database> session = openOwnConnection(cs.toString());
        EXPECT_EQ(session->scalar("select count(*) from reader").toInt(), 2);
        std::unique_ptr<Database> window = openOwnConnection(cs.toString());
        // (A journal left beside the file would be played into the file put in its place.)
        program->execute("pragma wal_checkpoint(truncate)");
        ASSERT_TRUE(move(path, dir.filePath(QStringLiteral("gone.db"))));
        ASSERT_TRUE(move(replacement, path));
        const int before = readers(path);

        struct Way {
            const char* name;
            std::function<QString()> open;
        };
        const std::vector<Way> ways = {
            {"a window's own connection", [&] { return aWindowWrites(cs); }},
            {"a list read on its own connections", [&] { return readAList(*window); }},
            {"the program's session opened anew",
             [&] {
                 session->disconnect();
                 QString why;
                 if (!session->reconnect(&why)) return why;
                 const Failure f = failureOf([&] { session->execute("insert into reader (dzzh, dzxm) values ('S1', 'session')"); });
                 return f.failed ? f.message : QStringLiteral("written");
             }},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            EXPECT_EQ(way.open(), replaced);
        }
        EXPECT_EQ(readers(path), before);
        session.reset();
        window.reset();
        ASSERT_TRUE(move(path, replacement));
        ASSERT_TRUE(move(dir.filePath(QStringLiteral("gone.db")), path));
        // Its own file back, a window opened now works in it.
        EXPECT_EQ(openOwnConnection(cs.toString())->scalar("select count(*) from reader").toInt(), 2);
    }

    // The program's own restore where it made the file anew: what it restored is
    // the program's library. (A file is made anew only where none stands; while a
    // connection still held the file it replaces, whose log stands beside the name,
    // the new one would not be opened.)
    program.reset();
    std::unique_ptr<Database> restoring = openOwnConnection(cs.toString());
    restoring->disconnect();
    restoring->takeRestoredLibrary();
    ASSERT_TRUE(move(path, dir.filePath(QStringLiteral("gone.db"))));
    ASSERT_TRUE(move(dir.filePath(QStringLiteral("other.db")), path));
    ASSERT_TRUE(restoring->reconnect(&error)) << error.toStdString();
    EXPECT_EQ(restoring->scalar("select count(*) from reader where dzzh = 'O1'").toInt(), 1);
    EXPECT_EQ(openOwnConnection(cs.toString())->scalar("select count(*) from reader where dzzh = 'O1'").toInt(), 1);
    EXPECT_EQ(readAList(*restoring), QStringLiteral("read 1 rows"));
}

}  // namespace
