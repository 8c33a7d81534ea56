// Upgrading a database of an older schema version, on both databases.
#include "common/db/logins/login_names.h"
#include "common/db/setup/ddl.h"
#include "common/db/setup/report_list_rows.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/schema/table.h"
#include "common/db/terminal/search_role.h"
#include "common/db/setup/setup.h"
#include "common/db/search/text_search.h"
#include "common/db/setup/upgrade/upgrade.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/setup/upgrade/upgrade_references.h"
#include "common/db/setup/order_line_heads.h"
#include "common/db/testing/older_library.h"
#include "common/db/testing/planted_routines.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSet>

#include <atomic>
#include <thread>

using namespace folium::db;
using folium::db::testing::Backend;
using folium::db::testing::DbTest;
using folium::db::testing::Schema;
using folium::db::testing::TestDatabase;

namespace {

TEST(UpgradeSteps, AreNumberedOneAfterAnotherUpToTheProgramsVersion) {
    int expected = 2;
    for (const UpgradeStep& step : upgradeSteps()) {
        EXPECT_EQ(step.version, expected++);
        EXPECT_NE(step.run, nullptr);
    }
    EXPECT_EQ(expected - 1, kSchemaVersion);
}

// The tables, columns and indexes of a database, as text to compare.
QStringList describeSchema(Database& db) {
    QStringList out;
    if (db.kind() == Kind::SQLite) {
        const ResultTable objects = db.select(QStringLiteral(
            "select type, name, tbl_name from sqlite_master where name not like 'sqlite%' order by type, name"));
        for (const QVariantList& o : objects.rows) {
            out << QStringLiteral("%1 %2 on %3").arg(o[0].toString(), o[1].toString(), o[2].toString());
            if (o[0].toString() != QLatin1String("table")) continue;
            const ResultTable cols = db.select(QStringLiteral("select name, type, \"notnull\", dflt_value, pk "
                                                              "from pragma_table_info(?) order by cid"),
                                               {o[1]});
            for (const QVariantList& c : cols.rows) {
                QStringList parts;
                for (const QVariant& v : c) parts << v.toString();
                out << QStringLiteral("  ") + parts.join(QLatin1Char(' '));
            }
            const ResultTable refs = db.select(QStringLiteral("select \"from\", \"table\", \"to\", on_update, on_delete "
                                                              "from pragma_foreign_key_list(?) order by id, seq"),
                                               {o[1]});
            for (const QVariantList& r : refs.rows) {
                QStringList parts;
                for (const QVariant& v : r) parts << v.toString();
                out << QStringLiteral("  references ") + parts.join(QLatin1Char(' '));
            }
            if (db.scalar(QStringLiteral("select sql from sqlite_master where name = ?"), {o[1]})
                    .toString()
                    .contains(QLatin1String("deferrable initially deferred")))
                out << QStringLiteral("  deferred references");
        }
    } else {
        const ResultTable cols = db.select(QStringLiteral(
            "select table_name, column_name, data_type, character_maximum_length, numeric_precision, "
            "numeric_scale, is_nullable, column_default, is_identity from information_schema.columns "
            "where table_schema = 'public' order by table_name, ordinal_position"));
        for (const QVariantList& c : cols.rows) {
            QStringList parts;
            for (const QVariant& v : c) parts << v.toString();
            out << parts.join(QLatin1Char(' '));
        }
        const ResultTable indexes = db.select(QStringLiteral(
            "select indexname, indexdef from pg_indexes where schemaname = 'public' order by indexname"));
        for (const QVariantList& i : indexes.rows) out << i[0].toString() + QLatin1Char(' ') + i[1].toString();
        // An upgrade adds the references without checking the rows there (not valid).
        const ResultTable refs = db.select(QStringLiteral(
            "select conrelid::regclass::text, conname, replace(pg_get_constraintdef(oid), ' NOT VALID', '') "
            "from pg_constraint where contype = 'f' and connamespace = 'public'::regnamespace order by 1, 2"));
        for (const QVariantList& r : refs.rows)
            out << QStringLiteral("reference ") + r[0].toString() + QLatin1Char(' ') + r[1].toString() + QLatin1Char(' ') +
                       r[2].toString();
        const ResultTable triggers = db.select(QStringLiteral(
            "select tgrelid::regclass::text, tgname, tgconstraint <> 0 from pg_trigger where not tgisinternal order by 1, 2"));
        for (const QVariantList& t : triggers.rows)
            out << QStringLiteral("trigger %1 on %2%3")
                       .arg(t[1].toString(), t[0].toString(), t[2].toBool() ? QStringLiteral(" (constraint)") : QString());
        const ResultTable extensions = db.select(QStringLiteral("select extname from pg_extension order by 1"));
        for (const QVariantList& e : extensions.rows) out << QStringLiteral("extension ") + e[0].toString();
    }
    return out;
}

class UpgradeTest : public DbTest {
protected:
    Schema schema() const override { return Schema::None; }

    // The tables of version 1 exactly as its programs created them.
    void createVersion1() {
        folium::db::testing::createVersion1(db());
    }

