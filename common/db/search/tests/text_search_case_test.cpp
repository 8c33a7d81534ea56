// The index look-ups of text_search.h against the plain like, for letters of every
// script and for typed text that looks like the index's own query syntax, on both databases.
#include "common/db/dialect.h"
#include "common/db/setup/setup.h"
#include "common/db/search/text_search.h"
#include "common/db/testing/test_database.h"
#include "common/db/setup/upgrade/upgrade.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

QString fromCode(char32_t c) { return QString::fromUcs4(&c, 1); }

// Every character that has case: one that another case maps to or from.
QList<char32_t> casedCharacters() {
    QList<char32_t> out;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        const QString s = fromCode(c);
        if (QChar::toLower(c) != c || QChar::toUpper(c) != c || QChar::toTitleCase(c) != c || s.toLower() != s ||
            s.toUpper() != s)
            out << c;
    }
    return out;
}

class TextSearchCaseTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        // On PostgreSQL a plan that reads the few rows here would hide the index.
        if (!isSqlite()) db().execute(QStringLiteral("set enable_seqscan = off"));
    }
    void addTitle(const QString& key, const QString& title, const QString& author) {
        db().execute(QStringLiteral("insert into sm (kzh, sm, zzmc) values (?, ?, ?)"), {key, title, author});
    }
    void addReader(const QString& card, const QString& name) {
        db().execute(QStringLiteral("insert into reader (dzzh, dzxm) values (?, ?)"), {card, name});
    }
    QStringList keys(const QString& table, const QString& key, const SqlCondition& c) {
        QStringList out;
        for (const QVariantList& row :
             db().select(QStringLiteral("select a.%1 from %2 a where %3 order by a.%1").arg(key, table, c.sql), c.binds).rows)
            out << row[0].toString();
        return out;
    }
    // The rows of `table` found through the index, and by the plain like.
    QStringList indexed(const QString& table, const QString& key, const QString& column, const QString& pattern) {
        return keys(table, key, likeCondition(db().kind(), table, column, pattern, QStringLiteral("a")));
    }
    QStringList plain(const QString& table, const QString& key, const QString& column, const QString& pattern) {
        return keys(table, key, {QStringLiteral("a.%1 like ?").arg(column), {pattern}});
    }
};

// Each cased character's upper, lower and title case forms, three of each in a row,
// in titles and readers' names (the catalogue's other columns are looked up alike); every character looked up alone, twice and
// three times over, each as the plain like finds it.
TEST_P(TextSearchCaseTest, EveryCasedCharacterFindsWhatLikeFinds) {
    const QList<char32_t> cased = casedCharacters();
    ASSERT_GT(cased.size(), 2500);
    // As many as the columns hold: 500 characters of a title, 100 of a name.
    auto forms = [&](qsizetype from, qsizetype count, char32_t (*caseOf)(char32_t) noexcept) {
        QString text;
        for (qsizetype i = from; i < qMin(from + count, cased.size()); ++i)
            text += fromCode(caseOf(cased[i])).repeated(3) + QLatin1Char(' ');
        return text;
    };
    for (qsizetype from = 0; from < cased.size(); from += 120) {
        const QString n = QString::number(from);
        addTitle(QStringLiteral("u") + n, forms(from, 120, QChar::toUpper), {});
        addTitle(QStringLiteral("l") + n, forms(from, 120, QChar::toLower), {});
        addTitle(QStringLiteral("t") + n, forms(from, 120, QChar::toTitleCase), {});
    }
    for (qsizetype from = 0; from < cased.size(); from += 25) {
        const QString n = QString::number(from);
        addReader(QStringLiteral("u") + n, forms(from, 25, QChar::toUpper));
        addReader(QStringLiteral("l") + n, forms(from, 25, QChar::toLower));
    }
    int missed = 0;
    for (const char32_t c : cased) {
        for (int times = 1; times <= 3; ++times) {
            const QString pattern = QLatin1Char('%') + fromCode(c).repeated(times) + QLatin1Char('%');
            const struct {
                const char* table;
                const char* key;
                const char* column;
            } looks[] = {{"sm", "kzh", "sm"}, {"reader", "dzzh", "dzxm"}};
            for (const auto& l : looks) {
                const QString table = QLatin1String(l.table), key = QLatin1String(l.key), column = QLatin1String(l.column);
                // The rows where the index and the like disagree, in one statement.
                const SqlCondition cond = likeCondition(db().kind(), table, column, pattern, QStringLiteral("b"));
                const int differ =
                    db().scalar(QStringLiteral("select count(*) from %1 a where (a.%2 in (select b.%2 from %1 b where %3)) "
                                               "<> (a.%4 like ?)")
                                    .arg(table, key, cond.sql, column),
                                cond.binds + QVariantList{pattern})
                        .toInt();
                if (differ == 0) continue;
                const QStringList want = plain(table, key, column, pattern);
                const QStringList got = indexed(table, key, column, pattern);
                if (++missed <= 20)
                    ADD_FAILURE() << l.column << " U+" << QString::number(uint(c), 16).toStdString() << " x" << times
                                  << ": index " << got.join(QLatin1Char(',')).toStdString() << ", like "
                                  << want.join(QLatin1Char(',')).toStdString();
            }
        }
    }
    EXPECT_EQ(missed, 0);
}

