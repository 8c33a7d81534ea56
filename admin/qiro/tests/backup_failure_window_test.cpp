// 数据备份 and 数据恢复 that fail, each for a cause of its own, told in the window as
// the operator reads it: the reason decided where the work failed, and the advice to
// close the other programs only where other programs hold the library. (A line cut
// while the backup loads: common/backup/tests/silent_line_backup_test.cpp; a dump
// on a silent line: silent_line_window_test.cpp.) And a backup stopped while its
// file is written.

#include "admin/qiro/frm_dbwh.h"

#include "common/backup/backup.h"
#include "common/backup/restore_login.h"
#include "common/backup/backup_file.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/own_server.h"
#include "common/db/logins/staff_login.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/forms/work_window.h"
#include "common/platform/testing/small_disk.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <unistd.h>

namespace folium::qiro::testing {
namespace {

const QString kCloseOthers = QStringLiteral("请关闭其它客户端程序(包括本机主界面程序)重试!");

// A statement on the PostgreSQL server of `server`, as its superuser.
void onServer(db::ConnectionString server, const QString& sql) {
    QString error;
    server.database = QStringLiteral("postgres");
    auto db = db::Database::open(server, &error);
    if (!db) throw std::runtime_error(error.toStdString());
    db->execute(sql);
}

// A library of the test's own on a PostgreSQL server (of the login `owner` when
// one is given), with a title of `marcSize` random letters, and its staff login, to
// which a restore gives it; dropped with its working copies and its staff login.
class Library {
public:
    Library(const db::ConnectionString& server, const QString& name, const QString& owner = {}, int marcSize = 10)
        : m_server(server) {
        cs = server;
        cs.database = name;
        dropAll();
        run(QStringLiteral("create database %1").arg(db::quotedAnyName(name)) +
            (owner.isEmpty() ? QString() : QStringLiteral(" owner %1").arg(db::quotedAnyName(owner))));
        if (!owner.isEmpty()) cs.user = owner;
        QString error;
        auto db = db::Database::open(cs, &error);
        if (!db) throw std::runtime_error(error.toStdString());
        db::testing::workOnLibraryTables(*db);  // its owner's, who may do more than a staff login
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        QString marc;
        for (int i = 0; i < marcSize; ++i) marc += QChar(u'a' + QRandomGenerator::global()->bounded(26));
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {QStringLiteral("1"), QStringLiteral("题名"), marc});
        db::testing::makeStaffLoginFor(*serverSession(), name);
    }
    ~Library() { dropAll(); }
    void run(const QString& sql) { onServer(m_server, sql); }
    db::ConnectionString cs;

private:
    std::unique_ptr<db::Database> serverSession() const {
        db::ConnectionString server = m_server;
        server.database = QStringLiteral("postgres");
        QString error;
        auto db = db::Database::open(server, &error);
        if (!db) throw std::runtime_error(error.toStdString());
        return db;
    }
    void dropAll() {
        for (const QString& suffix : {QString(), QStringLiteral("_restoring"), QStringLiteral("_replaced")}) {
            try {
                run(QStringLiteral("drop database if exists %1 with (force)").arg(db::quotedAnyName(cs.database + suffix)));
            } catch (const db::DbError&) {
            }
        }
        try {
            db::testing::dropStaffLoginOf(*serverSession(), cs.database);
        } catch (const std::exception&) {
        }
    }
    db::ConnectionString m_server;
};

// 数据备份 (or, with `restore`, 数据恢复 answered 是) of `file` in the window over the
// program's connection to `cs`: the message it ends with.
QString inWindow(const db::ConnectionString& cs, const QString& file, bool restore) {
    QString error;
    auto program = db::Database::open(cs, &error);
    if (!program) return QStringLiteral("the program's connection: ") + error;
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    frm_dbwh window(*program);
    window.openAs(restore ? QStringLiteral("数据恢复") : QStringLiteral("数据备份"), restore);
    window.Text1->setText(file);
    if (restore) dialogs.answer(ui::Button::Yes);
    window.Command2->click();
    return dialogs.messages().value(dialogs.messages().size() - 1);
}

// A library already backed up into `file`.
void backedUp(const db::ConnectionString& cs, const QString& file) {
    QString error;
    if (!backup::backupDatabase(cs, file, &error)) throw std::runtime_error(error.toStdString());
}

struct Told {
    QString text;    // what the window said
    QString starts;  // how it is to start
    bool tail;       // whether the advice to close the other programs ends it
};

TEST(BackupFailureWindow, EachCauseIsToldWithItsReasonAndOnlyProgramsHoldingTheLibraryAskForTheirClose) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::ConnectionString server;
    QString error;
    ASSERT_TRUE(db::testing::testServer(&server, &error)) << error.toStdString();
    const QString marker = QStringLiteral("bkfail%1").arg(::getpid());
    const QString file = dir.filePath(QStringLiteral("folium.bak"));
    const struct {
        const char* cause;
        std::function<Told()> run;
    } cases[] = {
        {"another program connected to the library",
         [&] {
             Library library(server, marker + QStringLiteral("_inuse"));
             backedUp(library.cs, file);
             QString why;
             auto other = db::Database::open(library.cs, &why);
             return Told{inWindow(library.cs, file, true), QStringLiteral("数据库操作错误：还有1个其它程序连接着数据库："), true};
         }},
        {"the login at its connection limit",
         [&] {
             const QString login = marker + QStringLiteral("_limited");
             onServer(server, QStringLiteral("create role %1 login createdb createrole").arg(login));
             Told told;
             {
                 Library library(server, marker + QStringLiteral("_limit"), login);
                 backedUp(library.cs, file);
                 // It acts as the staff login the restored library is given.
                 library.run(QStringLiteral("grant %1 to %2")
                                 .arg(db::quotedAnyName(db::staffLoginName(library.cs.database)), db::quotedAnyName(login)));
                 // The restore's own connection to the server is all the login may have:
                 // the library it replaces cannot be opened beside it to find the
                 // library's terminals' role, and the restore stops before anything changes.
                 library.run(QStringLiteral("alter role %1 connection limit 1").arg(login));
                 db::ConnectionString replaced = library.cs;
                 replaced.user = login;
                 told = {inWindow(library.cs, file, true),
                         QStringLiteral("数据库操作错误：连接不上要被替换的数据库[%1]，不能确定它的检索终端角色，"
                                        "数据库没有恢复，没有任何改变。\n")
                                 .arg(library.cs.database) +
                             db::connectionsAtLimit(replaced),
                         false};
             }
             onServer(server, QStringLiteral("drop role if exists %1").arg(login));
             return told;
         }},
        {"a login that may not make databases",
         [&] {
             const QString clerk = marker + QStringLiteral("_clerk");
             Library library(server, marker + QStringLiteral("_rights"));
             backedUp(library.cs, file);
             library.run(QStringLiteral("create role %1 login nocreatedb").arg(clerk));
             // One the library takes, as it takes its staff login.
             const QString connect = QStringLiteral("connect on database %1 %3 %2").arg(db::quotedAnyName(library.cs.database), clerk);
             library.run(QStringLiteral("grant ") + connect.arg(QStringLiteral("to")));
             db::ConnectionString cs = library.cs;
             cs.user = clerk;
             Told told{inWindow(cs, file, true), QStringLiteral("数据库操作错误：登录账号[%1]").arg(clerk), false};
             library.run(QStringLiteral("revoke ") + connect.arg(QStringLiteral("from")));
             library.run(QStringLiteral("drop role if exists %1").arg(clerk));
             return told;
         }},
        {"the server's access rules refusing the working copy's name",
         [&] {
             db::testing::OwnServer own;
             if (!own.error().isEmpty()) return Told{QStringLiteral("no server of its own: ") + own.error(), {}, false};
             const QString name = marker + QStringLiteral("_rules");
             Library library(own.connectionString(), name);
             backedUp(library.cs, file);
             const QString rule = QStringLiteral("host %1_restoring all 127.0.0.1/32 reject").arg(name);
             if (const QString failed = own.addAccessRule(rule); !failed.isEmpty()) return Told{failed, {}, false};
             return Told{inWindow(library.cs, file, true),
                         QStringLiteral("数据库操作错误：恢复时连接不上服务器上的临时数据库[%1_restoring]，备份没有载入。数据库[%1]没有改变。\n"
                                        "数据库服务器[%2]不允许账号[%3]从本机连接：服务器上没有这个账号，这个账号不能登录，"
                                        "或者服务器的 pg_hba.conf 不允许本机以它连接。\n服务器的答复：")
                             .arg(name, db::serverName(library.cs), backup::restoreLoginName(name)),
                         false};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const Told told = c.run();
        EXPECT_TRUE(told.text.startsWith(told.starts) && !told.starts.isEmpty()) << told.text.toStdString();
        EXPECT_EQ(told.text.endsWith(kCloseOthers), told.tail) << told.text.toStdString();
        if (!told.tail) {
            EXPECT_FALSE(told.text.contains(QStringLiteral("请关闭其它客户端程序"))) << told.text.toStdString();
        }
        QFile::remove(file);
    }
}

// A backup onto a disk without room, on either database: the disk is named and no
// program is asked to be closed.
TEST(BackupFailureWindow, ABackupOntoAFullDiskNamesTheDisk) {
    db::testing::ensureQtApplication();
    platform::testing::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::ConnectionString server;
    QString error;
    ASSERT_TRUE(db::testing::testServer(&server, &error)) << error.toStdString();
    // Text neither copy can squeeze into the room left.
    Library onServer(server, QStringLiteral("bkfull%1").arg(::getpid()), {}, 400 * 1024);
    const db::ConnectionString embedded = db::ConnectionString::sqlite(dir.filePath(QStringLiteral("folium.db")));
    {
        auto db = db::Database::open(embedded, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values ('1', '题名', ?)"), {QString(400 * 1024, QChar(u'书'))});
    }
    ASSERT_TRUE(disk.leaveFree(32 * 1024));
    for (const db::ConnectionString& cs : {embedded, onServer.cs}) {
        SCOPED_TRACE(cs.driver.toStdString());
        const QString told = inWindow(cs, disk.filePath(QStringLiteral("folium.bak")), false);
        EXPECT_TRUE(told.startsWith(QStringLiteral("数据库操作错误：磁盘空间不足：文件夹[%1]所在磁盘只剩").arg(disk.path())))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("请关闭其它客户端程序"))) << told.toStdString();
        EXPECT_FALSE(QFile::exists(disk.filePath(QStringLiteral("folium.bak"))));
    }
}

// 停止 pressed while the embedded library's backup writes its file (after the copy):
// the backup stops and puts no file in place; had the file been in place already,
// the window would say that the stop came too late and the file is whole.
TEST(BackupFailureWindow, AStopWhileTheFileIsWrittenIsHonouredOrToldTooLate) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const db::ConnectionString cs = db::ConnectionString::sqlite(dir.filePath(QStringLiteral("folium.db")));
    QString error;
    auto program = db::Database::open(cs, &error);
    ASSERT_TRUE(program) << error.toStdString();
    db::createDatabase(*program, QStringLiteral("测试图书馆"));
    {
        // A file of many of the writer's blocks.
        db::Transaction tx(*program);
        for (int i = 0; i < 4000; ++i)
            program->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, '题名', ?)"),
                             {QString::number(i), QString(2000, QChar(u'书' + i % 50))});
        tx.commit();
    }
    const QString backups = dir.filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const QString file = QDir(backups).filePath(QStringLiteral("folium.bak"));

    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope(dialogs);
    frm_dbwh window(*program);
    window.openAs(QStringLiteral("数据备份"), false);
    window.Text1->setText(file);
    // 停止 once the file is being written: its temporary file is there.
    bool pressed = false;
    QTimer writing;
    writing.setInterval(1);
    QObject::connect(&writing, &QTimer::timeout, [&] {
        auto* work = window.findChild<ui::WorkWindow*>();
        if (pressed || !work || !work->isVisible()) return;
        if (QDir(backups).entryList({QStringLiteral(".folium.bak.*.part")}, QDir::Files | QDir::Hidden).isEmpty()) return;
        work->Stop->click();
        pressed = true;
    });
    writing.start();
    window.Command2->click();
    writing.stop();
    ASSERT_TRUE(pressed) << "the file was never seen being written";
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString told = dialogs.messages()[0];
    if (told == backup::backupStopped()) {
        EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList());
    } else {
        EXPECT_EQ(told, backup::backupStoppedTooLate(file));
        EXPECT_TRUE(backup::readBackupHeader(file, &error)) << error.toStdString();
    }
}

}  // namespace
}  // namespace folium::qiro::testing
