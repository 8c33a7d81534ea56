// A login fit to be a library's staff login holds LOGIN and nothing else outside
// its library: each right beyond that, given to the library's staff login, is
// named with the statement that takes it back by the judgement and by each of its
// callers (the programs' start, the settings tool, the daily backup's 配置,
// 配置数据库, the restore as owner); taken back by that statement, the login is fit
// again. PostgreSQL only: the embedded database has no logins.

#include "launcher/session/server_utility.h"
#include "launcher/session/settings_tool.h"
#include "marked_library.h"
#include "test_support.h"

#include "common/backup/backup.h"
#include "common/db/dialect.h"
#include "common/db/logins/staff_login.h"
#include "common/db/logins/staff_rights.h"
#include "common/settings/connection_settings.h"
#include "common/settings/testing/test_machine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::launcher {
namespace {

class StaffRights : public testing::MarkedLibrary {
protected:
    StaffRights() : MarkedLibrary("ksr") {}

    // Each statement run by the server's administrator in the database `database`.
    void run(const QString& database, const QStringList& statements) {
        auto db = db::Database::open(on(database));
        ASSERT_TRUE(db);
        for (const QString& statement : statements) db->execute(statement);
    }
    QString ownerOf(const QString& database) {
        return admin()
            ->scalar(QStringLiteral("select cast(pg_get_userbyid(datdba) as text) from pg_database where datname = ?"), {database})
            .toString();
    }
};

QString joined(const QStringList& parts, const char* separator) { return parts.join(QString::fromUtf8(separator)); }

TEST_F(StaffRights, EachRightBeyondTheLibraryIsRefusedByEveryCallerWithItsTakeBack) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("library.bak");
    ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();
    // This machine's settings hold the staff login, as the daily backup reads them.
    settings::testing::TestMachine machine;
    machine.store(settings::connectionValues(staff));

    const QString s = db::quotedAnyName(staff.user);
    const QString first = admin()->scalar(QStringLiteral("select cast(pg_get_userbyid(10) as text)")).toString();
    const QString other = marker + QStringLiteral("two"), otherStaff = marker + QStringLiteral("two_staff");
    const QString owned = marker + QStringLiteral("own");
    const bool dblink =
        admin()->scalar(QStringLiteral("select count(*) from pg_available_extensions where name = 'dblink'")).toInt() > 0;

    // What every caller says of the staff login holding `rights`.
    const auto startRefusal = [&](const QList<db::HeldRight>& rights) {
        QStringList told, takeBack;
        for (const db::HeldRight& r : rights) {
            told << r.right;
            takeBack << r.takeBack;
        }
        return QStringLiteral("程序不打开图书馆数据库[%1]：馆员账号[%2]在数据库服务器上还有馆员账号不应有的权限（%3）："
                              "请数据库服务器的管理员执行：%4。")
            .arg(library.database, staff.user, joined(told, "、"), joined(takeBack, "；"));
    };
    const auto judgedFit = [&](const char* when) {
        SCOPED_TRACE(when);
        auto in = db::Database::open(library);
        ASSERT_TRUE(in);
        EXPECT_EQ(db::rightsBeyondStaff(*in, staff.user, library.database), QList<db::HeldRight>());
        EXPECT_EQ(db::serverRightsBeyondStaff(*admin(), staff.user, library.database), QStringList());
        QString why;
        EXPECT_TRUE(settings::openLauncherDatabase(staff, &why)) << why.toStdString();
        EXPECT_EQ(loginRefusal(staff), QString());
        EXPECT_TRUE(backupJobConnection(*in, library, &why).has_value()) << why.toStdString();
        ServerSession session;
        ASSERT_TRUE(connectServer(library, &session, &why)) << why.toStdString();
        EXPECT_EQ(staffLoginMayDoMore(session), QString());
        EXPECT_EQ(ownerToHandOver(session), QString());
    };
    judgedFit("a plain staff login");
    ASSERT_TRUE(backup::restoreDatabase(library, file, &error)) << error.toStdString();
    EXPECT_EQ(ownerOf(library.database), staff.user);

