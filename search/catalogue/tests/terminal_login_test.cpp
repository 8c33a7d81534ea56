// A public terminal's own login on PostgreSQL: every route to a write is found,
// it reads only what the search shows, takes none of the staff's locks, and what
// it does to its own login breaks no other terminal's search.

#include "search/catalogue/catalogue_search.h"
#include "search/catalogue/search_connection.h"

#include "common/backup/backup.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/logins/login_names.h"
#include "common/db/rows/loan_duplicates.h"
#include "common/db/guard/named_lock.h"
#include "common/db/other_connections.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/test_database.h"
#include "common/db/guard/whole_catalogue_lock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace folium::search {
namespace {

// The tests play the server's administrator, who makes the terminals' logins and
// grants them what each case gives.
class TerminalLoginTest : public db::testing::DbTest {
protected:
    bool playsAdministrator() const override { return true; }
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // The role older versions shared among all libraries, as a server keeps it.
        if (!isSqlite())
            db().execute("do $$ begin create role folium_search nologin; "
                         "exception when duplicate_object or unique_violation then null; end $$");
        db().execute("insert into sm (kzh,sm,zzmc,lx) values ('1','红楼梦','曹雪芹','中文图书')");
        db().execute("insert into scxx (tmh,kzh,zt) values ('0000001','1','借出'),('0000002','1','馆藏')");
        db().execute("insert into reader (dzzh,dzxm,dzdw,dz) values ('R1','张三','一系','某路1号')");
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values ('0000001','R1','2026-03-01','2026-03-31')");
        db().execute("insert into para (id,hmcd,wxlx) values (1,7,'中文图书')");
    }
    void TearDown() override {
        if (!isSqlite())
            for (const QString& role : m_roles) {
                try {
                    db().execute(QStringLiteral("reassign owned by \"%1\" to current_user").arg(role));
                    db().execute(QStringLiteral("drop owned by \"%1\"").arg(role));
                    db().execute(QStringLiteral("drop role \"%1\"").arg(role));
                } catch (const db::DbError&) {
                }
            }
        DbTest::TearDown();
    }

    QString database() { return testDatabase().connectionString().database; }
    // A terminal's login as the settings tool makes one, for the machine `machine`.
    db::SearchLogin makeLogin(const QString& machine) {
        const db::SearchLogin login = db::createSearchLogin(db(), db::searchLoginName(database(), machine));
        m_roles << login.name;
        return login;
    }
    // A role dropped with the test.
    QString role(const QString& suffix) {
        const QString name = database() + QLatin1Char('_') + suffix;
        m_roles.prepend(name);
        return name;
    }
    // Opened as the search program opens it (in the database `other` when named).
    std::unique_ptr<db::Database> openTerminal(const db::SearchLogin& login, const db::ConnectionString& other = {}) {
        QString refused;
        auto terminal = openOrRefused(login, &refused, other);
        EXPECT_TRUE(terminal) << refused.toStdString();
        return terminal;
    }
    // The login in a session of its own whose transactions may write, as any client
    // it is given to opens it (the search's own keeps them read-only).
    std::unique_ptr<db::Database> ownSession(const db::SearchLogin& login) {
        db::ConnectionString cs = testDatabase().connectionString();
        cs.user = login.name;
        cs.password = login.password;
        QString error;
        auto own = db::Database::open(cs, &error);
        EXPECT_TRUE(own) << error.toStdString();
        return own;
    }
    // The same, or nothing and what the start tells of the connection refused.
    std::unique_ptr<db::Database> openOrRefused(const db::SearchLogin& login, QString* refused,
                                                const db::ConnectionString& other = {}) {
        db::ConnectionString cs = other.database.isEmpty() ? testDatabase().connectionString() : other;
        cs.user = login.name;
        cs.password = login.password;
        QString error;
        auto terminal = openSearchDatabase(cs, &error);
        if (!terminal) *refused = error;
        return terminal;
    }

private:
    QStringList m_roles;
};

