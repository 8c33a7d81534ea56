#pragma once
// Test harness: a fresh database for each test, on SQLite and on PostgreSQL.
//
//   #include "db/testing/test_database.h"
//   using folium::db::testing::DbTest;
//
//   TEST_P(DbTest, StoresABarcode) {
//       db().execute("insert into scxx (tmh) values (?)", {"0000001"});   // db(): folium::db::Database&
//       EXPECT_EQ(db().scalar("select count(*) from scxx").toInt(), 1);
//   }
//   FOLIUM_DB_TEST_BACKENDS(DbTest);    // once per fixture: runs every TEST_P on both databases
//
// Seed rows, or no tables at all, by deriving:
//   class SeededTest : public folium::db::testing::DbTest {
//       folium::db::testing::Schema schema() const override { return folium::db::testing::Schema::Seeded; }
//   };
//   TEST_P(SeededTest, ...) { ... }
//   FOLIUM_DB_TEST_BACKENDS(SeededTest);
//
// Code that opens its own connection gets the database's connection string from
// testDatabase().connectionString(); testDatabase().openAnother() gives a second
// connection (another workstation writing meanwhile).
//
// CMake: folium_add_test(my_tests SOURCES my_tests.cpp LIBS folium_dbtest DB)
// (DB makes ctest start the PostgreSQL test server.) By hand:
//   scripts/pg-test-server.sh start /tmp/pg-me && FOLIUM_PG_DIR=/tmp/pg-me build-me/tests/my_tests
// SQLite uses a file in a temporary folder; PostgreSQL a newly created database named
// folium_test_<pid>_<n> on the server whose port is in $FOLIUM_PG_DIR/port (127.0.0.1),
// a login of a staff login's rights its owner (below), dropped after the test, with a
// terminals' role of its own as every library has (dropped with it). Without that file the PostgreSQL cases FAIL:
// the databases are always tested on both. The templates each test's database is
// copied from (a folder in TMPDIR, folium_template_<pid>_<n> on the server) go when
// the program's tests have run, whatever their outcome.

#include "common/db/database.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <ostream>
#include <string>

namespace folium::db::testing {

enum class Backend { SQLite, PostgreSQL };

enum class Schema {
    None,     // empty database
    Tables,   // createSchema(): every table and folium_info, no rows in the tables
    Seeded,   // createDatabase(): tables, seed rows, library name kTestLibraryName
};

inline constexpr const char* kTestLibraryName = "测试图书馆";

std::string backendName(Backend backend);
inline void PrintTo(Backend backend, std::ostream* os) { *os << backendName(backend); }

// One throw-away database. Not tied to gtest: benchmarks use it too.
class TestDatabase {
public:
    // nullptr and *error when the database cannot be made (no PostgreSQL test server).
    // PostgreSQL: connected as its owner, or as the server's administrator working
    // on its tables (openAsAdministrator) for a test that plays it throughout.
    static std::unique_ptr<TestDatabase> create(Backend backend, Schema schema, QString* error,
                                                bool asAdministrator = false);
    ~TestDatabase();

