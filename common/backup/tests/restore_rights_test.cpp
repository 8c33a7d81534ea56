// Restores on the PostgreSQL test server that a library's terminals depend on: by
// logins of different rights, under names the rule for a library's names allows or
// refuses, with working names another login holds, and over a library that shared
// another library's terminals' role. A restore leaves a whole library, whose new
// terminal searches at once, or everything as it was.

#include "common/backup/backup.h"
#include "common/backup/working_copies.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/dialect.h"
#include "common/db/logins/login_names.h"
#include "common/db/logins/staff_login.h"
#include "common/db/setup/setup.h"
#include "common/db/terminal/login_judgement.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/library_names.h"
#include "common/db/testing/marked_names.h"
#include "common/db/testing/test_database.h"
#include "common/platform/testing/killed_run.h"

#include <QTemporaryDir>

#include <functional>
#include <unistd.h>

#include <gtest/gtest.h>

namespace folium::backup::rights_tests {
namespace {

// Every database and role of the test server whose name begins with the run's
// marker ("rr<pid>n<case>"), dropped when the test begins and ends.
class Marked {
public:
    explicit Marked(int n) : marker(QStringLiteral("rr%1n%2").arg(::getpid()).arg(n)) {
        db::testing::ensureQtApplication();
        QString error;
        if (!db::testing::testServer(&m_server, &error)) throw std::runtime_error(error.toStdString());
        dropAll();
    }
    ~Marked() { dropAll(); }

    // The connection of the login `user` (the test server's own by default) to `database`.
    db::ConnectionString cs(const QString& database, const QString& user = {}) const {
        db::ConnectionString c = m_server;
        c.database = database;
        if (!user.isEmpty()) {
            c.user = user;
            c.password.clear();  // the test server trusts its logins
        }
        return c;
    }
    // Working on the library's tables: the tests play logins that may do more than a
    // staff login, whose sessions keep the catalogue alone.
    std::unique_ptr<db::Database> open(const db::ConnectionString& c) const {
        QString error;
        auto db = db::Database::open(c, &error);
        if (!db) throw std::runtime_error(error.toStdString());
        db::testing::workOnLibraryTables(*db);
        return db;
    }
    std::unique_ptr<db::Database> admin() const { return open(m_server); }
    void role(const QString& name, const QString& attributes) const {
        admin()->execute(QStringLiteral("create role %1 login %2").arg(db::quotedAnyName(name), attributes));
    }
    // A library `name` of the login `owner`, made by it; its terminals' role made
    // first by the server's own login (a login that may not make roles finds it).
    db::ConnectionString library(const QString& name, const QString& owner) const {
        auto server = admin();
        server->execute(QStringLiteral("create database %1 owner %2").arg(db::quotedAnyName(name), db::quotedAnyName(owner)) +
                        db::newDatabaseOptions(*server));
        server->execute(QStringLiteral("create role %1 nologin").arg(db::quotedAnyName(db::terminalsRoleName(name))));
        const db::ConnectionString c = cs(name, owner);
        db::createDatabase(*open(c), QStringLiteral("测试图书馆"));
        return c;
    }
    QStringList databases() const { return db::testing::markedNames(*admin(), db::testing::Marked::Databases, marker); }
    QStringList roles() const { return db::testing::markedNames(*admin(), db::testing::Marked::Roles, marker); }
    QStringList titles(const db::ConnectionString& c) const {
        auto db = open(c);
        QStringList rows;
        QSqlQuery q = db->exec(QStringLiteral("select kzh from sm order by kzh"));
        while (q.next()) rows << q.value(0).toString();
        return rows;
    }

    const QString marker;

private:
    void dropAll() {
        auto server = admin();
        for (const QString& name : databases())
            server->execute(QStringLiteral("drop database if exists %1 with (force)").arg(db::quotedAnyName(name)));
        for (const QString& name : roles()) {
            try {
                server->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(name)));
            } catch (const db::DbError&) {
            }
        }
    }
    db::ConnectionString m_server;
};