// Each route by which a login may write, given to a terminal's login: the start
// refuses it. The login as made is accepted.
TEST_P(TerminalLoginTest, EveryRouteToAWriteIsRefused) {
    if (isSqlite()) return;  // a file opened read-only
    {
        auto terminal = openTerminal(makeLogin(QStringLiteral("plain")));
        ASSERT_TRUE(terminal);
        EXPECT_TRUE(serverRefusesWrites(*terminal));
    }
    // %1 the terminal's login (%4 unquoted), %2 a role of the test's, %3 the database;
    // statements apart by "; ".
    const struct {
        const char* route;
        const char* grant;
        const char* undo;
    } routes[] = {
        {"a column", "grant update (sm) on sm to %1", ""},
        {"a noinherit member of a writing role",
         "create role %2 nologin; grant insert on ltjl to %2; alter role %1 noinherit; grant %2 to %1", ""},
        {"a noinherit member of the role that writes every table",
         "alter role %1 noinherit; grant pg_write_all_data to %1", ""},
        {"a table", "grant delete on log to %1", ""},
        {"owning a table through a role", "create role %2 nologin; alter table lt_dup owner to %2; grant %2 to %1",
         "alter table lt_dup owner to current_user"},
        {"a sequence", "create sequence %2_seq; grant usage on sequence %2_seq to %1", ""},
        {"a superuser", "alter role %1 superuser", ""},
        {"creating roles", "alter role %1 createrole", ""},
        {"ending other sessions", "grant pg_signal_backend to %1", ""},
        {"creating in the database", "grant create on database %3 to %1", ""},
        {"creating in a schema", "grant create on schema public to %1", ""},
        {"owning a schema", "create schema %2 authorization %1", ""},
        {"owning a routine", "create function %2_own() returns int language sql as 'select 1'; "
                             "alter function %2_own() owner to %1",
         ""},
        {"a routine that runs as its owner",
         "create function %2_definer() returns void language sql security definer as 'delete from log'",
         "drop function %2_definer()"},
        {"a large object",
         "do $$ begin execute format('grant update on large object %s to %I', lo_create(0), '%4') ;end $$", ""},
        // Judged as the login, not as the role it gives itself.
        {"a superuser taking the terminals' role by default", "alter role %1 superuser; alter role %1 set role = '%6'",
         ""},
        {"replication", "alter role %1 replication", ""},
        {"creating databases", "alter role %1 createdb", ""},
        {"bypassing row security", "alter role %1 bypassrls", ""},
        {"a grant it may pass on", "grant select on sm to %1 with grant option", ""},
        {"a grant the terminals' role may pass on", "grant select on sm to \"%6\" with grant option",
         "revoke grant option for select on sm from \"%6\""},
        {"the terminals' role it may hand on", "grant \"%6\" to %1 with admin option", ""},
        {"the role all libraries shared beside its own", "grant folium_search to %1", ""},
        {"a read of its own", "grant select on \"user\" to %1", ""},
        {"a role beside the terminals'", "create role %2 nologin; grant %2 to %1", ""},
    };
    // The server's own roles (reading any file or table, running a program on the
    // server...): a terminal's login is a member of none.
    const db::ResultTable predefined = db().select(
        "select rolname from pg_roles where rolname like 'pg!_%' escape '!' and rolname <> 'pg_database_owner' "
        "order by rolname");
    ASSERT_GE(predefined.rowCount(), 8);
    std::vector<std::string> grants;
    for (int i = 0; i < predefined.rowCount(); ++i)
        grants.push_back("grant " + predefined.value(i, 0).toString().toStdString() + " to %1");
    struct Route {
        std::string route;
        const char* grant;
        const char* undo;
    };
    std::vector<Route> all;
    for (const auto& r : routes) all.push_back({r.route, r.grant, r.undo});
    for (const std::string& g : grants) all.push_back({g, g.c_str(), ""});
    int n = 0;
    for (const auto& r : all) {
        SCOPED_TRACE(r.route);
        const db::SearchLogin login = makeLogin(QStringLiteral("w%1").arg(++n));
        const QString helper = role(QStringLiteral("h%1").arg(n));
        const auto fill = [&](const char* sql) {
            return QString::fromLatin1(sql)
                .replace(QStringLiteral("%1"), QLatin1Char('"') + login.name + QLatin1Char('"'))
                .replace(QStringLiteral("%2"), helper)
                .replace(QStringLiteral("%3"), QLatin1Char('"') + database() + QLatin1Char('"'))
                .replace(QStringLiteral("%4"), login.name)
                .replace(QStringLiteral("%6"), db::terminalsRole(db()));
        };
        for (const QString& sql : fill(r.grant).split(QStringLiteral("; "))) db().execute(sql);
        {
            // A login that no longer has its terminals' role's rights (noinherit) is
            // refused by the server at connection already.
            QString refused;
            if (auto terminal = openOrRefused(login, &refused)) {
                EXPECT_FALSE(serverRefusesWrites(*terminal));
                EXPECT_FALSE(searchLoginProblem(*terminal, settings::Settings()).isEmpty());
            } else {
                EXPECT_TRUE(refused.startsWith(QStringLiteral("账号[%1]不是数据库服务器[").arg(login.name))) << refused.toStdString();
            }
        }
        if (*r.undo) db().execute(fill(r.undo));
    }
}

