#include "acquisitions/orders/catalogue_check.h"

#include "common/db/testing/test_database.h"

namespace folium::acq {
namespace {

class CatalogueCheckTest : public db::testing::DbTest {
protected:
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

    const QList<CatalogueHit> byIsbn = searchCatalogue(db(), SearchBy::Isbn, QStringLiteral(" 7-5004 "));
    ASSERT_EQ(byIsbn.size(), 2);
    EXPECT_EQ(byIsbn[0], (CatalogueHit{"中国哲学史", "著者001", "7-5004-4086-9", "图书", "chi", "20", 3}));
    EXPECT_EQ(byIsbn[1].copies, 1);
    EXPECT_EQ(byIsbn[1].jg, "12.5");

    EXPECT_TRUE(searchCatalogue(db(), SearchBy::Title, QStringLiteral("西方")).isEmpty());  // no copy
    EXPECT_EQ(searchCatalogue(db(), SearchBy::Title, QStringLiteral("哲学")).size(), 2);
    EXPECT_EQ(searchCatalogue(db(), SearchBy::Author, QStringLiteral("004")).at(0).sm, QStringLiteral("文学概论"));
    EXPECT_TRUE(searchCatalogue(db(), SearchBy::Title, QStringLiteral("   ")).isEmpty());
    // A quote is only text.
    EXPECT_TRUE(searchCatalogue(db(), SearchBy::Title, QStringLiteral("哲学'史")).isEmpty());
}

TEST_P(CatalogueCheckTest, PublisherByTheIsbnPrefix) {
    db().execute(QStringLiteral("insert into chuban (cb_sbookno,cb_publish) values (?,?)"),
                 {QStringLiteral("7-5004-"), QStringLiteral("中国社会科学出版社")});
    EXPECT_EQ(publisherOf(db(), QStringLiteral(" 7-5004-4086-9 ")), QStringLiteral("中国社会科学出版社"));
    EXPECT_EQ(publisherOf(db(), QStringLiteral("978-7-5004-4086-9")), QString());
    EXPECT_EQ(publisherOf(db(), QStringLiteral("7500440869")), QString());
}

TEST(PublisherKey, GroupAndPublisherParts) {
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
