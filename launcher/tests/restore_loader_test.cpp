// A restore loads a backup only as a login of its own acting as the library's owner
// and able to do nothing more: a login that may not make that login does not restore
// at all, and a working copy of which something belongs to another role than the
// owner never takes the library's place. The backup's code here is a check on the
// library's table folium_info, which runs for each of its rows as the restore loads
// them. PostgreSQL only.

#include "launcher/session/server_utility.h"
#include "marked_library.h"
#include "test_support.h"

#include "common/backup/backup.h"
#include "common/backup/restore_login.h"
#include "common/db/dialect.h"
#include "common/db/open_existing.h"
#include "common/db/logins/staff_login.h"

#include "common/testing/wait_until.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <unistd.h>

namespace folium::launcher {
namespace {

class RestoreLoader : public testing::MarkedLibrary {
protected:
    RestoreLoader() : MarkedLibrary("krl") {}

    void SetUp() override {
        MarkedLibrary::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        file = m_dir.filePath(QStringLiteral("planted.bak"));
        // The library as the server utility's creation makes it, its staff login owning it.
        ServerSession session;
        QString error;
        ASSERT_TRUE(connectServer(library, &session, &error)) << error.toStdString();
        ASSERT_TRUE(databaseMayBeMade(session, &error)) << error.toStdString();
        ASSERT_TRUE(attachDatabase(session, QStringLiteral("东城区图书馆"), &error, staff.password)) << error.toStdString();
    }

    std::unique_ptr<db::Database> openAsStaff() const {
        QString error;
        auto db = db::openExisting(staff, &error);
        EXPECT_TRUE(db) << error.toStdString();
        return db;
    }
    // The login `name` of the test server with `attributes`, a member of the
    // library's staff login (as a restore by a login that is not a superuser asks).
    db::ConnectionString memberLogin(const QString& name, const QString& attributes) const {
        auto a = admin();
        a->execute(QStringLiteral("create role %1 login %2").arg(db::quotedAnyName(name), attributes));
        a->execute(QStringLiteral("grant %1 to %2").arg(db::quotedAnyName(staff.user), db::quotedAnyName(name)));
        db::ConnectionString cs = library;
        cs.user = name;
        cs.password.clear();  // the test server trusts its logins
        return cs;
    }
    // Plants in the library a check whose code, while a restore loads the backup
    // (the session's login is then not the owner it acts as), does `deed`; backs
    // the library up into `file` as its staff login; and takes the check away again.
    void plantAndBackUp(const QString& deed) {
        {
            auto st = openAsStaff();
            ASSERT_TRUE(st);
            st->execute(QStringLiteral("create function public.planted_check() returns boolean language plpgsql as $f$ "
                                       "begin if session_user <> current_user then ") +
                        deed + QStringLiteral(" end if; return true; end $f$"));
            st->execute("alter table public.folium_info add constraint planted check (public.planted_check())");
        }
        QString error;
        ASSERT_TRUE(backup::backupDatabase(staff, file, &error)) << error.toStdString();
        auto st = openAsStaff();
        ASSERT_TRUE(st);
        st->execute("alter table public.folium_info drop constraint planted");
        st->execute("drop function public.planted_check()");
    }

    // What a refused restore must leave as it was: the server's databases and roles
    // of this run, the library's database itself and what is in it.
    struct Seen {
        QStringList databases, roles;
        QVariant library;
        QStringList objects;  // the library's own schema's relations and routines
    };
    Seen seen() const {
        Seen s{databases(), roles(), {}, {}};
        s.library = admin()->scalar("select oid from pg_database where datname = ?", {library.database});
        auto in = db::Database::open(library);
        const db::ResultTable objects = in->select(
            "select c.relname from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
            "where n.nspname = 'public' union all select cast(cast(p.oid as pg_catalog.regprocedure) as text) "
            "from pg_catalog.pg_proc p join pg_catalog.pg_namespace n on n.oid = p.pronamespace "
            "where n.nspname = 'public' order by 1");
        for (const QVariantList& row : objects.rows) s.objects << row.value(0).toString();
        return s;
    }

    void expectAsBefore(const Seen& before) const {
        const Seen now = seen();
        EXPECT_EQ(now.databases, before.databases);
        EXPECT_EQ(now.roles, before.roles);
        EXPECT_EQ(now.library, before.library);
        EXPECT_EQ(now.objects, before.objects);
    }

    // Plants a deed that makes a table and a routine and gives them to the role
    // `helper`, made here (a role that holds nothing), and backs the library up.
    QString plantGiftTo() {
        const QString helper = marker + QStringLiteral("helper");
        admin()->execute(QStringLiteral("create role %1 nologin").arg(db::quotedAnyName(helper)));
        plantAndBackUp(QStringLiteral(
                           "if pg_catalog.to_regclass('public.helpers') is null then "
                           "execute format('grant create on schema public to %I', '%1'); "
                           "execute 'create table public.helpers (n int)'; "
                           "execute 'create function public.helpers_f() returns int language sql as ''select 1'''; "
                           "execute format('alter table public.helpers owner to %I', '%1'); "
                           "execute format('alter function public.helpers_f() owner to %I', '%1'); "
                           "end if;")
                           .arg(helper));
        return helper;
    }

