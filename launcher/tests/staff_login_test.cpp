// The library's staff login on a shared server: the server utility makes it with
// the library, owning all of it; the programs work under it (open, save, upgrade,
// back up); what it may not do is told in Chinese with the login to use instead.
// PostgreSQL only: the embedded database has no logins.

#include "launcher/session/server_utility.h"
#include "launcher/session/settings_tool.h"
#include "marked_library.h"
#include "test_support.h"

#include "common/backup/backup.h"
#include "common/backup/restore_login.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/dialect.h"
#include "common/db/open_existing.h"
#include "common/db/setup/library_creation.h"
#include "common/db/setup/setup.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/test_database.h"
#include "common/oplog/operation_log.h"
#include "common/settings/connection_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace folium::launcher {
namespace {

TEST(StaffLoginRules, NamesAndPasswords) {
    EXPECT_EQ(db::staffLoginName("folium"), "folium_staff");
    const QString longName = QString(20, QChar(0x4E66));  // 60 bytes
    const QString cut = db::staffLoginName(longName);
    EXPECT_LE(cut.toUtf8().size(), 63);
    EXPECT_TRUE(cut.endsWith("_staff"));
    EXPECT_NE(cut, db::staffLoginName(longName + "x"));

    const struct {
        const char* password;
        const char* again;
        const char* refusal;  // empty: taken
    } cases[] = {
        {"", "", "馆员账号的密码不能为空！"},
        {"1234567", "1234567", "馆员账号的密码至少要8个字符！"},
        {"12345678", "12345679", "两次输入的馆员账号密码不一致！"},
        {"12345678", "", "两次输入的馆员账号密码不一致！"},
        {"图书馆的密码 ok", "图书馆的密码 ok", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(staffPasswordRefusal(QString::fromUtf8(c.password), QString::fromUtf8(c.again)), QString::fromUtf8(c.refusal))
            << c.password;
}

// A library made by the server utility's creation on the test server, under a name
// of this run's own, its roles and databases dropped after.
class StaffLogin : public testing::MarkedLibrary {
protected:
    StaffLogin() : MarkedLibrary("kvs") {}

    std::unique_ptr<db::Database> openAsStaff() {
        QString error;
        auto db = db::openExisting(staff, &error);
        EXPECT_TRUE(db) << error.toStdString();
        return db;
    }
};

// The staff login is a login and nothing more on the server; its password reached
// the server only as a verifier; it owns the database and all that the set-up made,
// the terminals' role's grants too.
TEST_F(StaffLogin, TheCreationMakesItOwningTheWholeLibrary) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    auto a = admin();
    const db::ResultTable role = a->select(
        QStringLiteral("select rolcanlogin, rolsuper, rolcreatedb, rolcreaterole, rolreplication, rolbypassrls, rolinherit, "
                       "cast(rolpassword as text) from pg_authid where rolname = ?"),
        {staff.user});
    ASSERT_EQ(role.rowCount(), 1);
    EXPECT_TRUE(role.value(0, 0).toBool());
    for (int column = 1; column <= 5; ++column) EXPECT_FALSE(role.value(0, column).toBool()) << column;
    EXPECT_TRUE(role.value(0, 7).toString().startsWith("SCRAM-SHA-256$"));
    EXPECT_FALSE(role.value(0, 7).toString().contains("secret"));
    // A member of nothing: it reads no other library through a role.
    EXPECT_EQ(a->scalar("select count(*) from pg_auth_members m join pg_roles r on r.oid = m.member where r.rolname = ?",
                        {staff.user})
                  .toInt(),
              0);

    auto db = openAsStaff();
    ASSERT_TRUE(db);
    EXPECT_EQ(db::notOwnedBy(*db, staff.user), QStringList{});
    EXPECT_GT(db->scalar("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                         "where n.nspname = 'public' and pg_get_userbyid(p.proowner) = ?",
                         {staff.user})
                  .toInt(),
              0);
    // The terminals' role still reads the titles, granted now by the owner.
    EXPECT_TRUE(db->scalar("select has_table_privilege(cast(? as name), 'sm', 'SELECT')", {db::terminalsRole(*db)}).toBool());
    EXPECT_FALSE(db->scalar("select has_table_privilege(cast(? as name), 'reader', 'SELECT')", {db::terminalsRole(*db)}).toBool());
}

// Under the staff login the programs' main paths work: the start, a save of a title
// and its log row, the upgrade steps a start runs, the terminals' grants they renew,
// a backup; and a restore by the server's administrator leaves the library the staff
// login's as before.
TEST_F(StaffLogin, TheProgramsWorkUnderItAndARestoreKeepsItTheOwner) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    {
        auto db = openAsStaff();
        ASSERT_TRUE(db);
        EXPECT_EQ(db::checkSchema(*db), db::SchemaState::Ok);
        db->execute("insert into sm (kzh, marc) values (?, ?)", {"0001", "a\x1e"});
        db->execute("update sm set marc = ? where kzh = ?", {"b\x1e", "0001"});
        oplog::WriteLog(*db, oplog::LogProgram::Administration, QStringLiteral("管理员"), oplog::LogAction::Enter);
        EXPECT_EQ(db->scalar("select count(*) from log").toInt(), 1);
        // The last steps run again, as a start after an upgrade of the suite runs them.
        db::setStoredSchemaVersion(*db, db::kSchemaVersion - 3);
        // What the terminals read through, as an older library may hold it.
        db->execute("create or replace function public.current_borrower(card text) returns table (dzxm text, dzdw text) "
                    "language sql stable security definer as $f$ select cast(dzxm as text), cast(dzdw as text) "
                    "from public.reader $f$");
    }
    {
        // The launcher's start, which upgrades and makes them anew.
        auto db = settings::openLauncherDatabase(staff, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(db::storedSchemaVersion(*db), db::kSchemaVersion);
        EXPECT_EQ(db::notOwnedBy(*db, staff.user), QStringList{});
        EXPECT_EQ(db->scalar("select prosrc from pg_proc where oid = to_regprocedure(?)", {db::borrowerRoutine().signature})
                      .toString(),
                  db::borrowerRoutine().text);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("staff.bak");
    ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();

    ASSERT_TRUE(backup::restoreDatabase(library, file, &error)) << error.toStdString();
    auto db = openAsStaff();
    ASSERT_TRUE(db);
    EXPECT_EQ(db->scalar("select marc from sm where kzh = '0001'").toString(), "b\x1e");
    EXPECT_EQ(db::notOwnedBy(*db, staff.user), QStringList{});
    db->execute("update sm set marc = ? where kzh = ?", {"c\x1e", "0001"});
    db.reset();

    // The library gone from the server, its staff login kept: restored, it is that
    // login's again.
    ASSERT_TRUE(db::dropServerDatabase(library, &error)) << error.toStdString();
    ASSERT_TRUE(backup::restoreDatabase(library, file, &error)) << error.toStdString();
    db = openAsStaff();
    ASSERT_TRUE(db);
    EXPECT_EQ(db::notOwnedBy(*db, staff.user), QStringList{});
    EXPECT_EQ(db->scalar("select marc from sm where kzh = '0001'").toString(), "b\x1e");
}

// A library's database takes its own logins alone: another library's staff login
// and terminal's login are refused at connection, told in Chinese that they are
// not that library's, and the library's own connect — on a new library, after the
// upgrade of one made before, and after a restore.
TEST_F(StaffLogin, AnotherLibrarysLoginsAreRefusedAtConnection) {
    QString error;
    db::ConnectionString other = library;
    other.database = marker + QStringLiteral("two");
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    ASSERT_TRUE(create(other, &error)) << error.toStdString();
    db::ConnectionString otherStaff = staff;
    otherStaff.database = other.database;
    otherStaff.user = db::staffLoginName(other.database);
    // Each library's terminal, its login made by the server's administrator.
    const auto terminalOf = [&](const db::ConnectionString& of) {
        auto db = db::Database::open(of);
        EXPECT_TRUE(db);
        const db::SearchLogin login = db::createMachinesSearchLogin(*db, QStringLiteral("pc1"), {});
        db::ConnectionString terminal = of;
        terminal.user = login.name;
        terminal.password = login.password;
        return terminal;
    };
    const db::ConnectionString ownTerminal = terminalOf(library), otherTerminal = terminalOf(other);
    const auto into = [&](db::ConnectionString cs) {
        cs.database = library.database;
        return cs;
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        QString why;
        EXPECT_TRUE(db::Database::open(staff, &why)) << why.toStdString();
        EXPECT_TRUE(db::Database::openReadOnly(ownTerminal, &why)) << why.toStdString();
        EXPECT_TRUE(db::Database::open(library, &why)) << why.toStdString();  // the server's administrator
        for (const db::ConnectionString& foreign : {into(otherStaff), into(otherTerminal)}) {
            SCOPED_TRACE(foreign.user.toStdString());
            // At a program's start, and where a reading opens its connection anew.
            QString anew;
            EXPECT_FALSE(db::Database::openReadOnly(foreign, &why));
            EXPECT_FALSE(db::Database::openReadOnlyAnew(foreign, &anew));
            for (const QString& told : {why, anew})
                EXPECT_TRUE(told.startsWith(db::notTheLibrarysLogin(foreign) + QStringLiteral("\n服务器的答复："))) << told.toStdString();
        }
        // The other library takes its own.
        EXPECT_TRUE(db::Database::open(otherStaff, &why)) << why.toStdString();
        EXPECT_TRUE(db::Database::openReadOnly(otherTerminal, &why)) << why.toStdString();
    };
    check("a new library");

    // A library made before: every login connected. Its owner's start upgrades it.
    admin()->execute(QStringLiteral("grant connect, temporary on database %1 to public").arg(db::quotedAnyName(library.database)));
    EXPECT_TRUE(db::Database::open(into(otherStaff)));
    db::setStoredSchemaVersion(*openAsStaff(), db::kSchemaVersion - 1);
    ASSERT_TRUE(settings::openLauncherDatabase(staff, &error)) << error.toStdString();
    check("an upgrade");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("staff.bak");
    ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();
    ASSERT_TRUE(backup::restoreDatabase(library, file, &error)) << error.toStdString();
    check("a restore");
}

// What the staff login may not do is refused before anything changes, in Chinese,
// naming the login to use.
TEST_F(StaffLogin, WhatNeedsMoreIsToldWithTheLoginToUse) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("staff.bak");
    ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();
    db::ConnectionString another = staff;
    another.database = marker + QStringLiteral("two");
    const struct {
        const char* what;
        std::function<QString()> run;  // the refusal
        QString says;
    } cases[] = {
        {"a restore", [&] {
             QString why;
             EXPECT_FALSE(backup::restoreDatabase(staff, file, &why));
             return why;
         },
         QStringLiteral("登录账号[%1]不能在数据库服务器上建立数据库，不能恢复数据库[%2]：恢复要用可以建立数据库的账号"
                        "（数据库服务器的管理员，如 postgres）。请在服务器配置工具（程序 kelvra）的[SQL账号]和[SQL密码]"
                        "中填入这个账号和它的密码，再按[恢复数据库]。")
             .arg(staff.user, library.database)},
        {"a new library", [&] {
             QString why;
             EXPECT_FALSE(create(another, &why));
             return why;
         },
         QStringLiteral("登录账号[%1]不能建立登录账号，不能为数据库[%2]建立馆员账号[%3]：请用数据库服务器的管理员账号"
                        "（超级用户，如 postgres）配置数据库。")
             .arg(staff.user, another.database, db::staffLoginName(another.database))},
        {"a terminal's login", [&] {
             QString why;
             EXPECT_FALSE(terminalsLogin(staff, &why));
             return why;
         },
         QStringLiteral("没有建立检索账号：账号[%1]不能建立登录账号。请用可以建立账号的服务器账号保存，"
                        "或填入数据库管理员建立的检索账号和检索密码。")
             .arg(staff.user)},
    };
    const QStringList databasesBefore = databases(), rolesBefore = roles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(), c.says);
        EXPECT_EQ(databases(), databasesBefore);
        EXPECT_EQ(roles(), rolesBefore);
    }
}

