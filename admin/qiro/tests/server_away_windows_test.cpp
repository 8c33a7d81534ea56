// The administration program left open while the library's server restarts: a
// list window opened or searched while the server is away says so in Chinese and
// shows no empty list; once the server is back the program's same connection
// reads the lists whole, without restarting the program. Left open while its
// library is replaced or restored, it reads and stores nothing there.

#include "admin/qiro/frm_xtrz.h"
#include "admin/qiro/frm_yhgl.h"
#include "admin/qiro/mdi_main.h"
#include "admin/qiro/qiro_session.h"

#include "common/backup/backup.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/db/testing/own_server.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/forms/testing/failing_read.h"
#include "common/widgets/list_reading.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

TEST(ServerAwayWindowsTest, ListsOpenedWhileTheServerIsAwayAreRefusedAndReadWholeOnceItIsBack) {
    db::testing::OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    QString error;
    const std::unique_ptr<db::Database> db = db::Database::open(server.connectionString(QStringLiteral("library")), &error);
    ASSERT_TRUE(db) << error.toStdString();
    db->execute("delete from [user]");
    for (const auto& [id, login] : {std::pair{2, "zhao"}, std::pair{3, "qian"}})
        db->execute("insert into [user] (yhxm, dlm, yhmm, zt, bm, qiro, id) values (?, ?, 'x', 0, 1, 0, ?)",
                    {QString::fromLatin1(login), QString::fromLatin1(login), id});
    for (int i = 0; i < 3; ++i)
        db->execute("insert into log (czy, rq, sj, cz, xt, bz) values ('zhao', '2026-03-02', '10:00:00', '进入', '系统管理', ?)",
                    {QString::number(i)});

    ui::ScriptedDialogs dialogs;
    const ui::DialogsScope scope(dialogs);
    QiroSession session;
    session.operatorName = QStringLiteral("zhao");
    MDI_main main(session, *db);
    frm_xtrz log(*db);
    log.Form_Load();
    log.dtpk1->setDate(QDate(2026, 3, 1));
    log.dtpk2->setDate(QDate(2026, 3, 3));

    ASSERT_EQ(server.halt(db::testing::OwnServer::Fast), QString());
    const QString away = QStringLiteral("暂时连不上数据库服务器[%1]：").arg(db::serverName(db->connectionString()));
    {
        ui::testing::ShownWindows shown;
        main.runEntry(QStringLiteral("yhgl"));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages()[0].startsWith(away)) << dialogs.messages()[0].toStdString();
        EXPECT_FALSE(shown.saw(QStringLiteral("frm_yhgl")));
        EXPECT_EQ(main.findChild<frm_yhgl*>(), nullptr);
    }
    log.Command1->click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages()[1].startsWith(away)) << dialogs.messages()[1].toStdString();
    EXPECT_TRUE(ui::markedNotRead(*log.msgrd));

    ASSERT_EQ(server.resume(), QString());
    main.runEntry(QStringLiteral("yhgl"));
    auto* operators = main.findChild<frm_yhgl*>();
    ASSERT_NE(operators, nullptr);
    EXPECT_TRUE(operators->isVisible());
    ASSERT_EQ(operators->msgrd->rowCount(), 2);
    EXPECT_EQ(operators->msgrd->item(0, 2)->text(), QStringLiteral("zhao"));
    EXPECT_EQ(operators->msgrd->item(1, 2)->text(), QStringLiteral("qian"));
    log.Command1->click();
    EXPECT_FALSE(ui::markedNotRead(*log.msgrd));
    EXPECT_EQ(log.msgrd->rowCount(), 3);
    EXPECT_EQ(dialogs.messages().size(), 2);
    operators->Command4->click();
    QApplication::processEvents();
}