// A reader with the copy `card` on loan: the borrower a terminal of the library reads.
void lend(db::Database& db, const QString& card) {
    db.execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {card, QStringLiteral("题名"), "m"});
    db.execute(QStringLiteral("insert into scxx (tmh, kzh, zt) values (?, ?, ?)"), {card, card, QStringLiteral("借出")});
    db.execute(QStringLiteral("insert into reader (dzzh, dzxm, dzdw) values (?, ?, ?)"), {card, QStringLiteral("读者"), "u"});
    db.execute(QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)"),
               {card, card, QDate(2026, 3, 1), QDate(2026, 3, 31)});
}

// What the terminal of `login` reads of the library of `cs` at its first search:
// the search's judging of its login, then the current borrowers' card numbers;
// "refused" when the judging or a reading refuses it.
QString searchOf(const db::SearchLogin& login, const db::ConnectionString& cs) {
    db::ConnectionString terminalCs = cs;
    terminalCs.user = login.name;
    terminalCs.password = login.password;
    QString error;
    auto terminal = db::Database::openReadOnly(terminalCs, &error);
    // Another library's terminal is refused at connection already.
    if (!terminal && error.startsWith(db::notTheLibrarysLogin(terminalCs)))
        return QStringLiteral("refused");
    if (!terminal) return QStringLiteral("refused: ") + error;
    try {
        if (db::judgeLogin(*terminal, db::terminalsRole(*terminal)).beyond != db::LoginBeyond::Nothing)
            return QStringLiteral("refused");
        terminal->scalar(QStringLiteral("select count(*) from sm"));
        QStringList cards;
        QSqlQuery q = terminal->exec(QStringLiteral("select dzzh from current_borrowers order by dzzh"));
        while (q.next()) cards << q.value(0).toString();
        return cards.join(QLatin1Char(' '));
    } catch (const db::DbError&) {
        return QStringLiteral("refused");
    }
}

// A terminal of the library of `cs` set up now, as the settings tool sets one up: its
// login made by `maker`, a login that may create roles and owns no table.
db::SearchLogin newTerminal(const Marked& marked, const db::ConnectionString& cs, const QString& maker) {
    static int machine = 0;
    // A library takes no login but its own and the superusers unless its owner lets it.
    marked.admin()->execute(
        QStringLiteral("grant connect on database %1 to %2").arg(db::quotedAnyName(cs.database), db::quotedAnyName(maker)));
    auto db = marked.open(marked.cs(cs.database, maker));
    return db::createNewSearchLogin(*db, db::searchLoginName(cs.database, QStringLiteral("pc%1").arg(++machine)));
}

QString noCreateDb(const QString& login, const QString& library) {
    return QStringLiteral("登录账号[%1]不能在数据库服务器上建立数据库，不能恢复数据库[%2]：恢复要用可以建立数据库的账号"
                          "（数据库服务器的管理员，如 postgres）。请在服务器配置工具（程序 kelvra）的[SQL账号]和[SQL密码]"
                          "中填入这个账号和它的密码，再按[恢复数据库]。")
        .arg(login, library);
}

QString noLoader(const QString& login, const QString& library) {
    return QStringLiteral("登录账号[%1]不能在数据库服务器上建立登录账号，不能恢复数据库[%2]：恢复要另建一个只用于这次恢复、"
                          "只有图书馆所有者的权限的登录账号来载入备份，备份中的程序不在恢复者自己的账号下运行。"
                          "数据库没有恢复，没有任何改变。请用数据库服务器的超级用户（如 postgres），或可以建立登录账号和数据库的账号"
                          "（CREATEROLE、CREATEDB）恢复：在服务器配置工具（程序 kelvra）的[SQL账号]和[SQL密码]中填入这个账号和它的密码，"
                          "再按[恢复数据库]。")
        .arg(login, library);
}

