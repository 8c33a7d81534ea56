// The references between the tables, kept by the database on both: a row naming
// nothing is refused, a parent's key change is carried or refused, its deletion
// refused or carried, and every refusal reads as one (isReferenceRefusal).
#include "common/db/setup/ddl.h"
#include "common/db/guard/row_as_read.h"
#include "common/db/schema/column_builders.h"
#include "common/db/testing/test_database.h"
#include "common/text/describe.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;
using folium::db::testing::Schema;
using folium::db::testing::TestDatabase;

namespace {

class ReferencesTest : public DbTest {
protected:
    // Titles K1 (copies B1, B2) and K2, readers R1 and R2, periodicals 1 and 2, order
    // heads 1 and 2. The cases' children name the second of each, which nothing else names.
    static void addParents(Database& d) {
        for (const char* kzh : {"K1", "K2"})
            d.execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"), {QString::fromLatin1(kzh), QStringLiteral("书名")});
        for (const char* tmh : {"B1", "B2"})
            d.execute(QStringLiteral("insert into scxx (tmh, kzh, zt) values (?, ?, ?)"),
                      {QString::fromLatin1(tmh), QStringLiteral("K1"), QStringLiteral("馆藏")});
        for (const char* dzzh : {"R1", "R2"})
            d.execute(QStringLiteral("insert into reader (dzzh, dzxm) values (?, ?)"), {QString::fromLatin1(dzzh), QStringLiteral("读者")});
        for (int id : {1, 2}) {
            d.execute(QStringLiteral("insert into qkml (id, bkmc) values (?, ?)"), {id, QStringLiteral("期刊")});
            d.execute(QStringLiteral("insert into tsdd (id, ph) values (?, ?)"), {id, QStringLiteral("P")});
        }
    }

    // Runs one write in a transaction of its own; the refusal it met, if any. A deferred
    // reference refuses at the commit.
    static std::optional<DbError> write(Database& d, const QString& sql, const QVariantList& binds) {
        try {
            Transaction tx(d);
            d.execute(sql, binds);
            tx.commit();
            return std::nullopt;
        } catch (const DbError& e) {
            return e;
        }
    }
};

TEST_P(ReferencesTest, EachReferenceRefusesRowsNamingNothingAndCarriesOrRefusesItsParentsChanges) {
    struct Case {
        const char* child;
        const char* column;
        const char* insert;       // the column's value first, then `others`
        QVariantList others;
        const char* parent;
        const char* key;
        QVariant named, missing, renamed;  // a parent's key the child names, none, a new one
        bool carriesKey, goesWithParent;
    };
    const Case cases[] = {
        {"scxx", "kzh", "insert into scxx (kzh, tmh) values (?, ?)", {"C1"}, "sm", "kzh", "K2", "K9", "K7", true, false},
        {"tsdy", "kzh", "insert into tsdy (kzh, tmh, lb) values (?, ?, ?)", {"B1", "新书"}, "sm", "kzh", "K2", "K9", "K7", true, true},
        {"lt", "tmh", "insert into lt (tmh, dzzh) values (?, ?)", {"R1"}, "scxx", "tmh", "B2", "B9", "B7", true, false},
        {"lt", "dzzh", "insert into lt (dzzh, tmh) values (?, ?)", {"B1"}, "reader", "dzzh", "R2", "R9", "R7", true, false},
        {"tsxj", "tmh", "insert into tsxj (tmh, dzzh, cnt) values (?, ?, ?)", {"R1", 1}, "scxx", "tmh", "B2", "B9", "B7", true, false},
        {"tsxj", "dzzh", "insert into tsxj (dzzh, tmh, cnt) values (?, ?, ?)", {"B1", 1}, "reader", "dzzh", "R2", "R9",
         "R7", true, false},
        {"tsyj", "tmh", "insert into tsyj (tmh, dzzh) values (?, ?)", {"R1"}, "scxx", "tmh", "B2", "B9", "B7", true, false},
        {"tsyj", "dzzh", "insert into tsyj (dzzh, tmh) values (?, ?)", {"B1"}, "reader", "dzzh", "R2", "R9", "R7", true, false},
        {"qkdh", "qkbh", "insert into qkdh (qkbh, dhhm) values (?, ?)", {"D1"}, "qkml", "id", 2, 9, 7, false, false},
        {"ddgl", "qkbh", "insert into ddgl (qkbh, nf, qs) values (?, ?, ?)", {2025, 1}, "qkml", "id", 2, 9, 7, false, false},
        // ddph names its head's id as text (ForeignKey::idAsText).
        {"yelk", "ddph", "insert into yelk (ddph, sm) values (?, ?)", {"书"}, "tsdd", "id", "2", "9", 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.child) + "." + c.column);
        QString error;
        auto fresh = TestDatabase::create(backend(), Schema::Tables, &error);
        ASSERT_TRUE(fresh) << error.toStdString();
        Database& d = fresh->db();
        addParents(d);
        const QString child = QString::fromLatin1(c.child), column = QString::fromLatin1(c.column);
        const QString parent = QString::fromLatin1(c.parent), key = QString::fromLatin1(c.key);
        const auto refused = [&](const QString& sql, const QVariantList& binds) {
            const std::optional<DbError> e = write(d, sql, binds);
            EXPECT_EQ(d.transactionDepth(), 0);
            if (!e) return false;
            EXPECT_TRUE(isReferenceRefusal(*e)) << e->message().toStdString();
            EXPECT_EQ(folium::describe(*e), referenceRefusalMessage());  // never the server's words
            return true;
        };
        const auto childrenNaming = [&](const QVariant& value) {
            return d.scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(child, column),
                            {child == QLatin1String("yelk") ? QVariant(value.toString()) : value})
                .toInt();
        };
        const auto insert = [&](const QVariant& value) {
            return refused(QString::fromLatin1(c.insert), QVariantList{value} + c.others);
        };