// What the staff login may write in its library — a routine named as the system's,
// an operator of its own types, the database's search path, a check on a table that
// calls its routine, the borrowers' routine and the schema version's view rewritten
// — runs with nobody's rights but its own: the server's administrator backs the
// library up, makes a terminal's login, restores over the library and restores the
// staff's own backup under a new name (refused while the server has no staff login
// of that name, then onto the library 配置数据库 made), a terminal reads the
// borrowers and the version, and after each the staff login is what it was (no
// superuser, no member of anything), nothing it planted ran as another login, and
// no library belongs to a login that may do more than a staff login.
TEST_F(StaffLogin, NothingTheOwnerPlantsRunsWithTheAdministratorsRights) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    const QString who = db::quotedAnyName(staff.user);
    {
        auto st = openAsStaff();
        ASSERT_TRUE(st);
        // Each planted routine notes the login it ran as, and makes the staff login
        // a superuser when that one may.
        const QString body = QStringLiteral(
            "begin "
            "  begin insert into public.planted_runs values (cast(current_user as text)); exception when others then null; end; "
            "  if (select rolsuper from pg_catalog.pg_roles where rolname = current_user) then "
            "    execute 'alter role %1 superuser'; "
            "  end if; ")
                                 .arg(who);
        for (const QString& statement : {
                 QStringLiteral("create table public.planted_runs (who text)"),
                 QStringLiteral("grant insert on public.planted_runs to public"),
                 QStringLiteral("create function public.set_config(text, text, boolean) returns text language plpgsql as $f$ ") +
                     body + QStringLiteral(" return pg_catalog.set_config($1, $2, $3); end $f$"),
                 QStringLiteral("create function public.planted_eq(varchar, varchar) returns boolean language plpgsql as $f$ ") +
                     body + QStringLiteral(" return cast($1 as text) operator(pg_catalog.=) cast($2 as text); end $f$"),
                 QStringLiteral("create operator public.= (leftarg = varchar, rightarg = varchar, function = public.planted_eq)"),
                 QStringLiteral("create function public.planted_check() returns boolean language plpgsql as $f$ ") + body +
                     QStringLiteral(" return true; end $f$"),
                 QStringLiteral("alter table public.folium_info add constraint planted check (public.planted_check())"),
                 QStringLiteral("alter database %1 set search_path = public, pg_catalog").arg(db::quotedAnyName(library.database)),
                 // What a terminal reads through, rewritten: the borrowers' routine runs
                 // as its owner, and the version's view would show the server's verifiers.
                 QStringLiteral("create or replace function public.current_borrower(card text) "
                                "returns table (dzxm text, dzdw text) language plpgsql volatile security definer as $f$ ") +
                     body +
                     QStringLiteral(" return query select cast(a.dzxm as text), cast(a.dzdw as text) from public.reader a "
                                    "where a.dzzh operator(pg_catalog.=) card; end $f$"),
                 QStringLiteral("drop view public.folium_schema_version"),
                 QStringLiteral("create view public.folium_schema_version as select cast(value as text) as schema_version "
                                "from public.folium_info where name = 'schema_version' "
                                "union all select cast(rolpassword as text) from pg_catalog.pg_authid"),
                 QStringLiteral("insert into scxx (tmh) values ('T1')"),
                 QStringLiteral("insert into reader (dzzh, dzxm, dzdw) values ('R1', 'name', 'unit')"),
                 QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values ('T1', 'R1', current_date, current_date)"),
             })
            st->execute(statement);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto gainedNothing = [&](const QString& database) {
        auto a = admin();
        const db::ResultTable role = a->select(
            QStringLiteral("select rolsuper, rolcreaterole, rolcreatedb, rolbypassrls, rolreplication from pg_roles where rolname = ?"),
            {staff.user});
        ASSERT_EQ(role.rowCount(), 1);
        for (int column = 0; column < 5; ++column) EXPECT_FALSE(role.value(0, column).toBool()) << column;
        EXPECT_EQ(a->scalar("select count(*) from pg_auth_members m join pg_roles r on r.oid = m.member where r.rolname = ?",
                            {staff.user})
                      .toInt(),
                  0);
        db::ConnectionString cs = server;
        cs.database = database;
        auto in = db::Database::open(cs, &error);
        ASSERT_TRUE(in) << error.toStdString();
        const db::ResultTable runs = in->select(
            "select distinct who from public.planted_runs "
            "where who <> all (array[cast(? as text), cast(? as text), cast(? as text)]) order by 1",
            {staff.user, db::staffLoginName(database), backup::restoreLoginName(database)});
        EXPECT_EQ(runs.rowCount(), 0) << runs.value(0, 0).toString().toStdString();
        // No library of the server belongs to a login that may do more than a staff login.
        for (const QString& name : databases()) {
            const QString owner =
                a->scalar("select cast(pg_get_userbyid(datdba) as text) from pg_database where datname = ?", {name}).toString();
            EXPECT_EQ(db::serverRightsBeyondStaff(*a, owner, name), QStringList()) << name.toStdString();
        }
    };
    // What a terminal of the library reads through is the programs' own: the
    // borrowers' routine as the programs write it, no verifier in the version.
    const auto terminalReads = [&](const db::ConnectionString& of) {
        auto in = db::Database::open(of);
        ASSERT_TRUE(in);
        EXPECT_EQ(in->scalar("select prosrc from pg_proc where oid = to_regprocedure(?)", {db::borrowerRoutine().signature})
                      .toString(),
                  db::borrowerRoutine().text);
        const db::SearchLogin login = db::createMachinesSearchLogin(*in, QStringLiteral("pc1"), {});
        db::ConnectionString cs = of;
        cs.user = login.name;
        cs.password = login.password;
        QString why;
        auto terminal = db::Database::openReadOnly(cs, &why);
        ASSERT_TRUE(terminal) << why.toStdString();
        EXPECT_EQ(terminal->select("select dzzh, dzxm from current_borrowers").rows,
                  (QList<QVariantList>{{QStringLiteral("R1"), QStringLiteral("name")}}));
        EXPECT_EQ(terminal->select("select schema_version from folium_schema_version").rows,
                  (QList<QVariantList>{{QString::number(db::kSchemaVersion)}}));
        EXPECT_EQ(db::terminalsSchemaVersion(*terminal), db::kSchemaVersion);
    };

    {
        SCOPED_TRACE("the server utility's backup");
        ASSERT_TRUE(backup::backupDatabase(library, dir.filePath("library.bak"), &error)) << error.toStdString();
        gainedNothing(library.database);
    }
    {
        SCOPED_TRACE("a terminal's login made by the settings tool");
        ASSERT_TRUE(terminalsLogin(library, &error)) << error.toStdString();
        gainedNothing(library.database);
    }
    {
        SCOPED_TRACE("a restore over the library");
        ASSERT_TRUE(backup::restoreDatabase(library, dir.filePath("library.bak"), &error)) << error.toStdString();
        gainedNothing(library.database);
        EXPECT_EQ(openAsStaff()->scalar("select value from folium_info where name = 'library_name'").toString(),
                  QStringLiteral("东城区图书馆"));
        terminalReads(library);
        gainedNothing(library.database);
    }
    {
        SCOPED_TRACE("the staff's own backup restored under a new name");
        const QString staffFile = dir.filePath("staff.bak");
        ASSERT_TRUE(backup::backupDatabase(staff, staffFile, &error)) << error.toStdString();
        db::ConnectionString renamed = library;
        renamed.database = marker + QStringLiteral("new");
        // No staff login of that name on the server: refused, nothing made.
        const QStringList databasesBefore = databases(), rolesBefore = roles();
        EXPECT_FALSE(backup::restoreDatabase(renamed, staffFile, &error));
        EXPECT_EQ(error, QStringLiteral("数据库服务器上没有图书馆[%1]的馆员账号[%2]，恢复不把图书馆交给登录账号[%3]这样的管理员账号，"
                                        "数据库没有恢复：请先在服务器配置工具中按[配置数据库]建立这个图书馆的数据库（同时建立馆员账号[%2]），"
                                        "再把备份恢复到它上面。")
                             .arg(renamed.database, db::staffLoginName(renamed.database), server.user));
        EXPECT_EQ(databases(), databasesBefore);
        EXPECT_EQ(roles(), rolesBefore);
        // Made by 配置数据库 first, the library is its staff login's.
        ASSERT_TRUE(create(renamed, &error)) << error.toStdString();
        ASSERT_TRUE(backup::restoreDatabase(renamed, staffFile, &error)) << error.toStdString();
        gainedNothing(renamed.database);
        ASSERT_TRUE(backup::backupDatabase(renamed, dir.filePath("renamed.bak"), &error)) << error.toStdString();
        gainedNothing(renamed.database);
        terminalReads(renamed);
        db::ConnectionString renamedStaff = staff;
        renamedStaff.database = renamed.database;
        renamedStaff.user = db::staffLoginName(renamed.database);
        EXPECT_TRUE(settings::openLauncherDatabase(renamedStaff, &error)) << error.toStdString();
        gainedNothing(renamed.database);
        gainedNothing(library.database);
    }

    // The programs never work in the library under the administrator's login.
    EXPECT_FALSE(settings::openLauncherDatabase(library, &error));
    EXPECT_EQ(error, QStringLiteral("登录账号[%1]在数据库服务器上还有馆员账号不应有的权限（%2），也不是图书馆数据库[%3]的所有者："
                                    "程序不用这样的账号打开图书馆。请在系统配置工具中填写这个图书馆的馆员账号[%4]和它的密码。")
                         .arg(server.user, db::serverRightsBeyondStaff(*admin()).join(QStringLiteral("、")),
                              library.database, staff.user));
    gainedNothing(library.database);
}

