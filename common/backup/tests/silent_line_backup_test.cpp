// A restore whose line goes silent (the PostgreSQL test server's second host, its
// line cut so that nothing answers and nothing is reset): the operator is told in
// Chinese within a minute, the window's thread is never held, the library is as it
// was; and a backup stopped while pg_dump waits writes nothing. A dump on a silent
// line is the backup window's (admin/qiro/tests/silent_line_window_test.cpp).
#include "common/backup/backup.h"
#include "common/backup/testing/silent_line_library.h"
#include "common/db/database.h"
#include "common/db/testing/lock_waiters.h"
#include "common/forms/work_window.h"
#include "common/testing/wait_until.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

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
        ASSERT_TRUE(lib.make(&error)) << error.toStdString();
    }
    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }
    // The restore of `backup` from the second host, behind a work window as the
    // programs run it; whether it went through.
    bool restoreThere(const QString& backup, QString* error, FailureCause* cause = nullptr) {
        return ui::runBehindWindow(nullptr, QStringLiteral("正在恢复数据库，请稍候…"), [&] {
                   return restoreDatabase(lib.there, file(backup), error, cause);
               }).done;
    }

    QTemporaryDir dir;
    testing::SilentLineLibrary lib;
};

TEST_F(SilentLineBackup, ARestoreOnASilentLineIsToldWithinAMinuteAndLeavesTheLibraryAsItWas) {
    if (!lib.host.missing.isEmpty()) GTEST_SKIP() << "no second host: " << lib.host.missing.toStdString();
    QString error;
    ASSERT_TRUE(backupDatabase(lib.library, file(QStringLiteral("whole.bak")), &error)) << error.toStdString();
    {
        auto db = lib.open(&error);
        ASSERT_TRUE(db) << error.toStdString();
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"),
                    {QStringLiteral("0002"), QStringLiteral("题名"), QStringLiteral("after")});
    }
    // The line already silent when the restore begins: a cut after a fixed moment
    // would fall into the connection or into the loading, as the machine's speed has it.
    bool done = true;
    const testing::CutRun run = testing::cutUnder(
        lib.host,
        [&] { done = restoreThere(QStringLiteral("whole.bak"), &error); },
        -1);
    EXPECT_FALSE(done);
    EXPECT_LT(run.toldMs, 60000);
    EXPECT_LT(run.longestHoldMs, 1000);
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("连接不上数据库服务器[%1:%2]").arg(lib.host.serverAddress).arg(lib.there.port)))
        << error.toStdString();
    auto db = lib.open(&error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from sm")).toInt(), 2);
}

// The line cut while the backup loads into the working copy: told within a minute
// as a line lost while loading (not as a connection refused), though the restore's
// own connection to the server went silent with it, and the window asks no program
// to be closed; the library as it was.
TEST_F(SilentLineBackup, ALineCutWhileTheBackupLoadsIsToldWithinAMinute) {
    if (!lib.host.missing.isEmpty()) GTEST_SKIP() << "no second host: " << lib.host.missing.toStdString();
    QString error;
    {
        auto db = lib.open(&error);
        ASSERT_TRUE(db) << error.toStdString();
        // Enough rows that the loading lasts a while on any machine.
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) select 'L' || cast(g as text), '题名', repeat('m', 400) "
                                   "from generate_series(1, 200000) g"));
        ASSERT_TRUE(backupDatabase(lib.library, file(QStringLiteral("whole.bak")), &error)) << error.toStdString();
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values ('0002', '题名', 'after')"));
    }
    // The server asked from home, outside the library.
    db::ConnectionString serverCs = lib.admin;
    serverCs.database = QStringLiteral("postgres");
    auto server = db::Database::open(serverCs, &error);
    ASSERT_TRUE(server) << error.toStdString();
    const auto loading = [&] {
        return server->scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = ? and state = 'active' "
                                            "and query like 'COPY %'"),
                             {lib.library.database + QStringLiteral("_restoring")})
                   .toInt() > 0;
    };
    bool done = true;
    FailureCause cause = FailureCause::InUse;
    const testing::CutRun run = testing::cutWhen(
        lib.host,
        [&] { done = restoreThere(QStringLiteral("whole.bak"), &error, &cause); },
        loading);
    EXPECT_FALSE(done);
    EXPECT_LT(run.toldMs, 60000);
    EXPECT_LT(run.longestHoldMs, 1000);
    EXPECT_EQ(error, QStringLiteral("载入备份时与数据库服务器的连接中断了。数据库[%1]没有改变。请检查网络和服务器后再恢复。")
                         .arg(lib.library.database));
    EXPECT_EQ(cause, FailureCause::Connection);
    EXPECT_EQ(operationFailure(error, cause), QStringLiteral("数据库操作错误：") + error);
    auto db = lib.open(&error);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("select count(*) from sm where kzh = '0002'")).toInt(), 1);
}

// 停止 while pg_dump waits (on a table another workstation holds): the dump ends at
// once and no backup file is written.
TEST_F(SilentLineBackup, ABackupStoppedWritesNothing) {
    QString error;
    auto holder = lib.open(&error);
    ASSERT_TRUE(holder) << error.toStdString();
    holder->begin();
    holder->execute(QStringLiteral("lock table sm in access exclusive mode"));
    QElapsedTimer clock;
    bool held = true;
    // 停止 once the window is up and pg_dump waits for the table; the table let go
    // where that is not seen, so that the backup ends and the test fails.
    QTimer::singleShot(0, [&] {
        ui::WorkWindow* window = nullptr;
        if (!folium::testing::waitUntil([&] {
                window = qobject_cast<ui::WorkWindow*>(QApplication::activeModalWidget());
                return window && db::testing::aLockIsWaitedFor(*holder);
            })) {
            holder->rollback();
            held = false;
            return;
        }
        clock.start();
        window->Stop->click();
    });
    const ui::WorkEnd end = ui::runBehindWindow(nullptr, QStringLiteral("正在备份数据库，请稍候…"), [&] {
        return backupDatabase(lib.library, file(QStringLiteral("stopped.bak")), &error);
    });
    if (held) holder->rollback();
    EXPECT_FALSE(end.done);
    EXPECT_TRUE(end.stopped);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(error, QStringLiteral("操作已经停止。"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
}  // namespace folium::backup
