/*
 * Tests the catalogue check used when ordering. searchCatalogue finds sm titles that have at least
 * one scxx copy, matching by ISBN, title or author with the typed text trimmed, and it counts each
 * title's copies. firstCatalogueHits must give exactly the leading rows of catalogueHits, for any
 * number of rows asked. publisherOf looks up the publisher in chuban under the key that
 * publisherKey cuts from the ISBN.
 */
#include "acquisitions/orders/catalogue_check.h"

#include "common/db/testing/test_database.h"

namespace folium::acq {
namespace {

class CatalogueCheckTest : public db::testing::DbTest {
protected:
    // Writes one sm row with author "著者" + kzh, kind 图书, language chi and the price as money, then
    // one scxx row per copy with barcode kzh plus its index. A title given 0 copies is held but
    // has no copy.
    void title(const QString& kzh, const QString& sm, const QString& isbn, qint64 priceCents, int copies) {
        db().execute(QStringLiteral("insert into sm (kzh,sm,zzmc,isbn,lx,yz,jg) values (?,?,?,?,?,?,?)"),
                     {kzh, sm, QStringLiteral("著者") + kzh, isbn, QStringLiteral("图书"), QStringLiteral("chi"),
                      Money::fromCents(priceCents).toDbValue()});
        for (int i = 0; i < copies; ++i)
            db().execute(QStringLiteral("insert into scxx (kzh,tmh) values (?,?)"),
                         {kzh, kzh + QString::number(i)});
    }
};

TEST_P(CatalogueCheckTest, FindsOnlyTitlesWithCopiesAndCountsThem) {
    title(QStringLiteral("001"), QStringLiteral("中国哲学史"), QStringLiteral("7-5004-4086-9"), 2000, 3);
    title(QStringLiteral("002"), QStringLiteral("中国哲学史"), QStringLiteral("7-5004-1111-1"), 1250, 1);
    title(QStringLiteral("003"), QStringLiteral("西方哲学史"), QStringLiteral("7-5004-2222-2"), 1800, 0);
    title(QStringLiteral("004"), QStringLiteral("文学概论"), QStringLiteral("7-02-008861-2"), 900, 2);

    // The surrounding spaces are dropped, and the text matches 001 and 002 by their 7-5004 prefix;
    // 004 starts 7-02 and is not found.
    const QList<CatalogueHit> byIsbn = searchCatalogue(db(), SearchBy::Isbn, QStringLiteral(" 7-5004 "));
    ASSERT_EQ(byIsbn.size(), 2);
    // 2000 cents shows as "20" and 1250 cents as "12.5" below, so the price text drops trailing
    // zeros.
    EXPECT_EQ(byIsbn[0], (CatalogueHit{"中国哲学史", "著者001", "7-5004-4086-9", "图书", "chi", "20", 3}));
    EXPECT_EQ(byIsbn[1].copies, 1);
    EXPECT_EQ(byIsbn[1].jg, "12.5");

    // 西方哲学史 exists in sm, but with 0 copies, so no hit.
    EXPECT_TRUE(searchCatalogue(db(), SearchBy::Title, QStringLiteral("西方")).isEmpty());  // no copy
    // Of the three 哲学 titles, 003 has no copy, which leaves 001 and 002.
    EXPECT_EQ(searchCatalogue(db(), SearchBy::Title, QStringLiteral("哲学")).size(), 2);
    // The fixture's author for 004 is "著者004".
    EXPECT_EQ(searchCatalogue(db(), SearchBy::Author, QStringLiteral("004")).at(0).sm, QStringLiteral("文学概论"));
    EXPECT_TRUE(searchCatalogue(db(), SearchBy::Title, QStringLiteral("   ")).isEmpty());
    // A quote is only text.
    EXPECT_TRUE(searchCatalogue(db(), SearchBy::Title, QStringLiteral("哲学'史")).isEmpty());
}

// The first hits, read without the whole check, are its first rows exactly: hits
// apart by a null against an empty text, a hit met again after others, one title's
// value shared by two hits, titles without copies between them, a run of titles
// alike that fills more than a page, fewer hits than asked for, none at all.
TEST_P(CatalogueCheckTest, TheFirstHitsAreTheWholeChecksFirstRows) {
    // A null QVariant, kept apart from the empty string below so the two can be told apart in the
    // rows.
    const QVariant null;
    auto add = [&](const char* kzh, const char* sm, const QVariant& zzmc, const QVariant& isbn, const QVariant& lx,
                   const QVariant& jg, int copies) {
        const QString k = QString::fromLatin1(kzh);
        db().execute(QStringLiteral("insert into sm (kzh,sm,zzmc,isbn,lx,yz,jg) values (?,?,?,?,?,?,?)"),
                     {k, QString::fromUtf8(sm), zzmc, isbn, lx, null, jg});
        for (int i = 0; i < copies; ++i)
            db().execute(QStringLiteral("insert into scxx (kzh,tmh) values (?,?)"), {k, k + QString::number(i)});
    };
    const QVariant empty = QStringLiteral(""), price = Money::fromCents(1250).toDbValue();
    add("001", "甲册", null, null, null, null, 1);
    add("002", "甲册", empty, null, null, null, 2);       // empty, not null: a hit of its own
    add("003", "乙册", QStringLiteral("王"), QStringLiteral("7-01"), QStringLiteral("图书"), price, 0);  // no copy
    add("004", "甲册", null, null, null, null, 3);        // the first hit again
    add("005", "丙册", QStringLiteral("王"), QStringLiteral("7-02"), QStringLiteral("图书"), price, 1);
    add("006", "甲册", QStringLiteral("李"), QStringLiteral("7-03"), null, price, 1);  // the title of two hits
    add("007", "丁册", QStringLiteral("王"), QStringLiteral("7-04"), QStringLiteral("图书"), null, 2);
    // kzh runs "010" to "023": fourteen titles with the same values.
    for (int n = 10; n < 24; ++n)                         // a run of one hit
        add(QByteArray::number(n).prepend("0").constData(), "戊册", QStringLiteral("赵"), QStringLiteral("7-05"), null, price, 1);
    add("030", "甲册", QStringLiteral("李"), QStringLiteral("7-03"), null, price, 4);
    add("031", "己册", QStringLiteral("王"), QStringLiteral("7-06"), QStringLiteral("图书"), price, 1);
    add("032", "庚册", null, QStringLiteral("7-07"), empty, price, 1);

    const std::pair<SearchBy, const char*> checks[] = {
        {SearchBy::Title, "册"}, {SearchBy::Title, "甲"}, {SearchBy::Author, "王"}, {SearchBy::Isbn, "7-0"},
        {SearchBy::Title, "乙"},  // held without any copy
        {SearchBy::Title, "没有"},
    };
    for (const auto& [by, text] : checks) {
        const db::ResultTable whole = catalogueHits(db(), by, QString::fromUtf8(text));
        // Going to one past rowCount also checks that asking for more rows than exist returns them
        // all and no more.
        for (int rows = 1; rows <= whole.rowCount() + 1; ++rows) {
            const db::ResultTable first = firstCatalogueHits(db(), by, QString::fromUtf8(text), rows);
            EXPECT_EQ(first.columns, whole.columns) << text;
            EXPECT_EQ(first.rows, whole.rows.mid(0, rows)) << text << " " << rows;
        }
    }
    // Eight hits: 甲册 with a null author, 甲册 with an empty one, 甲册 by 李, and 丙, 丁, 戊, 己 and 庚册 once
    // each. 001 and 004 make one hit, 006 and 030 make one, and the fourteen 戊册 titles make one.
    EXPECT_EQ(catalogueHits(db(), SearchBy::Title, QStringLiteral("册")).rowCount(), 8);
    EXPECT_EQ(catalogueHits(db(), SearchBy::Title, QStringLiteral("乙")).rowCount(), 0);
}

TEST_P(CatalogueCheckTest, PublisherByTheIsbnPrefix) {
    db().execute(QStringLiteral("insert into chuban (cb_sbookno,cb_publish) values (?,?)"),
                 {QStringLiteral("7-5004-"), QStringLiteral("中国社会科学出版社")});
    // Trimmed, the ISBN gives the key "7-5004-", which is the row inserted above.
    EXPECT_EQ(publisherOf(db(), QStringLiteral(" 7-5004-4086-9 ")), QStringLiteral("中国社会科学出版社"));
    // This ISBN's key is "978-7-5004-", and no chuban row has it.
    EXPECT_EQ(publisherOf(db(), QStringLiteral("978-7-5004-4086-9")), QString());
    // Without hyphens the key is empty, so no publisher is found.
    EXPECT_EQ(publisherOf(db(), QStringLiteral("7500440869")), QString());
}

TEST(PublisherKey, GroupAndPublisherParts) {
    // The key runs up to and including the hyphen that ends the publisher part; with no hyphen it
    // is empty, and with only the first hyphen it stops there ("7-5004" gives "7-").
    const std::pair<const char*, const char*> cases[] = {
        {"7-5004-4086-9", "7-5004-"},
        {"7-02-008861-2", "7-02-"},
        {"978-7-5004-4086-9", "978-7-5004-"},
        {"7500440869", ""},
        {"7-5004", "7-"},
        // A publisher part shorter than the group runs on to a later hyphen.
        {"978-7-5-1-2", "978-7-5-1-"},
        {"7-", "7-"},
    };
    for (const auto& [isbn, key] : cases) EXPECT_EQ(publisherKey(QString::fromUtf8(isbn)), QString::fromUtf8(key)) << isbn;
}

FOLIUM_DB_TEST_BACKENDS(CatalogueCheckTest);

}  // namespace
}  // namespace folium::acq
