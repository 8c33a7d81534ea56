// The duplicate check's statements, the publisher look-up and the operator
// template, on SQLite and PostgreSQL.

#include "marc_rows.h"

#include "common/db/guard/recordset.h"
#include "common/db/testing/test_database.h"
#include "cataloguing/editor/duplicate_search.h"
#include "cataloguing/editor/isbn_check.h"
#include "cataloguing/editor/user_template.h"

#include <gtest/gtest.h>

namespace folium::editor {
namespace {

using db::testing::DbTest;

// Each test runs once for every backend that FOLIUM_DB_TEST_BACKENDS registers at the end of the
// file.
class SearchTest : public DbTest {
protected:
    // The table name is spliced into the SQL text, so only the fixed names "sm" and "tsm" are
    // passed. The other columns derive from kzh: kzh "3" gives author 著者3, series 丛书3 and class
    // I243.
    void addTitle(const QString& table, const QString& kzh, const QString& title, const QString& isbn) {
        db().execute("insert into " + table + " (kzh, sm, zzmc, isbn, csm, flh) values (?, ?, ?, ?, ?, ?)",
                     {kzh, title, "著者" + kzh, isbn, "丛书" + kzh, "I24" + kzh});
    }
    // Runs the built statement with its binds and returns sm in row order, so the expectations
    // rely on the statement's own order by id.
    QStringList titles(const SearchSql& s) {
        QStringList out;
        const auto rows = db().select(s.sql, s.binds);
        for (int i = 0; i < rows.rowCount(); ++i) out << rows.value(i, "sm").toString();
        return out;
    }
};

TEST_P(SearchTest, KeysSearchTheirColumnAnywhereWithTheTextBound) {
    addTitle("sm", "1", "红楼梦", "7-5000-4568-9");
    addTitle("sm", "2", "红楼梦新证", "7-5000-0009-X");
    addTitle("sm", "3", "水浒传", "7-111-45678-5");
    addTitle("tsm", "0", "红楼梦", "7-5000-4568-9");
    const QDate today(2026, 12, 13);

    // The text is trimmed before being wrapped in %, and the limit of 5 becomes "top 5".
    auto s = BuildSearchSql("tsm", "题名", QStringLiteral(" 红楼梦 "), 5, today);
    EXPECT_EQ(s.sql, "select top 5 * from tsm where sm like ? order by id");
    EXPECT_EQ(s.binds, QVariantList({QStringLiteral("%红楼梦%")}));
    EXPECT_FALSE(s.fromCatalogue);
    EXPECT_EQ(titles(s), QStringList({"红楼梦"}));

    // sm holds two titles containing 红楼梦. A limit of 1 cuts the result to one.
    EXPECT_EQ(titles(BuildSearchSql("sm", "题名", QStringLiteral("红楼梦"), 5, today)),
              QStringList({"红楼梦", "红楼梦新证"}));
    EXPECT_EQ(titles(BuildSearchSql("sm", "题名", QStringLiteral("红楼梦"), 1, today)).size(), 1);
    // "0009-X" occurs only in the ISBN of kzh 2.
    EXPECT_EQ(titles(BuildSearchSql("sm", "ISBN", "0009-X", 5, today)), QStringList({"红楼梦新证"}));
    EXPECT_EQ(titles(BuildSearchSql("sm", "著者", QStringLiteral("著者3"), 5, today)), QStringList({"水浒传"}));
    EXPECT_EQ(titles(BuildSearchSql("sm", "丛书名", QStringLiteral("丛书2"), 5, today)), QStringList({"红楼梦新证"}));
    // Classes I241, I242 and I243 are stored, and only kzh 3's I243 contains "I243".
    EXPECT_EQ(titles(BuildSearchSql("sm", "分类号", "I243", 5, today)), QStringList({"水浒传"}));
    // An empty text matches every row; a quote typed is only text.
    EXPECT_EQ(titles(BuildSearchSql("sm", "题名", "", 5, today)).size(), 3);
    // The quote is bound as text, and no title contains that text.
    EXPECT_EQ(titles(BuildSearchSql("sm", "题名", "x' or '1'='1", 5, today)).size(), 0);
    // A limit of 0 returns nothing even though the empty text matches all three rows.
    EXPECT_TRUE(titles(BuildSearchSql("sm", "题名", "", 0, today)).isEmpty());
}

// The overload given db().kind() must return the same titles, in the same order, as the plain
// search.
TEST_P(SearchTest, TheTextIndexFindsWhatThePlainSearchFinds) {
    addTitle("sm", "1", "红楼梦", "7-5000-4568-9");
    addTitle("sm", "2", "红楼梦新证", "7-5000-0009-X");
    addTitle("sm", "3", "水浒传", "7-111-45678-5");
    addTitle("tsm", "4", "红楼梦", "7-5000-4568-9");
    const QDate today(2026, 12, 13);
    struct Case {
        const char* table;
        const char* key;
        const char* text;
        int found;
    };
    // A typed "%" still finds both 红楼梦 titles, and "I24" is contained in every class number.
    const Case cases[] = {
        {"sm", "题名", "红楼梦", 2}, {"sm", "题名", "楼梦", 2},  {"sm", "题名", "梦", 2},
        {"sm", "著者", "著者3", 1},  {"sm", "著者", "者2", 1},   {"sm", "ISBN", "5000-", 2},
        {"sm", "ISBN", "00", 2},     {"sm", "题名", "%梦", 2},   {"tsm", "题名", "红楼梦", 1},
        {"tsm", "著者", "者4", 1},   {"sm", "题名", "没有", 0},  {"sm", "分类号", "I24", 3},
        {"sm", "ISBN", "7-5000-0009-X", 1}, {"tsm", "ISBN", "7-5000-4568-9", 1},  // a whole ISBN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.text);
        const QStringList plain = titles(BuildSearchSql(c.table, QString::fromUtf8(c.key), QString::fromUtf8(c.text), 5, today));
        EXPECT_EQ(plain.size(), c.found);
        EXPECT_EQ(titles(BuildSearchSql(c.table, QString::fromUtf8(c.key), QString::fromUtf8(c.text), 5, today,
                                        db().kind())),
                  plain);
    }
}

// Barcode and accession date match copies in scxx linked by kzh, and they set fromCatalogue even
// for the tsm key.
TEST_P(SearchTest, BarcodeAndAccessionDateReadTheCatalogue) {
    addTitle("sm", "1", "红楼梦", "7-5000-4568-9");
    addTitle("sm", "2", "水浒传", "7-111-45678-5");
    db().execute("insert into scxx (kzh, tmh, rkrq, zt) values ('1', '0000011', '2026-12-13 10:00:00', '馆藏')");
    db().execute("insert into scxx (kzh, tmh, rkrq, zt) values ('1', '0000012', '2026-12-13 11:00:00', '馆藏')");
    db().execute("insert into scxx (kzh, tmh, rkrq, zt) values ('2', '0000021', '2026-12-01', '馆藏')");
    const QDate today(2026, 12, 13);

    auto byBarcode = BuildSearchSql("tsm", "条码号", "0000021", 5, today);
    EXPECT_TRUE(byBarcode.fromCatalogue);
    EXPECT_EQ(titles(byBarcode), QStringList({"水浒传"}));
    // "00000" occurs in all three barcodes, yet each title appears only once although kzh 1 has
    // two copies.
    EXPECT_EQ(titles(BuildSearchSql("sm", "条码号", "00000", 5, today)), QStringList({"红楼梦", "水浒传"}));

    // A text that is not a date falls back to today, 2026-12-13. That matches the two copies
    // stamped that day with a time of day.
    auto noDate = BuildSearchSql("tsm", "入库日期", QStringLiteral("昨天"), 5, today);
    EXPECT_TRUE(noDate.fromCatalogue);
    EXPECT_EQ(noDate.shownText, "2026-12-13");
    EXPECT_EQ(titles(noDate), QStringList({"红楼梦"}));
    // The typed text is shown unchanged and matches only the 2026-12-01 copy, not the 2026-12-13
    // ones.
    auto typed = BuildSearchSql("sm", "入库日期", "2026-12-1", 5, today);
    EXPECT_EQ(typed.shownText, "2026-12-1");
    EXPECT_EQ(titles(typed), QStringList({"水浒传"}));
}

// The local caption has no space before 检中, while the online caption has one.
TEST_P(SearchTest, Captions) {
    EXPECT_EQ(LocalHitsCaption(3), QStringLiteral("书目查重 [本地]检中[3]条书目"));
    EXPECT_EQ(OnlineHitsCaption(QStringLiteral("国图"), 120), QStringLiteral("书目查重 [国图] 检中[120]条书目"));
}

// ApplyPublisher writes the place into 210 $a and the publisher into every 210 $c, leaves 210 $d
// alone, and returns the indices of the rows it changed. Row 4, a blank $c, is filled as well.
TEST_P(SearchTest, PublisherOfThePrefixFillsEvery210) {
    db().execute("insert into chuban (cb_sbookno, cb_publish, cb_pplace) values (?, ?, ?)",
                 {"7-5000-", QStringLiteral("中国戏剧出版社"), QStringLiteral("北京")});
    EXPECT_FALSE(FindPublisher(db(), "7-111-").has_value());
    EXPECT_FALSE(FindPublisher(db(), "x' or '1'='1").has_value());
    const auto found = FindPublisher(db(), PublisherPrefix("7-5000-4568-9"));
    ASSERT_TRUE(found.has_value());
    auto t = testing::tableOf({{"010", "a", "7-5000-4568-9"}, {"210", "a", "旧地"}, {"210", "c", "旧社"},
                               {"210", "d", "2004"}, {"210", "c", "", "  ", true}});
    EXPECT_EQ(ApplyPublisher(t, *found), QList<int>({1, 2, 4}));
    EXPECT_EQ(t.row(1).data, QStringLiteral("北京"));
    EXPECT_EQ(t.row(2).data, QStringLiteral("中国戏剧出版社"));
    EXPECT_EQ(t.row(3).data, "2004");
    EXPECT_EQ(t.row(4).data, QStringLiteral("中国戏剧出版社"));
}

TEST_P(SearchTest, OperatorTemplateStoredAndRead) {
    db().execute("insert into \"user\" (yhxm, dlm, id) values ('王', 'wang', 4)");
    // A user row with no template reads back as nullopt.
    EXPECT_FALSE(LoadUserTemplate(db(), 4).has_value());
    auto t = testing::tableOf({{"001", ""}, {"010", "a"}, {"010", "d"}, {"200", "a"}, {"200", "f"}});
    StoreUserTemplate(db(), 4, MakeUserTemplate(t));
    EXPECT_EQ(LoadUserTemplate(db(), 4), MakeUserTemplate(t));
    // Storing blank text reads back as nothing, and unknown user id 9 also gives nullopt.
    StoreUserTemplate(db(), 4, "  ");
    EXPECT_FALSE(LoadUserTemplate(db(), 4).has_value());
    EXPECT_FALSE(LoadUserTemplate(db(), 9).has_value());
}

FOLIUM_DB_TEST_BACKENDS(SearchTest);

}  // namespace
}  // namespace folium::editor
