// What a killed creation or restore of a library left on the shared server is
// taken away by whichever of the two runs next, first of all, and named in
// Chinese: each ends with one whole library and nothing beside it. PostgreSQL only.

#include "launcher/session/server_utility.h"
#include "marked_library.h"
#include "test_support.h"

#include "common/backup/backup.h"
#include "common/backup/leftovers.h"
#include "common/backup/restore_login.h"
#include "common/backup/working_copies.h"
#include "common/db/dialect.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"
#include "common/db/open_existing.h"
#include "common/db/setup/library_creation.h"
#include "common/db/setup/setup.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/test_database.h"
#include "common/platform/testing/killed_run.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <future>
#include <thread>

namespace folium::launcher {
namespace {

const QString kLibraryName = QStringLiteral("东城区图书馆");

// A library of the test server under a name of this run's own, its databases and
// roles dropped before and after.
class Leftovers : public testing::MarkedLibrary {
protected:
    Leftovers() : MarkedLibrary("klo") {}

    // The server utility's creation as its form runs it: the check, then the
    // creation; *removed what both said was taken away.
    bool create(QString* error, QString* removed) {
        ServerSession session;
        if (!connectServer(library, &session, error)) return false;
        QString first;
        if (!databaseMayBeMade(session, error, &first)) {
            *removed = first;
            return false;
        }
        const bool made = attachDatabase(session, kLibraryName, error, staff.password, removed);
        *removed = backup::bothSaid(first, *removed);
        return made;
    }
    // The library made whole and backed up into `file`.
    void backedUp(const QString& file) {
        QString error, removed;
        ASSERT_TRUE(create(&error, &removed)) << error.toStdString();
        ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();
    }
    // A creation killed while it fills the library: after its tables and seed rows,
    // or (staffMade) once it has made the staff login too, before the rename.
    void creationKilled(bool staffMade) {
        platform::testing::KilledRun run(
            [&] {
                QString error;
                db::createLibraryDatabase(
                    library,
                    [&](db::Database& db) {
                        db::createDatabase(db, kLibraryName);
                        if (staffMade) db::createStaffLogin(db, staff.user, staff.password);
                        ::raise(SIGKILL);
                    },
                    &error);
            },
            true);
        ASSERT_TRUE(run.killed());
    }
    // The library whole: its staff login owns all of it, its terminals' role is the
    // one named for it.
    void expectWhole() {
        QString error;
        auto db = db::openExisting(staff, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(db::checkSchema(*db), db::SchemaState::Ok);
        EXPECT_EQ(db::notOwnedBy(*db, staff.user), QStringList{});
        EXPECT_EQ(db::terminalsRole(*db), db::terminalsRoleName(library.database));
    }
    // The library under a name of 60 bytes, longer than its working names keep whole.
    void longName() {
        library.database = marker + QString(60 - marker.size(), QLatin1Char('a'));
        staff.database = library.database;
        staff.user = db::staffLoginName(library.database);
    }
    // A restore killed once it made its copy (owned by `owner`) and its login,
    // having taken away the working database a killed creation left before it.
    void restoreKilled(const QString& owner) {
        platform::testing::KilledRun run(
            [&] {
                auto master = admin().release();  // its session lasts until the kill
                master->execute(QStringLiteral("drop database if exists %1").arg(db::quotedAnyName(creating())));
                const QString copy = backup::workingName(library.database, false);
                master->execute(QStringLiteral("create database %1 owner %2").arg(db::quotedAnyName(copy), db::quotedAnyName(owner)) +
                                db::newDatabaseOptions(*master) + QStringLiteral(" allow_connections false"));
                backup::markWorkingCopy(*master, copy, false, backup::databaseOid(*master, copy));
                db::createRoleUnlessThere(*master, terminals());
                (new backup::RestoreLogin(*master, library.database, owner))->leaveToNextRestore();
            },
            true);
        ASSERT_TRUE(run.killed());
    }
    QString creating() const { return db::creatingName(library.database); }
    QString terminals() const { return db::terminalsRoleName(library.database); }
    // What the next run says of a staff login that owned only a restore's copy.
    QString staffWithoutLibraryTaken() const {
        return QStringLiteral("已删除馆员账号[%1]：它的图书馆数据库[%2]已经不在服务器上，建立数据库时重新建立它。")
            .arg(staff.user, library.database);
    }
    QString staffWithoutLibraryKept() const {
        return QStringLiteral("馆员账号[%1]保留了下来（它的图书馆数据库[%2]已经不在服务器上）：恢复的数据库归它所有，它的密码没有改变。")
            .arg(staff.user, library.database);
    }
    QString roleSaid() const {
        return QStringLiteral("已删除检索终端角色[%1]：它已经不属于任何数据库，也没有账号属于它，建立或恢复数据库时重新建立图书馆的检索终端角色。")
            .arg(terminals());
    }

};

// A creation killed once it made the staff login, then a restore of that name: the
// half-made database and the terminals' role made for it go, the staff login is
// kept as the restored library's owner, and each is named; no second terminals' role.
TEST_F(Leftovers, AKilledCreationIsClearedByTheRestoreOfItsName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("library.bak"));
    ASSERT_NO_FATAL_FAILURE(backedUp(file));
    dropAll();
    QString error, removed;