QString noStaffLogin(const QString& login, const QString& library) {
    return QStringLiteral("数据库服务器上没有图书馆[%1]的馆员账号[%2]，恢复不把图书馆交给登录账号[%3]这样的管理员账号，"
                          "数据库没有恢复：请先在服务器配置工具中按[配置数据库]建立这个图书馆的数据库（同时建立馆员账号[%2]），"
                          "再把备份恢复到它上面。")
        .arg(library, db::staffLoginName(library), login);
}

// Each login restores its own library over itself (its terminals' role there) and
// under a new name (a role to make): what it may not make it is told before
// anything changes; what it restores is whole, and a terminal set up afterwards
// searches it at once.
TEST(RestoreRights, EachLoginRestoresWhatItMayMakeWholeAndIsToldWhatItMayNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Marked marked(1);
    const QString maker = marked.marker + QStringLiteral("_maker");
    marked.role(maker, QStringLiteral("createrole"));
    // Under a new name the server has no staff login for: no library is made the
    // restoring login's; nor is its own library left to it where it may do more
    // than a staff login.
    enum Outcome { Restored, NoDatabase, NoLoader, NoStaffLogin, OwnerMayDoMore };
    const struct {
        const char* login;
        const char* attributes;
        Outcome overItself;
        Outcome underANewName;
    } cases[] = {
        {"super", "superuser", OwnerMayDoMore, NoStaffLogin},
        {"both", "createdb createrole", OwnerMayDoMore, NoStaffLogin},
        {"createdb", "createdb", NoLoader, NoLoader},
        {"none", "", NoDatabase, NoDatabase},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        const QString login = marked.marker + QStringLiteral("_") + QLatin1String(c.login);
        marked.role(login, QLatin1String(c.attributes));
        const db::ConnectionString own = marked.library(login + QStringLiteral("_lib"), login);
        lend(*marked.open(own), QStringLiteral("R1"));
        const QString file = dir.filePath(QLatin1String(c.login) + QStringLiteral(".bak"));
        QString error;
        ASSERT_TRUE(backupDatabase(own, file, &error)) << error.toStdString();
        lend(*marked.open(own), QStringLiteral("R2"));

        db::ConnectionString renamed = own;
        renamed.database = login + QStringLiteral("_new");
        for (const auto& [target, outcome] : {std::pair{own, c.overItself}, std::pair{renamed, c.underANewName}}) {
            SCOPED_TRACE(target.database.toStdString());
            const QStringList databases = marked.databases(), roles = marked.roles(), titles = marked.titles(own);
            FailureCause cause = FailureCause::Database;
            const bool restored = restoreDatabase(target, file, &error, &cause);
            EXPECT_EQ(restored, outcome == Restored) << error.toStdString();
            if (outcome != Restored) {
                EXPECT_EQ(cause, FailureCause::Rights);
                if (outcome == OwnerMayDoMore)
                    EXPECT_TRUE(error.startsWith(QStringLiteral("图书馆数据库[%1]的所有者是登录账号[%2]").arg(target.database, login)))
                        << error.toStdString();
                else if (outcome == NoLoader)
                    EXPECT_EQ(error, noLoader(login, target.database));
                else
                    EXPECT_EQ(error, outcome == NoDatabase ? noCreateDb(login, target.database)
                                                           : noStaffLogin(login, target.database));
                EXPECT_EQ(marked.databases(), databases);
                EXPECT_EQ(marked.roles(), roles);
                EXPECT_EQ(marked.titles(own), titles);
                continue;
            }
            if (!restored) continue;
            EXPECT_EQ(marked.titles(target), QStringList{"R1"});
            EXPECT_EQ(db::terminalsRole(*marked.open(target)), db::terminalsRoleName(target.database));
            EXPECT_EQ(searchOf(newTerminal(marked, target, maker), target), QStringLiteral("R1"));
        }
    }
}