    // Rows as the first version wrote them (amounts as decimal text).
    void fillVersion1() {
        const QString sm = QStringLiteral("insert into sm (kzh, sm, zzmc, isbn, jg, bmrq) values (?, ?, ?, ?, ?, ?)");
        folium::db::testing::writeAsOlderVersion(db(), sm, {"1", "红楼梦研究", "俞平伯", "7-02-000220-X", "12.50", QDate(2004, 3, 1)});
        folium::db::testing::writeAsOlderVersion(db(), sm, {"2", "Database System Concepts", "Silberschatz", "7-111-07560-2", "88.00", QDate(2005, 1, 2)});
        folium::db::testing::writeAsOlderVersion(db(), sm, {"3", "红楼梦", "曹雪芹", "7-02-000220-1", "59.70", QDate(2006, 7, 8)});
        const QString tsm = QStringLiteral("insert into tsm (kzh, sm, zzmc, isbn) values (?, ?, ?, ?)");
        folium::db::testing::writeAsOlderVersion(db(), tsm, {"9", "三国演义", "罗贯中", "7-02-000221-8"});
        folium::db::testing::writeAsOlderVersion(db(), tsm, {"", "水浒传", "施耐庵", ""});
        const QString reader = QStringLiteral("insert into reader (dzzh, dzxm, dzdw) values (?, ?, ?)");
        folium::db::testing::writeAsOlderVersion(db(), reader, {"R001", "张三", "一班"});
        folium::db::testing::writeAsOlderVersion(db(), reader, {"R002", "李四", "二班"});
        const QString ltjl = QStringLiteral("insert into ltjl (tmh, dzzh, jsrq, hsrq) values (?, ?, ?, ?)");
        folium::db::testing::writeAsOlderVersion(db(), ltjl, {"0000001", "R001", QDate(2025, 1, 2), QDate(2025, 1, 20)});
        folium::db::testing::writeAsOlderVersion(db(), ltjl, {"0000002", "R002", QDate(2025, 2, 3), QDate(2025, 2, 21)});
        folium::db::testing::writeAsOlderVersion(db(), QStringLiteral("insert into scxx (kzh, tmh, jg, zt) values (?, ?, ?, ?)"),
                     {"1", "0000001", "12.50", "馆藏"});
        // A barcode on two loans, which the circulation program's next start clears.
        const QString lt = QStringLiteral("insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)");
        folium::db::testing::writeAsOlderVersion(db(), lt, {"0000003", "R001", QDate(2025, 3, 1), QDate(2025, 3, 31)});
        folium::db::testing::writeAsOlderVersion(db(), lt, {"0000003", "R002", QDate(2025, 3, 2), QDate(2025, 4, 1)});
        folium::db::testing::writeAsOlderVersion(db(), lt, {"0000004", "R002", QDate(2025, 3, 2), QDate(2025, 4, 1)});
        folium::db::testing::writeAsOlderVersion(db(), QStringLiteral("insert into log (czy, rq, sj, cz, xt) values (?, ?, ?, ?, ?)"),
                     {"张三", QDate(2025, 1, 2), "09:00:00", "进入", "图书流通"});  // no remark: Null
    }

    // The steps up to `version` only: a library an older program left.
    void upgradeTo(int version) { folium::db::testing::upgradeToVersion(db(), version); }

    QStringList tableNames() {
        const ResultTable t = db().select(
            isSqlite() ? QStringLiteral("select name from sqlite_master where type = 'table' and name not like "
                                        "'sqlite%' order by name")
                       : QStringLiteral("select table_name from information_schema.tables where table_schema = "
                                        "'public' order by table_name"));
        QStringList names;
        for (const QVariantList& row : t.rows) names << row[0].toString();
        return names;
    }

    // Every row of every table, as text, by table. Money columns are written as whole
    // cents: version 1 kept amounts ("12.50"), later versions keep cents (1250).
    // The texts an upgrade turns from Null into empty texts read as empty.
    QMap<QString, QStringList> allRows(const QStringList& tables) {
        static const QSet<QString> emptiedTexts{"log.bz", "log.cz", "tsm.zzm", "tsm.ztc", "sm.fzqfh", "sm.zzm", "sm.ztc"};
        const bool amounts = storedSchemaVersion(db()) < 3;
        QSet<QString> moneyColumns;
        for (const TableDef& def : allTables())
            for (const Column& c : def.columns)
                if (c.type == ColumnType::Money) moneyColumns << def.name.toLower() + QLatin1Char('.') + c.name.toLower();
        QMap<QString, QStringList> rows;
        for (const QString& table : tables) {
            const ResultTable t = db().select(QStringLiteral("select * from \"%1\"").arg(table));
            QStringList texts;
            for (const QVariantList& row : t.rows) {
                QStringList cells;
                for (int i = 0; i < row.size(); ++i) {
                    const QVariant& v = row[i];
                    const bool money = moneyColumns.contains(table.toLower() + QLatin1Char('.') + t.columns[i].toLower());
                    const bool emptied = emptiedTexts.contains(table.toLower() + QLatin1Char('.') + t.columns[i].toLower());
                    if (money && !v.isNull() && amounts)
                        cells << QString::number(qRound64(v.toString().toDouble() * 100));
                    else if (emptied && v.isNull())
                        cells << QString();
                    else
                        cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                }
                texts << cells.join(QLatin1Char('|'));
            }
            texts.sort();
            rows.insert(table, texts);
        }
        return rows;
    }

