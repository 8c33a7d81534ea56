// Look-ups by part of a title or an author through the trigram indexes, on both databases.
#include "common/db/search/text_search.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

class TextSearchTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        const QString sm = QStringLiteral("insert into sm (kzh, sm, zzmc) values (?, ?, ?)");
        db().execute(sm, {"1", "红楼梦研究", "俞平伯"});
        db().execute(sm, {"2", "红楼梦", "曹雪芹"});
        db().execute(sm, {"3", "Database System Concepts", "Silberschatz"});
        db().execute(sm, {"4", "50% off: a_b", "O'Brien"});
        db().execute(sm, {"5", QVariant(QMetaType(QMetaType::QString)), "无题名"});
        db().execute(QStringLiteral("update sm set isbn = ? where kzh = ?"), {"978-7-02-000220-7", "2"});
        db().execute(QStringLiteral("update sm set isbn = ? where kzh = ?"), {"7-111-07575-7", "3"});
        const QString more = QStringLiteral("update sm set flh = ?, cbs = ? where kzh = ?");
        db().execute(more, {"I242.4", "人民文学出版社", "1"});
        db().execute(more, {"I207.411", "人民文学出版社", "2"});
        db().execute(more, {"TP311.13", "机械工业出版社", "3"});
    }
    QStringList found(const QString& column, const QString& pattern, bool indexed = true) {
        const SqlCondition c = indexed ? likeCondition(db().kind(), "sm", column, pattern, "a")
                                       : SqlCondition{QStringLiteral("a.%1 like ?").arg(column), {pattern}};
        const ResultTable t =
            db().select(QStringLiteral("select a.kzh from sm a where %1 order by a.kzh").arg(c.sql), c.binds);
        QStringList keys;
        for (const QVariantList& row : t.rows) keys << row[0].toString();
        return keys;
    }
};

TEST_P(TextSearchTest, FindsTheRowsThatLikeFinds) {
    struct Case {
        const char* column;
        const char* pattern;
        QStringList expected;
    };
    const Case cases[] = {
        {"sm", "%红楼梦%", {"1", "2"}},
        {"sm", "%梦研%", {"1"}},          // two characters: no trigram to look up
        {"sm", "%楼梦%", {"1", "2"}},
        {"zzmc", "%雪芹%", {"2"}},
        {"isbn", "%00%", {"2"}},
        {"zzmc", "%ie%", {"4"}},           // letters with case: no pair index
        {"sm", "红楼梦", {"2"}},          // no wildcard: the whole title
        {"sm", "%System%", {"3"}},
        {"sm", "%a_b%", {"4"}},            // _ is any one character
        {"sm", "%", {"1", "2", "3", "4"}}, // a Null title is not like anything
        {"zzmc", "%schatz", {"3"}},
        {"zzmc", "%'Br%", {"4"}},
        {"zzmc", "%无题%", {"5"}},
        {"sm", "%没有这本书%", {}},
        {"isbn", "%7-02-000%", {"2"}},
        {"isbn", "%7-%", {"2", "3"}},      // no three characters in a row
        {"sm", "%楼梦_%", {"1"}},          // two characters between other wildcards
        {"sm", "%楼梦", {"2"}},
        {"sm", "_楼梦%", {"1", "2"}},
        {"zzmc", "%Br%", {"4"}},           // letters: like takes either case
        {"zzmc", "%bR%", {"4"}},
        {"sm", "%0%", {"4"}},              // one character
        {"sm", "%梦%", {"1", "2"}},
        {"zzmc", "%芹%", {"2"}},
        {"zzmc", "%z%", {"3"}},             // a letter: like takes either case on SQLite
        {"sm", "%梦_%", {"1"}},
        {"sm", "%:%", {"4"}},
        {"sm", "%犬%", {}},
        {"sm", "%红梦%", {}},
        {"flh", "%I24%", {"1"}},           // the other columns of the catalogue
        {"flh", "%I2%", {"1", "2"}},
        {"flh", "%311.1%", {"3"}},
        {"flh", "%tp3%", {"3"}},
        {"cbs", "%文学出%", {"1", "2"}},
        {"cbs", "%工业%", {"3"}},
        {"cbs", "%工%", {"3"}},
        {"csm", "%丛书%", {}},
        {"cbs", "%民%", {"1", "2"}},       // one character of the other columns
        {"flh", "%.%", {"1", "2", "3"}},
        {"cbs", "%龙%", {}},
        {"sm", "%50% off%", {"4"}},        // a run of three or more among shorter ones
        {"zzmc", "%\"Br%", {}},            // a double quote in a run
        {"sm", "%sYSTEM con%", {"3"}},     // the index folds case; like decides
    };
    for (const Case& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(found(column, pattern), found(column, pattern, false)) << c.pattern;
        // ASCII case folding differs by database
        if (QString::fromUtf8(c.pattern) != QLatin1String("%System%") && QString::fromUtf8(c.pattern) != QLatin1String("%tp3%") &&
            QString::fromUtf8(c.pattern) != QLatin1String("%sYSTEM con%")) {
            EXPECT_EQ(found(column, pattern), c.expected) << c.pattern;
        }
    }
}