// 系统管理 left open while the administrator ends its sessions and puts another
// database under the library's name (a restore of the library's older backup, or
// of another library's): the program refuses every window's reading and every
// write in Chinese, and stores nothing in what it would reach.
TEST(ServerAwayWindowsTest, AProgramWhoseLibraryWasReplacedMeanwhileReadsAndStoresNothing) {
    db::testing::OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    // Another library and the library's own older copy, each its staff login's and
    // where a restore makes its working copies, as a restore swaps them in.
    const QString other = QStringLiteral("library_restoring"), older = QStringLiteral("library_restoring_2"),
                  gone = QStringLiteral("library_replaced");
    ASSERT_EQ(server.createLibrary(other, QStringLiteral("library")), QString());
    QString error;
    auto admin = db::Database::open(server.connectionString(), &error);
    ASSERT_TRUE(admin) << error.toStdString();
    admin->execute(QStringLiteral("create database %1 template library owner \"%2\"")
                       .arg(older, server.connectionString(QStringLiteral("library")).user));
    const auto endSessions = [&] {
        admin->scalar("select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = 'library' "
                      "and pid <> pg_backend_pid()");
        while (admin->scalar("select count(*) from pg_stat_activity where datname = 'library'").toInt() > 0)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // Read by the administrator, whichever login owns the database under the name
    // (a look of its own, held to its own opening alone).
    const auto operatorsIn = [&](const QString& database) {
        try {
            return db::testing::openAsAdministrator(server.connectionString(database))
                ->scalar("select count(*) from [user] where dlm = 'intru'")
                .toInt();
        } catch (const db::DbError&) {
            return -1;
        }
    };
    for (const QString& from : {older, other}) {
        SCOPED_TRACE(from.toStdString());
        const std::unique_ptr<db::Database> db =
            db::Database::open(server.connectionString(QStringLiteral("library")), &error);
        ASSERT_TRUE(db) << error.toStdString();
        ui::ScriptedDialogs dialogs;
        const ui::DialogsScope scope(dialogs);
        QiroSession session;
        session.operatorName = QStringLiteral("管理员");
        MDI_main main(session, *db);

        endSessions();
        admin->execute(QStringLiteral("alter database library rename to %1").arg(gone));
        admin->execute(QStringLiteral("alter database %1 rename to library").arg(from));
        // The program idle meanwhile: the server's word of the end has reached it.
        while (!db->endedByServer()) QApplication::processEvents(QEventLoop::AllEvents, 20);
        const QString replaced = db::libraryReplacedMessage(db->connectionString());
        {
            ui::testing::ShownWindows shown;
            main.runEntry(QStringLiteral("yhgl"));
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(dialogs.messages()[0], replaced);
            EXPECT_FALSE(shown.saw(QStringLiteral("frm_yhgl")));
        }
        try {
            db->execute("insert into [user] (yhxm, dlm, yhmm, zt, bm, qiro, id) values ('intru', 'intru', 'x', 0, 1, 1, 99)");
            ADD_FAILURE() << "stored in the library put in its place";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), replaced);
        }
        EXPECT_EQ(operatorsIn(QStringLiteral("library")), 0);
        EXPECT_EQ(operatorsIn(gone), 0);

        // Back as it was, for the next case.
        main.close();
        endSessions();
        admin->execute(QStringLiteral("alter database library rename to %1").arg(from));
        admin->execute(QStringLiteral("alter database %1 rename to library").arg(gone));
    }
}