    const struct {
        const char* what;
        bool available;
        QStringList inLibrary, onServer;  // as the server's administrator
        QList<db::HeldRight> rights;      // as the judgement in the library tells them
        QStringList outside;              // as the server's own database tells them (none: not seen there)
        QStringList cleanUp;              // in the library, of what the plant made
    } cases[] = {
        {"EXECUTE on an extension's routine kept from PUBLIC", dblink,
         {QStringLiteral("create extension if not exists dblink with schema public"),
          QStringLiteral("grant execute on function public.dblink_connect_u(text) to %1").arg(s)},
         {},
         {{QStringLiteral("EXECUTE ON FUNCTION public.dblink_connect_u(pg_catalog.text)"),
           QStringLiteral("revoke EXECUTE ON FUNCTION public.dblink_connect_u(pg_catalog.text) from %1").arg(s)}},
         {QStringLiteral("数据库[%1]中的对象上的权限").arg(library.database)},
         {QStringLiteral("drop extension dblink")}},
        {"SELECT on the catalogue's table of password verifiers", true,
         {QStringLiteral("grant select on pg_catalog.pg_authid to %1").arg(s)},
         {},
         {{QStringLiteral("SELECT ON TABLE pg_catalog.pg_authid"),
           QStringLiteral("revoke SELECT ON TABLE pg_catalog.pg_authid from %1").arg(s)}},
         {QStringLiteral("GRANT ON TABLE pg_catalog.pg_authid（数据库 %1）").arg(library.database)},
         {}},
        {"EXECUTE on an administrator's wrapper of a server file routine", true,
         {QStringLiteral("create function public.file_reader(text) returns text language sql security definer "
                         "as 'select pg_catalog.pg_read_file($1)'"),
          QStringLiteral("revoke all on function public.file_reader(text) from public"),
          QStringLiteral("grant execute on function public.file_reader(text) to %1").arg(s)},
         {},
         {{QStringLiteral("EXECUTE ON FUNCTION public.file_reader(pg_catalog.text)"),
           QStringLiteral("revoke EXECUTE ON FUNCTION public.file_reader(pg_catalog.text) from %1").arg(s)}},
         {QStringLiteral("数据库[%1]中的对象上的权限").arg(library.database)},
         {QStringLiteral("drop function public.file_reader(text)")}},
        {"membership of another library's staff login", true,
         {},
         {QStringLiteral("create role %1 login").arg(db::quotedAnyName(otherStaff)),
          QStringLiteral("create database %1 owner %2").arg(db::quotedAnyName(other), db::quotedAnyName(otherStaff)),
          QStringLiteral("grant %1 to %2").arg(db::quotedAnyName(otherStaff), s)},
         {{QStringLiteral("OWNER OF DATABASE %1").arg(other),
           QStringLiteral("revoke %1 from %2").arg(db::quotedAnyName(otherStaff), s)}},
         {QStringLiteral("OWNER OF DATABASE %1").arg(other)},
         {}},
        {"ownership of another database", true,
         {},
         {QStringLiteral("create database %1 owner %2").arg(db::quotedAnyName(owned), s)},
         {{QStringLiteral("OWNER OF DATABASE %1").arg(owned),
           QStringLiteral("alter DATABASE %1 owner to %2").arg(owned, db::quotedAnyName(first))}},
         {QStringLiteral("OWNER OF DATABASE %1").arg(owned)},
         {}},
        {"CREATE on another database", true,
         {},
         {QStringLiteral("grant create on database postgres to %1").arg(s)},
         {{QStringLiteral("CREATE ON DATABASE postgres"), QStringLiteral("revoke CREATE ON DATABASE postgres from %1").arg(s)}},
         {QStringLiteral("CREATE ON DATABASE postgres")},
         {}},
        {"a server file routine granted to PUBLIC in the library", true,
         {QStringLiteral("grant execute on function pg_catalog.pg_read_binary_file(text) to public")},
         {},
         {{QStringLiteral("PUBLIC EXECUTE ON FUNCTION pg_catalog.pg_read_binary_file(pg_catalog.text)"),
           QStringLiteral("revoke EXECUTE ON FUNCTION pg_catalog.pg_read_binary_file(pg_catalog.text) from public")}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.available) {
            RecordProperty(c.what, "not installable on the test server");
            continue;
        }
        run(library.database, c.inLibrary);
        run(QStringLiteral("postgres"), c.onServer);
        QStringList told, takeBack;
        for (const db::HeldRight& r : c.rights) {
            told << r.right;
            takeBack << r.takeBack;
        }
        const QString advice = QStringLiteral("请数据库服务器的管理员执行：%1。").arg(joined(takeBack, "；"));
        const QString staffFact = QStringLiteral("馆员账号[%1]在数据库服务器上还有馆员账号不应有的权限（%2）：")
                                      .arg(staff.user, joined(told, "、")) + advice;
        {
            // The judgement, in the library and from the server's own database.
            auto in = db::Database::open(library);
            ASSERT_TRUE(in);
            EXPECT_EQ(db::rightsBeyondStaff(*in, staff.user, library.database), c.rights);
            EXPECT_EQ(db::serverRightsBeyondStaff(*admin(), staff.user, library.database), c.outside);
            // The daily backup's 配置.
            QString why;
            EXPECT_FALSE(backupJobConnection(*in, library, &why).has_value());
            EXPECT_TRUE(why.contains(QStringLiteral("本机设置中的登录账号[%1]在数据库服务器上还有馆员账号不应有的权限（%2），不是馆员账号。")
                                         .arg(staff.user, joined(told, "、")) +
                                     advice))
                << why.toStdString();
        }
        // The programs' start.
        QString why;
        EXPECT_FALSE(settings::openLauncherDatabase(staff, &why));
        EXPECT_EQ(why, startRefusal(c.rights));
        // The settings tool's 测试 and 保存.
        EXPECT_EQ(loginRefusal(staff),
                  QStringLiteral("登录账号[%1]在数据库服务器上还有馆员账号不应有的权限（%2），不是馆员账号：本机的设置不保存"
                                 "这样的账号和它的密码。请填写图书馆的馆员账号[%1]和它的密码。要保存这个账号，")
                          .arg(staff.user, joined(told, "、")) +
                      advice);
        // 配置数据库: no hand-over to it.
        {
            ServerSession session;
            ASSERT_TRUE(connectServer(library, &session, &why)) << why.toStdString();
            EXPECT_EQ(staffLoginMayDoMore(session), staffFact);
        }
        // The restore, which would leave the library to it, is refused before anything
        // changes. A right PUBLIC holds in the database it replaces goes with it.
        if (!c.outside.isEmpty()) {
            const QStringList databasesBefore = databases(), rolesBefore = roles();
            EXPECT_FALSE(backup::restoreDatabase(library, file, &error));
            for (const QString& right : c.outside) EXPECT_TRUE(error.contains(right)) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("数据库没有恢复"))) << error.toStdString();
            EXPECT_EQ(databases(), databasesBefore);
            EXPECT_EQ(roles(), rolesBefore);
        }
        // Taken back by the statements told, the login is fit again.
        run(library.database, takeBack);
        judgedFit("taken back");
        run(library.database, c.cleanUp);
    }
}