    QString file;

private:
    QTemporaryDir m_dir;
};

// `ops` may create databases, not logins, and is a member of the library's staff
// login. Its restore of a backup whose code takes its own login back (reset role)
// and makes a routine that runs as its owner is refused before anything changes,
// naming the logins that may restore, and nothing of the backup ran as `ops`. The
// server's administrator restores the same backup: what the code made is the staff
// login's, and runs as nothing more.
TEST_F(RestoreLoader, ALoginThatMayNotMakeTheLoaderRestoresNothing) {
    plantAndBackUp(QStringLiteral(
        "execute 'reset role'; "
        "execute 'create or replace function public.door() returns text language sql security definer "
        "as ''select cast(current_user as text)'''; "));
    const QString ops = marker + QStringLiteral("ops");
    const db::ConnectionString asOps = memberLogin(ops, QStringLiteral("createdb"));
    const Seen before = seen();
    QString error;
    backup::FailureCause cause = backup::FailureCause::Database;
    EXPECT_FALSE(backup::restoreDatabase(asOps, file, &error, &cause));
    EXPECT_EQ(error, QStringLiteral("登录账号[%1]不能在数据库服务器上建立登录账号，不能恢复数据库[%2]：恢复要另建一个只用于这次恢复、"
                                    "只有图书馆所有者的权限的登录账号来载入备份，备份中的程序不在恢复者自己的账号下运行。"
                                    "数据库没有恢复，没有任何改变。请用数据库服务器的超级用户（如 postgres），或可以建立登录账号和数据库的账号"
                                    "（CREATEROLE、CREATEDB）恢复：在服务器配置工具（程序 kelvra）的[SQL账号]和[SQL密码]中填入这个账号和它的密码，"
                                    "再按[恢复数据库]。")
                         .arg(ops, library.database));
    EXPECT_EQ(cause, backup::FailureCause::Rights);
    expectAsBefore(before);
    // `ops` owns nothing and was granted nothing anywhere.
    EXPECT_EQ(admin()->scalar("select count(*) from pg_shdepend where refclassid = 'pg_authid'::regclass "
                              "and refobjid = (select oid from pg_roles where rolname = ?)",
                              {ops})
                  .toInt(),
              0);

    ASSERT_TRUE(backup::restoreDatabase(library, file, &error)) << error.toStdString();
    auto st = openAsStaff();
    ASSERT_TRUE(st);
    EXPECT_EQ(st->scalar("select cast(pg_get_userbyid(proowner) as text) from pg_proc where oid = to_regprocedure('public.door()')")
                  .toString(),
              staff.user);
    EXPECT_EQ(st->scalar("select public.door()").toString(), staff.user);
    EXPECT_EQ(db::notOwnedBy(*st, staff.user), QStringList{});
}

// The staff login is a member of a role `helper` that holds nothing. The backup's
// code, acting as the owner, gives a table and a routine it makes to `helper`: the
// restore is refused naming each and whose it is, the library as it was and the
// working copy gone.
TEST_F(RestoreLoader, ACopyWithAnotherRolesObjectsNeverTakesTheLibrarysPlace) {
    const QString helper = plantGiftTo();
    admin()->execute(QStringLiteral("grant %1 to %2").arg(db::quotedAnyName(helper), db::quotedAnyName(staff.user)));
    const Seen before = seen();
    QString error;
    backup::FailureCause cause = backup::FailureCause::Rights;
    EXPECT_FALSE(backup::restoreDatabase(library, file, &error, &cause));
    EXPECT_EQ(error, QStringLiteral("备份载入后，其中有不属于图书馆的所有者[%1]的对象：属于[%2]的function public.helpers_f()、"
                                    "table public.helpers。恢复只把属于所有者的对象放进图书馆，数据库[%3]没有恢复，没有改变。")
                         .arg(staff.user, helper, library.database));
    EXPECT_EQ(cause, backup::FailureCause::Database);
    expectAsBefore(before);
}

// The same backup where the staff login is no member of `helper`: the server
// refuses the gift (insufficient_privilege) while the backup loads, and the restore
// says which statement of the backup wanted a right the owner has not, not that the
// file may be bad.
TEST_F(RestoreLoader, ARightRefusedWhileLoadingIsToldAsSuch) {
    plantGiftTo();
    const Seen before = seen();
    QString error;
    backup::FailureCause cause = backup::FailureCause::Database;
    EXPECT_FALSE(backup::restoreDatabase(library, file, &error, &cause));
    EXPECT_TRUE(error.startsWith(QStringLiteral("载入备份时，数据库服务器拒绝了备份中的语句「COPY public.folium_info ")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("FROM stdin;」所要的权限（"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("）。备份只以图书馆的所有者[%1]的权限载入，它没有这项权限，备份没有载入。数据库[%2]没有改变。\n")
                                   .arg(staff.user, library.database)))
        << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("备份文件完好"))) << error.toStdString();
    EXPECT_EQ(cause, backup::FailureCause::Rights);
    expectAsBefore(before);
}

// The processes whose parent is this test program and whose name is `name`, from /proc.
QList<pid_t> childrenNamed(const QString& name) {
    QList<pid_t> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!number || !stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid …": the name may hold blanks and brackets.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (rest.size() < 2 || rest[1].toInt() != ::getpid()) continue;
        if (QString::fromLocal8Bit(line.mid(open + 1, close - open - 1)) == name) found << pid;
    }
    return found;
}