// Titles of several scripts: Latin with diaeresis, Greek, full-width letters, Roman
// numerals in a Chinese title, the dotted capital I, the sharp s.
TEST_P(TextSearchCaseTest, LettersWithCaseOutsideAsciiAreFoundEitherWay) {
    addTitle("1", "ÄRGER IM PARADIES", "Ödön");
    addTitle("2", "ΣΟΦΙΑ", "Πλάτων");
    addTitle("3", "ＡＢＣ漫画", "ＳＵＮ");
    addTitle("4", "历史第ⅱ卷", "ⅰ");
    addTitle("5", "İSTANBUL", "Orhan");
    addTitle("6", "STRAẞE", "Groß");
    addReader("R1", "МОСКВИН");
    addReader("R2", "Ярослав");
    const struct {
        const char* table;
        const char* column;
        const char* pattern;
        QStringList expected;
    } cases[] = {
        {"sm", "sm", "%är%", {"1"}},   {"sm", "sm", "%ä%", {"1"}},     {"sm", "sm", "%ärger im%", {"1"}},
        {"sm", "zzmc", "%ö%", {"1"}},  {"sm", "sm", "%σο%", {"2"}},    {"sm", "sm", "%σ%", {"2"}},
        {"sm", "sm", "%σοφ%", {"2"}},  {"sm", "zzmc", "%ΠΛΆ%", {"2"}}, {"sm", "sm", "%ａｂ%", {"3"}},
        {"sm", "sm", "%ａ%", {"3"}},   {"sm", "sm", "%ａｂｃ%", {"3"}}, {"sm", "zzmc", "%ｓｕｎ%", {"3"}},
        {"sm", "sm", "%Ⅱ%", {"4"}},    {"sm", "sm", "%第Ⅱ%", {"4"}},   {"sm", "sm", "%第Ⅱ卷%", {"4"}},
        {"sm", "zzmc", "%Ⅰ%", {"4"}},  {"sm", "sm", "%İS%", {"5"}},
        {"sm", "sm", "%İST%", {"5"}},  {"sm", "sm", "%ẞ%", {"6"}},     {"sm", "sm", "%straß%", {"6"}},
        {"sm", "zzmc", "%ẞ%", {"6"}},  {"sm", "zzmc", "%GROẞ%", {"6"}},
        {"reader", "dzxm", "%мос%", {"R1"}}, {"reader", "dzxm", "%м%", {"R1"}}, {"reader", "dzxm", "%мосКВИ%", {"R1"}},
        {"reader", "dzxm", "%Я%", {"R2"}},   {"reader", "dzxm", "%ЯР%", {"R2"}},
    };
    for (const auto& c : cases) {
        const QString table = QLatin1String(c.table), column = QLatin1String(c.column);
        const QString key = table == QLatin1String("sm") ? QStringLiteral("kzh") : QStringLiteral("dzzh");
        const QString pattern = QString::fromUtf8(c.pattern);
        EXPECT_EQ(indexed(table, key, column, pattern), c.expected) << c.pattern;
        EXPECT_EQ(plain(table, key, column, pattern), c.expected) << c.pattern;
    }
    // Where the databases' own lower case differs (İ lowers to i on PostgreSQL, to i and
    // a combining dot in SQLite's like), each finds what its like finds.
    for (const char* pattern : {"%İ%", "%i%", "%is%", "%ist%", "%i̇%", "%i̇s%", "%i̇st%", "%̇s%"}) {
        const QString p = QString::fromUtf8(pattern);
        EXPECT_EQ(indexed("sm", "kzh", "sm", p), plain("sm", "kzh", "sm", p)) << pattern;
    }
}