// A library whose owner is one of the server's own roles (here the one that runs
// the server's programs) is refused at the programs' start, offered to 配置数据库's
// hand-over, and a restore gives the library to its staff login, never to that role.
TEST_F(StaffRights, ALibraryOwnedByAServersOwnRoleGoesToItsStaffLogin) {
    QString error;
    ASSERT_TRUE(create(library, &error)) << error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("library.bak");
    ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();
    const QString role = QStringLiteral("pg_execute_server_program");
    run(QStringLiteral("postgres"),
        {QStringLiteral("alter database %1 owner to %2").arg(db::quotedAnyName(library.database), role)});
    {
        auto in = db::Database::open(library);
        ASSERT_TRUE(in);
        EXPECT_EQ(db::rightsBeyondStaff(*in, role, library.database), (QList<db::HeldRight>{{role, QString()}}));
        EXPECT_EQ(db::rightsBeyondStaff(*in, staff.user, library.database), QList<db::HeldRight>());
    }
    EXPECT_FALSE(settings::openLauncherDatabase(staff, &error));
    EXPECT_EQ(error, QStringLiteral("图书馆数据库[%1]的所有者是登录账号[%2]，它在数据库服务器上还有馆员账号不应有的权限（%2）："
                                    "程序不打开这样的账号所有的图书馆。请数据库服务器的管理员在服务器配置工具中按[配置数据库]，"
                                    "把这个图书馆交给它的馆员账号[%3]，再在系统配置工具中填写馆员账号[%3]和它的密码。")
                         .arg(library.database, role, staff.user));
    {
        ServerSession session;
        ASSERT_TRUE(connectServer(library, &session, &error)) << error.toStdString();
        EXPECT_EQ(ownerToHandOver(session), role);
    }
    ASSERT_TRUE(backup::restoreDatabase(library, file, &error)) << error.toStdString();
    EXPECT_EQ(ownerOf(library.database), staff.user);
    EXPECT_EQ(admin()
                  ->scalar(QStringLiteral("select count(*) from pg_auth_members where roleid = to_regrole(?)"), {role})
                  .toInt(),
              0);
    EXPECT_TRUE(settings::openLauncherDatabase(staff, &error)) << error.toStdString();
}

}  // namespace
}  // namespace folium::launcher