        EXPECT_TRUE(insert(c.missing)) << "a row naming nothing";
        EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from %1").arg(child)).toInt(),
                  child == QLatin1String("scxx") ? 2 : 0);
        EXPECT_FALSE(insert(c.named));
        EXPECT_TRUE(refused(QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(child, column), {c.missing, c.named}))
            << "a row changed to name nothing";
        EXPECT_EQ(childrenNaming(c.named), 1);

        // The parent's key changed: its rows follow, or it is refused.
        const bool keyRefused =
            refused(QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(parent, key), {c.renamed, c.named});
        EXPECT_EQ(keyRefused, !c.carriesKey);
        const QVariant now = c.carriesKey ? c.renamed : c.named;
        EXPECT_EQ(childrenNaming(now), 1);

        // The parent deleted: refused, or its rows go with it.
        const bool deleteRefused = refused(QStringLiteral("delete from %1 where %2 = ?").arg(parent, key), {now});
        EXPECT_EQ(deleteRefused, !c.goesWithParent);
        EXPECT_EQ(childrenNaming(now), c.goesWithParent ? 0 : 1);
        EXPECT_EQ(d.scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(parent, key), {now}).toInt(),
                  c.goesWithParent ? 0 : 1);
    }
}

// A line names its head by the head's id as the programs write it: "2", not "02" or
// "2.0"; a line without a head's number names nothing and is taken.
TEST_P(ReferencesTest, AnOrderLineNamesItsHeadByItsIdAsText) {
    addParents(db());
    for (const char* ddph : {"02", " 2", "2.0", "", "x"})
        EXPECT_TRUE(write(db(), QStringLiteral("insert into yelk (ddph) values (?)"), {QString::fromLatin1(ddph)}))
            << ddph;
    EXPECT_FALSE(write(db(), QStringLiteral("insert into yelk (ddph) values (?)"), {QStringLiteral("2")}));
    EXPECT_FALSE(write(db(), QStringLiteral("insert into yelk (ddph) values (?)"), {QVariant()}));
    // A line's other columns change freely; its head is deleted once the line is.
    EXPECT_FALSE(write(db(), QStringLiteral("update yelk set sm = ? where ddph = ?"), {QStringLiteral("书"), QStringLiteral("2")}));
    EXPECT_FALSE(write(db(), QStringLiteral("delete from tsdd where id = ?"), {1}));
    EXPECT_FALSE(write(db(), QStringLiteral("delete from yelk where ddph = ?"), {QStringLiteral("2")}));
    EXPECT_FALSE(write(db(), QStringLiteral("delete from tsdd where id = ?"), {2}));
}