    QStringList titlesLike(const QString& table, const QString& column, const QString& pattern) {
        const SqlCondition c = likeCondition(db().kind(), table, column, pattern, QStringLiteral("a"));
        const ResultTable t =
            db().select(QStringLiteral("select a.sm from %1 a where %2 order by a.sm").arg(table, c.sql), c.binds);
        QStringList titles;
        for (const QVariantList& row : t.rows) titles << row[0].toString();
        return titles;
    }
};

// An older library the server's administrator made and upgrades, which makes and
// grants roles: its tables are the administrator's, as older versions left them.
class OlderSharedLibraryTest : public UpgradeTest {
protected:
    bool playsAdministrator() const override { return true; }
};

TEST_P(UpgradeTest, AVersion1DatabaseIsUpgradedAndKeepsEveryRow) {
    createVersion1();
    fillVersion1();
    EXPECT_EQ(checkSchema(db()), SchemaState::Older);
    EXPECT_FALSE(schemaStateMessage(SchemaState::Older).isEmpty());
    const QStringList tablesBefore = tableNames();
    const QMap<QString, QStringList> before = allRows(tablesBefore);

    // Run under the staff login, as a program's start runs it: nothing of the
    // server's (its warnings of revokes this login cannot make) reaches the
    // terminal of whoever started the program.
    ::testing::internal::CaptureStderr();
    SchemaState upgraded = SchemaState::Older;
    try {
        upgraded = checkAndUpgradeSchema(db());
    } catch (const DbError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(upgraded, SchemaState::Ok);
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion);
    EXPECT_EQ(db().transactionDepth(), 0);

    QMap<QString, QStringList> after = allRows(tablesBefore);
    after[QStringLiteral("folium_info")] = before.value(QStringLiteral("folium_info"));  // its version row moved on
    // The loans of copies the library no longer has stay, listed in the log.
    QStringList listed;
    for (const QString& row : after.value(QStringLiteral("log")))
        if (!before.value(QStringLiteral("log")).contains(row)) {
            EXPECT_TRUE(row.startsWith(QStringLiteral("数据库升级|"))) << row.toStdString();
            EXPECT_TRUE(row.contains(QStringLiteral("|操作|系统管理|"))) << row.toStdString();
            listed << row.section(QLatin1Char('|'), 5);
        }
    listed.sort();
    EXPECT_EQ(listed, QStringList({"lt tmh=0000003 dzzh=R001 无对应图书，可在图书流通中还书",
                                   "lt tmh=0000003 dzzh=R002 无对应图书，可在图书流通中还书",
                                   "lt tmh=0000004 dzzh=R002 无对应图书，可在图书流通中还书"}));
    after[QStringLiteral("log")] = before.value(QStringLiteral("log"));
    // para gains the report centre's list (report_list_rows.h) and keeps its rows.
    const QStringList paraAfter = after.take(QStringLiteral("para"));
    QMap<QString, QStringList> kept = before;
    const QStringList paraBefore = kept.take(QStringLiteral("para"));
    for (const QString& row : paraBefore) EXPECT_TRUE(paraAfter.contains(row)) << row.toStdString();
    EXPECT_EQ(paraAfter.size(), paraBefore.size() + deliveredReports().size());
    EXPECT_EQ(after, kept);
    EXPECT_EQ(db().scalar(QStringLiteral("select value from folium_info where name = 'marker'")).toString(),
              "folium");
    // Nothing was meant where the older programs wrote Null: an empty text now.
    EXPECT_EQ(db().scalar("select count(*) from log where bz=''").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from tsm where zzm='' and ztc=''").toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from sm where fzqfh='' and zzm='' and ztc=''").toInt(), 3);

    // The rows that were there before the upgrade are in the new indexes.
    EXPECT_EQ(titlesLike("sm", "sm", "%红楼梦%"), QStringList({"红楼梦", "红楼梦研究"}));
    EXPECT_EQ(titlesLike("sm", "zzmc", "%schatz%"), QStringList({"Database System Concepts"}));
    EXPECT_EQ(titlesLike("tsm", "sm", "%浒传%"), QStringList({"水浒传"}));
    EXPECT_EQ(titlesLike("sm", "sm", "%楼梦%"), QStringList({"红楼梦", "红楼梦研究"}));
    EXPECT_EQ(titlesLike("sm", "sm", "%研%"), QStringList({"红楼梦研究"}));
    const SqlCondition reader = likeCondition(db().kind(), "reader", "dzxm", "%张三%", "a");
    EXPECT_EQ(db().scalar("select a.dzzh from reader a where " + reader.sql, reader.binds).toString(), "R001");
    // The barcode on two loans is marked for the circulation program's start.
    EXPECT_EQ(db().select("select tmh from lt_dup").rows, QList<QVariantList>({{"0000003"}}));

    // Upgrading again does nothing.
    EXPECT_EQ(checkAndUpgradeSchema(db()), SchemaState::Ok);
}

TEST_P(UpgradeTest, AnUpgradedDatabaseHasTheSchemaOfANewOne) {
    createVersion1();
    upgradeSchema(db());
    QString error;
    auto fresh = TestDatabase::create(backend(), Schema::Tables, &error);
    ASSERT_TRUE(fresh) << error.toStdString();
    const QStringList upgraded = describeSchema(db()), made = describeSchema(fresh->db());
    for (const QString& line : upgraded)
        if (!made.contains(line)) ADD_FAILURE() << "only after the upgrade: " << line.toStdString();
    for (const QString& line : made)
        if (!upgraded.contains(line)) ADD_FAILURE() << "only in a new database: " << line.toStdString();
    EXPECT_EQ(upgraded, made);
}

TEST_P(UpgradeTest, AFailedStepIsUndoneAndTheStepsBeforeItStay) {
    createVersion1();
    const QList<UpgradeStep> steps{
        {2, "二", [](Database& d) { d.execute(QStringLiteral("create table step_two (n integer)")); }},
        {3, "三",
         [](Database& d) {
             d.execute(QStringLiteral("create table step_three (n integer)"));
             d.execute(QStringLiteral("insert into no_such_table values (1)"));
         }},
    };
    try {
        upgradeSchema(db(), steps);
        ADD_FAILURE() << "the failing step passed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith("数据库升级到第 3 版失败（三）：")) << e.message().toStdString();
    }
    EXPECT_EQ(storedSchemaVersion(db()), 2);
    EXPECT_TRUE(db().tableExists("step_two"));
    EXPECT_FALSE(db().tableExists("step_three"));
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_P(UpgradeTest, TwoProgramsStartingAtOnceUpgradeOnce) {
    createVersion1();
    fillVersion1();
    std::atomic<bool> go{false};
    SchemaState states[2] = {SchemaState::NotOurs, SchemaState::NotOurs};
    QString errors[2];
    auto start = [&](int i) {
        QString error;
        auto conn = Database::open(testDatabase().connectionString(), &error);
        if (!conn) {
            errors[i] = error;
            return;
        }
        while (!go) std::this_thread::yield();
        try {
            states[i] = checkAndUpgradeSchema(*conn);
        } catch (const DbError& e) {
            errors[i] = e.message();
        }
    };
    std::thread a(start, 0), b(start, 1);
    go = true;
    a.join();
    b.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(states[i], SchemaState::Ok) << errors[i].toStdString();
        EXPECT_TRUE(errors[i].isEmpty()) << errors[i].toStdString();
    }
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion);
    EXPECT_EQ(titlesLike("sm", "sm", "%红楼梦%"), QStringList({"红楼梦", "红楼梦研究"}));  // each row indexed once
}

