// The template's lists, what a hit fills in, the values a commit derives and
// the price key, on SQLite and PostgreSQL.

#include "cataloguing/simple/field_template.h"
#include "cataloguing/simple/simple_search.h"
#include "cataloguing/simple/value_entry.h"

#include "cataloguing/catalog_save/catalog_routines.h"
#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"
#include "common/testing/qt_printers.h"
#include "common/isbn/isbn.h"
#include "common/money/money.h"

#include <gtest/gtest.h>

namespace folium::simple {
namespace {

// Registers the catalogue routines and the ISBN routines. CommitIsbn and DeriveFromClass reach
// their procedures through the registry.
class SimpleTemplateTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
        isbn::registerIsbnRoutines(db::ProcedureRegistry::instance());
    }
};

TEST_P(SimpleTemplateTest, ListsComeFromParaInDatabaseOrder) {
    FieldTemplate t = MakeTemplate();
    // An empty para table gives no notice and leaves every list empty.
    ASSERT_FALSE(GetMrc(db(), t).has_value());
    for (const TemplateRow& row : t) EXPECT_TRUE(row.list.isEmpty()) << row.tag.toStdString();

    // The first row's bb "第一版" becomes a list entry; its empty kb and the null yz of the third row
    // add nothing. Lists keep database order and end with "&".
    db().execute("insert into para (yz, bb, kb) values (?, ?, ?)", {"chi", QStringLiteral("第一版"), ""});
    db().execute("insert into para (yz, kb) values (?, ?)", {"eng", QStringLiteral("16开&精装")});
    db().execute("insert into para (yz) values (null)");
    t = MakeTemplate();
    ASSERT_FALSE(GetMrc(db(), t).has_value());
    // Row 5 is filled from yz, row 9 from bb and row 14 from kb.
    EXPECT_EQ(t[5].list, "chi&eng&");
    EXPECT_EQ(t[9].list, QStringLiteral("第一版&"));
    EXPECT_EQ(t[14].list, QStringLiteral("16开&精装&"));  // an "&" inside a value splits it
    EXPECT_TRUE(t[13].list.isEmpty());                      // wxlx has no value: free text
    EXPECT_EQ(t[kRowControl].caption, "");
    EXPECT_EQ(t[kRowDate].tag, "801");
    EXPECT_EQ(t[kRowSequence].caption, QStringLiteral("种次号"));
    EXPECT_TRUE(t[kRowSequence].isRequired());
}

TEST_P(SimpleTemplateTest, HitColumnsAndNewRecordDefaults) {
    FieldTemplate t = MakeTemplate();
    // The null kzh shows as "0". jg of 2550 cents shows as "25.50". The date shows in ISO form. A
    // column absent from the hit, such as the author, stays empty.
    QVariantMap hit{{"kzh", QVariant()},          {"sm", QStringLiteral("围城")}, {"jg", Money::fromCents(2550).toDbValue()},
                    {"bmrq", QDate(2026, 1, 5)}, {"zch", "3"},                   {"fzqfh", "A"},
                    {"flh", "I246"}};
    FillFromHit(t, hit);
    EXPECT_EQ(t[kRowControl].value, "0");
    EXPECT_EQ(t[kRowTitle].value, QStringLiteral("围城"));
    EXPECT_EQ(t[kRowPrice].value, "25.50");
    EXPECT_EQ(t[kRowDate].value, "2026-01-05");
    EXPECT_EQ(t[kRowSequence].value, "3");
    EXPECT_EQ(t[20].value, "A");
    EXPECT_EQ(t[kRowAuthor].value, "");

    // The expected list runs in row order. Row 8 takes the year, row 22 the operator and row 23
    // the date given.
    InitNewValues(t, QStringLiteral("王编目"), QDate(2026, 12, 13));
    const QStringList expected = {"0", "", QStringLiteral("不详"), "", "0", "chi", "", "", "2026", QStringLiteral("第一版"),
                                  "", "", "0", QStringLiteral("图书"), QStringLiteral("32开"), "", "", "", "", "", "", "",
                                  QStringLiteral("王编目"), "2026-12-13"};
    for (int i = 0; i < kTemplateRows; ++i) EXPECT_EQ(t[i].value, expected[i]) << i;
}