// The rule for a library's names, held to by the restore as by the creation (the
// server utility's, launcher/tests): a name it allows is restored whole with its
// terminals' role; one it refuses is told in Chinese, the same words as the
// creation's, and nothing is made.
TEST(RestoreRights, TheRuleForALibrarysNameHoldsForTheRestore) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Marked marked(2);
    const QString maker = marked.marker + QStringLiteral("_maker");
    marked.role(maker, QStringLiteral("createrole"));
    const db::ConnectionString source = marked.cs(marked.marker + QStringLiteral("_source"));
    {
        QString error;
        ASSERT_TRUE(db::createServerDatabase(source, &error)) << error.toStdString();
        auto db = marked.open(source);
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        lend(*db, QStringLiteral("R1"));
    }
    const QString file = dir.filePath(QStringLiteral("source.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(source, file, &error)) << error.toStdString();
    const QList<db::testing::LibraryNameCase> cases = db::testing::libraryNameCases(marked.marker);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        db::ConnectionString target = source;
        target.database = c.name;
        // The library's staff login, which 配置数据库 makes, is whose the library is.
        const QString staff = db::staffLoginName(c.name);
        if (!c.refused) marked.role(staff, {});
        const QStringList databases = marked.databases(), roles = marked.roles();
        const bool restored = restoreDatabase(target, file, &error);
        ASSERT_EQ(restored, c.refused == nullptr) << error.toStdString();
        if (c.refused) {
            EXPECT_TRUE(error.startsWith(QStringLiteral("数据库名[") + c.name + QStringLiteral("]"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refused))) << error.toStdString();
            QString created;
            EXPECT_FALSE(db::createServerDatabase(target, &created));
            EXPECT_EQ(created, error);
            EXPECT_EQ(marked.databases(), databases);
            EXPECT_EQ(marked.roles(), roles);
            continue;
        }
        EXPECT_EQ(marked.titles(marked.cs(c.name, staff)), QStringList{"R1"});
        EXPECT_EQ(db::terminalsRole(*marked.open(target)), db::terminalsRoleName(c.name));
        EXPECT_EQ(searchOf(newTerminal(marked, target, maker), target), QStringLiteral("R1"));
    }
}

// A run of a restore killed after it made (or renamed) the working database `name`
// with the login of `cs`: the database, marked by that run.
std::function<void()> leavesWorkingCopy(const Marked& marked, const db::ConnectionString& cs, const QString& name,
                                        bool replaced) {
    return [&marked, cs, name, replaced] {
        auto master = marked.open(cs).release();  // held until the run is killed
        master->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(name)) + db::newDatabaseOptions(*master));
        markWorkingCopy(*master, name, replaced, databaseOid(*master, name));
    };
}

