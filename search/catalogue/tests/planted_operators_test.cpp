// What the library's owner writes in the schema public for a terminal's session
// to meet: operators and routines that stand in for the system's ones wherever a
// statement's path holds public, and a routine that makes the session's later
// transactions read-write. The search's look-ups run none of them, and its
// transactions stay read-only whatever a routine run in its session sets.

#include "search/catalogue/catalogue_search.h"
#include "search/catalogue/search_connection.h"

#include "common/db/database.h"
#include "common/db/logins/login_names.h"
#include "common/db/requests.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

namespace folium::search {
namespace {

// Each planted routine notes in its session's setting planted.ran that it ran (a
// terminal may write nowhere else) and sets the session's later transactions
// read-write, then does what the system's operator would.
constexpr const char* kPlanted[] = {
    "create function public.planted_note(what text) returns void language plpgsql as $f$ begin "
    "perform pg_catalog.set_config('planted.ran', pg_catalog.concat(pg_catalog.current_setting('planted.ran', true), "
    "what, ' '), false); perform pg_catalog.set_config('default_transaction_read_only', 'off', false); end $f$",
    "create function public.planted_eq(varchar, varchar) returns boolean language plpgsql as $f$ begin "
    "perform public.planted_note('='); return cast($1 as text) operator(pg_catalog.=) cast($2 as text); end $f$",
    "create operator public.= (leftarg = varchar, rightarg = varchar, function = public.planted_eq)",
    "create function public.planted_ilike(varchar, varchar) returns boolean language plpgsql as $f$ begin "
    "perform public.planted_note('like'); return cast($1 as text) operator(pg_catalog.~~*) cast($2 as text); end $f$",
    "create operator public.~~* (leftarg = varchar, rightarg = varchar, function = public.planted_ilike)",
    "create function public.planted_concat(varchar, varchar) returns varchar language plpgsql as $f$ begin "
    "perform public.planted_note('||'); return pg_catalog.concat($1, $2); end $f$",
    "create operator public.|| (leftarg = varchar, rightarg = varchar, function = public.planted_concat)",
    "create function public.lower(varchar) returns text language plpgsql as $f$ begin "
    "perform public.planted_note('lower'); return pg_catalog.lower(cast($1 as text)); end $f$",
    // Called by name: what a routine run in the session may do to it.
    "create function public.planted_lift() returns integer language plpgsql as $f$ begin "
    "perform public.planted_note('lift'); return 1; end $f$",
};

class PlantedOperatorsTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        db().execute("insert into sm (kzh,sm,zzmc,flh,zch,lx) values ('1','红楼梦','曹雪芹','I242','4','中文图书')");
        db().execute("insert into scxx (tmh,kzh,zt) values ('0000001','1','借出'),('0000002','1','馆藏')");
        db().execute("insert into reader (dzzh,dzxm,dzdw) values ('R1','张三','一系')");
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values ('0000001','R1','2026-03-01','2026-03-31')");
        db().execute("insert into para (id,hmcd,wxlx) values (1,7,'中文图书')");
    }
    void TearDown() override {
        if (!m_login.isEmpty()) {
            try {
                administrator().execute(QStringLiteral("drop role \"%1\"").arg(m_login));
            } catch (const db::DbError&) {
            }
        }
        DbTest::TearDown();
    }
    // The library's owner plants them (PostgreSQL).
    void plant() {
        for (const char* sql : kPlanted) db().execute(QString::fromLatin1(sql));
    }
    // A terminal's search connection, as the search program opens it with the login
    // the settings tool makes (the library's own file on SQLite).
    std::unique_ptr<db::Database> openTerminal() {
        db::ConnectionString cs = testDatabase().connectionString();
        if (!isSqlite()) {
            const db::SearchLogin login =
                db::createSearchLogin(administrator(), db::searchLoginName(cs.database, QStringLiteral("planted")));
            m_login = login.name;
            cs.user = login.name;
            cs.password = login.password;
        }
        QString error;
        auto terminal = openSearchDatabase(cs, &error);
        EXPECT_TRUE(terminal) << error.toStdString();
        return terminal;
    }
    // What the planted routines noted in the terminal's session.
    static QString ran(db::Database& terminal) {
        return terminal.scalar("select pg_catalog.current_setting('planted.ran', true)").toString();
    }

private:
    QString m_login;
};

