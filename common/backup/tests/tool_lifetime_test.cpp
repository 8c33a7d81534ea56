// The restore's tools end with the program that started them: a program killed
// while its restore loads leaves no pg_restore at work, nor a session of its in the
// working copy. The loading is held by a lock of the test's until the program has
// been killed, however fast or slow the machine.

#include "common/backup/backup.h"
#include "common/backup/restore_login.h"
#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/test_database.h"
#include "common/testing/wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace folium::backup {
namespace {

struct Process {
    pid_t pid = 0;
    QString name;
};

// The processes whose parent is `parent`, from /proc.
QList<Process> childrenOf(pid_t parent) {
    QList<Process> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid …": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (close < 0 || rest.size() < 2 || rest[1].toInt() != parent) continue;
        found << Process{pid, QString::fromLocal8Bit(line.mid(line.indexOf('(') + 1, close - line.indexOf('(') - 1))};
    }
    return found;
}

// Whether `pid` has ended: gone, or reaped here (this process takes in orphans).
bool ended(pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) == pid || ::kill(pid, 0) != 0; }

// The program a test forks, killed and reaped when the test ends before it did.
struct ForkedProgram {
    pid_t pid = 0;
    // Whether it has ended (reaped here).
    bool ended() {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == pid) pid = 0;
        return pid <= 0;
    }
    void kill() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = 0;
    }
    ~ForkedProgram() { kill(); }
};

TEST(ToolLifetime, AProgramKilledWhileItsRestoreLoadsLeavesNoToolAtWork) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::ConnectionString cs;
    QString error;
    ASSERT_TRUE(db::testing::testServer(&cs, &error)) << error.toStdString();
    cs.database = QStringLiteral("folium_killed_%1").arg(::getpid());
    const QString copy = cs.database + QStringLiteral("_restoring");
    db::ConnectionString serverCs = cs;
    serverCs.database = QStringLiteral("postgres");
    struct Drop {
        db::ConnectionString cs, serverCs;
        ~Drop() {
            for (const QString& suffix : {QString(), QStringLiteral("_restoring"), QStringLiteral("_replaced")}) {
                db::ConnectionString other = cs;
                other.database += suffix;
                db::dropServerDatabase(other);
            }
            try {
                if (auto server = db::Database::open(serverCs)) db::testing::dropStaffLoginOf(*server, cs.database);
            } catch (const db::DbError&) {
            }
        }
    } drop{cs, serverCs};
    ASSERT_TRUE(db::createServerDatabase(cs, &error)) << error.toStdString();
    auto server = db::Database::open(serverCs, &error);
    ASSERT_TRUE(server) << error.toStdString();
    // Its staff login: the restore gives the restored library to it.
    db::testing::makeStaffLoginFor(*server, cs.database);
    {
        auto db = db::Database::open(cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db::testing::workOnLibraryTables(*db);  // the administrator's own library
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
    }
    const QString file = QDir(dir.path()).filePath(QStringLiteral("folium.bak"));
    ASSERT_TRUE(backupDatabase(cs, file, &error)) << error.toStdString();

    // Whether a session of `database` (of the program `program` names itself as, "%"
    // any) waits for a lock `holder`'s session holds.
    const auto waitsOn = [&](db::Database& holder, const QString& database, const QString& program) {
        return server
                   ->scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = ? "
                                           "and application_name like ? and cast(? as integer) = any(pg_blocking_pids(pid))"),
                            {database, program, holder.scalar(QStringLiteral("select pg_backend_pid()"))})
                   .toInt() > 0;
    };
    // The restore is first held where it makes its login, its working copy already
    // made and open: a login of that name is being made here, uncommitted.
    auto nameTaker = db::Database::open(serverCs, &error);
    ASSERT_TRUE(nameTaker) << error.toStdString();
    nameTaker->begin();
    nameTaker->execute(QStringLiteral("create role %1").arg(db::quotedAnyName(restoreLoginName(cs.database))));

    // The tools, orphaned, come to this process, which reaps them.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct NoSubreaper {
        ~NoSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } noSubreaper;
    std::fflush(stdout);
    std::fflush(stderr);
    ForkedProgram program{::fork()};
    ASSERT_GE(program.pid, 0);
    if (program.pid == 0) {
        // Its statements wait for the test's locks as long as the test waits for anything.
        db::ConnectionString patient = cs;
        patient.lockWait = int(std::chrono::duration_cast<std::chrono::seconds>(folium::testing::kWaitBound).count());
        QString why;
        restoreDatabase(patient, file, &why);
        ::_exit(0);
    }
    ASSERT_TRUE(folium::testing::waitUntil(
        [&] { return program.ended() || waitsOn(*nameTaker, serverCs.database, QStringLiteral("%")); }));
    ASSERT_FALSE(program.ended()) << "the restore ended before it made its login";
    // Then its loading is held at the first thing it makes in the working copy: the
    // copy's catalogue of tables is locked against changes here.
    db::ConnectionString copyCs = serverCs;
    copyCs.database = copy;
    auto tableMaker = db::Database::openForRestore(copyCs, &error);
    ASSERT_TRUE(tableMaker) << error.toStdString();
    tableMaker->begin();
    tableMaker->execute(QStringLiteral("lock table pg_catalog.pg_class in share mode"));
    nameTaker->rollback();
    ASSERT_TRUE(folium::testing::waitUntil([&] { return program.ended() || waitsOn(*tableMaker, copy, QStringLiteral("pg_restore")); }));
    ASSERT_FALSE(program.ended()) << "the restore ended before it loaded";

    // pg_restore, held, is the program's one tool at work: only the program's end can end it.
    const QList<Process> tools = childrenOf(program.pid);
    program.kill();
    QStringList names;
    for (const Process& tool : tools) names << tool.name;
    EXPECT_EQ(names, (QStringList{"pg_restore"}));
    const auto allEnded = [&] {
        for (const Process& tool : tools)
            if (!ended(tool.pid)) return false;
        return true;
    };
    EXPECT_TRUE(folium::testing::waitUntil(allEnded));
    for (const Process& tool : tools) {
        EXPECT_TRUE(ended(tool.pid)) << tool.name.toStdString() << " still runs";
        ::kill(tool.pid, SIGKILL);  // not left behind when it failed
        ::waitpid(tool.pid, nullptr, 0);
    }
    // The server ends the loading's session once pg_restore is gone and the lock is let go.
    tableMaker.reset();
    nameTaker.reset();
    const auto sessions = [&] {
        return server->scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = ?"), {copy}).toInt();
    };
    EXPECT_TRUE(folium::testing::waitUntil([&] { return sessions() == 0; }));
    server.reset();
    // What it left is the next restore's to take away.
    EXPECT_TRUE(restoreDatabase(cs, file, &error)) << error.toStdString();
}

}  // namespace
}  // namespace folium::backup