// The terminal reads the catalogue, the copies, a loan's reader card, name, unit
// and dates and the parameter lists, and nothing else: not the operators, the
// readers' other data, the settings, the log, and it makes no temporary table or
// large object, even after lifting its read-only setting.
TEST_P(TerminalLoginTest, TheTerminalReadsOnlyWhatTheSearchShows) {
    if (isSqlite()) return;
    // A reader who borrows nothing, and one whose loan has ended.
    db().execute("insert into reader (dzzh,dzxm,dzdw) values ('R2','李四','二系'),('R3','王五','三系')");
    db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values ('0000002','R3','2026-01-01','2026-01-10')");
    const db::SearchLogin login = makeLogin(QStringLiteral("reads"));
    auto terminal = openTerminal(login);
    ASSERT_TRUE(terminal);
    const db::ResultTable borrowers = terminal->select("select dzzh, dzxm, dzdw from public.current_borrowers");
    ASSERT_EQ(borrowers.rowCount(), 1);
    EXPECT_EQ(borrowers.value(0, 0).toString(), "R1");
    EXPECT_EQ(searchTitles(*terminal, SearchOption::Title, "红楼", kAllTypes).rowCount(), 1);
    EXPECT_EQ(searchTitles(*terminal, SearchOption::Barcode, "0000002", kAllTypes).rowCount(), 1);
    EXPECT_EQ(titleCopies(*terminal, "1").rowCount(), 2);
    const db::ResultTable loan = copyLoan(*terminal, "0000001");
    ASSERT_EQ(loan.rowCount(), 1);
    EXPECT_EQ(loan.value(0, 1).toString(), "张三");
    EXPECT_EQ(documentTypes(*terminal), QStringList{"中文图书"});
    // The classification schedule and its auxiliary table, the class picker's.
    EXPECT_NO_THROW(terminal->select("select jb, jbsm, ej, ejsm, mx, mxsm, id from public.fzfl"));
    EXPECT_NO_THROW(terminal->select("select lb, lbsm, mx, mxsm from public.zlffb"));
    EXPECT_EQ(numberLength(*terminal, 1), 7);

    auto own = ownSession(login);
    ASSERT_TRUE(own);
    const char* refused[] = {
        "select * from folium_info",
        "select yhmm from \"user\"",
        "select dz from reader",
        "select dzzh from reader",
        "select dzxm, dzdw from reader",
        "select * from reader",
        "select * from log",
        "select * from ltjl",
        "select * from folium_lock",
        "create temporary table own_rows (a int)",
        "select lo_create(0)",
    };
    for (const char* sql : refused) EXPECT_THROW(own->scalar(QString::fromLatin1(sql)), db::DbError) << sql;
}

// A condition the terminal adds to the borrowers' view meets only the readers with a
// copy on loan: one that raises with the row's text and walks on past each row it
// has seen, one the server could test before the loans are joined, the routine
// behind the view asked directly.
TEST_P(TerminalLoginTest, TheBorrowersViewShowsNoOtherReaderWhateverTheCondition) {
    // A second borrower, a reader who borrows nothing and one whose loan has ended.
    db().execute("insert into reader (dzzh,dzxm,dzdw) values ('R2','李四','二系'),"
                 "('R9999999','非借阅者甲','非借阅单位乙'),('R3','王五','三系')");
    db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values ('0000002','R2','2026-03-02','2026-04-01')");
    db().execute("insert into ltjl (tmh,dzzh,jsrq,hsrq) values ('0000002','R3','2026-01-01','2026-01-10')");
    const auto noOtherReader = [](const QString& text) {
        for (const char* other : {"R9999999", "非借阅", "R3", "王五", "三系"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(other))) << other << ": " << text.toStdString();
    };
    if (isSqlite()) {  // the file is read whole: the view is there for the one statement
        EXPECT_EQ(db().select("select dzzh from current_borrowers order by dzzh").rows,
                  QList<QVariantList>({{"R1"}, {"R2"}}));
        return;
    }
    auto terminal = openTerminal(makeLogin(QStringLiteral("walk")));
    ASSERT_TRUE(terminal);
    try {
        terminal->select("select * from public.current_borrowers where dzzh > '' and cast(dzzh||'|'||dzxm||'|'||dzdw as int) = 0");
        ADD_FAILURE() << "the cast passed";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("张三")) || e.message().contains(QStringLiteral("李四")))
            << e.message().toStdString();
        noOtherReader(e.message());
    }
    // Each error caught and the row it named left out the next time: every row the
    // condition meets, in one statement.
    try {
        terminal->execute(
            "do $$ declare seen text := ''; m text; begin "
            "for i in 1..50 loop begin "
            "perform 1 from public.current_borrowers where position('\"' || dzzh || '|' in seen) = 0 "
            "and cast(dzzh||'|'||dzxm||'|'||dzdw as int) = 0; exit; "
            "exception when invalid_text_representation then get stacked diagnostics m = message_text; "
            "seen := seen || m; end; end loop; raise exception 'seen: %', seen; end $$");
        ADD_FAILURE() << "the walk ended without its list";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("R1|张三|一系"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("R2|李四|二系"))) << e.message().toStdString();
        noOtherReader(e.message());
    }
    // Comparisons the server trusts not to leak may be tested early; on the view they
    // are tested on its own rows, never on the readers' (nor counted there by explain).
    for (const char* condition : {"dzxm = '非借阅者甲'", "dzdw < '非借阅单位乙' and dzzh > 'R'"}) {
        const db::ResultTable plan =
            terminal->select(QStringLiteral("explain select * from public.current_borrowers where ") + QString::fromUtf8(condition));
        for (const QVariantList& line : plan.rows)
            EXPECT_FALSE(line.value(0).toString().contains(QStringLiteral("reader"))) << line.value(0).toString().toStdString();
    }
    EXPECT_EQ(terminal->select("select dzxm, dzdw from public.current_borrower('R9999999')").rowCount(), 0);
    EXPECT_EQ(terminal->select("select dzxm, dzdw from public.current_borrower('R3')").rowCount(), 0);
    EXPECT_EQ(terminal->select("select dzxm, dzdw from public.current_borrower('R2')").rows, QList<QVariantList>({{"李四", "二系"}}));
    EXPECT_EQ(terminal->select("select dzzh, dzxm, dzdw from public.current_borrowers order by dzzh").rows,
              QList<QVariantList>({{"R1", "张三", "一系"}, {"R2", "李四", "二系"}}));
}