    creationKilled(true);
    ASSERT_EQ(databases(), QStringList{creating()});
    ASSERT_EQ(roles(), (QStringList{staff.user, terminals()}));
    ASSERT_TRUE(backup::restoreDatabase(library, file, &error, nullptr, &removed)) << error.toStdString();
    EXPECT_EQ(removed, QStringLiteral("已删除以前中断的建立留下的临时数据库[%1]。\n"
                                      "以前中断的建立留下的馆员账号[%2]保留了下来：恢复的数据库归它所有，它的密码是那次建立时输入的。\n")
                               .arg(creating(), staff.user) +
                           roleSaid());
    EXPECT_EQ(databases(), QStringList{library.database});
    EXPECT_EQ(roles(), (QStringList{staff.user, terminals()}));
    expectWhole();
}

// A restore into a new name killed once it made its working copy, the terminals'
// role and its login, then the server utility's creation of that name: all three
// go before the creation, each named, and the library is made whole.
TEST_F(Leftovers, AKilledRestoreIsClearedByTheCreationOfItsName) {
    const QString copy = backup::workingName(library.database, false);
    const QString restorer = backup::restoreLoginName(library.database);
    // The restored library's owner: a role that may do no more than a staff login.
    const QString owner = marker + QStringLiteral("keeper");
    admin()->execute(QStringLiteral("create role %1 nologin").arg(db::quotedAnyName(owner)));
    platform::testing::KilledRun run(
        [&] {
            auto master = admin().release();  // its session lasts until the kill
            master->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(copy)) + db::newDatabaseOptions(*master) +
                            QStringLiteral(" allow_connections false"));
            backup::markWorkingCopy(*master, copy, false, backup::databaseOid(*master, copy));
            db::createRoleUnlessThere(*master, terminals());
            (new backup::RestoreLogin(*master, library.database, owner))->leaveToNextRestore();
        },
        true);
    ASSERT_TRUE(run.killed());
    ASSERT_EQ(databases(), QStringList{copy});
    ASSERT_TRUE(roles().contains(restorer));

    QString error, removed;
    ASSERT_TRUE(create(&error, &removed)) << error.toStdString();
    EXPECT_EQ(removed, QStringLiteral("已删除以前中断的恢复留下的临时数据库[%1]。\n已删除以前中断的恢复留下的登录账号[%2]。\n")
                               .arg(copy, restorer) +
                           roleSaid());
    EXPECT_EQ(databases(), QStringList{library.database});
    EXPECT_EQ(roles(), (QStringList{owner, staff.user, terminals()}));
    expectWhole();
}