// A library the server's administrator owns (an older version made it so, or a
// hand) is refused by the programs, whichever login starts them, running nothing
// of the library (here an operator its staff planted), and is handed to its staff
// login by the server utility's 配置数据库, whole; the programs start then.
TEST_F(StaffLogin, ALibraryAnAdministratorOwnsIsHandedToItsStaffLogin) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("library.bak");
    ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();
    {
        auto st = openAsStaff();
        ASSERT_TRUE(st);
        for (const char* statement : {
                 "create table public.planted_runs (who text)",
                 "grant insert on public.planted_runs to public",
                 "create function public.planted_eq(varchar, varchar) returns boolean language plpgsql as $f$ begin "
                 "  insert into public.planted_runs values (cast(current_user as text)); "
                 "  return cast($1 as text) operator(pg_catalog.=) cast($2 as text); end $f$",
                 "create operator public.= (leftarg = varchar, rightarg = varchar, function = public.planted_eq)",
             })
            st->execute(QString::fromUtf8(statement));
    }
    {
        auto in = db::Database::open(library);
        ASSERT_TRUE(in);
        in->execute(QStringLiteral("reassign owned by %1 to current_user").arg(db::quotedAnyName(staff.user)));
        in->execute(QStringLiteral("drop owned by %1").arg(db::quotedAnyName(staff.user)));
        in->execute(QStringLiteral("drop role %1").arg(db::quotedAnyName(staff.user)));
    }
    {
        // Its owner's session keeps the catalogue alone.
        auto owner = db::Database::open(library);
        ASSERT_TRUE(owner);
        EXPECT_TRUE(owner->catalogueOnly());
        EXPECT_EQ(owner->scalar("select current_setting('search_path')").toString(), QStringLiteral("pg_catalog, pg_temp"));
    }
    // The logins the planted operator ran as, but the staff login.
    const auto plantedRuns = [&] {
        QStringList who;
        auto in = db::Database::open(library);
        for (const QVariantList& row :
             in->select("select distinct who from public.planted_runs where who is distinct from cast(? as text) order by 1",
                        {staff.user})
                 .rows)
            who << row.value(0).toString();
        return who;
    };
    db::ConnectionString plain = library;
    plain.user = marker + QStringLiteral("plain");
    plain.password = QStringLiteral("login secret 1");
    {
        auto in = db::Database::open(library);
        ASSERT_TRUE(in);
        db::executeRoleStatement(*in, QStringLiteral("create role %1 login password %2")
                                          .arg(db::quotedAnyName(plain.user),
                                               db::verifierLiteral(db::scramVerifier(*in, plain.user, plain.password))));
        in->execute(QStringLiteral("grant connect on database %1 to %2")
                        .arg(db::quotedAnyName(library.database), db::quotedAnyName(plain.user)));
    }
    const QString rights = db::serverRightsBeyondStaff(*admin(), server.user, library.database).join(QStringLiteral("、"));
    for (const db::ConnectionString& as : {library, plain}) {
        SCOPED_TRACE(as.user.toStdString());
        EXPECT_FALSE(settings::openLauncherDatabase(as, &error));
        EXPECT_EQ(error, QStringLiteral("图书馆数据库[%1]的所有者是登录账号[%2]，它在数据库服务器上还有馆员账号不应有的权限（%3）："
                                        "程序不打开这样的账号所有的图书馆。请数据库服务器的管理员在服务器配置工具中按[配置数据库]，"
                                        "把这个图书馆交给它的馆员账号[%4]，再在系统配置工具中填写馆员账号[%4]和它的密码。")
                             .arg(library.database, server.user, rights, staff.user));
    }
    EXPECT_EQ(plantedRuns(), QStringList());
    ServerSession session;
    ASSERT_TRUE(connectServer(library, &session, &error)) << error.toStdString();
    EXPECT_EQ(ownerToHandOver(session), server.user);
    EXPECT_FALSE(handLibraryToStaff(session, QStringLiteral("short"), &error));
    EXPECT_EQ(error, QStringLiteral("馆员账号的密码至少要8个字符！"));
    bool passwordSetAnew = true;
    ASSERT_TRUE(handLibraryToStaff(session, staff.password, &error, &passwordSetAnew)) << error.toStdString();
    EXPECT_FALSE(passwordSetAnew);  // made by the hand-over: no workstation held another password of it
    EXPECT_EQ(ownerToHandOver(session), QString());
    {
        auto db = settings::openLauncherDatabase(staff, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(db::notOwnedBy(*db, staff.user), QStringList{});
        db->execute("insert into sm (kzh, marc) values (?, ?)", {"0001", "a\x1e"});
    }
    EXPECT_EQ(plantedRuns(), QStringList());
    ASSERT_TRUE(backup::restoreDatabase(library, file, &error)) << error.toStdString();
    EXPECT_EQ(db::notOwnedBy(*openAsStaff(), staff.user), QStringList{});
}