TEST_P(TextSearchTest, TheIndexFollowsInsertsUpdatesAndDeletes) {
    db().execute(QStringLiteral("update sm set sm = ? where kzh = ?"), {"石头记", "2"});
    EXPECT_EQ(found("sm", "%红楼梦%"), QStringList({"1"}));
    EXPECT_EQ(found("sm", "%石头记%"), QStringList({"2"}));
    db().execute(QStringLiteral("update sm set kzh = ? where kzh = ?"), {"20", "2"});
    EXPECT_EQ(found("sm", "%石头记%"), QStringList({"20"}));
    db().execute(QStringLiteral("delete from sm where kzh = ?"), {"1"});
    EXPECT_EQ(found("sm", "%红楼梦%"), QStringList());
    db().execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"), {"6", "红楼梦新证"});
    EXPECT_EQ(found("sm", "%红楼梦%"), QStringList({"6"}));
    EXPECT_EQ(found("sm", "%头记%"), QStringList({"20"}));  // two characters: the pairs follow too
    EXPECT_EQ(found("sm", "%楼梦%"), QStringList({"6"}));
    EXPECT_EQ(found("sm", "%石%"), QStringList({"20"}));  // one character: its index follows too
    EXPECT_EQ(found("sm", "%研%"), QStringList());
    EXPECT_EQ(found("sm", "%证%"), QStringList({"6"}));
    db().execute(QStringLiteral("update sm set flh = ? where kzh = ?"), {"K825.6", "20"});
    EXPECT_EQ(found("flh", "%K825%"), QStringList({"20"}));
    EXPECT_EQ(found("flh", "%K8%"), QStringList({"20"}));
    EXPECT_EQ(found("flh", "%TP31%"), QStringList({"3"}));
    EXPECT_EQ(found("flh", "%6%"), QStringList({"20"}));
    if (isSqlite()) {  // a row put in place of another
        db().execute(QStringLiteral("insert or replace into sm (kzh, sm) values (?, ?)"), {"6", "脂砚斋重评石头记"});
        EXPECT_EQ(found("sm", "%红楼梦%"), QStringList());
        EXPECT_EQ(found("sm", "%石头记%"), QStringList({"20", "6"}));
        EXPECT_EQ(found("sm", "%楼梦%"), QStringList());
        EXPECT_EQ(found("sm", "%头记%"), QStringList({"20", "6"}));
        EXPECT_EQ(found("sm", "%证%"), QStringList());
        EXPECT_EQ(found("sm", "%斋%"), QStringList({"6"}));
    }
}

// Another program, or the sqlite3 shell, writes without registering anything of
// ours: the pairs are still kept, and kept as ours keeps them.
TEST_P(TextSearchTest, SqliteKeepsThePairsForAConnectionOfItsOwn) {
    if (!isSqlite()) GTEST_SKIP() << "SQLite only";
    {
        QSqlDatabase plain = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        plain.setDatabaseName(testDatabase().connectionString().database);
        ASSERT_TRUE(plain.open()) << plain.lastError().text().toStdString();
        QSqlQuery q(plain);
        for (const char* sql : {"insert into sm (kzh, sm, zzmc) values ('7', '石头记', 'Cao Xueqin')",
                                "update sm set sm = '红楼' where kzh = '1'", "delete from sm where kzh = '2'",
                                "insert into reader (dzzh, dzxm) values ('R1', '王伟')",
                                "insert into reader (dzzh, dzxm) values ('R2', '王伟明')",
                                "update reader set dzxm = '李明' where dzzh = 'R2'"})
            EXPECT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
        q.finish();
        plain.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    EXPECT_EQ(found("sm", "%红楼%"), QStringList({"1"}));
    EXPECT_EQ(found("sm", "%楼梦%"), QStringList());
    EXPECT_EQ(found("sm", "%头记%"), QStringList({"7"}));
    EXPECT_EQ(found("zzmc", "%xU%"), QStringList({"7"}));
    EXPECT_EQ(found("sm", "%记%"), QStringList({"7"}));
    EXPECT_EQ(found("sm", "%楼%"), QStringList({"1"}));
    EXPECT_EQ(found("sm", "%梦%"), QStringList());
    const SqlCondition reader = likeCondition(db().kind(), "reader", "dzxm", "%王伟%");
    EXPECT_EQ(db().select("select dzzh from reader where " + reader.sql, reader.binds).rows,
              QList<QVariantList>({{"R1"}}));
    // And what ours writes, the other takes back out.
    db().execute(QStringLiteral("delete from sm where kzh = ?"), {"7"});
    EXPECT_EQ(found("sm", "%头记%"), QStringList());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from sm_pairs where sm_pairs match 'p' || hex(?)"), {"头记"})
                  .toInt(),
              0);
}