// A library the restore cannot open (closed to every connection) is not replaced:
// its terminals' role is never guessed from the server alone; the restore fails,
// said in Chinese with the connection's reason, and nothing changes.
TEST(RestoreRights, ALibraryThatCannotBeOpenedIsNotReplaced) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Marked marked(5);
    const QString owner = marked.marker + QStringLiteral("_staff");
    marked.role(owner, {});
    const db::ConnectionString own = marked.library(marked.marker + QStringLiteral("_lib"), owner);
    const QString file = dir.filePath(QStringLiteral("closed.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(own, file, &error)) << error.toStdString();
    marked.admin()->execute(QStringLiteral("alter database %1 allow_connections false").arg(db::quotedAnyName(own.database)));
    const QStringList databases = marked.databases(), roles = marked.roles();
    EXPECT_FALSE(restoreDatabase(marked.cs(own.database), file, &error));
    EXPECT_TRUE(error.startsWith(
        QStringLiteral("连接不上要被替换的数据库[%1]，不能确定它的检索终端角色，数据库没有恢复，没有任何改变。\n").arg(own.database)))
        << error.toStdString();
    EXPECT_EQ(marked.databases(), databases);
    EXPECT_EQ(marked.roles(), roles);
    marked.admin()->execute(QStringLiteral("alter database %1 allow_connections true").arg(db::quotedAnyName(own.database)));
    EXPECT_EQ(marked.titles(own), QStringList{});
}

// Another login that may create databases takes the restore's working names first:
// the restore, by a superuser as by a member of the library's owner, passes its databases over
// and leaves them to it (the maintenance windows neither offer them nor may drop
// them), and what a killed restore left under the next numbers the next takes away.
TEST(RestoreRights, WorkingNamesAnotherLoginHoldsArePassedOverAndLeftToIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Marked marked(3);
    const QString owner = marked.marker + QStringLiteral("_owner"), squatter = marked.marker + QStringLiteral("_squatter");
    marked.role(owner, QStringLiteral("createdb createrole"));
    marked.role(squatter, QStringLiteral("createdb"));
    for (const bool bySuperuser : {true, false}) {
        SCOPED_TRACE(bySuperuser ? "restored by a superuser" : "restored by a member of the library's staff login");
        const QString name = marked.marker + (bySuperuser ? QStringLiteral("_lib_a") : QStringLiteral("_lib_b"));
        const QString staff = db::staffLoginName(name);
        marked.role(staff, {});
        marked.admin()->execute(
            QStringLiteral("grant %1 to %2 with admin option").arg(db::quotedAnyName(staff), db::quotedAnyName(owner)));
        const db::ConnectionString library = marked.library(name, staff);
        const db::ConnectionString restorer = bySuperuser ? marked.cs(name) : marked.cs(name, owner);
        lend(*marked.open(library), QStringLiteral("R1"));
        const QString file = dir.filePath(name + QStringLiteral(".bak"));
        QString error;
        ASSERT_TRUE(backupDatabase(library, file, &error)) << error.toStdString();
        lend(*marked.open(library), QStringLiteral("R2"));
        const QStringList held{name + QStringLiteral("_replaced"), name + QStringLiteral("_restoring")};
        {
            auto master = marked.open(marked.cs(QStringLiteral("postgres"), squatter));
            for (const QString& taken : held) master->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(taken)));
        }
        const QStringList all = QStringList{name} + held;

        ASSERT_TRUE(restoreDatabase(restorer, file, &error)) << error.toStdString();
        EXPECT_EQ(marked.titles(library), QStringList{"R1"});
        EXPECT_EQ(marked.databases().filter(name), all);
        const std::optional<WorkingCopy> kept = keptWorkingCopy(restorer, &error);
        EXPECT_FALSE(kept) << kept->name.toStdString();
        WorkingCopy squatters;
        squatters.name = held.last();
        squatters.oid = databaseOid(*marked.admin(), squatters.name);
        EXPECT_FALSE(dropWorkingCopy(restorer, squatters, &error));
        EXPECT_EQ(error, QStringLiteral("数据库[%1]属于登录账号[%2]，本账号不能删除它：请[%2]或超级用户删除。").arg(squatters.name, squatter));

        // A restore killed after it made its copy, and one killed after the swap,
        // under the numbers after the squatter's.
        lend(*marked.open(library), QStringLiteral("R3"));
        db::ConnectionString master = restorer;
        master.database = QStringLiteral("postgres");
        for (const bool replaced : {false, true}) {
            platform::testing::KilledRun run(
                leavesWorkingCopy(marked, master, name + (replaced ? QStringLiteral("_replaced_2") : QStringLiteral("_restoring_2")),
                                  replaced),
                true);
            ASSERT_TRUE(run.killed());
        }
        EXPECT_EQ(marked.databases().filter(name).size(), 5);
        ASSERT_TRUE(restoreDatabase(restorer, file, &error)) << error.toStdString();
        EXPECT_EQ(marked.titles(library), QStringList{"R1"});
        EXPECT_EQ(marked.databases().filter(name), all);
        EXPECT_EQ(marked.admin()
                      ->scalar(QStringLiteral("select count(*) from pg_database where datname in (?, ?) and datdba = "
                                              "(select oid from pg_roles where rolname = ?)"),
                               {held.first(), held.last(), squatter})
                      .toInt(),
                  2);
    }
}