// A commit refused for a deferred reference (the schema's are checked at each
// statement; a description may defer one) leaves no transaction open, and nothing of
// it stored.
TEST_P(ReferencesTest, ARefusedCommitIsRolledBack) {
    using namespace folium::db::col;
    const TableDef parent{.name = "dparent", .columns = {id()}, .primaryKey = {}, .uniqueKeys = {}, .indexes = {}};
    const TableDef child{.name = "dchild",
                         .columns = {integer("pid")},
                         .primaryKey = {},
                         .uniqueKeys = {},
                         .indexes = {},
                         .foreignKeys = {{{"pid"}, "dparent", {"id"}, ReferenceAction::Refuse, ReferenceAction::Refuse, true}}};
    for (const TableDef& t : {parent, child})
        for (const QString& sql : createTableSql(db().kind(), t)) db().execute(sql);
    db().execute(QStringLiteral("insert into dparent (id) values (?)"), {1});
    db().execute(QStringLiteral("insert into dparent (id) values (?)"), {2});
    db().execute(QStringLiteral("insert into dchild (pid) values (?)"), {2});
    db().begin();
    db().execute(QStringLiteral("delete from dparent where id = ?"), {2});
    db().execute(QStringLiteral("insert into dparent (id) values (?)"), {3});
    try {
        db().commit();
        ADD_FAILURE() << "committed a row naming nothing";
    } catch (const DbError& e) {
        EXPECT_TRUE(isReferenceRefusal(e)) << e.message().toStdString();
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(db().transactionSpoiled());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dparent where id in (2, 3)")).toInt(), 1);
    // The connection goes on, and another one writes meanwhile (SQLite's write lock is free).
    auto other = testDatabase().openAnother();
    other->execute(QStringLiteral("insert into dparent (id) values (?)"), {4});
    Transaction tx(db());
    db().execute(QStringLiteral("insert into dparent (id) values (?)"), {5});
    tx.commit();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from dparent")).toInt(), 4);
}

// Other refusals are no reference's.
TEST_P(ReferencesTest, OtherRefusalsAreNotTakenForOne) {
    addParents(db());
    const std::optional<DbError> twice =
        write(db(), QStringLiteral("insert into reader (dzzh) values (?)"), {QStringLiteral("R1")});
    ASSERT_TRUE(twice);
    EXPECT_FALSE(isReferenceRefusal(*twice));
    EXPECT_TRUE(isUniqueKeyRefusal(*twice));
    EXPECT_EQ(folium::describe(*twice), twice->message());
    const std::optional<DbError> tooLong =
        write(db(), QStringLiteral("insert into lt (tmh, dzzh) values (?, ?)"), {QString(60, QLatin1Char('9')), QStringLiteral("R1")});
    ASSERT_TRUE(tooLong);
    EXPECT_FALSE(isReferenceRefusal(*tooLong));
}

// SQLite keeps the references on every connection, reading ones too.
TEST_P(ReferencesTest, EverySqliteConnectionKeepsThem) {
    if (!isSqlite()) GTEST_SKIP() << "SQLite only";
    EXPECT_EQ(db().scalar(QStringLiteral("pragma foreign_keys")).toInt(), 1);
    EXPECT_EQ(testDatabase().openAnother()->scalar(QStringLiteral("pragma foreign_keys")).toInt(), 1);
    QString error;
    auto reading = Database::openReadOnly(testDatabase().connectionString(), &error);
    ASSERT_TRUE(reading) << error.toStdString();
    EXPECT_EQ(reading->scalar(QStringLiteral("pragma foreign_keys")).toInt(), 1);
}

FOLIUM_DB_TEST_BACKENDS(ReferencesTest);

}  // namespace