TEST_P(TextSearchTest, RebuiltAfterItsTableWasRebuilt) {
    if (isSqlite()) {  // as an upgrade changing a column's type does it
        // The copy has no key for the copies' reference to name: references off.
        db().execute(QStringLiteral("pragma foreign_keys=off"));
        db().execute(QStringLiteral("create table sm_copy as select * from sm"));
        db().execute(QStringLiteral("drop table sm"));
        db().execute(QStringLiteral("alter table sm_copy rename to sm"));
    }
    rebuildTextSearch(db());
    EXPECT_EQ(found("sm", "%红楼梦%"), QStringList({"1", "2"}));
    db().execute(QStringLiteral("insert into sm (kzh, sm) values (?, ?)"), {"7", "红楼梦魇"});
    db().execute(QStringLiteral("delete from sm where kzh = ?"), {"1"});
    EXPECT_EQ(found("sm", "%红楼梦%"), QStringList({"2", "7"}));
    EXPECT_EQ(found("sm", "%梦魇%"), QStringList({"7"}));
    EXPECT_EQ(found("sm", "%梦研%"), QStringList());
    EXPECT_EQ(found("sm", "%魇%"), QStringList({"7"}));
    EXPECT_EQ(found("sm", "%研%"), QStringList());
}

// The typed text as it stands, % and _ in it too.
TEST_P(TextSearchTest, ContainsFindsTheTextAsTyped) {
    const struct {
        const char* column;
        const char* text;
        QStringList expected;
    } cases[] = {
        {"sm", "50% off", {"4"}}, {"sm", "a_b", {"4"}}, {"sm", "% o", {"4"}},    {"sm", "a%b", {}},
        {"zzmc", "'Bri", {"4"}},  {"sm", "红楼梦", {"1", "2"}}, {"sm", "梦研究", {"1"}},
    };
    for (const auto& c : cases) {
        const SqlCondition cond = containsCondition(db().kind(), "sm", c.column, QString::fromUtf8(c.text), "a");
        const ResultTable t = db().select(QStringLiteral("select a.kzh from sm a where %1 order by a.kzh").arg(cond.sql), cond.binds);
        QStringList keys;
        for (const QVariantList& row : t.rows) keys << row[0].toString();
        EXPECT_EQ(keys, c.expected) << c.text;
    }
}

// A rare character is found without reading the catalogue, in every searched column.
TEST_P(TextSearchTest, OneCharacterGoesThroughAnIndexInEveryOtherColumn) {
    for (const QString& column : moreTextSearchTables().first().columns)
        EXPECT_TRUE(likeCondition(db().kind(), "sm", column, "%龙%", "a").sql.contains(isSqlite() ? "sm_more_chars" : "folium_chars"))
            << column.toStdString();
}

TEST_P(TextSearchTest, AColumnWithoutTrigramIndexIsAPlainLike) {
    const SqlCondition c = likeCondition(db().kind(), "sm", "bc", "%I24%");
    EXPECT_EQ(c.sql, "sm.bc like ?");
    EXPECT_EQ(c.binds, QVariantList({"%I24%"}));
    EXPECT_THROW(likeCondition(db().kind(), "sm; drop table sm", "sm", "%"), DbError);
}

FOLIUM_DB_TEST_BACKENDS(TextSearchTest);

}  // namespace