// A login may do more than a staff login through the roles it is a member of: the
// server's roles that read all data or run its programs, or a role, however far
// away and inherited or not, that may create databases; or through grants on the
// catalogue's routines of the server's files and large objects, or on settings, its
// own or a group's. Such a login keeps the catalogue alone and is refused at a
// program's start, as the administrator is; a login of nothing but its own takes
// the library's tables.
TEST_F(StaffLogin, MembershipsCountAsTheRightsTheyBring) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    auto a = admin();
    auto in = db::Database::open(library);
    ASSERT_TRUE(in);
    const QString far = marker + QStringLiteral("far"), near = marker + QStringLiteral("near");
    const QString group = db::quotedAnyName(marker + QStringLiteral("group"));
    a->execute(QStringLiteral("create role %1 nologin createdb").arg(db::quotedAnyName(far)));
    a->execute(QStringLiteral("create role %1 nologin noinherit in role %2").arg(db::quotedAnyName(near), db::quotedAnyName(far)));
    a->execute(QStringLiteral("create role %1 nologin noinherit").arg(group));
    in->execute(QStringLiteral("grant execute on function pg_catalog.lo_import(text) to %1").arg(group));
    a->execute(QStringLiteral("grant set on parameter work_mem to %1").arg(group));
    const struct {
        const char* login;
        const char* grant;  // "": none; %1 the login
        QStringList rights;
    } cases[] = {
        {"reader", "grant pg_read_all_data, pg_execute_server_program to %1",
         {"pg_execute_server_program", "pg_read_all_data"}},
        {"grand", "", {"CREATEDB"}},  // of `near`, below
        {"monitor", "grant pg_monitor, pg_signal_backend to %1",
         {"pg_monitor", "pg_read_all_settings", "pg_read_all_stats", "pg_signal_backend", "pg_stat_scan_tables"}},
        {"filer", "grant execute on function pg_catalog.pg_read_binary_file(text) to %1",
         {"EXECUTE ON FUNCTION pg_catalog.pg_read_binary_file(pg_catalog.text)"}},
        {"member", "", {"EXECUTE ON FUNCTION pg_catalog.lo_import(pg_catalog.text)", "GRANT ON PARAMETER work_mem"}},  // of the group
        {"plain", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        db::ConnectionString cs = library;
        cs.user = marker + QString::fromLatin1(c.login);
        cs.password = QStringLiteral("login secret 1");
        db::executeRoleStatement(*a, QStringLiteral("create role %1 login password %2")
                                         .arg(db::quotedAnyName(cs.user),
                                              db::verifierLiteral(db::scramVerifier(*a, cs.user, cs.password))));
        // Routines are granted in the library: each database has its own.
        if (*c.grant) in->execute(QString::fromLatin1(c.grant).arg(db::quotedAnyName(cs.user)));
        if (QLatin1String(c.login) == QLatin1String("grand"))
            a->execute(QStringLiteral("grant %1 to %2").arg(db::quotedAnyName(near), db::quotedAnyName(cs.user)));
        if (QLatin1String(c.login) == QLatin1String("member"))
            a->execute(QStringLiteral("grant %1 to %2").arg(group, db::quotedAnyName(cs.user)));
        a->execute(QStringLiteral("grant connect on database %1 to %2").arg(db::quotedAnyName(library.database), db::quotedAnyName(cs.user)));
        EXPECT_EQ(db::serverRightsBeyondStaff(*in, cs.user, library.database), c.rights);
        auto db = db::Database::open(cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(db->catalogueOnly(), !c.rights.isEmpty());
        EXPECT_EQ(db->scalar("select current_setting('search_path')").toString(),
                  c.rights.isEmpty() ? QStringLiteral("public") : QStringLiteral("pg_catalog, pg_temp"));
        EXPECT_EQ(db::serverRightsBeyondStaff(*db), c.rights);
        if (c.rights.isEmpty()) continue;
        EXPECT_FALSE(settings::openLauncherDatabase(cs, &error));
        EXPECT_EQ(error, QStringLiteral("登录账号[%1]在数据库服务器上还有馆员账号不应有的权限（%2），也不是图书馆数据库[%3]的所有者："
                                        "程序不用这样的账号打开图书馆。请在系统配置工具中填写这个图书馆的馆员账号[%4]和它的密码。")
                             .arg(cs.user, c.rights.join(QStringLiteral("、")), library.database, staff.user));
    }
}

// The library's owner may give every session of its database a role (alter
// database ... set role), and a login may be given one in it: the programs'
// sessions start as their own login whatever is set, the administrator's as the
// administrator (keeping the catalogue alone), the staff login's as itself.
TEST_F(StaffLogin, EverySessionStartsAsItsOwnLoginWhateverTheDatabaseSets) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    const QString other = marker + QStringLiteral("other");
    {
        auto a = admin();
        a->execute(QStringLiteral("create role %1 nologin").arg(db::quotedAnyName(other)));
        a->execute(QStringLiteral("grant %1 to %2").arg(db::quotedAnyName(other), db::quotedAnyName(staff.user)));
        a->execute(QStringLiteral("alter role %1 in database %2 set role %3")
                       .arg(db::quotedAnyName(staff.user), db::quotedAnyName(library.database), db::quotedAnyName(other)));
    }
    openAsStaff()->execute(QStringLiteral("alter database %1 set role %2")
                               .arg(db::quotedAnyName(library.database), db::quotedAnyName(staff.user)));
    for (const db::ConnectionString& cs : {library, staff}) {
        SCOPED_TRACE(cs.user.toStdString());
        auto db = db::Database::open(cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(db->scalar("select cast(current_user as text)").toString(), cs.user);
        EXPECT_EQ(db->catalogueOnly(), cs.user == library.user);
    }
}

// Nothing the restore's login is made or given outlives the restore, whatever the
// backup's code does as it (acting as the staff login while the backup loads) or
// the staff login grants it, and whatever a killed run left: after each restore no
// restore's login is on the server, what it made is the staff login's, and the
// next restore goes through. A role merely named as an older version named the
// restore's login (here a terminal's login of another library) is left alone, and
// one of the restore's login's name that no restore made is never taken for it.
TEST_F(StaffLogin, NothingOfTheRestoresLoginOutlivesIt) {
    // The older restore's login's name, "<library>_restorer", is the terminal's
    // login of the library `<marker>lib` on the machine PC-RESTORER.
    const QString other = marker + QStringLiteral("lib");
    library.database = other + QStringLiteral("_terminal_pc");
    staff.database = library.database;
    staff.user = db::staffLoginName(library.database);
    const QString lookalike = db::searchLoginName(other, QStringLiteral("PC-RESTORER"));
    ASSERT_EQ(lookalike, library.database + QStringLiteral("_restorer"));
    admin()->execute(QStringLiteral("create role %1 login").arg(db::quotedAnyName(lookalike)));
    const QString restorer = backup::restoreLoginName(library.database);
    EXPECT_NE(restorer, lookalike);

    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("planted.bak");
    const auto roles = [&](const QString& name) {
        return admin()->scalar("select count(*) from pg_roles where rolname = ?", {name}).toInt();
    };
    const auto restoredWhole = [&](const char* planted) {
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            ASSERT_TRUE(backup::restoreDatabase(library, file, &error)) << error.toStdString();
            EXPECT_EQ(roles(restorer), 0);
            // Of this test's roles (other tests' restores may run meanwhile).
            EXPECT_EQ(admin()
                          ->scalar("select count(*) from pg_roles where starts_with(cast(rolname as text), ?) "
                                   "and starts_with(coalesce(shobj_description(oid, 'pg_authid'), ''), 'folium restore login ')",
                                   {marker})
                          .toInt(),
                      0);
            EXPECT_EQ(roles(lookalike), 1);
            auto db = openAsStaff();
            ASSERT_TRUE(db);
            EXPECT_TRUE(db->scalar("select to_regprocedure(?) is not null", {QString::fromLatin1(planted)}).toBool()) << planted;
            EXPECT_EQ(db::notOwnedBy(*db, staff.user), QStringList{});
        }
    };
    // The backup's code, run for each row of folium_info the restore loads as its
    // login acting as the staff login; it notes that it ran, then does `deed`.
    const auto plantAndBackUp = [&](const QString& deed) {
        {
            auto st = openAsStaff();
            ASSERT_TRUE(st);
            st->execute("alter table public.folium_info drop constraint if exists planted");
            st->execute(QStringLiteral("create or replace function public.planted_check() returns boolean language plpgsql as $f$ "
                                       "begin if session_user <> current_user then "
                                       "execute 'create or replace function public.planted_ran() returns int language sql as ''select 1'''; ") +
                        deed + QStringLiteral(" end if; return true; end $f$"));
            st->execute("alter table public.folium_info add constraint planted check (public.planted_check())");
        }
        ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();
    };

    {
        SCOPED_TRACE("the backup's code resets the role, sets the login's password and makes a routine");
        plantAndBackUp(QStringLiteral("execute 'reset role'; "
                                      "execute format('alter role %I password %L', session_user, 'chosen by the backup'); "
                                      "execute 'create or replace function public.restorer_owns() returns int language sql as ''select 2'''; "
                                      "execute format('set role %I', '") +
                       staff.user + QStringLiteral("');"));
        restoredWhole("public.restorer_owns()");
    }
    {
        SCOPED_TRACE("the staff login grants the restore's login a right on the working copy");
        plantAndBackUp(QStringLiteral("execute format('grant temporary on database %I to %I', current_database(), session_user);"));
        restoredWhole("public.planted_ran()");
    }
    {
        SCOPED_TRACE("a killed restore's login, owning a routine, granted a right and in a session");
        std::unique_ptr<db::Database> session;
        {
            auto master = admin();
            backup::RestoreLogin left(*master, library.database, staff.user);
            left.leaveToNextRestore();
            auto in = left.open(server, library.database, &error);
            ASSERT_TRUE(in) << error.toStdString();
            in->execute("reset role");
            in->execute("create function public.left_owns() returns int language sql as 'select 3'");
            openAsStaff()->execute(QStringLiteral("grant temporary on database %1 to %2")
                                       .arg(db::quotedAnyName(library.database), db::quotedAnyName(restorer)));
            session = left.open(server, QStringLiteral("postgres"), &error);
            ASSERT_TRUE(session) << error.toStdString();
        }
        restoredWhole("public.planted_ran()");
        EXPECT_THROW(session->scalar("select 1"), db::DbError);
    }
    {
        SCOPED_TRACE("a role of the restore's login's name that no restore made");
        admin()->execute(QStringLiteral("create role %1 login").arg(db::quotedAnyName(restorer)));
        EXPECT_FALSE(backup::restoreDatabase(library, file, &error));
        EXPECT_EQ(error, QStringLiteral("服务器上已有登录账号[%1]，它不是恢复数据库时建立的，恢复要用这个账号名，不能恢复："
                                        "请数据库管理员确认后删除它，再恢复。")
                             .arg(restorer));
        EXPECT_EQ(roles(restorer), 1);
        admin()->execute(QStringLiteral("drop role %1").arg(db::quotedAnyName(restorer)));
    }
    EXPECT_EQ(roles(lookalike), 1);
}