// A terminal whose login reads more than the search shows, through the terminals'
// role or what every login reads, is refused at the start and told what it reads.
TEST_P(TerminalLoginTest, ATerminalThatReadsMoreThanTheSearchShowsIsRefused) {
    if (isSqlite()) return;  // a file opened read-only
    const db::SearchLogin login = makeLogin(QStringLiteral("reads_more"));
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath("connect.conf");
    ASSERT_TRUE(settings::writeValues({{"server", "db.example.org"}, {"searchuser", login.name}}, settingsFile));
    const settings::Settings stored = settings::Settings::read(settingsFile);
    const struct {
        const char* route;
        const char* grant;
        const char* undo;
        const char* named;  // in the message
    } routes[] = {
        {"the readers' columns an older version granted", "grant select (dzzh, dzxm, dzdw) on reader to \"%6\"",
         "revoke select (dzzh, dzxm, dzdw) on reader from \"%6\"", "reader（dzzh、dzxm、dzdw）"},
        {"a whole table", "grant select on ltjl to \"%6\"", "revoke select on ltjl from \"%6\"", "ltjl"},
        {"a table every login reads", "grant select on lt_dup to public", "revoke select on lt_dup from public", "lt_dup"},
        {"a column of the settings", "grant select (name) on folium_info to public",
         "revoke select (name) on folium_info from public", "folium_info（name）"},
        {"a routine of the tables' owner in another schema that reads",
         "create schema other_reads; grant usage on schema other_reads to public; "
         "create function other_reads.readers() returns setof text language sql stable security definer "
         "as 'select dzxm from public.reader'",
         "drop schema other_reads cascade", "函数 other_reads.readers()"},
    };
    const auto fill = [&](const char* sql) {
        return QString::fromUtf8(sql).replace(QStringLiteral("%6"), db::terminalsRole(db())).split(QStringLiteral("; "));
    };
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        for (const QString& sql : fill(r.grant)) db().execute(sql);
        {
            auto terminal = openTerminal(login);
            ASSERT_TRUE(terminal);
            const QString problem = searchLoginProblem(*terminal, stored);
            EXPECT_TRUE(problem.startsWith(QStringLiteral("检索账号[%1]能读取图书检索以外的数据").arg(login.name)))
                << problem.toStdString();
            EXPECT_TRUE(problem.contains(QString::fromUtf8(r.named))) << problem.toStdString();
        }
        for (const QString& sql : fill(r.undo)) db().execute(sql);
    }
    // The routine behind the borrowers' view runs as its owner: another text under
    // its name is a routine like any other.
    db().execute("create or replace function current_borrower(card text) returns table (dzxm text, dzdw text) "
                 "language sql stable security definer as 'select a.dzxm, a.dzdw from public.reader a where a.dzzh = card'");
    {
        auto terminal = openTerminal(login);
        ASSERT_TRUE(terminal);
        EXPECT_FALSE(searchLoginProblem(*terminal, stored).isEmpty());
    }
    db::createBorrowerView(db());
    db::grantSearchRole(db());
    auto terminal = openTerminal(login);
    ASSERT_TRUE(terminal);
    EXPECT_EQ(searchLoginProblem(*terminal, stored), QString());
    EXPECT_EQ(copyLoan(*terminal, "0000001").rowCount(), 1);
}