// A creation killed while it updates the statistics leaves the terminals' role it
// granted the half-made database: the retry names it and makes it anew. What
// killed runs left beside a library that stands goes before the creation is told
// that the library is there: the replaced library a restore had put its restored
// one in place of too, named as such.
TEST_F(Leftovers, TheNextCreationNamesWhatItTakesAwayBeforeAnythingElse) {
    creationKilled(false);
    ASSERT_EQ(databases(), QStringList{creating()});
    ASSERT_EQ(roles(), QStringList{terminals()});
    QString error, removed;
    ASSERT_TRUE(create(&error, &removed)) << error.toStdString();
    EXPECT_EQ(removed, QStringLiteral("已删除以前中断的建立留下的临时数据库[%1]。\n").arg(creating()) + roleSaid());
    EXPECT_EQ(databases(), QStringList{library.database});
    EXPECT_EQ(roles(), (QStringList{staff.user, terminals()}));
    expectWhole();

    // Made and not yet marked (closed), and a replaced library marked by a run now gone.
    const QString replaced = backup::workingName(library.database, true);
    admin()->execute(QStringLiteral("create database %1 allow_connections false").arg(db::quotedAnyName(creating())));
    platform::testing::KilledRun run(
        [&] {
            auto master = admin().release();
            master->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(replaced)));
            backup::markWorkingCopy(*master, replaced, true, backup::databaseOid(*master, replaced));
        },
        true);
    ASSERT_TRUE(run.killed());
    EXPECT_FALSE(create(&error, &removed));
    EXPECT_EQ(error, QStringLiteral("数据库[%1]已经存在。").arg(library.database));
    EXPECT_EQ(removed, QStringLiteral("已删除以前中断的建立留下的临时数据库[%1]。\n"
                                      "已删除以前中断的恢复换下来的旧数据库[%2]：那次恢复已经完成，数据库[%3]是恢复的数据库，"
                                      "[%2]是恢复以前的数据库。")
                           .arg(creating(), replaced, library.database));
    EXPECT_EQ(databases(), QStringList{library.database});
    EXPECT_EQ(roles(), (QStringList{staff.user, terminals()}));
}

// A long name's working database as an older version cut it (without the whole
// name's mark): taken away where it is this library's (its staff login owns it),
// named and kept where it may be another's whose name begins alike.
TEST_F(Leftovers, AnOlderVersionsCutWorkingNameIsLookedForToo) {
    longName();
    const QString older = db::olderCreatingName(library.database);
    ASSERT_NE(older, creating());
    const struct {
        const char* owner;
        bool ours;
    } cases[] = {{"staff", true}, {"another", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owner);
        dropAll();
        const QString owner = c.ours ? staff.user : marker + QStringLiteral("_another");
        admin()->execute(QStringLiteral("create role %1 login").arg(db::quotedAnyName(owner)));
        admin()->execute(QStringLiteral("create database %1 owner %2 allow_connections false")
                             .arg(db::quotedAnyName(older), db::quotedAnyName(owner)));
        QString error, removed;
        ASSERT_TRUE(create(&error, &removed)) << error.toStdString();
        if (c.ours) {
            EXPECT_EQ(removed, QStringLiteral("已删除旧版本的程序以前中断的建立留下的临时数据库[%1]。\n"
                                              "已删除以前中断的建立留下的馆员账号[%2]，建立数据库时重新建立它。")
                                   .arg(older, staff.user));
            EXPECT_EQ(databases(), QStringList{library.database});
        } else {
            EXPECT_EQ(removed, QStringLiteral("服务器上有旧版本的程序中断建立时留下的临时数据库[%1]，它也可能是名称开头相同的另一个图书馆的，"
                                              "没有删除：请确认其中没有需要的数据后删除它。")
                                   .arg(older));
            QStringList both{library.database, older};
            both.sort();
            QStringList found = databases();
            found.sort();
            EXPECT_EQ(found, both);
        }
        expectWhole();
    }
}

// A long name's restored copy under the name an older version cut (without the
// whole name's mark), left by a killed run: looked for and taken away too.
TEST_F(Leftovers, AnOlderVersionsCutRestoreCopyIsTakenAwayToo) {
    longName();
    const QString older = backup::olderWorkingName(library.database, false);
    ASSERT_NE(older, backup::workingName(library.database, false));
    platform::testing::KilledRun run(
        [&] {
            auto master = admin().release();
            master->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(older)) + db::newDatabaseOptions(*master) +
                            QStringLiteral(" allow_connections false"));
            backup::markWorkingCopy(*master, older, false, backup::databaseOid(*master, older));
        },
        true);
    ASSERT_TRUE(run.killed());
    QString error, removed;
    ASSERT_TRUE(create(&error, &removed)) << error.toStdString();
    EXPECT_EQ(removed, QStringLiteral("已删除以前中断的恢复留下的临时数据库[%1]。").arg(older));
    EXPECT_EQ(databases(), QStringList{library.database});
    expectWhole();
}