// An upgrade step of a library whose owner planted an operator "=" of their own
// and rewrote the routines of the pair and character indexes: the version's view
// names no operator of theirs, the routines are the programs' again, and a
// terminal's start and search run nothing the owner wrote.
TEST_P(UpgradeTest, AStepMakesTheTerminalsViewsAndTheIndexesRoutinesAnew) {
    if (isSqlite()) GTEST_SKIP() << "the embedded library's file is read whole";
    createVersion1();
    upgradeTo(kSchemaVersion - 1);
    db().execute(QStringLiteral("insert into sm (kzh, sm, marc) values ('K1', '题名甲', 'm')"));
    const auto routines = [this] {
        return db().select(QStringLiteral("select proname, prosrc from pg_proc where pronamespace = 'public'::regnamespace "
                                          "and proname in ('folium_bigrams', 'folium_chars') order by 1")).rows;
    };
    const QList<QVariantList> programs = routines();
    ASSERT_EQ(programs.size(), 2);
    folium::db::testing::plantOwnersRoutines(db());
    upgradeSchema(db());
    ASSERT_EQ(storedSchemaVersion(db()), kSchemaVersion);
    for (const char* view : {"folium_schema_version", "current_borrowers"})
        EXPECT_EQ(folium::db::testing::foreignCallsOfView(db(), QLatin1String(view)), QStringList()) << view;
    EXPECT_EQ(routines(), programs);
    EXPECT_EQ(titlesLike("sm", "sm", "%题名%"), QStringList{"题名甲"});
    folium::db::testing::workOnLibraryTables(administrator());
    const SearchLogin login = createMachinesSearchLogin(administrator(), QStringLiteral("pc1"), {});
    EXPECT_EQ(folium::db::testing::plantedRunsAtTerminalStart(testDatabase().connectionString(), login), QString());
    administrator().execute(QStringLiteral("drop role ") + quotedAnyName(login.name));
}

TEST_P(UpgradeTest, ANewerDatabaseIsLeftAlone) {
    createVersion1();
    setStoredSchemaVersion(db(), kSchemaVersion + 1);
    EXPECT_EQ(checkAndUpgradeSchema(db()), SchemaState::Newer);
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion + 1);
}

// An older shared library: its terminals' role read every table and the database
// kept the terminals' password. Upgraded, the role reads only what the search
// shows, the password is gone and the staff's locks are the table locks.
TEST_P(OlderSharedLibraryTest, AnOlderLibrarysTerminalsReadOnlyWhatTheSearchShows) {
    createVersion1();
    upgradeTo(23);
    db().execute(QStringLiteral("insert into folium_info (name, value) values ('search_login', 'x_terminal'), "
                                "('search_password', 'secret')"));
    if (!isSqlite()) {
        db().execute(QStringLiteral("do $$ begin create role folium_search nologin; "
                                    "exception when duplicate_object or unique_violation then null; end $$"));
        db().execute(QStringLiteral("grant select on all tables in schema public to folium_search"));
    }
    upgradeSchema(db());
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from folium_info where name like 'search%'")).toInt(), 0);
    // The borrowers' view the search reads, on both databases.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from current_borrowers")).toInt(), 0);
    if (isSqlite()) return;
    const QString terminals = terminalsRole(db());
    const auto may = [this](const QString& role, const char* check) {
        return db().scalar(QStringLiteral("select ") + QString::fromLatin1(check), {role}).toBool();
    };
    EXPECT_TRUE(may(terminals, "has_table_privilege(cast(? as name), 'sm', 'SELECT')"));
    EXPECT_TRUE(may(terminals, "has_table_privilege(cast(? as name), 'current_borrowers', 'SELECT')"));
    for (const char* closed : {"has_table_privilege(cast(? as name), 'folium_info', 'SELECT')",
                               "has_table_privilege(cast(? as name), 'user', 'SELECT')",
                               "has_table_privilege(cast(? as name), 'log', 'SELECT')",
                               "has_table_privilege(cast(? as name), 'ltjl', 'SELECT')",
                               "has_table_privilege(cast(? as name), 'folium_lock', 'SELECT')",
                               "has_column_privilege(cast(? as name), 'reader', 'dz', 'SELECT')",
                               "has_column_privilege(cast(? as name), 'reader', 'dzxm', 'SELECT')",
                               "has_column_privilege(cast(? as name), 'reader', 'dzzh', 'SELECT')"})
        EXPECT_FALSE(may(terminals, closed)) << closed;
    // The role all libraries shared reads nothing here any more.
    EXPECT_FALSE(may(QString::fromLatin1(kSearchRole), "has_table_privilege(cast(? as name), 'sm', 'SELECT')"));
    EXPECT_TRUE(db().tableExists(QStringLiteral("folium_lock")));
    EXPECT_TRUE(db().tableExists(QStringLiteral("folium_whole_catalogue")));
}

// A library whose terminals' role does not read the classification schedule (as the
// versions before 32 left it) grants it with the upgrade: the search window's class
// picker shows it.
TEST_P(OlderSharedLibraryTest, AnUpgradedLibrarysTerminalsReadTheClassSchedule) {
    if (isSqlite()) GTEST_SKIP() << "roles are PostgreSQL's";
    createVersion1();
    upgradeTo(31);
    const QString terminals = terminalsRole(db());
    db().execute(QStringLiteral("revoke select on fzfl, zlffb from \"%1\"").arg(terminals));
    upgradeSchema(db());
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion);
    for (const char* table : {"fzfl", "zlffb"})
        EXPECT_TRUE(db().scalar(QStringLiteral("select has_table_privilege(cast(? as name), cast(? as text), 'SELECT')"),
                                {terminals, QString::fromLatin1(table)})
                        .toBool())
            << table;
}