// The same with the library restored for real (数据恢复's restore, run by the
// administrator once he ended the program's sessions) from its own backup taken
// before later rows, or from another library's: 系统管理 and a staff connection
// left open meanwhile read nothing and store nothing there.
TEST(ServerAwayWindowsTest, AProgramWhoseLibraryWasRestoredMeanwhileReadsAndStoresNothing) {
    db::testing::OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("other")), QString());
    const db::ConnectionString library = server.connectionString(QStringLiteral("library"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString older = QDir(dir.path()).filePath(QStringLiteral("older.bak"));
    const QString other = QDir(dir.path()).filePath(QStringLiteral("other.bak"));
    QString error;
    ASSERT_TRUE(backup::backupDatabase(library, older, &error)) << error.toStdString();
    ASSERT_TRUE(backup::backupDatabase(server.connectionString(QStringLiteral("other")), other, &error))
        << error.toStdString();
    auto admin = db::Database::open(server.connectionString(), &error);
    ASSERT_TRUE(admin) << error.toStdString();
    // A restore is the server's administrator's.
    db::ConnectionString restorer = server.connectionString();
    restorer.database = library.database;
    const auto endSessions = [&] {
        admin->scalar("select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = 'library'");
        QElapsedTimer clock;
        clock.start();
        while (admin->scalar("select count(*) from pg_stat_activity where datname = 'library'").toInt() > 0 &&
               clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    const auto waitUntilEnded = [](db::Database& db) {
        QElapsedTimer clock;
        clock.start();
        while (!db.endedByServer() && clock.elapsed() < 30000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    // The administrator's look at what bears the name now (held, as a restore's own
    // connection, to its own opening alone).
    const auto operatorsIn = [&](const char* login) {
        auto look = db::Database::openForRestore(library, &error);
        return look ? look->scalar("select count(*) from [user] where dlm = ?", {QString::fromLatin1(login)}).toInt() : -1;
    };
    struct Case {
        const char* name;
        QString backup;
    };
    for (const Case& c : {Case{"its own older backup", older}, Case{"another library's backup", other}}) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<db::Database> db = db::Database::open(library, &error);
        ASSERT_TRUE(db) << error.toStdString();
        const std::unique_ptr<db::Database> desk = db::Database::open(library, &error);
        ASSERT_TRUE(desk) << error.toStdString();
        // A row of the library's since its backup, which the restore takes away.
        db->execute("insert into [user] (yhxm, dlm, yhmm, zt, bm, qiro, id) values ('later', 'later', 'x', 0, 1, 0, 98)");
        ui::ScriptedDialogs dialogs;
        const ui::DialogsScope scope(dialogs);
        QiroSession session;
        session.operatorName = QStringLiteral("管理员");
        MDI_main main(session, *db);

        // Neither touched until the restore returned: nothing opens the library anew before it.
        endSessions();
        backup::FailureCause cause = backup::FailureCause::Database;
        ASSERT_TRUE(backup::restoreDatabase(restorer, c.backup, &error, &cause))
            << error.toStdString() << " (" << static_cast<int>(cause) << ")";
        EXPECT_EQ(operatorsIn("later"), 0);
        waitUntilEnded(*db);
        waitUntilEnded(*desk);

        const QString replaced = db::libraryReplacedMessage(db->connectionString());
        {
            ui::testing::ShownWindows shown;
            main.runEntry(QStringLiteral("yhgl"));
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(dialogs.messages()[0], replaced);
            EXPECT_FALSE(shown.saw(QStringLiteral("frm_yhgl")));
            EXPECT_EQ(main.findChild<frm_yhgl*>(), nullptr);
        }
        try {
            db->execute("insert into [user] (yhxm, dlm, yhmm, zt, bm, qiro, id) values ('intru', 'intru', 'x', 0, 1, 1, 99)");
            ADD_FAILURE() << "the program stored in the restored library";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), replaced);
        }
        for (const char* statement : {"select count(*) from [user]",
                                      "insert into [user] (yhxm, dlm, yhmm, zt, bm, qiro, id) values ('intru', 'intru', 'x', 0, 1, 1, 99)"}) {
            SCOPED_TRACE(statement);
            try {
                desk->execute(QString::fromLatin1(statement));
                ADD_FAILURE() << "the staff connection reached the restored library";
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.message(), replaced);
            }
        }
        EXPECT_EQ(operatorsIn("intru"), 0);
        main.close();
    }
}

}  // namespace
}  // namespace folium::qiro::testing
