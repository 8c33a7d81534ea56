// The restore's tools end with the program that started them: a program killed
// while its restore loads leaves no pg_restore at work, nor a session of its in the
// working copy.

#include "common/backup/backup.h"
#include "common/db/database.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/test_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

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
    {
        // Its staff login: the restore gives the restored library to it.
        auto server = db::Database::open(serverCs, &error);
        ASSERT_TRUE(server) << error.toStdString();
        db::testing::makeStaffLoginFor(*server, cs.database);
    }
    {
        auto db = db::Database::open(cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db::testing::workOnLibraryTables(*db);  // the administrator's own library
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        // Enough that the loading lasts a while.
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) select 'K' || cast(g as text), '题名', repeat('m', 400) "
                                   "from generate_series(1, 2000) g"));
    }
    const QString file = QDir(dir.path()).filePath(QStringLiteral("folium.bak"));
    ASSERT_TRUE(backupDatabase(cs, file, &error)) << error.toStdString();

    // The tools, orphaned, come to this process, which reaps them.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct NoSubreaper {
        ~NoSubreaper() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } noSubreaper;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        QString why;
        restoreDatabase(cs, file, &why);
        ::_exit(0);
    }
    // pg_restore held where it stands (stopped), so that only the program's end can
    // end it. Looked for until it is there or the restore has ended without it.
    QList<Process> tools;
    pid_t loader = 0;
    bool restoreEnded = false;
    while (!loader && !(restoreEnded = ::waitpid(program, nullptr, WNOHANG) == program)) {
        tools = childrenOf(program);
        for (const Process& tool : tools)
            if (tool.name == QLatin1String("pg_restore")) loader = tool.pid;
        if (!loader) QThread::msleep(10);
    }
    if (loader) ::kill(loader, SIGSTOP);
    tools = childrenOf(program);
    if (!restoreEnded) {
        ::kill(program, SIGKILL);
        ::waitpid(program, nullptr, 0);
    }
    ASSERT_NE(loader, 0) << "the restore started no pg_restore";
    QStringList names;
    for (const Process& tool : tools) names << tool.name;
    names.sort();
    EXPECT_EQ(names, (QStringList{"pg_restore"}));

    const auto allEnded = [&] {
        for (const Process& tool : tools)
            if (!ended(tool.pid)) return false;
        return true;
    };
    while (!allEnded()) QThread::msleep(20);
    for (const Process& tool : tools) {
        EXPECT_TRUE(ended(tool.pid)) << tool.name.toStdString() << " still runs";
        ::kill(tool.pid, SIGKILL);  // not left behind when it failed
        ::waitpid(tool.pid, nullptr, 0);
    }
    // The server ends the loading's session once pg_restore is gone.
    auto server = db::Database::open(serverCs, &error);
    ASSERT_TRUE(server) << error.toStdString();
    const auto sessions = [&] {
        return server->scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = ?"), {copy}).toInt();
    };
    while (sessions() > 0) QThread::msleep(20);
    EXPECT_EQ(sessions(), 0);
    server.reset();
    // What it left is the next restore's to take away.
    EXPECT_TRUE(restoreDatabase(cs, file, &error)) << error.toStdString();
}

}  // namespace
}  // namespace folium::backup
