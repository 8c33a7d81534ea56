// Reader card queries: searches, loans with overdue days, saving a changed card.
#include "circulation/queries/card_queries.h"

#include "common/db/testing/test_database.h"

using folium::db::testing::DbTest;
namespace circ = folium::circ;

namespace {

class CardQueriesTest : public DbTest {
protected:
    // The fixture covers a name holding a quote and a percent sign, arrears of 350 cents, copy T3
    // with no title, and rows in fk, tsxj and tsyj for reader 000001.
    void SetUp() override {
        DbTest::SetUp();
        db().execute("insert into reader (dzzh,dzxm,dzdw,zt,qkje) values"
                     "('000001','王小明','一系','有效',null),('000002','老王','二系','挂失',350),"
                     "('000003','O''Neil 50%','一系','有效',0)");
        db().execute("insert into sm (kzh,sm) values('1','书一'),('2','书二')");
        db().execute("insert into scxx (tmh,kzh,jg) values('T1','1',1250),('T2','2',800),('T3',null,100),('T5','2',900)");
        db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values"
                     "('T1','000001','2026-02-01','2026-03-09'),('T2','000001','2026-02-05','2026-03-10'),"
                     "('T3','000001','2026-02-06','2026-03-01')");
        db().execute("insert into fk (tmh,dzzh,fklb,fkje,qkje) values('T0','000001','图书超期',100,100)");
        db().execute("insert into tsxj (dzzh,tmh,cnt) values('000001','T1',1)");
        db().execute("insert into tsyj (dzzh,tmh) values('000001','T5')");
    }
    // The card numbers of a result, read from its first column (dzzh).
    QStringList cards(const folium::db::ResultTable& t) {
        QStringList c;
        for (int r = 0; r < t.rowCount(); ++r) c << t.value(r, 0).toString();
        return c;
    }
    // The reader's row in kReaderColumns order; an empty list when no reader has that card.
    QVariantList row(const QString& card) {
        const auto t = db().select("select " + circ::kReaderColumns.join(',') + " from reader where dzzh=?", {card});
        return t.rows.value(0);
    }
};

TEST_P(CardQueriesTest, SearchesMatchAnywhereAndTakeTheTextAsText) {
    EXPECT_EQ(cards(circ::firstReaders(db())), (QStringList{"000001", "000002", "000003"}));
    // The 17 columns are those of kReaderColumns.
    EXPECT_EQ(circ::firstReaders(db()).columns.size(), 17);
    EXPECT_EQ(cards(circ::searchReaders(db(), circ::ReaderField::Name, "王")), (QStringList{"000001", "000002"}));
    EXPECT_EQ(cards(circ::searchReaders(db(), circ::ReaderField::Unit, "一")), (QStringList{"000001", "000003"}));
    EXPECT_EQ(cards(circ::searchReaders(db(), circ::ReaderField::Card, "02")), QStringList{"000002"});
    // The quote and the percent sign match only themselves.
    EXPECT_EQ(cards(circ::searchReaders(db(), circ::ReaderField::Name, "O'Neil 50%")), QStringList{"000003"});
    // No name holds the literal text "5_%", so nothing is found.
    EXPECT_EQ(cards(circ::searchReaders(db(), circ::ReaderField::Name, "5_%")), QStringList{});
}

// Names and units go through the index of pairs of characters: the readers found,
// and their order, are those of a plain like on either database.
TEST_P(CardQueriesTest, ReadersByPartOfANameOrUnitAreTheSameOnBothDatabases) {
    // 000018 has null name and unit, 000019 empty ones: only the empty search finds 000019, and no
    // search finds 000018.
    db().execute("insert into reader (dzzh,dzxm,dzdw) values"
                 "('000010','王伟','计算机系'),('000011','张王伟明','计算机学院'),('000012','欧阳修','中文系'),"
                 "('000013','Li Ming','外语系'),('000014','LI NA','外语系'),('000015','Eli','外语系'),"
                 "('000016','a_b 伟','二系'),('000017','伟%明','二系'),('000018',null,null),('000019','','')");
    struct Case {
        circ::ReaderField field;
        const char* text;
        QStringList expected;
    };
    const auto Name = circ::ReaderField::Name;
    const auto Unit = circ::ReaderField::Unit;
    // Letters match in either case, but "iM" finds nothing because "Li Ming" has a space between
    // them.
    const Case cases[] = {
        {Name, "王伟", {"000010", "000011"}},          // two characters
        {Name, "伟明", {"000011"}},
        {Name, "欧阳修", {"000012"}},                  // three
        {Name, "伟", {"000010", "000011", "000016", "000017"}},  // one
        {Name, "li", {"000013", "000014", "000015"}},  // letters in either case
        {Name, "LI N", {"000014"}},
        {Name, "iM", {}},
        {Name, "%", {"000003", "000017"}},             // typed wildcards are text
        {Name, "伟%", {"000017"}},
        {Name, "_b", {"000016"}},
        {Name, "a_", {"000016"}},
        {Name, "", {"000001", "000002", "000003", "000010", "000011", "000012", "000013", "000014", "000015",
                    "000016", "000017", "000019"}},
        {Name, "没有", {}},
        {Unit, "计算机", {"000010", "000011"}},
        {Unit, "系", {"000001", "000002", "000003", "000010", "000012", "000013", "000014", "000015", "000016",
                      "000017"}},
        {Unit, "外语", {"000013", "000014", "000015"}},
    };
    // Each failure is labelled with its search text.
    for (const Case& c : cases)
        EXPECT_EQ(cards(circ::searchReaders(db(), c.field, QString::fromUtf8(c.text))), c.expected) << c.text;
}

