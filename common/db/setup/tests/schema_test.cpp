// The generated tables on both databases: column order, keys, types, and the
// recognition of a database of ours.
#include "common/db/dates.h"
#include "common/db/setup/ddl.h"
#include "common/db/schema/table.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/test_database.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;
using folium::db::testing::Schema;

namespace {

// The column list the catalogue table sm must match exactly and the pool table tsm must repeat
// before its own id; both tests compare whole lists, so order and count matter as much as the
// names.
const QStringList kRecordColumns{
    "kzh", "sm", "zzmc", "isbn", "cbd", "cbs", "cbn", "bc", "csm", "cszz", "flh", "zch", "fzqfh",
    "zzm", "lx", "kb", "yz", "jg", "ym", "fz", "fj", "ztc", "czy", "bmrq", "marc", "bkcnt"};

// Instantiated for each backend by FOLIUM_DB_TEST_BACKENDS below, so every test here runs once per
// database kind against a database the fixture prepares.
class SchemaTest : public DbTest {
protected:
    // Reads the table's columns from an empty result: "where 1=0" returns no rows but still
    // carries the column names in table order. Names are lowercased so a backend that reports them
    // in another case still compares equal.
    QStringList columnsOf(const QString& table) {
        QStringList names;
        // The name goes through the dialect's quoting, so a reserved word such as user still
        // selects.
        for (const QString& c : db().select(QStringLiteral("select * from %1 where 1=0").arg(db().dialect().quoteIdentifier(table))).columns)
            names << c.toLower();
        return names;
    }
};

// Skips instead of failing while a table has no description in common/db/schema. It expands to a
// brace-less if with a streamed message, so it must stand alone as a statement; the name must be a
// string literal because it is pasted into the message.
#define REQUIRE_TABLE(name)                                                                  \
    if (!findTable(QStringLiteral(name)))                                                    \
    GTEST_SKIP() << "table " name " is not described in common/db/schema yet"

// Positions are counted from zero: mid(6, 7) takes indexes 6 through 12, which is why at least 13
// columns are required first.
TEST_P(SchemaTest, OperatorRightFlagsStandAtPositionsSixToTwelve) {
    REQUIRE_TABLE("user");
    const QStringList cols = columnsOf(QStringLiteral("user"));
    ASSERT_GE(cols.size(), 13);
    EXPECT_EQ(cols.mid(6, 7), (QStringList{"cg", "bm", "jimu", "lt", "gaxu", "qiro", "wopa"}));
    // select * written the way the programs write it reads the same columns
    EXPECT_EQ(db().select(QStringLiteral("select * from [user] where dlm=?"), {QStringLiteral("x")}).columns.mid(6, 7).join(QLatin1Char(',')).toLower(),
              QStringLiteral("cg,bm,jimu,lt,gaxu,qiro,wopa"));
}

TEST_P(SchemaTest, CatalogueRowsKeepTheirColumnOrder) {
    REQUIRE_TABLE("sm");
    EXPECT_EQ(columnsOf(QStringLiteral("sm")), kRecordColumns);
}

TEST_P(SchemaTest, PoolRowsRepeatTheCatalogueColumnsThenId) {
    REQUIRE_TABLE("tsm");
    EXPECT_EQ(columnsOf(QStringLiteral("tsm")), kRecordColumns + QStringList{"id"});
}

// Unlike the two tests above, this one derives the expected order from each TableDef, so it covers
// every described table; the table name rides along in any failure message.
TEST_P(SchemaTest, EveryDescribedTableHasItsColumnsInOrder) {
    for (const TableDef& t : allTables()) {
        QStringList expected;
        for (const Column& c : t.columns) expected << c.name.toLower();
        EXPECT_EQ(columnsOf(t.name), expected) << t.name.toStdString();
    }
}

// For each unique key, one row with the value must pass and a second with the same value must
// throw DbError. The value holds a quote and a semicolon and is bound as a parameter, so it is
// stored as given.
TEST_P(SchemaTest, UniqueKeysRefuseASecondRow) {
    struct Key {
        const char* table;
        const char* insert;
    };
    // The [user] row also needs an id, taken as one more than the largest present, which is 1 on
    // an empty table.
    const Key keys[] = {
        {"sm", "insert into sm (kzh) values (?)"},
        {"scxx", "insert into scxx (tmh) values (?)"},
        {"user", "insert into [user] (dlm, id) values (?, (select coalesce(max(id), 0) + 1 from [user]))"},
        {"chuban", "insert into chuban (cb_sbookno) values (?)"},
    };
    for (const Key& k : keys) {
        // A table without a description is skipped; the other keys are still checked.
        if (!findTable(QString::fromLatin1(k.table))) continue;
        const QString value = QStringLiteral("7-0'5;");
        db().execute(QString::fromLatin1(k.insert), {value});
        EXPECT_THROW(db().execute(QString::fromLatin1(k.insert), {value}), DbError) << k.table;
    }
}

// Passing a version one below kSchemaVersion makes the stored version the newer one. Overwriting
// the marker row in folium_info turns the same database into one that is not ours.
TEST_P(SchemaTest, RecognisesOurDatabase) {
    EXPECT_EQ(checkSchema(db()), SchemaState::Ok);
    EXPECT_EQ(checkSchema(db(), kSchemaVersion - 1), SchemaState::Newer);
    db().execute(QStringLiteral("update folium_info set value=? where name=?"), {QStringLiteral("other"), QStringLiteral("marker")});
    EXPECT_EQ(checkSchema(db()), SchemaState::NotOurs);
    EXPECT_FALSE(schemaStateMessage(SchemaState::NotOurs).isEmpty());
}

FOLIUM_DB_TEST_BACKENDS(SchemaTest);

// Schema::None starts each test with no tables at all.
class EmptyDatabaseTest : public DbTest {
protected:
    Schema schema() const override { return Schema::None; }
};

// A transaction depth of 0 after createDatabase shows it leaves no transaction open. The library
// name reads back empty before creation and as given afterwards.
TEST_P(EmptyDatabaseTest, CreatesTheDatabaseOrRefusesAForeignOne) {
    EXPECT_EQ(checkSchema(db()), SchemaState::Empty);
    EXPECT_EQ(libraryName(db()), QString());
    createDatabase(db(), QStringLiteral("第一图书馆"));
    EXPECT_EQ(checkSchema(db()), SchemaState::Ok);
    EXPECT_EQ(libraryName(db()), QStringLiteral("第一图书馆"));
    EXPECT_EQ(db().transactionDepth(), 0);
}

// A single table of another program is enough for NotOurs instead of Empty.
TEST_P(EmptyDatabaseTest, ForeignTablesAreNotOurs) {
    db().execute(QStringLiteral("create table accounts (n integer)"));
    EXPECT_EQ(checkSchema(db()), SchemaState::NotOurs);
}

// The test requires that when createSchema fails on the blocked table, tables made earlier in the
// same run, such as sm, are gone as well.
TEST_P(EmptyDatabaseTest, AFailingSchemaLeavesNothingBehind) {
    db().execute(QStringLiteral("create table folium_info (n integer)"));  // in the way of the last table
    EXPECT_THROW(createSchema(db()), DbError);
    EXPECT_FALSE(db().tableExists(QStringLiteral("sm")));
    EXPECT_EQ(db().transactionDepth(), 0);
}

FOLIUM_DB_TEST_BACKENDS(EmptyDatabaseTest);

// Needs a reachable server from testServer. The name carries the process id so concurrent runs do
// not collide. A second create must succeed by finding the database already there.
TEST(ServerDatabase, CreatedWhenMissingWithACheckedName) {
    folium::db::testing::ensureQtApplication();
    ConnectionString cs;
    QString error;
    ASSERT_TRUE(folium::db::testing::testServer(&cs, &error)) << error.toStdString();
    cs.database = QStringLiteral("folium_create_%1").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(createServerDatabase(cs, &error)) << error.toStdString();
    ASSERT_TRUE(createServerDatabase(cs, &error)) << "a second call finds it: " << error.toStdString();
    {
        // The inner scope closes this connection before the drop; PostgreSQL refuses to drop a
        // database that still has connections.
        auto db = Database::open(cs, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(db->scalar(QStringLiteral("show server_encoding")).toString(), QStringLiteral("UTF8"));
    }
    EXPECT_TRUE(dropServerDatabase(cs, &error)) << error.toStdString();

    // Each name must be refused: upper case, an embedded quote and statement, empty, and a leading
    // digit.
    for (const char* bad : {"Folium", "x\"; drop database postgres; --", "", "1abc"}) {
        cs.database = QString::fromUtf8(bad);
        EXPECT_FALSE(createServerDatabase(cs, &error)) << bad;
    }
}

// Column is built positionally as name, type, length, a fourth number, the not-null flag and the
// default; the not-null flag set to true is what yields "not null" for dlm further down.
TEST(Ddl, ColumnTypesPerDatabase) {
    struct Case {
        Column column;
        const char* sqlite;
        const char* pg;
    };
    const Case cases[] = {
        {{"id", ColumnType::Id, 0, 0, false, {}}, "integer primary key autoincrement",
         "integer generated by default as identity primary key"},
        {{"jg", ColumnType::Money, 0, 0, false, {}}, "bigint", "bigint"},
        {{"t", ColumnType::Text, 20, 0, false, {}}, "varchar(20)", "varchar(20)"},
        {{"f", ColumnType::Boolean, 0, 0, false, {}}, "smallint", "smallint"},
        {{"d", ColumnType::Date, 0, 0, false, {}}, "text", "date"},
        {{"dt", ColumnType::DateTime, 0, 0, false, {}}, "text", "timestamp(0)"},
        {{"zp", ColumnType::Binary, 0, 0, false, {}}, "blob", "bytea"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(columnTypeSql(Kind::SQLite, c.column).toStdString(), c.sqlite);
        EXPECT_EQ(columnTypeSql(Kind::PostgreSQL, c.column).toStdString(), c.pg);
    }
    // The positional parts after the columns are the primary key, the unique column sets and the
    // indexed column sets, which become uq_user_1 and ix_user_1 in the expected text.
    const TableDef t{QStringLiteral("user"),
                     {{QStringLiteral("dlm"), ColumnType::Text, 50, 0, true, {}},
                      {QStringLiteral("zt"), ColumnType::Integer, 0, 0, false, 0},
                      {QStringLiteral("bz"), ColumnType::Text, 50, 0, false, QStringLiteral("it's")}},
                     {QStringLiteral("dlm")}, {{QStringLiteral("bz")}}, {{QStringLiteral("zt")}}};
    const QStringList sql = createTableSql(Kind::SQLite, t);
    ASSERT_EQ(sql.size(), 6);  // and SQLite's guards of the varchar lengths and the whole numbers
    EXPECT_TRUE(sql[2].startsWith(QStringLiteral("create trigger \"tg_user_check_insert\" before insert")));
    EXPECT_TRUE(sql[3].startsWith(QStringLiteral("create trigger \"tg_user_check_update\" before update")));
    EXPECT_TRUE(sql[4].startsWith(QStringLiteral("create trigger \"tg_user_normal_insert\" after insert")));  // blanks beyond n cut
    EXPECT_TRUE(sql[5].startsWith(QStringLiteral("create trigger \"tg_user_normal_update\" after update")));
    // PostgreSQL gets only the table and the index; the four triggers are SQLite's alone.
    EXPECT_EQ(createTableSql(Kind::PostgreSQL, t).size(), 2);
    // The quote in the default is doubled ('it''s') inside the generated literal.
    EXPECT_EQ(sql[0].toStdString(),
              "create table \"user\" (\n  \"dlm\" varchar(50) not null,\n  \"zt\" integer default 0,\n"
              "  \"bz\" varchar(50) default 'it''s',\n  primary key (\"dlm\"),\n"
              "  constraint \"uq_user_1\" unique (\"bz\")\n)");
    EXPECT_EQ(sql[1].toStdString(), "create index \"ix_user_1\" on \"user\" (\"zt\")");
}

// A reference held as text is written into its triggers' text: only one column naming
// the parent's generated id, refused as a foreign key refuses, with plain words.
TEST(Ddl, AReferenceHeldAsTextNamesAnIdInPlainWords) {
    // yelk's first reference is held as text, so PostgreSQL gets no fk_yelk_1 constraint. Its
    // check lives in the statements from idAsTextReferenceSql instead: the refusal text appears in
    // two statements on SQLite and in one on PostgreSQL.
    const TableDef& lines = *findTable(QStringLiteral("yelk"));
    ASSERT_TRUE(lines.foreignKeys.value(0).idAsText);
    EXPECT_TRUE(createTableSql(Kind::PostgreSQL, lines).filter(QStringLiteral("fk_yelk_1")).isEmpty());
    for (Kind kind : {Kind::SQLite, Kind::PostgreSQL})
        EXPECT_EQ(idAsTextReferenceSql(kind, lines, 0).filter(QStringLiteral("yelk.ddph names no order head")).size(),
                  kind == Kind::SQLite ? 2 : 1);
    // Each change breaks one condition of a text-held reference: a second column, a parent column
    // other than the generated id, a cascading delete, deferral, a word containing a quote, an
    // empty rows word, or the flag turned off.
    const std::function<void(ForeignKey&)> wrong[] = {
        [](ForeignKey& k) { k.columns << QStringLiteral("sm"); },
        [](ForeignKey& k) { k.parentColumns = {QStringLiteral("ph")}; },  // no generated id
        [](ForeignKey& k) { k.onDelete = ReferenceAction::Cascade; },
        [](ForeignKey& k) { k.deferred = true; },
        [](ForeignKey& k) { k.parentWord = QStringLiteral("head'); drop table tsdd; --"); },
        [](ForeignKey& k) { k.rowsWord.clear(); },
        [](ForeignKey& k) { k.idAsText = false; },
    };
    for (const auto& change : wrong) {
        // Each change gets its own copy of the definition, so every case breaks exactly one thing.
        TableDef t = lines;
        change(t.foreignKeys[0]);
        EXPECT_THROW(idAsTextReferenceSql(Kind::SQLite, t, 0), DbError);
    }
}

}  // namespace