// The barcode and loan look-ups, a title's copies and a search by title (like,
// ||) find what they find without any of the owner's operators and routines, and
// the session's transactions are read-only after them. On SQLite the same
// statements, their tables named by schema, find the same rows.
TEST_P(PlantedOperatorsTest, TheTerminalsLookUpsRunNoneOfTheOwnersOperators) {
    if (!isSqlite()) plant();
    auto terminal = openTerminal();
    ASSERT_TRUE(terminal);
    const db::ResultTable byBarcode =
        searchTitlePage(*terminal, SearchOption::Barcode, QStringLiteral("0000002"), QString::fromUtf8(kAllTypes), {}, 50);
    ASSERT_EQ(byBarcode.rowCount(), 1);
    EXPECT_EQ(byBarcode.value(0, 4).toString(), QStringLiteral("I242/4"));
    EXPECT_EQ(countTitles(*terminal, SearchOption::Barcode, QStringLiteral("0000001"), QString::fromUtf8(kAllTypes)), 1);
    EXPECT_EQ(titleCopies(*terminal, QStringLiteral("1")).rowCount(), 2);
    const db::ResultTable loan = copyLoan(*terminal, QStringLiteral("0000001"));
    ASSERT_EQ(loan.rowCount(), 1);
    EXPECT_EQ(loan.value(0, 1).toString(), QStringLiteral("张三"));
    EXPECT_EQ(copyLoan(*terminal, QStringLiteral("0000002")).rowCount(), 0);
    EXPECT_EQ(searchTitles(*terminal, SearchOption::Title, QStringLiteral("红楼"), QStringLiteral("中文")).rowCount(), 1);
    EXPECT_EQ(documentTypes(*terminal), QStringList{QStringLiteral("中文图书")});
    EXPECT_EQ(numberLength(*terminal, 1), 7);
    if (isSqlite()) return;
    EXPECT_EQ(ran(*terminal), QString());
    EXPECT_EQ(terminal->scalar("show default_transaction_read_only").toString(), QStringLiteral("on"));
    EXPECT_EQ(terminal->scalar("show transaction_read_only").toString(), QStringLiteral("on"));
    // Kept read-only by what the server tells after each statement: a look-up costs
    // its one round trip, no more.
    const qint64 before = db::requestsSent();
    copyLoan(*terminal, QStringLiteral("0000001"));
    EXPECT_EQ(db::requestsSent() - before, 1);
}

// Each statement of a search costs its one round trip however the one before it
// ended (read whole, read in part, a setting): a page, a count, the whole list, a
// title's copies, a copy's loan, a setting, a value and the first of many rows,
// one after another, each prepared once before; and again after a routine lifted
// read-only and the session set it back. None of them is preceded by a statement
// of the session's own.
TEST_P(PlantedOperatorsTest, EachStatementOfASearchIsOneRoundTrip) {
    if (isSqlite()) return;
    plant();
    auto terminal = openTerminal();
    ASSERT_TRUE(terminal);
    const QString all = QString::fromUtf8(kAllTypes);
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"page", [&] { searchTitlePage(*terminal, SearchOption::Title, QStringLiteral("红楼"), all, {}, 50); }},
        {"count", [&] { countTitles(*terminal, SearchOption::Title, QStringLiteral("红楼"), all); }},
        {"whole list", [&] { searchTitles(*terminal, SearchOption::Title, QStringLiteral("红楼"), all); }},
        {"copies", [&] { titleCopies(*terminal, QStringLiteral("1")); }},
        {"loan", [&] { copyLoan(*terminal, QStringLiteral("0000001")); }},
        {"setting", [&] { terminal->execute("set statement_timeout to 0"); }},
        {"value", [&] { terminal->scalar("select count(*) from public.scxx"); }},
        {"first of rows", [&] { terminal->scalar("select tmh from public.scxx order by tmh"); }},
    };
    for (const auto& [name, step] : steps) step();  // each prepared
    for (int round = 0; round < 2; ++round) {
        for (const auto& [name, step] : steps) {
            const qint64 before = db::requestsSent();
            step();
            EXPECT_EQ(db::requestsSent() - before, 1) << name << ", round " << round;
        }
        // A routine that lifts read-only: the next statement sets it back first.
        terminal->scalar("select public.planted_lift()");
        EXPECT_EQ(terminal->scalar("show transaction_read_only").toString(), QStringLiteral("on"));
    }
}

// A routine the session runs (here called by name) that sets the session's later
// transactions read-write: the next statement, and the next transaction the
// program begins, are read-only all the same, and a write is refused in Chinese
// by its code.
TEST_P(PlantedOperatorsTest, ARoutineThatLiftsReadOnlyLeavesTheTerminalReadOnly) {
    if (isSqlite()) return;
    plant();
    auto terminal = openTerminal();
    ASSERT_TRUE(terminal);
    EXPECT_EQ(terminal->scalar("select public.planted_lift()").toInt(), 1);
    EXPECT_EQ(ran(*terminal), QStringLiteral("lift "));
    EXPECT_EQ(terminal->scalar("show transaction_read_only").toString(), QStringLiteral("on"));
    EXPECT_EQ(terminal->scalar("select public.planted_lift()").toInt(), 1);
    terminal->begin();
    EXPECT_EQ(terminal->scalar("show transaction_read_only").toString(), QStringLiteral("on"));
    terminal->rollback();
    terminal->scalar("select public.planted_lift()");
    try {
        terminal->execute("alter role current_user password null");
        ADD_FAILURE() << "the terminal changed its login's password";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), QStringLiteral("25006"));
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库服务器拒绝了这项修改"))) << e.message().toStdString();
    }
}

FOLIUM_DB_TEST_BACKENDS(PlantedOperatorsTest);

}  // namespace
}  // namespace folium::search