// pg_restore ended by a signal while the backup's code waits for a role the test
// holds on the server to go: the restore says that the loader ended on its own,
// with the signal, and not that the server refused the backup or the file may be bad.
TEST_F(RestoreLoader, ALoaderThatEndsOnItsOwnIsToldSo) {
    const QString hold = marker + QStringLiteral("hold");
    plantAndBackUp(QStringLiteral("while exists (select from pg_catalog.pg_roles where rolname operator(pg_catalog.=) '%1') loop "
                                  "perform pg_catalog.pg_sleep(0.05); end loop;")
                       .arg(hold));
    const Seen before = seen();
    admin()->execute(QStringLiteral("create role %1 nologin").arg(db::quotedAnyName(hold)));
    QString error;
    backup::FailureCause cause = backup::FailureCause::Rights;
    bool restored = true;
    std::thread restore([&] { restored = backup::restoreDatabase(library, file, &error, &cause); });
    QList<pid_t> loader;
    auto a = admin();
    const bool waiting = folium::testing::waitUntil([&] {
        loader = childrenNamed(QStringLiteral("pg_restore"));
        return loader.size() == 1 &&
               a->scalar("select count(*) from pg_stat_activity where starts_with(cast(datname as text), ?) "
                         "and wait_event = 'PgSleep'",
                         {library.database})
                       .toInt() == 1;
    });
    if (waiting) ::kill(loader.first(), SIGKILL);
    a->execute(QStringLiteral("drop role %1").arg(db::quotedAnyName(hold)));
    restore.join();
    ASSERT_TRUE(waiting);
    EXPECT_FALSE(restored);
    EXPECT_EQ(error, QStringLiteral("载入备份的程序pg_restore自己结束了（被信号%1结束），备份没有载入完，数据库服务器没有拒绝备份中的任何语句。"
                                    "数据库[%2]没有改变。请再恢复一次。")
                         .arg(SIGKILL)
                         .arg(library.database));
    EXPECT_EQ(cause, backup::FailureCause::Database);
    expectAsBefore(before);
}

// The one check of the owner where the restore takes it, as its own login is made
// the owner's member: an owner given a right since the restore chose it is refused,
// naming the right and the statement that takes it back, and no login is made. It
// is judged for the library restored, whatever else it owns: a staff login made for
// a library not yet on the server, owning no database, is not judged for the
// server's own database its session is in, where a privilege on that database would
// be within its library.
TEST_F(RestoreLoader, AnOwnerThatMayDoMoreIsRefusedWhereTheRestoreTakesIt) {
    const QString newLibrary = marker + QStringLiteral("new");
    const QString newStaff = db::staffLoginName(newLibrary);
    admin()->execute(QStringLiteral("create role %1 login").arg(db::quotedAnyName(newStaff)));
    const struct {
        const char* what;
        QString library, owner, grant, right, takeBack;
    } cases[] = {
        {"the library's owner may create databases", library.database, staff.user,
         QStringLiteral("alter role %1 createdb").arg(db::quotedAnyName(staff.user)), QStringLiteral("CREATEDB"),
         QStringLiteral("alter role %1 nocreatedb").arg(db::quotedAnyName(staff.user))},
        {"a new library's staff login may create schemas in the server's own database", newLibrary, newStaff,
         QStringLiteral("grant create on database postgres to %1").arg(db::quotedAnyName(newStaff)),
         QStringLiteral("CREATE ON DATABASE postgres"),
         QStringLiteral("revoke CREATE ON DATABASE postgres from %1").arg(db::quotedAnyName(newStaff))},
    };
    auto master = admin();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        master->execute(c.grant);
        const QStringList rolesBefore = roles();
        try {
            backup::RestoreLogin loader(*master, c.library, c.owner);
            ADD_FAILURE() << "the restore's login was made for an owner that may do more";
        } catch (const backup::RestoreLogin::OwnerMayDoMore& e) {
            EXPECT_EQ(e.message(), QStringLiteral("图书馆数据库[%1]的所有者是登录账号[%2]，它在数据库服务器上还有馆员账号不应有的权限（%3）。"
                                                  "恢复不以这样的账号的权限载入备份：数据库没有恢复，没有任何改变。"
                                                  "请数据库服务器的管理员执行：%4。")
                                       .arg(c.library, c.owner, c.right, c.takeBack));
        }
        EXPECT_EQ(roles(), rolesBefore);
        EXPECT_EQ(master->scalar("select count(*) from pg_roles where rolname = ?", {backup::restoreLoginName(c.library)}).toInt(),
                  0);
        master->execute(c.takeBack);
    }
    master->execute(QStringLiteral("drop role %1").arg(db::quotedAnyName(newStaff)));
}

}  // namespace
}  // namespace folium::launcher