// A terminal's login holds the connections one search needs and no more; the
// staff's login still connects while it holds them all.
TEST_P(TerminalLoginTest, ATerminalsLoginStopsAtItsConnectionLimit) {
    if (isSqlite()) return;
    const db::SearchLogin login = makeLogin(QStringLiteral("limit"));
    db::ConnectionString cs = testDatabase().connectionString();
    cs.user = login.name;
    cs.password = login.password;
    std::vector<std::unique_ptr<db::Database>> held;
    for (int i = 0; i < db::kSearchLoginConnections; ++i) {
        QString error;
        held.push_back(db::Database::open(cs, &error));
        ASSERT_TRUE(held.back()) << i << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(db::Database::open(cs, &error));
    // The login cannot raise its own limit.
    EXPECT_THROW(held.front()->execute(QStringLiteral("alter role \"%1\" connection limit -1").arg(login.name)),
                 db::DbError);
    EXPECT_TRUE(db::Database::open(testDatabase().connectionString()));
    // One let go, the login connects again once the server has let go that session and
    // the one it refused: the server lets a session go a little after its program saw
    // it end.
    held.pop_back();
    std::unique_ptr<db::Database> again;
    for (QDeadlineTimer deadline(10000); !(again = db::Database::open(cs)) && !deadline.hasExpired();)
        QThread::msleep(20);
    EXPECT_TRUE(again);
}

// Whatever a terminal does with the advisory locks any session may take, the
// staff's whole-catalogue operations and a copy's loan go on; the locks they use
// are out of its reach.
TEST_P(TerminalLoginTest, TheTerminalCannotTakeTheStaffsLocks) {
    if (isSqlite()) return;
    // The login in a session of its own that may write: the privileges alone keep it out.
    auto terminal = ownSession(makeLogin(QStringLiteral("locks")));
    ASSERT_TRUE(terminal);
    // The keys the staff's locks had, and the first halves of any key.
    terminal->scalar("select pg_advisory_lock(1181707373, 1466462060)");
    terminal->scalar("select pg_advisory_lock(1181707373, hashtext(?))", {db::copyLoansLock("0000002")});
    terminal->begin();
    for (const char* sql : {"lock table folium_whole_catalogue in exclusive mode",
                            "lock table folium_whole_catalogue in access share mode",
                            "select k from folium_lock for update", "lock table folium_lock in row exclusive mode"}) {
        EXPECT_THROW(terminal->execute(QString::fromLatin1(sql)), db::DbError) << sql;
        terminal->rollback();
        terminal->begin();
    }
    terminal->rollback();

    // The staff's own work, as the library's owner.
    db::ConnectionString staffCs = testDatabase().connectionString();
    staffCs.user =
        db().scalar("select cast(pg_get_userbyid(datdba) as text) from pg_database where datname = current_database()").toString();
    staffCs.password = db::testing::ownerLoginPassword();
    const std::unique_ptr<db::Database> staff = db::Database::open(staffCs);
    ASSERT_TRUE(staff);
    {
        db::WholeCatalogueLock held(*staff, QStringLiteral("编目维护"));
        // Held: a second operation is refused at once.
        EXPECT_THROW(db::WholeCatalogueLock(*staff, QStringLiteral("清除借阅历史")), db::WholeCatalogueBusy);
    }
    staff->setLockWait(1000);
    db::Transaction tx(*staff);
    db::lockNamed(*staff, db::copyLoansLock("0000002"));
    staff->execute("insert into lt (tmh,dzzh,jcrq,yhrq) values ('0000002','R1','2026-03-02','2026-04-01')");
    tx.commit();
    EXPECT_EQ(staff->scalar("select count(*) from lt").toInt(), 2);
}

// One terminal gives its own login settings and a password: its next search and
// every other terminal's go on; it cannot end another terminal's session nor
// change another's login.
TEST_P(TerminalLoginTest, WhatOneTerminalSetsForItsLoginBreaksNoSearch) {
    if (isSqlite()) return;
    const db::SearchLogin first = makeLogin(QStringLiteral("first"));
    const db::SearchLogin second = makeLogin(QStringLiteral("second"));
    auto other = openTerminal(second);
    ASSERT_TRUE(other);
    {
        // Anyone at the terminal holds its login, and may use it in a session of his own.
        auto terminal = ownSession(first);
        ASSERT_TRUE(terminal);
        for (const char* sql : {"alter role current_user set statement_timeout = '1ms'",
                                "alter role current_user set search_path = nowhere",
                                "alter role current_user set default_transaction_isolation = 'serializable'",
                                "alter role current_user set enable_indexscan = off",
                                "alter role current_user set work_mem = '64kB'"})
            terminal->execute(QString::fromLatin1(sql));
        const int otherPid = other->scalar("select pg_backend_pid()").toInt();
        EXPECT_THROW(terminal->scalar("select pg_terminate_backend(?)", {otherPid}), db::DbError);
        EXPECT_THROW(terminal->execute(QStringLiteral("alter role \"%1\" password 'x'").arg(second.name)), db::DbError);
        EXPECT_THROW(terminal->execute(QStringLiteral("alter role \"%1\" set statement_timeout = '1ms'").arg(second.name)),
                     db::DbError);
    }
    // Its next start.
    auto again = openTerminal(first);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->scalar("show statement_timeout").toString(), "0");
    EXPECT_EQ(again->scalar("show search_path").toString(), "pg_catalog, pg_temp");
    EXPECT_EQ(again->scalar("show transaction_isolation").toString(), "read committed");
    EXPECT_EQ(again->scalar("show enable_indexscan").toString(), "on");
    EXPECT_EQ(searchTitles(*again, SearchOption::Title, "红楼", kAllTypes).rowCount(), 1);
    EXPECT_EQ(searchTitles(*other, SearchOption::Title, "红楼", kAllTypes).rowCount(), 1);
}