    Database& db() { return *m_db; }
    const ConnectionString& connectionString() const { return m_cs; }
    // A second, independent connection to the same database (for concurrent writers).
    std::unique_ptr<Database> openAnother();
    // PostgreSQL: the server's administrator's connection to the database, working on
    // its tables (openAsAdministrator), for what a test does as the administrator on
    // purpose (making logins and roles, granting); one, opened at the first call.
    // Throws DbError (on SQLite too).
    Database& administrator();

private:
    TestDatabase() = default;
    ConnectionString m_cs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Database> m_administrator;
    QString m_terminalsRole;  // the role made for this database alone, dropped with it
};

// Connection to the PostgreSQL test server's "postgres" database, from $FOLIUM_PG_DIR/port.
bool testServer(ConnectionString* cs, QString* error);
// The same on the second test server, another server than the first, from
// $FOLIUM_PG2_DIR/port (a test marked SECOND_SERVER in CMake gets it).
bool secondServer(ConnectionString* cs, QString* error);

// The test libraries on PostgreSQL belong to a login of a library's staff login's
// rights (made as the server utility's 配置数据库 makes "<library>_staff",
// db::createStaffLogin), and the tests work in them as that login; the server's
// administrator ("postgres") only where a test plays it.
//
// The owner logins' password, made once a test process and kept in memory only.
QString ownerLoginPassword();
// Makes the login `name` with ownerLoginPassword() and gives it the library the
// administrator's connection `library` is in, with all it holds; returns the
// connection to the library as that login. Throws DbError.
ConnectionString handToOwnerLogin(Database& library, const QString& name);
// Makes the staff login of the library `library` (db::staffLoginName) on the server of
// the administrator's connection `server`, as 配置数据库 makes it: a login that may
// do no more (no password: the test server trusts its logins), one a killed test
// left dropped first. A restore over a library the administrator owns gives the
// restored library to it. Throws DbError.
void makeStaffLoginFor(Database& server, const QString& library);
// Drops it, once the databases it owns are gone; nothing where it is not there.
// Throws DbError.
void dropStaffLoginOf(Database& server, const QString& library);
// The server's administrator's session keeps the catalogue alone in a library
// (session_start.h): this one, of a test's own or the harness's, works on the
// library's tables. Throws DbError.
void workOnLibraryTables(Database& db);
// The administrator's connection (no password: the test server trusts its own
// machine) to the library `library` names, working on its tables. Throws DbError.
std::unique_ptr<Database> openAsAdministrator(const ConnectionString& library);

// Runs one plain statement ("insert into t (a, b) values (?, ?)") as an older
// version of the programs did, into a table of an older layout: no translation and
// none of this version's checks of values (a decimal amount where money is now
// whole cents). For tests that build an old database to upgrade. Throws DbError.
void writeAsOlderVersion(Database& db, const QString& sql, const QVariantList& binds);

// Runs one statement without the references checking it: a row naming nothing (a
// copy of no title, a loan of no reader), as an older version could leave one and an
// upgrade keeps it. Outside a transaction. Throws DbError.
void writeNamingNothing(Database& db, const QString& sql, const QVariantList& binds = {});

// Makes sure a QCoreApplication exists (Qt's SQL drivers are plugins).
void ensureQtApplication();

class DbTest : public ::testing::TestWithParam<Backend> {
protected:
    virtual Schema schema() const { return Schema::Tables; }
    // A fixture whose tests play the server's administrator throughout (making logins
    // and roles, granting): db() is the administrator's connection (TestDatabase::create).
    virtual bool playsAdministrator() const { return false; }
    void SetUp() override;
    void TearDown() override;

    // Throw when SetUp could make no database (a derived fixture's SetUp that goes
    // on then fails its test instead of crashing the program).
    Database& db() { return testDatabase().db(); }
    Database& administrator() { return testDatabase().administrator(); }
    TestDatabase& testDatabase();
    Backend backend() const { return GetParam(); }
    bool isSqlite() const { return GetParam() == Backend::SQLite; }
    // The column names of `select * from table`, lower-cased, in the order returned.
    QStringList columnsOf(const QString& table);

private:
    std::unique_ptr<TestDatabase> m_test;
};

struct BackendParamName {
    std::string operator()(const ::testing::TestParamInfo<Backend>& info) const { return backendName(info.param); }
};

}  // namespace folium::db::testing

#define FOLIUM_DB_TEST_BACKENDS(Fixture)                                                                  \
    INSTANTIATE_TEST_SUITE_P(Db, Fixture,                                                                 \
                             ::testing::Values(::folium::db::testing::Backend::SQLite,                    \
                                               ::folium::db::testing::Backend::PostgreSQL),               \
                             ::folium::db::testing::BackendParamName())