// An upgrade that cannot keep the terminals from the readers fails, says why and is not
// recorded: a login that does not own the tables (it may write their rows) meets the
// step that makes the borrowers' view, on a library before it and one after it; the
// tables' owner meets a grant another role made. Upgraded by the owner once the grant
// is gone, the terminals' role reads no reader, and an older view is made anew.
TEST_P(OlderSharedLibraryTest, AnUpgradeThatCannotKeepTheTerminalsFromTheReadersIsNotRecorded) {
    if (isSqlite()) GTEST_SKIP() << "roles are PostgreSQL's";
    createVersion1();
    const QString database = testDatabase().connectionString().database;
    // A login of the staff's that owns no table (the library's own staff login is its owner).
    const QString staff = database + QStringLiteral("_clerk"), grantor = database + QStringLiteral("_grantor");
    struct DropRoles {
        Database& db;
        QStringList roles;
        ~DropRoles() {
            for (const QString& role : roles) {
                try {
                    db.execute(QStringLiteral("drop owned by \"%1\"").arg(role));
                    db.execute(QStringLiteral("drop role \"%1\"").arg(role));
                } catch (const DbError&) {
                }
            }
        }
    } dropRoles{db(), {staff, grantor}};
    db().execute(QStringLiteral("create role \"%1\" login").arg(staff));
    db().execute(QStringLiteral("create role \"%1\" nologin").arg(grantor));
    db().execute(QStringLiteral("do $$ begin create role folium_search nologin; "
                                "exception when duplicate_object or unique_violation then null; end $$"));
    const auto readsReaders = [this] {
        return db()
            .scalar(QStringLiteral("select has_any_column_privilege('folium_search', 'reader', 'SELECT')"))
            .toBool();
    };
    // An older program's grant: the terminals read the readers' card, name and unit.
    const QString olderGrant = QStringLiteral("grant select (dzzh, dzxm, dzdw) on reader to folium_search");
    for (const int version : {24, 27}) {
        SCOPED_TRACE(version);
        upgradeTo(version);
        db().execute(olderGrant);
        db().execute(QStringLiteral("grant select, insert, update, delete on all tables in schema public to \"%1\"").arg(staff));
        // It connected as every login did before a library took its own alone.
        db().execute(QStringLiteral("grant connect on database \"%1\" to \"%2\"").arg(database, staff));
        ConnectionString cs = testDatabase().connectionString();
        cs.user = staff;
        cs.password.clear();
        QString error;
        auto staffDb = Database::open(cs, &error);
        ASSERT_TRUE(staffDb) << error.toStdString();
        // Its rights on the owner's tables make it unfit: the programs' upgrade
        // refuses it in Chinese before any step.
        try {
            checkAndUpgradeSchema(*staffDb);
            ADD_FAILURE() << "the upgrade passed";
        } catch (const DbError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("也不是图书馆数据库[%1]的所有者").arg(database)))
                << e.message().toStdString();
        }
        EXPECT_EQ(storedSchemaVersion(db()), version);
        EXPECT_TRUE(readsReaders());
    }
    // A grant the owner did not make stays after the owner's revoke.
    db().execute(QStringLiteral("revoke select (dzzh, dzxm, dzdw) on reader from folium_search"));
    db().execute(QStringLiteral("grant select on reader to \"%1\" with grant option").arg(grantor));
    db().execute(QStringLiteral("set role \"%1\"").arg(grantor));
    db().execute(QStringLiteral("grant select (dzxm) on reader to folium_search"));
    db().execute(QStringLiteral("reset role"));
    try {
        upgradeSchema(db());
        ADD_FAILURE() << "the upgrade passed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("数据库升级到第 28 版失败"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("检索终端角色 folium_search 仍能读取 reader（dzxm）")))
            << e.message().toStdString();
    }
    EXPECT_EQ(storedSchemaVersion(db()), 27);
    EXPECT_TRUE(readsReaders());

    db().execute(QStringLiteral("set role \"%1\"").arg(grantor));
    db().execute(QStringLiteral("revoke select (dzxm) on reader from folium_search"));
    db().execute(QStringLiteral("reset role"));
    // The view as step 25 made it before: a plain join of the loans and the readers.
    db().execute(QStringLiteral("drop view current_borrowers"));
    db().execute(QStringLiteral("drop function current_borrower(text)"));
    db().execute(QStringLiteral("create view current_borrowers as select b.tmh, a.dzzh, a.dzxm, a.dzdw, b.jcrq, b.yhrq "
                                "from lt b join reader a on a.dzzh = b.dzzh"));
    db().execute(QStringLiteral("grant select on current_borrowers to folium_search"));
    upgradeSchema(db());
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion);
    EXPECT_FALSE(readsReaders());
    EXPECT_FALSE(db().scalar(QStringLiteral("select has_table_privilege('folium_search', 'current_borrowers', 'SELECT')")).toBool());
    EXPECT_TRUE(db().scalar(QStringLiteral("select has_table_privilege(cast(? as name), 'current_borrowers', 'SELECT')"),
                            {terminalsRole(db())})
                    .toBool());
    // The view made anew: a condition on a reader's name is tested on the view's rows,
    // never on the readers'.
    for (const QVariantList& line : db().select(QStringLiteral("explain select * from current_borrowers where dzxm = 'x'")).rows)
        EXPECT_FALSE(line.value(0).toString().contains(QStringLiteral("reader"))) << line.value(0).toString().toStdString();
}