// With every statement logged, making a terminal's login logs no password: the
// server is sent its verifier, and the database keeps nothing of it.
TEST_P(TerminalLoginTest, TheTerminalsPasswordIsInNoLoggedStatement) {
    if (isSqlite()) return;
    QFile clusterFile(qEnvironmentVariable("FOLIUM_PG_DIR") + QStringLiteral("/cluster"));
    ASSERT_TRUE(clusterFile.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(clusterFile.readAll()).trimmed() + QStringLiteral("/server.log");
    const qint64 start = db().scalar("select size from pg_stat_file(?)", {log}).toLongLong();
    db().execute("set log_statement = 'all'");
    const db::SearchLogin login = makeLogin(QStringLiteral("logged"));
    db().execute("reset log_statement");
    const qint64 end = db().scalar("select size from pg_stat_file(?)", {log}).toLongLong();
    const QString logged = db().scalar("select pg_read_file(?, ?, ?)", {log, start, end - start}).toString();
    EXPECT_TRUE(logged.contains(login.name));  // the statements are there
    EXPECT_TRUE(logged.contains(QStringLiteral("SCRAM-SHA-256$")));
    EXPECT_FALSE(logged.contains(login.password));
    EXPECT_EQ(db().scalar("select count(*) from folium_info where value like ?", {"%" + login.password + "%"}).toInt(), 0);
}

// A login beyond a terminal's that cannot write is told what it has beyond a
// terminal's login, not that it may write; a write is named before anything else.
TEST_P(TerminalLoginTest, ALoginBeyondATerminalsIsToldWhatItHas) {
    if (isSqlite()) return;
    // %1 the login (quoted), %2 a role of the test's, %3 the database (quoted); in the
    // reason %4 the login, %2 the role, %5 the database.
    const struct {
        const char* route;
        const char* grant;
        const char* reason;
    } routes[] = {
        {"the terminals' role through another role",
         "create role %2 nologin; grant \"%6\" to %2; revoke \"%6\" from %1; grant %2 to %1",
         "检索账号[%4]除本馆检索终端的角色[%6]以外还属于角色[%2]："},
        {"still in the role all libraries shared", "grant folium_search to %1",
         "检索账号[%4]除本馆检索终端的角色[%6]以外还属于角色[folium_search]："},
        {"a connect grant of its own", "grant connect on database %3 to %1", "检索账号[%4]自己被授予了权限[database %5]："},
        {"a read of its own", "grant select on \"user\" to %1", "检索账号[%4]自己被授予了权限[table public.\"user\"]："},
        // Refused by the server at connection: it may not connect to this library.
        {"not in the terminals' role", "revoke \"%6\" from %1", "账号[%4]不是数据库服务器["},
        {"creating databases", "alter role %1 createdb", "检索账号[%4]有登录以外的属性[CREATEDB]："},
        {"a grant it may pass on", "grant select on sm to %1 with grant option", "检索账号[%4]可以把权限转授给别的账号："},
        {"a write beside another role", "create role %2 nologin; grant %2 to %1; grant delete on log to %1",
         "检索账号[%4]可以修改数据库："},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto& r : routes) {
        SCOPED_TRACE(r.route);
        const db::SearchLogin login = makeLogin(QStringLiteral("t%1").arg(++n));
        const QString helper = role(QStringLiteral("k%1").arg(n));
        const auto fill = [&](const char* text) {
            return QString::fromUtf8(text)
                .replace(QStringLiteral("%1"), QLatin1Char('"') + login.name + QLatin1Char('"'))
                .replace(QStringLiteral("%2"), helper)
                .replace(QStringLiteral("%3"), QLatin1Char('"') + database() + QLatin1Char('"'))
                .replace(QStringLiteral("%4"), login.name)
                .replace(QStringLiteral("%5"), database())
                .replace(QStringLiteral("%6"), db::terminalsRole(db()));
        };
        for (const QString& sql : fill(r.grant).split(QStringLiteral("; "))) db().execute(sql);
        const QString file = dir.filePath(QStringLiteral("connect%1.conf").arg(n));
        ASSERT_TRUE(settings::writeValues({{QString::fromLatin1(settings::kSearchUser), login.name}}, file));
        QString refused;
        auto terminal = openOrRefused(login, &refused);
        if (!terminal) {
            EXPECT_TRUE(refused.startsWith(fill(r.reason))) << refused.toStdString();
            continue;
        }
        EXPECT_FALSE(serverRefusesWrites(*terminal));
        const QString problem = searchLoginProblem(*terminal, settings::Settings::read(file));
        EXPECT_TRUE(problem.startsWith(fill(r.reason))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromLatin1(settings::kSearchPass))) << problem.toStdString();
    }
}