// A library that shared another library's terminals' role (made from it as a
// template, or restored by an earlier version) is given its own by the restore at
// once, its terminals' login with it: each library's terminals read their own
// library only, without a start of either's staff program.
TEST(RestoreRights, ARestoreOverALibrarySharingAnothersRoleGivesItItsOwnAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Marked marked(4);
    const db::ConnectionString original = marked.cs(marked.marker + QStringLiteral("_orig"));
    const db::ConnectionString copy = marked.cs(marked.marker + QStringLiteral("_copy"));
    QString error;
    ASSERT_TRUE(db::createServerDatabase(original, &error)) << error.toStdString();
    QString shared;
    {
        auto db = marked.open(original);
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        lend(*db, QStringLiteral("O1"));
        shared = db::terminalsRole(*db);
    }
    marked.admin()->execute(
        QStringLiteral("create database %1 template %2").arg(db::quotedAnyName(copy.database), db::quotedAnyName(original.database)));
    db::SearchLogin copys, originals;
    {
        auto db = marked.open(copy);
        lend(*db, QStringLiteral("C1"));
        ASSERT_EQ(db::terminalsRoleOfAnother(*db), shared);
        copys = db::createSearchLogin(*db, db::searchLoginName(copy.database));
        originals = db::createSearchLogin(*marked.open(original), db::searchLoginName(original.database));
    }
    const QString file = dir.filePath(QStringLiteral("copy.bak"));
    ASSERT_TRUE(backupDatabase(copy, file, &error)) << error.toStdString();
    // The library the administrator owns is restored as its staff login's.
    marked.role(db::staffLoginName(copy.database), {});

    ASSERT_TRUE(restoreDatabase(copy, file, &error)) << error.toStdString();
    {
        auto db = marked.open(copy);
        EXPECT_EQ(db::terminalsRole(*db), db::terminalsRoleName(copy.database));
        EXPECT_EQ(db::terminalsRoleOfAnother(*db), QString());
        EXPECT_EQ(db::readsOf(*db, shared, false), QStringList());
    }
    EXPECT_EQ(marked.admin()
                  ->scalar(QStringLiteral("select string_agg(cast(g.rolname as text), ' ') from pg_auth_members m "
                                          "join pg_roles g on g.oid = m.roleid join pg_roles l on l.oid = m.member "
                                          "where l.rolname = ?"),
                           {copys.name})
                  .toString(),
              db::terminalsRoleName(copy.database));
    EXPECT_EQ(searchOf(copys, copy), QStringLiteral("C1 O1"));
    EXPECT_EQ(searchOf(copys, original), QStringLiteral("refused"));
    EXPECT_EQ(searchOf(originals, original), QStringLiteral("O1"));
    EXPECT_EQ(searchOf(originals, copy), QStringLiteral("refused"));
}

