// The widths of the searched columns, and search terms as long as a column holds and
// longer, through the text indexes on both databases.
#include "common/db/search/column_width.h"
#include "common/db/testing/test_database.h"
#include "common/db/search/text_search.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

TEST(ColumnWidth, ATextColumnsWidthFromTheSchema) {
    struct Case {
        const char* table;
        const char* column;
        int width;
    };
    const Case cases[] = {
        {"sm", "sm", 500},     {"SM", "ZZMC", 500}, {"sm", "isbn", 50},   {"sm", "cbs", 200},
        {"tsm", "flh", 50},    {"reader", "dzxm", 100}, {"scxx", "tmh", 50},
        {"sm", "fz", 0},       // a long text has no width
        {"sm", "jg", 0},       // nor has a number
        {"sm", "nosuch", 0},   {"nosuch", "sm", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(columnWidth(c.table, c.column), c.width) << c.table << "." << c.column;
}

TEST(ColumnWidth, ThePatternsLeastLengthCountsCharacters) {
    struct Case {
        QString pattern;
        bool escaped;
        int least;
    };
    const Case cases[] = {
        {"%abc%", false, 3},
        {"a_b", false, 3},       // _ is one character
        {"%%", false, 0},
        {"%\\%x%", true, 2},     // an escaped % is one character
        {"%\\%x%", false, 2},    // unescaped: the backslash is one, the % none
        {"%\\\\%", true, 1},
        {QString("%") + QChar(0xD840) + QChar(0xDC00) + "字%", false, 2},  // a pair of halves is one
        {QString("%") + QChar(0xD840) + "%", false, 1},                     // so is a lone half
        {QString("i") + QChar(0x0307) + "I" + QChar(0x0307), false, 2},    // each may match one İ
        {QString("\\") + QChar(0x0307), true, 1},
        {"__", false, 1},        // so may two of any character: one İ lowers to two
        {"___", false, 2},
        {"%_%_%", false, 1},
        {"i_", false, 1},        {"I_", false, 1},
        {QString("_") + QChar(0x0307), false, 1},
        {"_i", false, 2},        // the dot comes after the i
        {QString("a") + QChar(0x0307), false, 2},
        {"\\__", true, 2},       // an escaped _ is only itself
        {QString(QChar(0x0130)) + "_", false, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(patternLeastLength(c.pattern, c.escaped), c.least) << c.pattern.toStdString();
    const QString fiftyOne(51, u'7');
    EXPECT_TRUE(patternFitsColumn("sm", "isbn", "%" + fiftyOne.left(50) + "%"));
    EXPECT_FALSE(patternFitsColumn("sm", "isbn", "%" + fiftyOne + "%"));
    EXPECT_TRUE(patternFitsColumn("sm", "isbn", "%" + fiftyOne.left(25) + "%%%" + fiftyOne.left(25) + "%"));
    EXPECT_TRUE(patternFitsColumn("sm", "fz", QString(100000, u'x')));  // no width: no bound
}

// A text of `n` characters that is no repetition of a short one: CJK and Latin letters.
QString varied(int n, int seed) {
    QString s;
    for (int i = 0; s.size() < n; ++i)
        s += (i % 7 == 3) ? QChar(u'a' + (i * 5 + seed) % 26) : QChar(0x4E00 + (i * 37 + seed * 101) % 2000);
    return s;
}

struct Searched {
    const char* table;
    const char* key;
    const char* column;
};
const Searched kSearched[] = {
    {"sm", "kzh", "sm"},  {"sm", "kzh", "zzmc"}, {"sm", "kzh", "isbn"},  {"sm", "kzh", "cbs"},
    {"sm", "kzh", "ztc"}, {"tsm", "id", "sm"},   {"reader", "dzzh", "dzxm"},
};

class LongTermTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // Each searched column of row "1" full to its width, of row "2" with a different text.
        for (const char* key : {"1", "2"}) {
            db().execute(QStringLiteral("insert into sm (kzh) values (?)"), {key});
            db().execute(QStringLiteral("insert into tsm (kzh) values (?)"), {key});
            db().execute(QStringLiteral("insert into reader (dzzh) values (?)"), {key});
        }
        for (const Searched& s : kSearched)
            for (int row : {1, 2})
                db().execute(QStringLiteral("update %1 set %2 = ? where %3 = ?").arg(s.table, s.column,
                                                                                      s.table == QLatin1String("tsm") ? "kzh" : s.key),
                             {full(s, row), QString::number(row)});
    }
    static QString full(const Searched& s, int row) { return varied(columnWidth(s.table, s.column), row); }
    QStringList found(const Searched& s, const SqlCondition& c) {
        const QString key = s.table == QLatin1String("tsm") ? QStringLiteral("kzh") : QString::fromLatin1(s.key);
        const ResultTable t = db().select(
            QStringLiteral("select a.%1 from %2 a where %3 order by a.%1").arg(key, s.table, c.sql), c.binds);
        QStringList keys;
        for (const QVariantList& r : t.rows) keys << r[0].toString();
        return keys;
    }
};

TEST_P(LongTermTest, ATermAsLongAsTheColumnFindsItsRowAndALongerOneNothingAtOnce) {
    for (const Searched& s : kSearched) {
        SCOPED_TRACE(std::string(s.table) + "." + s.column);
        const QString value = full(s, 1);
        const int width = columnWidth(s.table, s.column);
        ASSERT_EQ(value.size(), width);
        EXPECT_EQ(found(s, containsCondition(db().kind(), s.table, s.column, value, "a")), QStringList{"1"});
        EXPECT_EQ(found(s, likeCondition(db().kind(), s.table, s.column, "%" + value + "%", "a")), QStringList{"1"});
        // A long run is looked up by its first characters and tested whole: a last
        // character changed finds nothing.
        QString other = value.mid(1);
        other[other.size() - 1] = QChar(u'#');
        EXPECT_EQ(found(s, containsCondition(db().kind(), s.table, s.column, other, "a")), QStringList{});
        EXPECT_EQ(found(s, containsCondition(db().kind(), s.table, s.column, value.mid(width / 3, width / 2), "a")),
                  QStringList{"1"});
        // Wildcards take no room: more halves than the width, as few characters.
        EXPECT_EQ(found(s, likeCondition(db().kind(), s.table, s.column,
                                         "%" + value.left(width / 2) + "%%%" + value.mid(width / 2) + "%", "a")),
                  QStringList{"1"});
        // One character more than the column holds: no row, and no index asked with it.
        for (const QString& longer : {value + "x", "x" + value, QString(100000, u'x')}) {
            const SqlCondition c = containsCondition(db().kind(), s.table, s.column, longer, "a");
            EXPECT_EQ(c.sql, noRowCondition());
            EXPECT_EQ(found(s, c), QStringList{});
            EXPECT_EQ(found(s, likeCondition(db().kind(), s.table, s.column, "%" + longer + "%", "a")), QStringList{});
        }
    }
}

TEST_P(LongTermTest, ACharacterOfTwoHalvesCountsOnce) {
    // 499 characters and one of two halves: 501 halves, as many characters as the width.
    const Searched s = kSearched[0];
    const QString value = varied(499, 3) + QChar(0xD840) + QChar(0xDC00);
    db().execute(QStringLiteral("update sm set sm = ? where kzh = '2'"), {value});
    EXPECT_EQ(found(s, containsCondition(db().kind(), "sm", "sm", value, "a")), QStringList{"2"});
    EXPECT_EQ(found(s, containsCondition(db().kind(), "sm", "sm", value.right(20), "a")), QStringList{"2"});
    EXPECT_EQ(containsCondition(db().kind(), "sm", "sm", value + "x", "a").sql, noRowCondition());
}

TEST_P(LongTermTest, ADottedCapitalIMatchedByTwoCharactersIsStillFound) {
    // "İ" lowers to "i" and a combining dot: a pattern of twice the width's characters
    // may match a text that fills the column. Whatever like finds, the search finds.
    const Searched s = kSearched[2];  // sm.isbn, 50 characters
    const int width = columnWidth(s.table, s.column);
    db().execute(QStringLiteral("update sm set isbn = ? where kzh = '2'"), {QString(width, QChar(0x0130))});
    QString dotted;
    for (int i = 0; i < width; ++i) dotted += QStringLiteral("i") + QChar(0x0307);
    const QStringList plain = found(s, {QStringLiteral("a.isbn like ?"), {"%" + dotted + "%"}});
    EXPECT_EQ(found(s, likeCondition(db().kind(), s.table, s.column, "%" + dotted + "%", "a")), plain);
    EXPECT_EQ(found(s, containsCondition(db().kind(), s.table, s.column, dotted, "a")), plain);
    if (db().kind() == Kind::SQLite) {
        EXPECT_EQ(plain, QStringList{"2"});
    }
    // Any character, once more than the width and up to twice: like may find the value.
    QString halfDotted;
    for (int i = 0; i < width; ++i) halfDotted += QStringLiteral("I_");
    for (const QString& pattern : {"%" + QString(width + 1, u'_') + "%", QString(2 * width, u'_'), "%" + QString(2 * width, u'_') + "%",
                                   halfDotted, "%" + halfDotted.mid(1)}) {
        const QStringList like = found(s, {QStringLiteral("a.isbn like ?"), {pattern}});
        EXPECT_EQ(found(s, likeCondition(db().kind(), s.table, s.column, pattern, "a")), like) << pattern.toStdString();
        if (db().kind() == Kind::SQLite) {
            EXPECT_EQ(like, QStringList{"2"}) << pattern.toStdString();
        }
    }
    // Twice the width and one more finds nothing, at once.
    EXPECT_EQ(likeCondition(db().kind(), s.table, s.column, QString(2 * width + 1, u'_'), "a").sql, noRowCondition());
}

FOLIUM_DB_TEST_BACKENDS(LongTermTest);

}  // namespace