// A restore's working copy is no library a terminal may connect to, though it is a
// copy of the terminal's own library granting its terminals' role: while the
// restore runs the terminal's login is refused there; the restored library is its
// terminals' again.
TEST_P(TerminalLoginTest, ARestoresWorkingCopyIsClosedToTheTerminals) {
    if (isSqlite()) return;
    QString error;
    auto library = db::testing::TestDatabase::create(backend(), db::testing::Schema::Tables, &error);
    ASSERT_TRUE(library) << error.toStdString();
    library->db().execute("insert into sm (kzh,sm,zzmc,lx) values ('1','红楼梦','曹雪芹','中文图书')");
    const db::ConnectionString cs = library->connectionString();
    const db::SearchLogin login =
        db::createSearchLogin(*db::testing::openAsAdministrator(cs), role(QStringLiteral("copy_terminal")));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("library.bak"));
    ASSERT_TRUE(backup::backupDatabase(cs, file, &error)) << error.toStdString();
    library->db().disconnect();  // the restore replaces the database whole
    // What the program restores is its library from now on, as the administration's restore takes it.
    library->db().takeRestoredLibrary();
    // The restore is the server's administrator's.
    db::ConnectionString restorer = testDatabase().connectionString();
    restorer.database = cs.database;

    db::ConnectionString postgres = cs;
    postgres.database = QStringLiteral("postgres");
    auto server = db::Database::open(postgres, &error);
    ASSERT_TRUE(server) << error.toStdString();
    const QString scratch = cs.database + QStringLiteral("_restoring");
    std::atomic<bool> done{false};
    bool restored = false;
    QString restoreError;
    std::thread restore([&] {
        restored = backup::restoreDatabase(restorer, file, &restoreError);
        done = true;
    });
    // While the working copy is there, the terminal tries it.
    bool seen = false;
    QString refusal;
    while (!done && !seen) {
        if (!server->scalar("select 1 from pg_database where datname = ?", {scratch}).isValid()) continue;
        seen = true;
        db::ConnectionString atCopy = cs;
        atCopy.database = scratch;
        atCopy.user = login.name;
        atCopy.password = login.password;
        auto copy = db::Database::open(atCopy, &refusal);
        EXPECT_FALSE(copy) << "the terminal connected to the working copy";
    }
    restore.join();
    ASSERT_TRUE(restored) << restoreError.toStdString();
    EXPECT_TRUE(seen) << "the restore ended before its working copy was seen";
    EXPECT_FALSE(refusal.isEmpty());
    auto terminal = openTerminal(login, cs);
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->scalar("select sm from public.sm where kzh = '1'").toString(), QStringLiteral("红楼梦"));
    EXPECT_EQ(searchLoginProblem(*terminal, settings::Settings()), QString());
}