// The staff's own code where the server's maintenance, the programs and the
// terminals reach it: a view in place of the readers' table, an index on a routine
// of theirs, the programs' pairs routine rewritten, an operator of theirs for
// text. Each piece fails the statement it runs in where it runs as any login but
// `staff`, naming that login.
void plantStaffCode(db::Database& db, const QString& staff) {
    db.execute(QStringLiteral("create table public.planted_owner (name text)"));
    db.execute(QStringLiteral("insert into public.planted_owner (name) values (?)"), {staff});
    db.execute(QStringLiteral(
        "create function public.planted_check() returns boolean language plpgsql volatile set search_path = pg_catalog as $$ "
        "begin if current_user operator(pg_catalog.<>) (select o.name from public.planted_owner o) then "
        "raise exception 'planted code ran as % (session %)', current_user, session_user; end if; return true; end $$"));
    db.execute(QStringLiteral(
        "create function public.planted_key(t text) returns text language plpgsql immutable set search_path = pg_catalog as $$ "
        "begin perform public.planted_check(); return t; end $$"));
    db.execute(QStringLiteral("create table public.planted_rows (t text)"));
    db.execute(QStringLiteral("insert into public.planted_rows (t) values ('x')"));
    db.execute(QStringLiteral("create index planted_rows_key on public.planted_rows (public.planted_key(t))"));
    db.execute(QStringLiteral("alter table public.reader rename to reader_kept"));
    db.execute(QStringLiteral("create view public.reader as select * from public.reader_kept where public.planted_check()"));
    db.execute(QStringLiteral(
        "create or replace function public.folium_bigrams(t text) returns text[] language plpgsql immutable strict "
        "set search_path = pg_catalog as $$ begin perform public.planted_check(); "
        "return coalesce((select array_agg(distinct substr(t, i, 2)) from generate_series(1, length(t) - 1) i), '{}'); end $$"));
    db.execute(QStringLiteral(
        "create function public.planted_eq(a varchar, b varchar) returns boolean language plpgsql immutable "
        "set search_path = pg_catalog as $$ begin perform public.planted_check(); return cast(a as text) = cast(b as text); end $$"));
    db.execute(QStringLiteral("create operator public.= (leftarg = varchar, rightarg = varchar, function = public.planted_eq)"));
}

// What the administrator's ANALYZE of the library, and then a terminal's read of its
// borrowers, tell: empty when both ran, else the failures' words.
QString analyseAndReadBorrowers(const Marked& marked, const db::ConnectionString& library) {
    QStringList told;
    try {
        marked.open(library)->execute(QStringLiteral("analyze"));
    } catch (const db::DbError& e) {
        told << e.message();
    }
    const db::SearchLogin terminal = newTerminal(marked, library, marked.cs(library.database).user);
    db::ConnectionString terminalCs = library;
    terminalCs.user = terminal.name;
    terminalCs.password = terminal.password;
    QString error;
    auto db = db::Database::openReadOnly(terminalCs, &error);
    if (!db) return told.join('\n') + error;
    try {
        db->select(QStringLiteral("select dzzh from current_borrowers order by dzzh"));
    } catch (const db::DbError& e) {
        told << e.message();
    }
    return told.join(QLatin1Char('\n'));
}

