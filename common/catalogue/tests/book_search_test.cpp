// The book search statements and the manual status change.
#include "common/catalogue/book_search.h"

#include "common/db/guard/row_as_read.h"
#include "common/db/testing/test_database.h"

using folium::db::testing::DbTest;
namespace catalogue = folium::catalogue;
using catalogue::SearchOption;

namespace {

// Each TEST_P here runs against a database that SetUp fills with three titles, their copies, one
// reader and one loan.
class BookSearchTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // Title 1 holds a quote, a literal "100%" and a series with an underscore. Title 2 has
        // "100" without a percent sign, and null cbn and zch. Title 3 has an empty series and
        // ISBN.
        db().execute("insert into sm (kzh,sm,csm,zzmc,cbn,flh,zch,ym,isbn) values"
                     "('1','O''Brien 100% 读本','丛书_甲','张三','2001','I247','1','300','7-101-00001-1'),"
                     "('2','100本书','丛书乙','李四',null,'I248',null,'120','7-101-00002-X'),"
                     "('3','无书册的书','','王五','2003','K1','2','10','')");
        // Title 1 has two copies, and 0000002 of them is lent. Title 2 has one copy. Title 3's
        // only copy has an empty barcode.
        db().execute("insert into scxx (tmh,kzh,zt,cz,jg,tj,jc) values"
                     "('0000001','1','馆藏','一楼',1250,null,'上'),('0000002','1','借出','二楼',1250,null,'下'),"
                     "('0000003','2','馆藏','一楼',800,null,null),('','3','馆藏',null,null,null,null)");
        db().execute("insert into reader (dzzh,dzxm,dzdw) values('R1','甲','一系')");
        // This loan row belongs to the copy stored as 借出, and it is what currentLoan reads back.
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values('0000002','R1','2026-03-01','2026-03-31')");
        db().execute("insert into para (id,gczt) values(1,'馆藏'),(2,'借出'),(3,'损坏'),(4,null)");
    }
    // Returns the kzh of each title found, read from result column 5, in the order the search
    // returned them.
    QStringList titles(SearchOption option, const QString& text) {
        QStringList kzh;
        const auto t = catalogue::searchTitles(db(), option, text);
        for (int r = 0; r < t.rowCount(); ++r) kzh << t.value(r, 5).toString();
        return kzh;
    }
};

TEST_P(BookSearchTest, QuotesAndPercentSignsAreOnlyText) {
    EXPECT_EQ(titles(SearchOption::Title, "O'Brien"), QStringList{"1"});
    // The % is escaped, so it matches only the literal "100%" in title 1. "100本书" would match an
    // unescaped 100%.
    EXPECT_EQ(titles(SearchOption::Title, "100%"), QStringList{"1"});  // not "100本书"
    EXPECT_EQ(titles(SearchOption::Title, "100"), (QStringList{"1", "2"}));
    // The escaped underscore matches only itself, so 丛书乙 is not found.
    EXPECT_EQ(titles(SearchOption::Series, "丛书_"), QStringList{"1"});
    // The statement-shaped term is searched as plain text, and the count that follows shows sm
    // still holds its 3 rows.
    EXPECT_EQ(titles(SearchOption::Author, "'; drop table sm; --"), QStringList{});
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 3);
}

TEST_P(BookSearchTest, EachOptionSearchesItsFieldOnceForTitlesWithBarcodedCopies) {
    // Lower-case "i24" finds I247 and I248. Title 1 appears once even though it has two copies.
    EXPECT_EQ(titles(SearchOption::ClassNumber, "i24"), (QStringList{"1", "2"}));  // any case, once each
    EXPECT_EQ(titles(SearchOption::Author, "李"), QStringList{"2"});
    EXPECT_EQ(titles(SearchOption::Isbn, "00002"), QStringList{"2"});
    EXPECT_EQ(titles(SearchOption::Author, "王五"), QStringList{});  // its only copy has no barcode
    // The barcode is the whole barcode as stored.
    EXPECT_EQ(titles(SearchOption::Barcode, "0000003"), QStringList{"2"});
    // A barcode must equal the stored one, so "3" does not find 0000003.
    EXPECT_EQ(titles(SearchOption::Barcode, "3"), QStringList{});
    const auto t = catalogue::searchTitles(db(), SearchOption::Barcode, "0000001");
    // Result column 4 joins flh and zch with a slash. When zch is null, the whole value is null,
    // not "I248/".
    EXPECT_EQ(t.columnCount(), 7);
    EXPECT_EQ(t.value(0, 4).toString(), "I247/1");
    EXPECT_TRUE(catalogue::searchTitles(db(), SearchOption::Barcode, "0000003").value(0, 4).isNull());  // no zch
}