TEST_P(CardQueriesTest, LoansCountOverdueDaysFromTheDueDateToToday) {
    // Today is 2026-03-10. T1 is due 03-09, giving 1, and T2 is due 03-10, giving 0.
    const auto loans = circ::readerLoans(db(), "000001", QDate(2026, 3, 10));
    ASSERT_EQ(loans.size(), 2);  // copy T3 has no title: not listed
    EXPECT_EQ(loans[0].tmh, "T1");
    EXPECT_EQ(loans[0].title, "书一");
    EXPECT_EQ(loans[0].overdueDays, 1);  // due yesterday
    EXPECT_EQ(loans[1].overdueDays, 0);  // due today
    // With today 2026-03-01, T2 (the second loan by loan date) is due nine days later, giving -9.
    EXPECT_EQ(circ::readerLoans(db(), "000001", QDate(2026, 3, 1))[1].overdueDays, -9);
    ASSERT_TRUE(loans[0].price);
    // 1250 cents shows as 12.50.
    EXPECT_EQ(loans[0].price->toString(), "12.50");
}

TEST_P(CardQueriesTest, ArrearsShowWithTwoDecimalsAndNullAsAsked) {
    const auto t = circ::firstReaders(db());
    // Row 0 is 000001, whose qkje is null, so the fallback or an empty text comes back.
    EXPECT_EQ(circ::moneyText(t.row(0), "qkje", "0.00"), "0.00");  // Null
    EXPECT_EQ(circ::moneyText(t.row(0), "qkje"), "");
    // Column 3 is qkje; reader 000002's 350 cents show as 3.50.
    EXPECT_EQ(circ::moneyText(t.row(1), 3), "3.50");
    EXPECT_EQ(circ::moneyText(t.row(2), "qkje"), "0.00");
}

TEST(CardMoney, TypedArrearsAreReadAsMoney) {
    EXPECT_EQ(folium::Money::parse(u"3.5")->toString(), "3.50");
    // Parsing -0.125 rounds to -0.13.
    EXPECT_EQ(folium::Money::parse(u"-0.125")->toString(), "-0.13");
    for (const char* ok : {"0", "12.5", " -3 ", ".5", "4."}) EXPECT_TRUE(folium::Money::parse(QString(ok))) << ok;
    for (const char* bad : {"", "abc", "1.2.3", "1e3", "- 1"}) EXPECT_FALSE(folium::Money::parse(QString(bad))) << bad;
}

TEST_P(CardQueriesTest, AChangedCardNumberCarriesToTheReadersRowsAtOnce) {
    QVariantList values = row("000001");
    // Index 0 is the card, 8 the status and 3 the arrears, set as -13 cents.
    values[0] = "000009";
    values[8] = "挂失";
    values[3] = QVariant::fromValue(folium::Money::fromCents(-13));
    circ::saveReader(db(), row("000001"), values);
    EXPECT_EQ(row("000009").value(8).toString(), "挂失");
    // Ordered by card, the renamed reader 000009 now comes third.
    EXPECT_EQ(circ::moneyText(circ::firstReaders(db()).row(2), "qkje"), "-0.13");
    // Every table that holds the old card must have moved its rows to the new one.
    for (const char* table : {"lt", "fk", "tsxj", "tsyj"}) {
        EXPECT_EQ(db().scalar(QString("select count(*) from %1 where dzzh='000001'").arg(table)).toInt(), 0) << table;
        EXPECT_GT(db().scalar(QString("select count(*) from %1 where dzzh='000009'").arg(table)).toInt(), 0) << table;
    }
}

TEST_P(CardQueriesTest, ACardNumberOfAnotherReaderChangesNothing) {
    QVariantList values = row("000001");
    // 000002 belongs to another reader, so saving throws and the lt rows and that reader's name
    // stay as they were.
    values[0] = "000002";
    EXPECT_THROW(circ::saveReader(db(), row("000001"), values), folium::db::DbError);
    EXPECT_EQ(db().scalar("select count(*) from lt where dzzh='000001'").toInt(), 3);
    EXPECT_EQ(row("000002").value(2).toString(), "老王");
    QVariantList gone = row("000003");
    gone[0] = "000404";
    // asRead names card 000404, which no reader holds, so the save reports the reader gone.
    EXPECT_THROW(circ::saveReader(db(), gone, row("000003")), folium::db::DbError);  // reader gone
}

// Runs each parameterized test against every test database backend.
FOLIUM_DB_TEST_BACKENDS(CardQueriesTest);

}  // namespace
