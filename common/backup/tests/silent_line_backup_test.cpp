// A backup and a restore whose line goes silent (the PostgreSQL test server's second
// host, its line cut so that nothing answers and nothing is reset): the operator is
// told in Chinese within a minute, the window's thread is never held, nothing is left
// half done; and a backup stopped while pg_dump waits writes nothing.
#include "common/backup/backup.h"
#include "common/db/setup/setup.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/second_host.h"
#include "common/db/testing/test_database.h"
#include "common/forms/work_window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace folium::backup {
namespace {

class SilentLineBackup : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QCoreApplication::instance()) {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "backup_silent_line_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(db::testing::testServer(&admin, &error)) << error.toStdString();
        library = admin;
        library.database = QStringLiteral("folium_sl_%1").arg(::getpid());
        ASSERT_TRUE(db::createServerDatabase(library, &error)) << error.toStdString();
        auto db = db::Database::open(library, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"),
                    {QStringLiteral("0001"), QStringLiteral("题名"), QStringLiteral("marc")});
        // A login with a password, which the second host needs, that may do all.
        const db::SearchLogin login = db::createSearchLogin(*db, db::searchLoginName(library.database, QStringLiteral("sl")));
        db->execute(QStringLiteral("alter role \"%1\" superuser connection limit -1").arg(login.name));
        m_login = login.name;
        host = db::testing::secondHost();
        there = library;
        there.host = host.serverAddress;
        there.user = login.name;
        there.password = login.password;
    }
    void TearDown() override {
        auto db = db::Database::open(library);
        for (const QString& suffix : {QString(), QStringLiteral("_restoring"), QStringLiteral("_replaced")}) {
            db::ConnectionString other = library;
            other.database += suffix;
            db::dropServerDatabase(other);
        }
        if (!m_login.isEmpty()) {
            auto server = db::Database::open(admin);
            if (server) {
                server->execute(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where usename = ?"), {m_login});
                server->execute(QStringLiteral("drop role if exists \"%1\"").arg(m_login));
            }
        }
    }
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // Runs `work` from the second host behind a work window, the line cut once the
    // work has begun; how long the operator waited and the longest the window's
    // thread went without an event.
    struct Run {
        bool done = true;
        qint64 toldMs = 0;
        qint64 longestHoldMs = 0;
    };
    Run cutUnder(const std::function<bool()>& work, int cutAfterMs) {
        Run run;
        std::optional<db::testing::FromSecondHost> from(std::in_place, host);
        EXPECT_EQ(from->error(), QString());
        std::optional<db::testing::SilentCut> cut;
        QElapsedTimer sinceBeat, clock;
        QTimer beat;
        beat.setInterval(20);
        QObject::connect(&beat, &QTimer::timeout, [&] { run.longestHoldMs = qMax(run.longestHoldMs, sinceBeat.restart()); });
        // The work's thread has started from the second host; the window's is back home.
        QTimer::singleShot(0, [&] { from.reset(); });
        QTimer::singleShot(cutAfterMs, [&] {
            cut.emplace(host);
            EXPECT_EQ(cut->error(), QString());
            clock.start();
        });
        sinceBeat.start();
        beat.start();
        run.done = ui::runBehindWindow(nullptr, QStringLiteral("正在工作"), work).done;
        beat.stop();
        run.toldMs = clock.isValid() ? clock.elapsed() : -1;
        return run;
    }

    QTemporaryDir dir;
    db::ConnectionString admin, library, there;
    db::testing::SecondHost host;
    QString m_login;
};

TEST_F(SilentLineBackup, ADumpAndARestoreOnASilentLineAreToldWithinAMinuteAndLeaveNothingHalfDone) {
    if (!host.missing.isEmpty()) GTEST_SKIP() << "no second host: " << host.missing.toStdString();
    QString error;
    ASSERT_TRUE(backupDatabase(library, file(QStringLiteral("whole.bak")), &error)) << error.toStdString();
    const QString expected = QStringLiteral("连接不上数据库服务器[%1:%2]：服务器没有运行、地址或端口不对，或网络不通。\n")
                                 .arg(host.serverAddress)
                                 .arg(there.port);
    // A dump held on a table lock, its line cut meanwhile.
    {
        auto holder = db::Database::open(library, &error);
        ASSERT_TRUE(holder) << error.toStdString();
        holder->begin();
        holder->execute(QStringLiteral("lock table sm in access exclusive mode"));
        const QString target = file(QStringLiteral("cut.bak"));
        const Run run = cutUnder([&] { return backupDatabase(there, target, &error); }, 2000);
        holder->rollback();
        EXPECT_FALSE(run.done);
        EXPECT_LT(run.toldMs, 60000);
        EXPECT_LT(run.longestHoldMs, 1000);
        EXPECT_TRUE(error.startsWith(expected + QStringLiteral("pg_dump的答复："))) << error.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("whole.bak")});
    }
    // A restore whose line is cut as it begins: the library is as it was.
    {
        auto db = db::Database::open(library, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"),
                    {QStringLiteral("0002"), QStringLiteral("题名"), QStringLiteral("after")});
    }
    const Run run = cutUnder([&] { return restoreDatabase(there, file(QStringLiteral("whole.bak")), &error); }, 300);
    EXPECT_FALSE(run.done);
    EXPECT_LT(run.toldMs, 60000);
    EXPECT_LT(run.longestHoldMs, 1000);
    EXPECT_TRUE(error.startsWith(QStringLiteral("连接不上数据库服务器[%1:%2]").arg(host.serverAddress).arg(there.port)))
        << error.toStdString();
    auto db = db::Database::open(library, &error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from sm")).toInt(), 2);
}

// 停止 while pg_dump waits (on a table another workstation holds): the dump ends at
// once and no backup file is written.
TEST_F(SilentLineBackup, ABackupStoppedWritesNothing) {
    QString error;
    auto holder = db::Database::open(library, &error);
    ASSERT_TRUE(holder) << error.toStdString();
    holder->begin();
    holder->execute(QStringLiteral("lock table sm in access exclusive mode"));
    QElapsedTimer clock;
    QTimer::singleShot(2000, [&] {
        auto* window = qobject_cast<ui::WorkWindow*>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        clock.start();
        window->Stop->click();
    });
    const ui::WorkEnd end = ui::runBehindWindow(nullptr, QStringLiteral("正在备份数据库，请稍候…"), [&] {
        return backupDatabase(library, file(QStringLiteral("stopped.bak")), &error);
    });
    holder->rollback();
    EXPECT_FALSE(end.done);
    EXPECT_TRUE(end.stopped);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(error, QStringLiteral("操作已经停止。"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace folium::backup