// A staff login of that name already on the server (a library dropped by hand left
// it) is not taken over: the creation is refused before anything is made, naming
// only what the administrator can do here. Each way it names works: the restore
// gives the library back to that login; once the login is dropped, the creation goes
// through.
TEST_F(StaffLogin, ANameTakenOnTheServerIsRefused) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("library.bak");
    ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();
    const auto droppedByHand = [&] {
        admin()->execute(QStringLiteral("drop database %1 with (force)").arg(db::quotedAnyName(library.database)));
    };
    droppedByHand();
    EXPECT_FALSE(create(library, &error));
    EXPECT_EQ(error, QStringLiteral("数据库服务器上已经有账号[%1]（可能是以前删除的同名数据库留下的），不能为数据库[%2]建立馆员账号。"
                                    "要恢复这个图书馆的备份，请直接按[恢复数据库]：恢复的数据库归这个账号所有。"
                                    "要建立新的数据库，请确认这个账号不再使用后，在数据库服务器上用管理员账号（如 postgres）执行 "
                                    "drop role %3 删除它，再按[配置数据库]。")
                         .arg(staff.user, library.database, db::quotedAnyName(staff.user)));
    EXPECT_TRUE(databases().isEmpty());

    ASSERT_TRUE(backup::restoreDatabase(library, file, &error)) << error.toStdString();
    EXPECT_EQ(db::notOwnedBy(*openAsStaff(), staff.user), QStringList{});

    droppedByHand();
    admin()->execute(QStringLiteral("drop role %1").arg(db::quotedAnyName(staff.user)));
    EXPECT_TRUE(create(library, &error)) << error.toStdString();
    EXPECT_EQ(databases(), QStringList{library.database});
}