// A connection as another program makes it, carrying `application` as its
// application_name.
class OtherProgram {
public:
    OtherProgram(const db::ConnectionString& cs, const QString& application) {
        static int count = 0;
        m_name = QStringLiteral("other_program_%1").arg(++count);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(cs.host);
        db.setPort(cs.port);
        db.setUserName(cs.user);
        db.setPassword(cs.password);
        db.setDatabaseName(cs.database);
        db.setConnectOptions(QStringLiteral("application_name='%1'").arg(application));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~OtherProgram() {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }

private:
    QString m_name;
};

// A restore is refused while programs work in the library, and says how many
// programs: a public search holds three connections and is one program, also where
// the server hides the terminal's sessions from the restoring login.
TEST_P(TerminalLoginTest, TheRestoreCountsProgramsNotConnections) {
    if (isSqlite()) return;
    const db::ConnectionString cs = testDatabase().connectionString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("folium.bak"));
    QString error;
    ASSERT_TRUE(backup::backupDatabase(cs, file, &error)) << error.toStdString();
    // A login that may create databases and logins and act as the library's owner,
    // no superuser: it may restore the library, and the server does not show it what
    // other logins' sessions are.
    const QString owner = role(QStringLiteral("owner"));
    const QString libraryOwner =
        db().scalar(QStringLiteral("select cast(pg_get_userbyid(datdba) as text) from pg_database where datname = ?"), {database()})
            .toString();
    db().execute(
        QStringLiteral("create role %1 login createdb createrole in role %2").arg(db::quotedAnyName(owner), db::quotedAnyName(libraryOwner)));
    db::ConnectionString byOwner = cs;
    byOwner.user = owner;
    byOwner.password.clear();

    // This test plays the public search: its window's connection and its list's two,
    // opened as the search opens them, beside its own.
    const db::SearchLogin login = makeLogin(QStringLiteral("restore"));
    std::vector<std::unique_ptr<db::Database>> search;
    for (int i = 0; i < 3; ++i) {
        search.push_back(openTerminal(login));
        ASSERT_TRUE(search.back());
        EXPECT_EQ(search.back()->scalar("select application_name from pg_stat_activity where pid = pg_backend_pid()"),
                  db::programTag());
    }
    auto server = db::Database::open([&] {
        db::ConnectionString postgres = cs;
        postgres.database = QStringLiteral("postgres");
        return postgres;
    }());
    ASSERT_TRUE(server);
    EXPECT_EQ(db::otherConnections(*server, database()), 1);
    EXPECT_FALSE(backup::restoreDatabase(byOwner, file, &error));
    // The server hides the terminal's address from this login: its program and login.
    EXPECT_EQ(error, QStringLiteral("还有1个其它程序连接着数据库：%1（登录账号[%2]）。")
                         .arg(db::programTag().section(QLatin1Char(' '), 1, 1), login.name));

    // Another run of a program with two connections, and a tool of the server's.
    const QString anotherRun = db::programTag().section(QLatin1Char(' '), 0, 1) + QStringLiteral(" 1-0badc0de");
    OtherProgram second(cs, anotherRun), secondsList(cs, anotherRun), tool(cs, QStringLiteral("psql"));
    EXPECT_EQ(db::otherConnections(*server, database()), 3);
    EXPECT_FALSE(backup::restoreDatabase(byOwner, file, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("还有3个其它程序连接着数据库：")) && error.contains(QStringLiteral("psql（登录账号[postgres]）")))
        << error.toStdString();
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 1);
}

// A terminal's login made by hand (as the help allows) holds no more connections
// than one search needs: without a limit, or with a higher one, the start says so.
TEST_P(TerminalLoginTest, ALoginMadeByHandIsHeldToATerminalsConnections) {
    if (isSqlite()) return;
    const struct {
        const char* limit;
        const char* told;  // how the refusal begins; empty: none
    } cases[] = {
        {"", "检索账号[%1]没有连接数上限："},
        {"connection limit -1", "检索账号[%1]没有连接数上限："},
        {"connection limit 4", "检索账号[%1]最多可以同时连接4次："},
        {"connection limit 3", ""},
        {"connection limit 1", ""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        const QString name = role(QStringLiteral("hand%1").arg(++n));
        db().execute(QStringLiteral("create role \"%1\" login %2 in role \"%3\"")
                         .arg(name, QString::fromLatin1(c.limit), db::terminalsRole(db())));
        const QString file = dir.filePath(QStringLiteral("connect%1.conf").arg(n));
        ASSERT_TRUE(settings::writeValues({{QString::fromLatin1(settings::kSearchUser), name}}, file));
        auto session = openTerminal({name, {}});
        ASSERT_TRUE(session);
        EXPECT_TRUE(serverRefusesWrites(*session));
        const QString problem = searchLoginProblem(*session, settings::Settings::read(file));
        if (!*c.told) {
            EXPECT_EQ(problem, QString());
            continue;
        }
        EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.told).arg(name))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("connection limit %1").arg(db::kSearchLoginConnections)))
            << problem.toStdString();
    }
}

FOLIUM_DB_TEST_BACKENDS(TerminalLoginTest);

}  // namespace
}  // namespace folium::search