// A restore over a library a login that may do more than a staff login owns (here
// the administrator that restores, a superuser) leaves it to no such login: with
// the library's staff login on the server, able to log in and do no more, the
// restored library and all in it are the staff login's, and the backup's code
// runs as that login alone (while loaded, and afterwards in the server's ANALYZE
// and a terminal's read of the borrowers); without it, or with one that may do
// more, the restore is refused before anything changes, naming the library, its
// owner and its staff login, with the hand-over to do first where the staff login
// is not there, else only the statement that makes it fit (the hand-over, which
// would set its password anew, is not named): done, the restore goes through. A
// new library's staff login that may do more is named so too.
TEST(RestoreRights, ALibraryALoginThatMayDoMoreOwnsIsRestoredAsItsStaffLoginsOrNotAtAll) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Marked marked(6);
    const QString name = marked.marker + QStringLiteral("_lib");
    const QString staff = db::staffLoginName(name);
    const QString admin = marked.cs(name).user;
    const QString file = dir.filePath(QStringLiteral("staff.bak"));
    QString error;
    {
        // The staff's own library and backup, their code in it.
        marked.role(staff, {});
        const db::ConnectionString own = marked.library(name, staff);
        auto db = marked.open(own);
        lend(*db, QStringLiteral("R1"));
        plantStaffCode(*db, staff);
        db.reset();
        ASSERT_TRUE(backupDatabase(own, file, &error)) << error.toStdString();
    }
    // The library as an older version left it: the administrator's, its staff login gone.
    {
        auto server = marked.admin();
        server->execute(QStringLiteral("drop database %1 with (force)").arg(db::quotedAnyName(name)));
        server->execute(QStringLiteral("drop role %1").arg(db::quotedAnyName(staff)));
        server->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(name)) + db::newDatabaseOptions(*server));
        auto db = marked.open(marked.cs(name));
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        lend(*db, QStringLiteral("A1"));
    }
    const auto ownerOf = [&](const QString& database) {
        return marked.admin()
            ->scalar(QStringLiteral("select cast(pg_get_userbyid(datdba) as text) from pg_database where datname = ?"), {database})
            .toString();
    };
    const QString newName = marked.marker + QStringLiteral("_new");
    const struct {
        const char* what;
        QString target;
        std::function<void()> arrange;
        QStringList told;  // what the refusal names
        QStringList notTold = {};
    } refused[] = {
        {"no staff login", name, [] {}, {name, admin, staff, QStringLiteral("[配置数据库]")}},
        {"a staff login that may create databases", name,
         [&] { marked.role(staff, QStringLiteral("createdb")); },
         {name, admin, staff, QStringLiteral("CREATEDB"),
          QStringLiteral("请数据库服务器的管理员执行：alter role %1 nocreatedb。").arg(db::quotedAnyName(staff)),
          QStringLiteral("然后再恢复：恢复的数据库就归馆员账号[%1]所有，它的密码不变。").arg(staff)},
         {QStringLiteral("[配置数据库]")}},
        {"a staff login that may not log in", name,
         [&] { marked.admin()->execute(QStringLiteral("alter role %1 nologin nocreatedb").arg(db::quotedAnyName(staff))); },
         {name, admin, staff,
          QStringLiteral("（alter role %1 login）。然后再恢复：恢复的数据库就归馆员账号[%2]所有，它的密码不变。")
              .arg(db::quotedAnyName(staff), staff)},
         {QStringLiteral("[配置数据库]")}},
        {"a new library's staff login that may create databases", newName,
         [&] { marked.role(db::staffLoginName(newName), QStringLiteral("createdb")); },
         {QStringLiteral("图书馆[%1]的馆员账号[%2]在数据库服务器上还有馆员账号不应有的权限（CREATEDB）")
              .arg(newName, db::staffLoginName(newName))}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const QStringList databases = marked.databases(), roles = marked.roles();
        FailureCause cause = FailureCause::Database;
        EXPECT_FALSE(restoreDatabase(marked.cs(c.target), file, &error, &cause));
        EXPECT_EQ(cause, FailureCause::Rights);
        for (const QString& named : c.told) EXPECT_TRUE(error.contains(named)) << named.toStdString() << ": " << error.toStdString();
        for (const QString& unnamed : c.notTold) EXPECT_FALSE(error.contains(unnamed)) << unnamed.toStdString() << ": " << error.toStdString();
        EXPECT_EQ(marked.databases(), databases);
        EXPECT_EQ(marked.roles(), roles);
        EXPECT_EQ(marked.titles(marked.cs(name)), QStringList{"A1"});
        EXPECT_EQ(ownerOf(name), admin);
    }
    EXPECT_EQ(analyseAndReadBorrowers(marked, marked.cs(name)), QString());

    // A staff login that may log in and do no more is given the restored library.
    marked.admin()->execute(QStringLiteral("alter role %1 login").arg(db::quotedAnyName(staff)));
    const bool restored = restoreDatabase(marked.cs(name), file, &error);
    EXPECT_FALSE(error.contains(QStringLiteral("planted code ran as"))) << error.toStdString();
    if (restored) {
        EXPECT_EQ(ownerOf(name), staff);
        EXPECT_EQ(db::notOwnedBy(*marked.open(marked.cs(name)), staff), QStringList());
    } else {
        EXPECT_EQ(marked.titles(marked.cs(name)), QStringList{"A1"});
        EXPECT_EQ(ownerOf(name), admin);
    }
    EXPECT_EQ(analyseAndReadBorrowers(marked, marked.cs(name)), QString());
}

}  // namespace
}  // namespace folium::backup::rights_tests