// Another login's database, closed, under the working name, holding a table and a
// row: never a killed creation's, whatever it holds. The creation is refused,
// naming it and its owner, and it stays as it was.
TEST_F(Leftovers, AnotherLoginsClosedWorkingDatabaseSurvivesTheCreation) {
    const QString other = marker + QStringLiteral("_other");
    admin()->execute(QStringLiteral("create role %1 login createdb").arg(db::quotedAnyName(other)));
    admin()->execute(QStringLiteral("create database %1 owner %2").arg(db::quotedAnyName(creating()), db::quotedAnyName(other)));
    {
        auto theirs = db::Database::open(on(creating()));
        ASSERT_TRUE(theirs);
        theirs->execute(QStringLiteral("create table public.kept (n integer)"));
        theirs->execute(QStringLiteral("insert into public.kept (n) values (7)"));
    }
    admin()->execute(QStringLiteral("alter database %1 allow_connections false").arg(db::quotedAnyName(creating())));
    const QVariant oid = backup::databaseOid(*admin(), creating());

    QString error, removed;
    EXPECT_FALSE(create(&error, &removed));
    EXPECT_EQ(removed, QString());
    EXPECT_TRUE(error.contains(QStringLiteral("[%1]（属于登录账号[%2]）").arg(creating(), other))) << error.toStdString();
    EXPECT_EQ(backup::databaseOid(*admin(), creating()), oid);
    admin()->execute(QStringLiteral("alter database %1 allow_connections true").arg(db::quotedAnyName(creating())));
    auto theirs = db::Database::open(on(creating()));
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->scalar(QStringLiteral("select n from public.kept")).toInt(), 7);
}

// A creation killed once it made the staff login, then a restore killed once it
// made its copy, which it gave that login: the next run of either kind takes the
// copy and the restore's login away, and the staff login where a creation follows
// (kept as the restored library's owner where a restore does), each named.
TEST_F(Leftovers, ARestoreKilledAfterAKilledCreationIsClearedByEitherNextRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("library.bak"));
    ASSERT_NO_FATAL_FAILURE(backedUp(file));
    QString error, removed;
    const QString copy = backup::workingName(library.database, false);
    const QString restorer = backup::restoreLoginName(library.database);
    for (const backup::NextRun next : {backup::NextRun::Creation, backup::NextRun::Restore}) {
        SCOPED_TRACE(next == backup::NextRun::Creation ? "creation" : "restore");
        dropAll();
        creationKilled(true);
        restoreKilled(staff.user);
        ASSERT_EQ(databases(), QStringList{copy});
        ASSERT_EQ(roles(), (QStringList{restorer, staff.user, terminals()}));

        // The restore took the creation's working database away: what is left of it
        // is a staff login without its library.
        const QString staffSaid = next == backup::NextRun::Creation ? staffWithoutLibraryTaken() : staffWithoutLibraryKept();
        if (next == backup::NextRun::Creation) {
            ASSERT_TRUE(create(&error, &removed)) << error.toStdString();
        } else {
            ASSERT_TRUE(backup::restoreDatabase(library, file, &error, nullptr, &removed)) << error.toStdString();
        }
        EXPECT_EQ(removed, QStringLiteral("已删除以前中断的恢复留下的临时数据库[%1]。\n已删除以前中断的恢复留下的登录账号[%2]。\n")
                                   .arg(copy, restorer) +
                               staffSaid + QLatin1Char('\n') + roleSaid());
        EXPECT_EQ(databases(), QStringList{library.database});
        EXPECT_EQ(roles(), (QStringList{staff.user, terminals()}));
        expectWhole();
    }
}