// Quotes, braces, column names, operators and halves of surrogate pairs are looked
// up as the text they are: no error, and the rows of the plain like.
TEST_P(TextSearchCaseTest, TypedTextIsNeverReadAsIndexSyntax) {
    const QString hi(QChar(0xD800)), lo(QChar(0xDC00));
    addTitle("1", "abc OR {isbn zzmc} : xyz", "NEAR(a b)");
    addTitle("2", "say \"hello\" world", "x AND y");
    addTitle("3", "xyz abc", "* ^ -");
    const QString typed[] = {
        "abc" + hi + "%OR {isbn zzmc} : xyz" + hi,
        "OR {isbn zzmc} : xyz",
        "abc" + hi + "\" OR sm : \"xyz",
        "\"hello\"",
        "\"" + hi + "\"",
        "say \"" + lo + "hello",
        "hello" + hi,
        hi + lo + hi,
        lo + "abc",
        "{isbn zzmc}",
        "NEAR(a b)",
        "x AND y",
        "* ^ -",
        "zzmc : abc",
        QStringLiteral("abc") + QChar(0) + QStringLiteral("xyz"),
        "a" + hi + "_" + hi + "z",
    };
    for (const QString& text : typed) {
        for (const char* column : {"sm", "zzmc", "isbn"}) {
            const QString col = QLatin1String(column);
            const SqlCondition c = containsCondition(db().kind(), "sm", col, text, "a");
            const QString escaped = QStringLiteral("a.%1 like ? escape '\\'").arg(col);
            QStringList got, want;
            EXPECT_NO_THROW(got = keys("sm", "kzh", c)) << column << " " << text.toStdString();
            EXPECT_NO_THROW(want = keys("sm", "kzh", {escaped, {likeLiteral(text, true)}}));
            EXPECT_EQ(got, want) << column << " " << text.toStdString();
        }
    }
    const SqlCondition c = containsCondition(db().kind(), "sm", "sm", "OR {isbn zzmc} : xyz", "a");
    EXPECT_EQ(keys("sm", "kzh", c), QStringList({"1"}));
}

// A library whose indexes of pairs and characters hold the texts as they stand has
// them made anew in lower case, and then finds letters either way.
TEST_P(TextSearchCaseTest, IndexesAsTheTextsStandAreMadeAnewInLowerCase) {
    if (isSqlite()) GTEST_SKIP() << "PostgreSQL's indexes only";
    addTitle("1", "ΣΟΦΙΑ", "Ä");
    db().execute(QStringLiteral("drop index ix_sm_sm_pairs"));
    db().execute(QStringLiteral("create index ix_sm_sm_pairs on sm using gin (folium_bigrams(sm))"));
    db().execute(QStringLiteral("drop index ix_sm_zzmc_chars"));
    db().execute(QStringLiteral("create index ix_sm_zzmc_chars on sm using gin (folium_chars(zzmc))"));
    renewCaseFoldedSearch(db());
    for (const char* index : {"ix_sm_sm_pairs", "ix_sm_zzmc_chars", "ix_tsm_sm_pairs", "ix_sm_flh_chars"})
        EXPECT_TRUE(db().scalar(QStringLiteral("select indexdef from pg_indexes where indexname = ?"), {index})
                        .toString()
                        .contains(QLatin1String("(lower(")))
            << index;
    EXPECT_EQ(indexed("sm", "kzh", "sm", "%σο%"), QStringList({"1"}));
    EXPECT_EQ(indexed("sm", "kzh", "zzmc", "%ä%"), QStringList({"1"}));
}

FOLIUM_DB_TEST_BACKENDS(TextSearchCaseTest);