// Two libraries on one server, one still at an older version that grants the role
// all libraries shared. Upgraded, the other library's terminals' logins an older
// version made (named for it, in the shared role, without a connection limit) are
// its own terminals' role's alone and held to a terminal's connections: they read
// its catalogue and nothing of the older library, and the older library's terminals
// nothing of it.
TEST_P(OlderSharedLibraryTest, AnUpgradedLibrarysTerminalsReachOnlyTheirOwnLibrary) {
    if (isSqlite()) GTEST_SKIP() << "roles are PostgreSQL's";
    createVersion1();
    fillVersion1();
    upgradeTo(28);
    const ConnectionString cs = testDatabase().connectionString();
    QString error;
    auto older = TestDatabase::create(backend(), Schema::Tables, &error);
    ASSERT_TRUE(older) << error.toStdString();
    older->db().execute(QStringLiteral("insert into reader (dzzh, dzxm, dzdw) values ('B1', '另馆读者', '另馆单位')"));
    const QString ownLogin = searchLoginName(cs.database, QStringLiteral("desk")), handLogin = cs.database + QStringLiteral("_byhand"),
                  olderLogin = searchLoginName(older->connectionString().database);
    struct DropRoles {
        Database& db;
        QStringList roles;
        ~DropRoles() {
            for (const QString& role : roles) {
                try {
                    db.execute(QStringLiteral("drop role if exists \"%1\"").arg(role));
                } catch (const DbError&) {
                }
            }
        }
    } dropRoles{db(), {ownLogin, handLogin, olderLogin}};
    // What an older version granted, in both libraries, and the logins it made.
    db().execute(QStringLiteral("do $$ begin create role folium_search nologin; "
                                "exception when duplicate_object or unique_violation then null; end $$"));
    for (Database* library : {&db(), &older->db()})
        for (const char* grant : {"grant usage on schema public to folium_search", "grant select on sm to folium_search",
                                  "grant select (dzzh, dzxm, dzdw) on reader to folium_search"})
            library->execute(QString::fromLatin1(grant));
    for (const QString& login : {ownLogin, handLogin, olderLogin})
        db().execute(QStringLiteral("create role \"%1\" login in role folium_search").arg(login));

    upgradeSchema(db());
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion);
    const QString terminals = terminalsRole(db());
    EXPECT_NE(terminals, QString::fromLatin1(kSearchRole));
    const auto member = [&](const QString& login, const QString& role) {
        return db().scalar(QStringLiteral("select pg_has_role(cast(? as name), cast(? as name), 'MEMBER')"), {login, role}).toBool();
    };
    EXPECT_TRUE(member(ownLogin, terminals));
    EXPECT_FALSE(member(ownLogin, QString::fromLatin1(kSearchRole)));
    EXPECT_EQ(db().scalar(QStringLiteral("select rolconnlimit from pg_roles where rolname = ?"), {ownLogin}).toInt(),
              kSearchLoginConnections);
    // A login not named for the library is not taken for one of its terminals.
    EXPECT_FALSE(member(handLogin, terminals));
    EXPECT_TRUE(member(olderLogin, QString::fromLatin1(kSearchRole)));

    const auto as = [&](const QString& login, const ConnectionString& library) {
        ConnectionString at = library;
        at.user = login;
        at.password.clear();
        QString why;
        auto opened = Database::open(at, &why);
        EXPECT_TRUE(opened) << why.toStdString();
        return opened;
    };
    // Named by schema, as a terminal's statements are: the tables are still the
    // administrator's, so a terminal's session keeps the catalogue alone on its path.
    auto own = as(ownLogin, cs);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->scalar(QStringLiteral("select count(*) from public.sm")).toInt(), 3);
    EXPECT_EQ(own->scalar(QStringLiteral("select schema_version from public.folium_schema_version")).toInt(), kSchemaVersion);
    // Neither library takes the other's terminals at all.
    const auto refused = [&](const QString& login, const ConnectionString& library) {
        ConnectionString at = library;
        at.user = login;
        at.password.clear();
        SessionFailure why;
        EXPECT_FALSE(Database::open(at, &why));
        EXPECT_EQ(why.code(), QStringLiteral("42501"));
        EXPECT_TRUE(why.text().startsWith(notTheLibrarysLogin(at))) << why.text().toStdString();
    };
    refused(ownLogin, older->connectionString());
    refused(olderLogin, cs);
}