// The staff login that owned what killed runs left is named for what the server
// shows: a killed creation's where it owned that creation's working database; one
// whose library is gone where it owned only a restore's copy, which the restore
// gave the login a library dropped by hand had left.
TEST_F(Leftovers, TheStaffLoginLeftIsNamedForWhatTheServerShows) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("library.bak"));
    ASSERT_NO_FATAL_FAILURE(backedUp(file));
    const struct {
        const char* left;
        std::function<void()> leave;
        QString creationSays;
        QString restoreSays;
    } cases[] = {
        {"a creation killed once it made the staff login", [&] { creationKilled(true); },
         QStringLiteral("已删除以前中断的建立留下的馆员账号[%1]，建立数据库时重新建立它。").arg(staff.user),
         QStringLiteral("以前中断的建立留下的馆员账号[%1]保留了下来：恢复的数据库归它所有，它的密码是那次建立时输入的。").arg(staff.user)},
        {"the library dropped by hand, then a restore of it killed",
         [&] {
             QString error, removed;
             ASSERT_TRUE(create(&error, &removed)) << error.toStdString();
             admin()->execute(QStringLiteral("drop database %1 with (force)").arg(db::quotedAnyName(library.database)));
             restoreKilled(staff.user);
         },
         staffWithoutLibraryTaken(), staffWithoutLibraryKept()},
    };
    for (const auto& c : cases)
        for (const backup::NextRun next : {backup::NextRun::Creation, backup::NextRun::Restore}) {
            SCOPED_TRACE(std::string(c.left) + (next == backup::NextRun::Creation ? ", then a creation" : ", then a restore"));
            dropAll();
            ASSERT_NO_FATAL_FAILURE(c.leave());
            ASSERT_TRUE(roles().contains(staff.user));
            QString error, removed;
            if (next == backup::NextRun::Creation)
                ASSERT_TRUE(create(&error, &removed)) << error.toStdString();
            else
                ASSERT_TRUE(backup::restoreDatabase(library, file, &error, nullptr, &removed)) << error.toStdString();
            QStringList staffLines;
            for (const QString& line : removed.split(QLatin1Char('\n')))
                if (line.contains(staff.user)) staffLines << line;
            EXPECT_EQ(staffLines, QStringList{next == backup::NextRun::Creation ? c.creationSays : c.restoreSays});
            expectWhole();
        }
}

// A creation of another library at work, whose name is the first 54 bytes of this
// one's: its working database is this library's working name as an older version
// cut it, and is neither taken nor named by this library's creation.
TEST_F(Leftovers, ALiveCreationOfALibraryWhoseNameBeginsAlikeIsLeftAlone) {
    longName();
    const QString other = db::nameCutToBytes(library.database, 54);
    ASSERT_EQ(db::creatingName(other), db::olderCreatingName(library.database));
    std::promise<void> filling, done;
    std::shared_future<void> released = done.get_future().share();
    bool otherMade = false;
    QString otherError;
    std::thread making([&] {
        otherMade = db::createLibraryDatabase(
            on(other),
            [&](db::Database& db) {
                db.execute(QStringLiteral("create table made (n integer)"));
                filling.set_value();
                released.wait();
            },
            &otherError);
    });
    filling.get_future().wait();
    QString error, removed;
    const bool made = create(&error, &removed);
    done.set_value();
    making.join();
    EXPECT_TRUE(made) << error.toStdString();
    EXPECT_EQ(removed, QString());
    EXPECT_TRUE(otherMade) << otherError.toStdString();
    QStringList both{library.database, other};
    both.sort();
    QStringList found = databases();
    found.sort();
    EXPECT_EQ(found, both);
}

// A clean-up that fails midway (the killed creation's staff login holds a grant
// elsewhere, and cannot be dropped) still says what it took away before.
TEST_F(Leftovers, ACleanUpThatFailsMidwaySaysWhatItTook) {
    creationKilled(true);
    const QString elsewhere = marker + QStringLiteral("_elsewhere");
    admin()->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(elsewhere)));
    admin()->execute(QStringLiteral("grant connect on database %1 to %2").arg(db::quotedAnyName(elsewhere), db::quotedAnyName(staff.user)));
    QString error, removed;
    EXPECT_FALSE(create(&error, &removed));
    EXPECT_EQ(removed, QStringLiteral("已删除以前中断的建立留下的临时数据库[%1]。").arg(creating()));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(databases(), QStringList{elsewhere});
}

}  // namespace
}  // namespace folium::launcher