// A library on a PostgreSQL server whose databases lower text with ICU (made so by a
// server initialised with it): like lowers a word's last capital sigma to ς there and
// İ to i and a combining dot, where pg_trgm lowers each character alone (Σ to σ).
class IcuLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        folium::db::testing::ensureQtApplication();
        QString error;
        ASSERT_TRUE(folium::db::testing::testServer(&m_cs, &error)) << error.toStdString();
        m_server = Database::open(m_cs, &error);
        ASSERT_TRUE(m_server) << error.toStdString();
        m_cs.database = QStringLiteral("folium_test_%1_icu").arg(QCoreApplication::applicationPid());
        // The name is made above from digits and letters only.
        m_server->execute(QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_cs.database));
        try {
            m_server->execute(QStringLiteral("create database \"%1\" encoding 'UTF8' template template0 "
                                             "locale_provider icu icu_locale 'und'")
                                  .arg(m_cs.database));
        } catch (const DbError& e) {
            GTEST_SKIP() << "the test server makes no ICU database: " << e.message().toStdString();
        }
        m_made = true;
        m_db = Database::open(m_cs, &error);
        ASSERT_TRUE(m_db) << error.toStdString();
        folium::db::testing::workOnLibraryTables(*m_db);  // the administrator's own library
        createSchema(*m_db);
        const struct {
            const char* key;
            const char* text;
        } titles[] = {
            {"1", "ΣΙΣΥΦΟΣ"},           {"2", "σισυφος"},          {"3", "ο μυθος του Σισυφου"},
            {"4", "ΟΔΥΣΣΕΥΣ ΚΑΙ ΣΙΣΥΦΟΣ"}, {"5", "οδυσσευς και σισυφος"}, {"6", "Σισυφος_ΟΣ"},
            {"7", "İSTANBUL"},          {"8", "i̇stanbul"},         {"9", "istanbul"},
        };
        for (const auto& t : titles)
            m_db->execute(QStringLiteral("insert into sm (kzh, sm, zzmc, isbn, cbs) values (?, ?, ?, ?, ?)"),
                          {QString::fromUtf8(t.key), QString::fromUtf8(t.text), QString::fromUtf8(t.text),
                           QString::fromUtf8(t.text), QString::fromUtf8(t.text)});
    }
    void TearDown() override {
        m_db.reset();
        if (m_made)
            m_server->execute(QStringLiteral("drop database if exists \"%1\" with (force)").arg(m_cs.database));
    }
    QStringList keys(const SqlCondition& c) {
        QStringList out;
        for (const QVariantList& row :
             m_db->select(QStringLiteral("select a.kzh from sm a where %1 order by a.kzh").arg(c.sql), c.binds).rows)
            out << row[0].toString();
        return out;
    }
    // Each look-up through the indexes against the plain like; how many differ.
    int differences() {
        // A plan that reads the few rows here would hide the index.
        m_db->execute(QStringLiteral("set enable_seqscan = off"));
        int differ = 0;
        const char* patterns[] = {"%ΣΙΣΥΦΟΣ%", "%σισυφος%", "%σισυφοσ%", "%ΥΦΟΣ%",  "%ΦΟΣ%", "%ΣΙΣ%",
                                  "%ΟΔΥΣΣΕΥΣ ΚΑΙ ΣΙΣΥΦΟΣ%", "%σευς και σισυφος%", "%İSTANBUL%",
                                  "%istanbul%", "%i̇stanbul%", "%STAN%", "%ΦΟΣ_ΟΣ%"};
        for (const char* column : {"sm", "zzmc", "isbn", "cbs"}) {
            for (const char* p : patterns) {
                const QString pattern = QString::fromUtf8(p), col = QLatin1String(column);
                // The column written so that no index is used for the plain like.
                const QStringList want = keys({QStringLiteral("(a.%1 || '') like ?").arg(col), {pattern}});
                const QStringList got = keys(likeCondition(Kind::PostgreSQL, "sm", col, pattern, "a"));
                if (got != want && ++differ)
                    ADD_FAILURE() << column << " " << p << ": index " << got.join(',').toStdString() << ", like "
                                  << want.join(',').toStdString();
            }
            // Typed text with a wildcard character in it, looked up as text.
            const QString typed = QStringLiteral("Σισυφος_ΟΣ");
            const QStringList want =
                keys({QStringLiteral("(a.%1 || '') like ? escape '\\'").arg(QLatin1String(column)), {likeLiteral(typed, true)}});
            const QStringList got = keys(containsCondition(Kind::PostgreSQL, "sm", QLatin1String(column), typed, "a"));
            if (got != want && ++differ) ADD_FAILURE() << column << " " << typed.toStdString();
        }
        m_db->execute(QStringLiteral("set enable_seqscan = on"));
        return differ;
    }

    ConnectionString m_cs;
    std::unique_ptr<Database> m_server;
    std::unique_ptr<Database> m_db;
    bool m_made = false;
};

TEST_F(IcuLibraryTest, FindsWhatLikeFinds) {
    // The like itself folds as ICU does: every form of the name is found by either case.
    EXPECT_EQ(keys({QStringLiteral("(a.sm || '') like ?"), {QStringLiteral("%ΣΙΣΥΦΟΣ%")}}),
              QStringList({"1", "2", "4", "5", "6"}));
    EXPECT_EQ(differences(), 0);
}

// A library made on ICU by an earlier version, whose trigram indexes hold the
// columns as they stand, has them made anew as it is brought up to date.
TEST_F(IcuLibraryTest, AnOlderLibraryFindsWhatLikeFindsOnceUpgraded) {
    for (const QList<TextSearchTable>* list : {&textSearchTables(), &moreTextSearchTables()})
        for (const TextSearchTable& t : *list)
            for (const QString& c : t.columns) {
                m_db->execute(QStringLiteral("drop index if exists ix_%1_%2_trgm").arg(t.table, c));
                m_db->execute(QStringLiteral("create index ix_%1_%2_trgm on %1 using gin (%2 gin_trgm_ops)").arg(t.table, c));
            }
    setStoredSchemaVersion(*m_db, 25);  // the version before these indexes were made anew
    upgradeSchema(*m_db);
    EXPECT_EQ(storedSchemaVersion(*m_db), kSchemaVersion);
    EXPECT_EQ(differences(), 0);
}

}  // namespace