// A library whose rows name what it no longer has: upgraded, it keeps every row, lists
// each such row in the log with what it lacks, and refuses a new one.
TEST_P(UpgradeTest, RowsNamingNothingAreKeptAndListedInTheLog) {
    createVersion1();
    upgradeTo(26);
    const QDate day(2025, 3, 1);
    const auto write = [this](const char* sql, const QVariantList& binds) {
        folium::db::testing::writeAsOlderVersion(db(), QString::fromUtf8(sql), binds);
    };
    write("insert into sm (kzh, sm) values (?, ?)", {"K1", "红楼梦"});
    write("insert into scxx (tmh, kzh, zt) values (?, ?, ?)", {"B1", "K1", "借出"});
    write("insert into scxx (tmh, kzh, zt) values (?, ?, ?)", {"B9", "K9", "馆藏"});  // of a title gone
    write("insert into reader (dzzh, dzxm) values (?, ?)", {"R1", "张三"});
    const char* loan = "insert into lt (tmh, dzzh, jcrq, yhrq) values (?, ?, ?, ?)";
    write(loan, {"B1", "R1", day, day.addDays(30)});
    write(loan, {"B8", "R9", day, day.addDays(30)});  // neither the copy nor the reader is there
    write("insert into tsxj (dzzh, tmh, cnt) values (?, ?, ?)", {"R9", "B1", 1});
    write("insert into tsyj (dzzh, tmh) values (?, ?)", {"R1", "B8"});
    write("insert into tsdy (tmh, kzh, lb) values (?, ?, ?)", {"B9", "K9", "新书"});
    write("insert into tsdy (tmh, kzh, lb) values (?, ?, ?)", {"B1", "K1", "新书"});
    write("insert into qkml (bkmc) values (?)", {"读者"});
    write("insert into qkdh (dhhm, qkbh) values (?, ?)", {"D1", 7});
    write("insert into qkdh (dhhm, qkbh) values (?, ?)", {"D2", 1});
    write("insert into ddgl (qkbh, nf, qs) values (?, ?, ?)", {7, 2025, 1});
    write("insert into tsdd (ph) values (?)", {"P1"});
    write("insert into yelk (ddph, sm) values (?, ?)", {"1", "好书"});
    write("insert into yelk (ddph, sm) values (?, ?)", {"5", "旧书"});
    // Older data wrote a head's number with leading zeros: its head is there, or not.
    write("insert into yelk (ddph, sm) values (?, ?)", {"01", "补订"});
    write("insert into yelk (ddph, sm) values (?, ?)", {"05", "旧订"});
    QStringList tables;
    for (const TableDef& t : allTables()) tables << t.name;
    QMap<QString, QStringList> before = allRows(tables);

    upgradeSchema(db());
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion);
    QMap<QString, QStringList> after = allRows(tables);
    QStringList listed;
    for (const QString& row : after.take(QStringLiteral("log")))
        if (!before.value(QStringLiteral("log")).contains(row)) listed << row.section(QLatin1Char('|'), 5);
    before.remove(QStringLiteral("log"));
    before.remove(QStringLiteral("folium_info"));
    after.remove(QStringLiteral("folium_info"));
    // The line of head 1 written "01" is written as its head's id; every other row is
    // kept as it was.
    for (QString& row : before[QStringLiteral("yelk")])
        if (row.startsWith(QStringLiteral("01|补订|"))) row.remove(0, 1);
    before[QStringLiteral("yelk")].sort();
    after[QStringLiteral("yelk")].sort();
    EXPECT_EQ(db().scalar(QStringLiteral("select ddph from yelk where sm = ?"), {QStringLiteral("补订")}).toString(), "1");
    EXPECT_EQ(after, before);
    listed.sort();
    // Each with where it is put right, where a program takes it.
    QStringList expected{"scxx tmh=B9 kzh=K9 无对应书目，可在图书剔旧中选出并剔旧",
                         "lt tmh=B8 dzzh=R9 无对应图书，可在图书流通中还书",
                         "lt tmh=B8 dzzh=R9 无对应读者，可在图书流通中还书",
                         "tsxj dzzh=R9 tmh=B1 无对应读者，随图书还书或剔旧删除",
                         "tsyj id=1 dzzh=R1 tmh=B8 无对应图书，可在图书流通的预约借书中删除",
                         "tsdy tmh=B9 kzh=K9 无对应书目，可在图书定义工具中显示并删除",
                         "qkdh id=1 qkbh=7 无对应期刊，可在报刊管理的报刊订阅中删除",
                         "ddgl qkbh=7 nf=2025 qs=1 无对应期刊，可在报刊管理的报刊订阅中删除",
                         "yelk id=2 ddph=5 无对应订单，可在图书采购的图书订购中删除",
                         "yelk id=4 ddph=05 无对应订单，可在图书采购的图书订购中删除"};
    expected.sort();
    EXPECT_EQ(listed, expected);

    // The rows kept go on being worked with; a new row naming nothing is refused.
    db().execute(QStringLiteral("update lt set yhrq = ? where tmh = ?"), {day.addDays(60), QStringLiteral("B8")});
    db().execute(QStringLiteral("update yelk set sl = ? where ddph = ?"), {2, QStringLiteral("5")});
    const auto refused = [this](const QString& sql, const QVariantList& binds) {
        try {
            db().execute(sql, binds);
        } catch (const DbError& e) {
            return isReferenceRefusal(e);
        }
        return false;
    };
    EXPECT_TRUE(refused(QStringLiteral("insert into lt (tmh, dzzh) values (?, ?)"), {QStringLiteral("B1"), QStringLiteral("R9")}));
    EXPECT_TRUE(refused(QStringLiteral("insert into scxx (tmh, kzh) values (?, ?)"), {QStringLiteral("B2"), QStringLiteral("K9")}));
    EXPECT_TRUE(refused(QStringLiteral("insert into yelk (ddph) values (?)"), {QStringLiteral("5")}));
    EXPECT_TRUE(refused(QStringLiteral("delete from reader where dzzh = ?"), {QStringLiteral("R1")}));
    EXPECT_TRUE(refused(QStringLiteral("delete from tsdd where id = ?"), {1}));
    // Its line written "01" keeps the head too, once its other line is gone.
    db().execute(QStringLiteral("delete from yelk where sm = ?"), {QStringLiteral("好书")});
    EXPECT_TRUE(refused(QStringLiteral("delete from tsdd where id = ?"), {1}));
    // A title's new number carries its copies (and the loans stay with them).
    db().execute(QStringLiteral("update sm set kzh = ? where kzh = ?"), {QStringLiteral("K2"), QStringLiteral("K1")});
    EXPECT_EQ(db().scalar(QStringLiteral("select kzh from scxx where tmh = ?"), {QStringLiteral("B1")}).toString(), "K2");
    if (isSqlite()) {
        EXPECT_EQ(db().scalar(QStringLiteral("pragma foreign_keys")).toInt(), 1);
    }
}