TEST_P(BookSearchTest, TheLongestTermIsSearchedAndALongerOneFindsNothingAtOnce) {
    // Every text option's column full to its width in title 2.
    const QString title = QString(499, u'书') + "%", author = QString(500, u'李'), isbn = QString(50, u'7');
    db().execute("update sm set sm=?, zzmc=?, isbn=? where kzh='2'", {title, author, isbn});
    struct Case {
        SearchOption option;
        QString text;
        QStringList expected;
        bool longer = false;  // than the column holds: no row is read for it
    };
    const Case cases[] = {
        {SearchOption::Title, title, {"2"}},
        {SearchOption::Title, title + "书", {}, true},
        {SearchOption::Title, "书" + title, {}, true},
        {SearchOption::Title, title.left(499), {"2"}},
        {SearchOption::Author, author, {"2"}},
        {SearchOption::Author, author + "李", {}, true},
        {SearchOption::Isbn, isbn, {"2"}},
        {SearchOption::Isbn, isbn + "7", {}, true},
        {SearchOption::Series, QString(100000, u'x'), {}, true},
        {SearchOption::ClassNumber, QString(51, u'I'), {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        EXPECT_EQ(titles(c.option, c.text), c.expected);
        // The first page and the count agree with the whole list.
        const folium::db::KeyOrderSearch s = catalogue::titleSearch(db().kind(), c.option, c.text);
        EXPECT_EQ(s.walk, !c.longer);
        EXPECT_EQ(folium::db::keyOrderPage(db(), s, {}, 50).rowCount(), c.expected.size());
        EXPECT_EQ(folium::db::keyOrderCount(db(), s), c.expected.size());
    }
    // The Barcode option searches scxx, not sm, and Series searches csm.
    EXPECT_EQ(catalogue::searchedColumn(SearchOption::Barcode).table, "scxx");
    EXPECT_EQ(catalogue::searchedColumn(SearchOption::Series).column, "csm");
}

TEST(BarcodeKeys, OnlyDigitsEnterAndBackspaceWithTheBarcodeOption) {
    // With the Barcode option, only digits, carriage return and backspace are accepted.
    for (QChar c : QString("0123456789\r\b")) EXPECT_TRUE(catalogue::barcodeKeyAccepted(SearchOption::Barcode, c));
    // On failure the message shows the rejected character's code unit.
    for (QChar c : QString("aZ %'-.")) EXPECT_FALSE(catalogue::barcodeKeyAccepted(SearchOption::Barcode, c)) << int(c.unicode());
    EXPECT_TRUE(catalogue::barcodeKeyAccepted(SearchOption::Title, u'%'));
}

TEST_P(BookSearchTest, CopiesAndTheCurrentLoan) {
    const auto copies = catalogue::copiesOf(db(), "1");
    ASSERT_EQ(copies.rowCount(), 2);
    // Copies come back with exactly these six columns, in this order.
    EXPECT_EQ(copies.columns, (QStringList{"tmh", "zt", "cz", "jg", "tj", "jc"}));
    const auto loan = catalogue::currentLoan(db(), "0000002");
    ASSERT_EQ(loan.rowCount(), 1);
    EXPECT_EQ(loan.value(0, 0).toString(), "R1");
    // Column 0 of the loan is the borrower's dzzh and column 2 is the borrower's dzdw, both joined
    // from reader.
    EXPECT_EQ(loan.value(0, 2).toString(), "一系");
    EXPECT_EQ(catalogue::currentLoan(db(), "0000001").rowCount(), 0);
}

TEST_P(BookSearchTest, AStatusChangeWritesOnlyThatCopysStatus) {
    const QStringList statuses{"馆藏", "借出", "损坏"};
    // "馆藏" on a lent copy leaves its loan row.
    EXPECT_EQ(catalogue::changeCopyStatus(db(), "0000002", "借出", "馆藏", statuses).outcome, catalogue::StatusOutcome::Saved);
    EXPECT_EQ(db().scalar("select zt from scxx where tmh='0000002'").toString(), "馆藏");
    EXPECT_EQ(db().scalar("select zt from scxx where tmh='0000001'").toString(), "馆藏");
    EXPECT_EQ(db().scalar("select count(*) from lt where tmh='0000002'").toInt(), 1);
    // "借出" by hand makes no loan.
    EXPECT_EQ(catalogue::changeCopyStatus(db(), "0000001", "馆藏", "借出", statuses).outcome, catalogue::StatusOutcome::Saved);
    EXPECT_EQ(db().scalar("select count(*) from lt where tmh='0000001'").toInt(), 0);
}

TEST_P(BookSearchTest, AStatusOutsideTheListOrAChangedCopyIsRefused) {
    const QStringList statuses{"馆藏", "借出", "损坏"};
    // "馆 藏" with a space is not equal to any listed status. The message lists the allowed ones
    // joined by 、.
    const auto typo = catalogue::changeCopyStatus(db(), "0000001", "馆藏", "馆 藏", statuses);
    EXPECT_EQ(typo.outcome, catalogue::StatusOutcome::NotInList);
    EXPECT_EQ(typo.message, "图书状态[馆 藏]不在馆藏状态列表中，请从列表中选择：馆藏、借出、损坏");
    // Another workstation lent it since it was read.
    const auto stale = catalogue::changeCopyStatus(db(), "0000001", "借出", "损坏", statuses);
    EXPECT_EQ(stale.outcome, catalogue::StatusOutcome::Changed);
    EXPECT_EQ(stale.message, folium::db::rowChangedMessage());
    EXPECT_EQ(db().scalar("select zt from scxx where tmh='0000001'").toString(), "馆藏");
}

// Instantiates the TEST_P cases above for each backend the macro names.
FOLIUM_DB_TEST_BACKENDS(BookSearchTest);

}  // namespace