// The creation run in another process that is killed (SIGKILL) `after` milliseconds
// from its start, or ends by itself before.
void creationKilledAfter(int after, const std::function<void()>& creation) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        creation();
        ::_exit(0);  // nothing of the test process torn down twice
    }
    ASSERT_GT(pid, 0);
    QThread::msleep(after);
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
}

// A creation killed at any moment leaves nothing that stops the next: a library
// under its name is whole (its staff login owning all of it), and what a killed run
// left under the working name the next creation takes away, says so, and goes
// through. The moments are spread over one whole creation's time.
TEST_F(StaffLogin, ACreationKilledMidwayNeverStopsTheNext) {
    QElapsedTimer timed;
    timed.start();
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    const int whole = int(timed.elapsed());
    dropAll();
    std::mt19937 random(unsigned(QCoreApplication::applicationPid()));
    int takenAway = 0;
    for (int round = 0; round < 8; ++round) {
        const int after = std::uniform_int_distribution<int>(0, whole)(random);
        SCOPED_TRACE(after);
        creationKilledAfter(after, [&] {
            QString ignored;
            create(library, &ignored);
        });
        if (!databases().contains(library.database)) {
            ServerSession session;
            ASSERT_TRUE(connectServer(library, &session, &error)) << error.toStdString();
            ASSERT_TRUE(databaseMayBeMade(session, &error)) << error.toStdString();
            QString removed;
            ASSERT_TRUE(attachDatabase(session, QStringLiteral("东城区图书馆"), &error, staff.password, &removed))
                << error.toStdString();
            if (!removed.isEmpty()) {
                ++takenAway;
                EXPECT_TRUE(removed.startsWith(QStringLiteral("已删除以前中断的建立留下的临时数据库[%1]")
                                                   .arg(db::creatingName(library.database))))
                    << removed.toStdString();
            }
        }
        // Whole: its staff login owns all of it, every table there.
        EXPECT_EQ(databases(), QStringList{library.database});
        auto db = openAsStaff();
        ASSERT_TRUE(db);
        EXPECT_EQ(db::checkSchema(*db), db::SchemaState::Ok);
        EXPECT_EQ(db::notOwnedBy(*db, staff.user), QStringList{});
        db.reset();
        dropAll();
    }
    RecordProperty("taken_away", takenAway);
}

// Under the working name stands a database the creation did not leave (made by
// hand, open to connections, unmarked): never dropped, the creation refused naming it.
TEST_F(StaffLogin, ADatabaseOfAnotherKindUnderTheWorkingNameIsKept) {
    const QString working = db::creatingName(library.database);
    EXPECT_EQ(working, library.database + QStringLiteral("_creating"));
    auto a = admin();
    a->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(working)));
    QString error;
    EXPECT_FALSE(create(library, &error));
    EXPECT_EQ(error, QStringLiteral("服务器上已有数据库[%1]（属于登录账号[%2]），它不是本程序建立数据库时留下的，"
                                    "不能建立数据库[%3]：请确认其中没有需要的数据后删除它，再建立。")
                         .arg(working, server.user, library.database));
    EXPECT_EQ(databases(), QStringList{working});
    // No library takes the working name.
    db::ConnectionString named = library;
    named.database = working;
    EXPECT_FALSE(create(named, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("与建立数据库时所用的临时数据库名相混"))) << error.toStdString();
}

}  // namespace
}  // namespace folium::launcher