// A library of this version lacking a reference its descriptions declare (the
// reservations' to their reader, beside the one to their copy) gets it when a program
// starts on it, its rows kept and those naming nothing listed, and then has the
// schema of a new library.
// The step that gives a library of the version before its own mark: a connection
// that opened it without one goes on once it is there, opened anew.
TEST_P(UpgradeTest, TheLastStepGivesTheLibraryAMarkOfItsOwnThatOpenConnectionsTake) {
    if (isSqlite()) GTEST_SKIP() << "the embedded library is its file";
    createVersion1();
    upgradeTo(kSchemaVersion - 1);
    const auto mark = [](Database& db) {
        return db.scalar("select obj_description(to_regclass('public.folium_info'), 'pg_class')").toString();
    };
    ASSERT_EQ(mark(db()), QString());
    upgradeSchema(db());
    const QString made = mark(db());
    EXPECT_EQ(made.size(), 32);
    db().disconnect();
    QString why;
    ASSERT_TRUE(db().reconnect(&why)) << why.toStdString();
    EXPECT_EQ(mark(db()), made);
}

TEST_P(UpgradeTest, ALibraryOfThisVersionGetsAReferenceItLacksAtTheStart) {
    createVersion1();
    upgradeSchema(db());
    if (isSqlite()) {
        TableDef lacking = *findTable(QStringLiteral("tsyj"));
        ASSERT_EQ(lacking.foreignKeys.size(), 2);
        lacking.foreignKeys.removeLast();
        db().execute(QStringLiteral("drop table tsyj"));
        for (const QString& sql : createTableSql(Kind::SQLite, lacking)) db().execute(sql);
    } else {
        db().execute(QStringLiteral("alter table tsyj drop constraint fk_tsyj_2"));
    }
    // As a program whose descriptions lacked the reference left it: checked against those.
    ASSERT_FALSE(infoValue(db(), QString::fromLatin1(kReferencesMark)).toString().isEmpty());
    setInfoValue(db(), QString::fromLatin1(kReferencesMark), QStringLiteral("an older program's"));
    db().execute(QStringLiteral("insert into scxx (tmh, zt) values (?, ?)"), {QStringLiteral("B1"), QStringLiteral("馆藏")});
    db().execute(QStringLiteral("insert into tsyj (dzzh, tmh) values (?, ?)"), {QStringLiteral("R9"), QStringLiteral("B1")});

    EXPECT_EQ(checkAndUpgradeSchema(db()), SchemaState::Ok);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from tsyj where dzzh = ?"), {QStringLiteral("R9")}).toInt(), 1);
    EXPECT_EQ(db().select(QStringLiteral("select bz from log where czy = ?"), {QStringLiteral("数据库升级")}).rows,
              QList<QVariantList>({{QStringLiteral("tsyj id=1 dzzh=R9 tmh=B1 无对应读者，随图书剔旧删除")}}));
    try {
        db().execute(QStringLiteral("insert into tsyj (dzzh, tmh) values (?, ?)"), {QStringLiteral("R8"), QStringLiteral("B1")});
        ADD_FAILURE() << "a reservation of no reader was taken";
    } catch (const DbError& e) {
        EXPECT_TRUE(isReferenceRefusal(e)) << e.message().toStdString();
    }
    QString error;
    auto fresh = TestDatabase::create(backend(), Schema::Tables, &error);
    ASSERT_TRUE(fresh) << error.toStdString();
    EXPECT_EQ(describeSchema(db()), describeSchema(fresh->db()));
}

// Versions 27 to 30 checked the issues' reference to their periodical at the commit:
// upgraded, a library checks it at each statement as a new one does, its rows kept.
TEST_P(UpgradeTest, TheIssuesReferenceIsCheckedAtEachStatementOnceUpgraded) {
    createVersion1();
    upgradeTo(30);
    if (isSqlite()) {
        TableDef deferred = *findTable(QStringLiteral("ddgl"));
        deferred.foreignKeys[0].deferred = true;
        db().execute(QStringLiteral("drop table ddgl"));
        for (const QString& sql : createTableSql(Kind::SQLite, deferred)) db().execute(sql);
    } else {
        db().execute(QStringLiteral("alter table ddgl alter constraint fk_ddgl_1 deferrable initially deferred"));
    }
    db().execute(QStringLiteral("insert into qkml (id, bkmc) values (?, ?)"), {1, QStringLiteral("读者")});
    db().execute(QStringLiteral("insert into ddgl (qkbh, nf, qs) values (?, ?, ?)"), {1, 2025, 1});
    const auto deletedAlone = [this] {
        Transaction tx(db());
        try {
            db().execute(QStringLiteral("delete from qkml where id = ?"), {1});
        } catch (const DbError& e) {
            EXPECT_TRUE(isReferenceRefusal(e)) << e.message().toStdString();
            return false;
        }
        return true;  // rolled back
    };
    ASSERT_TRUE(deletedAlone()) << "the reference of an older version is deferred";

    upgradeSchema(db());
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion);
    EXPECT_FALSE(deletedAlone());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ddgl where qkbh = ?"), {1}).toInt(), 1);
    QString error;
    auto fresh = TestDatabase::create(backend(), Schema::Tables, &error);
    ASSERT_TRUE(fresh) << error.toStdString();
    EXPECT_EQ(describeSchema(db()), describeSchema(fresh->db()));
}

// SQLite turns the references off only outside a transaction: a step that needs them
// off fails inside one, and is not recorded as done.
TEST_P(UpgradeTest, AStepThatCannotTurnTheReferencesOffFails) {
    if (!isSqlite()) GTEST_SKIP() << "SQLite only";
    createVersion1();
    upgradeTo(26);
    Transaction outer(db());
    EXPECT_THROW(upgradeSchema(db()), DbError);
    outer.rollback();
    EXPECT_EQ(storedSchemaVersion(db()), 26);
    EXPECT_EQ(db().scalar(QStringLiteral("pragma foreign_keys")).toInt(), 1);
    upgradeSchema(db());
    EXPECT_EQ(storedSchemaVersion(db()), kSchemaVersion);
}

FOLIUM_DB_TEST_BACKENDS(UpgradeTest);
FOLIUM_DB_TEST_BACKENDS(OlderSharedLibraryTest);

}  // namespace