TEST_P(SimpleTemplateTest, IsbnEntry) {
    db().execute("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values ('7-02-', ?, ?)",
                 {QStringLiteral("人民文学出版社"), QStringLiteral("北京")});
    struct Case {
        const char* typed;
        const char* stored;
        QString publisher;  // found
        QString missing;    // prefix to add
        QStringList notices;
    };
    // The one chuban prefix "7-02-" is found only for the first case. The third case is well
    // formed, so its prefix is returned to be added. The second and fifth fail the check and stop
    // before any lookup.
    const Case cases[] = {
        {"9787020002207", "7-02-000220-X", QStringLiteral("人民文学出版社"), "", {}},
        {"7020002207", "7-02-000220-7", "", "", {QString::fromUtf8(editor::kIsbnWrong)}},
        {"7-5000-4568-9", "7-5000-4568-9", "", "7-5000-", {QString::fromUtf8(editor::kPublisherUnknown)}},
        // No prefix converts it: kept as typed, not as its nine inner digits.
        {"9789990001112", "9789990001112", "", "", {QString::fromUtf8(isbn::kIsbnUnknownPrefix)}},
        {"12-34", "12-34", "", "", {QString::fromUtf8(editor::kIsbnWrong)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const IsbnEntry e = CommitIsbn(db(), QString::fromLatin1(c.typed));
        EXPECT_EQ(e.text, QString::fromLatin1(c.stored));
        EXPECT_EQ(e.publisher ? e.publisher->publisher : QString(), c.publisher);
        EXPECT_EQ(e.missingPrefix, c.missing);
        QStringList texts;
        for (const Notice& n : e.notices) texts << n.text;
        EXPECT_EQ(texts, c.notices);
    }
    FieldTemplate t = MakeTemplate();
    // Row 6 is 210$a (place) and row 7 is 210$c (publisher). Both are returned in row order.
    EXPECT_EQ(ApplyPublisher(t, {QStringLiteral("人民文学出版社"), QStringLiteral("北京")}), QList<int>({6, 7}));
    EXPECT_EQ(t[6].value, QStringLiteral("北京"));
    EXPECT_EQ(t[7].value, QStringLiteral("人民文学出版社"));
}

// fzfl holds one class at each level. The sm row gives class I247.5 sequence 4. Each case checks
// the sequence from get_zch and the level GetZtc reads for the length of the class number.
TEST_P(SimpleTemplateTest, ClassNumberGivesSequenceAndSubject) {
    db().execute("insert into fzfl (jb, jbsm, ej, ejsm, mx, mxsm) values ('I', ?, 'I2', ?, 'I247.5', ?)",
                 {QStringLiteral("文学"), QStringLiteral("中国文学"), QStringLiteral("新体长篇小说")});
    db().execute("insert into sm (kzh, flh, zch) values ('1', 'I247.5', '4')");
    struct Case {
        const char* classNo;
        const char* sequence;
        QString subject;
    };
    const Case cases[] = {
        {"I247.5", "5", QStringLiteral("新体长篇小说")},
        {"I247.5-44", "1", QStringLiteral("新体长篇小说")},  // looked up before the "-"
        {"I2", "1", QStringLiteral("中国文学")},
        {"I", "1", QStringLiteral("文学")},
        {"TP311", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classNo);
        const ClassDerived d = DeriveFromClass(db(), QString::fromLatin1(c.classNo));
        EXPECT_EQ(d.sequence, QString::fromLatin1(c.sequence));
        EXPECT_EQ(d.subject, c.subject);
        EXPECT_TRUE(d.notices.isEmpty());
    }
}

// The three copies are priced 0, 12.50 and 30.00. These cases cover the zero fallback, the "at
// least" comparison, the title cap and the catalogue table used whatever table is named.
TEST_P(SimpleTemplateTest, PriceKeyFindsTitlesByTheirCopies) {
    db().execute("insert into sm (kzh, sm) values ('1', 'a'), ('2', 'b'), ('3', 'c')");
    db().execute("insert into scxx (kzh, tmh, jg) values ('1', '0000001', ?), ('2', '0000002', ?), ('3', '0000003', ?)",
                 {Money().toDbValue(), Money::fromCents(1250).toDbValue(), Money::fromCents(3000).toDbValue()});
    auto titles = [this](const editor::SearchSql& s) {
        QStringList out;
        // Collects the first column of each row. For the sm select this is kzh.
        for (const QVariantList& r : db().select(s.sql, s.binds).rows) out << r.value(0).toString();
        return out;
    };
    const QDate today(2026, 12, 13);
    editor::SearchSql s = MakeFindSql("tsm", QStringLiteral("价格"), "abc", 5, today);
    EXPECT_TRUE(s.fromCatalogue);
    EXPECT_EQ(s.shownText, "0");
    EXPECT_EQ(titles(s), QStringList({"1"}));
    s = MakeFindSql("sm", QStringLiteral("价格"), "12.5", 5, today);
    EXPECT_EQ(s.shownText, "12.5");
    EXPECT_EQ(titles(s), QStringList({"2", "3"}));
    // With a maxRnt of 1, the subquery keeps one kzh, so one title comes back.
    EXPECT_EQ(titles(MakeFindSql("sm", QStringLiteral("价格"), "12.5", 1, today)).size(), 1);
    EXPECT_EQ(SimpleSearchKeys().size(), 8);
    // The barcode key reads the catalogue whatever the table.
    s = MakeFindSql("tsm", QStringLiteral("条码号"), "0000003", 5, today);
    EXPECT_TRUE(s.fromCatalogue);
    EXPECT_EQ(titles(s), QStringList({"3"}));
}

FOLIUM_DB_TEST_BACKENDS(SimpleTemplateTest);

}  // namespace
}  // namespace folium::simple
