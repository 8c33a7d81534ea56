// The editor's routines that need no database: price and date of a fetched
// record, the ISBN check, value lists, barcode numbering, the list of new
// barcodes, the Z39.50 query and the pool row, the operator template.

#include "marc_rows.h"

#include "cataloguing/editor/copies.h"
#include "cataloguing/editor/hit_record.h"
#include "cataloguing/editor/isbn_check.h"
#include "cataloguing/editor/user_template.h"
#include "cataloguing/editor/value_list.h"
#include "cataloguing/editor/value_parsers.h"
#include "cataloguing/editor/z39_client.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

namespace folium::editor {
namespace {

using testing::R;
using testing::tableOf;

TEST(ParseValues, PriceKeepsDigitsAndPoints) {
    struct Case { const char* text; qint64 cents; bool notice; };
    // Only digits and points count, and the text around them is ignored; a price with two points
    // gives 0 with a notice.
    for (const Case& c : {Case{"CNY25.00", 2500, false}, Case{"25.00元", 2500, false}, Case{"无", 0, false},
                          Case{"", 0, false}, Case{"  ", 0, false}, Case{"CNY12.5/套", 1250, false},
                          Case{"2.5.0", 0, true}}) {
        SCOPED_TRACE(c.text);
        const auto r = ParsePrice(QString::fromUtf8(c.text));
        EXPECT_EQ(r.value.cents(), c.cents);
        EXPECT_EQ(r.hasNotice(), c.notice);
    }
}

TEST(ParseValues, DateReadsYearMonthDayOrGivesToday) {
    // The test clock fixes what ParseDate returns for unreadable text, so the expected "today" is
    // the clock's date.
    platform::TestClock clock(QDate(2026, 12, 13), QTime(9, 0));
    platform::ClockScope scope(clock);
    struct Case { const char* text; QDate date; };
    // Eight digits, or year, month and day split by '-', '/' or '.', are read even after a leading
    // letter. Empty and blank text give zeroDate, and a bad month or a bare year falls back to
    // today.
    for (const Case& c : {Case{"20040501", QDate(2004, 5, 1)}, Case{"2004-5-1", QDate(2004, 5, 1)},
                          Case{"2004/05/01", QDate(2004, 5, 1)}, Case{"d2004.5.1", QDate(2004, 5, 1)},
                          Case{"", zeroDate()}, Case{" ", zeroDate()}, Case{"不详", QDate(2026, 12, 13)},
                          Case{"20041341", QDate(2026, 12, 13)}, Case{"2004", QDate(2026, 12, 13)}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDate(QString::fromUtf8(c.text)), c.date);
    }
    EXPECT_EQ(zeroDate(), QDate(1899, 12, 30));
}

TEST(IsbnCheck, CheckDigitOfHyphenatedIsbn10) {
    struct Case { const char* isbn; bool valid; };
    // For 7-111-45678-5 the sum is 7+2+3+4+20+30+42+56+72 = 236, and 236 mod 11 = 5. For
    // 7-5000-0009-X the sum is 98, and 98 mod 11 = 10, which only an upper-case X matches. The
    // unhyphenated 13-digit number fails because its tenth digit enters weighted as the check
    // value.
    for (const Case& c : {Case{"7-5000-4568-9", true}, Case{"7-5000-4568-5", false}, Case{"7-5000-0009-X", true},
                          Case{"7-5000-0009-x", false}, Case{"  7-5000-4568-9 ", true}, Case{"7-5000-4568-", false},
                          Case{"7-5000-4568-99", false}, Case{"9787500045686", false}, Case{"7-111-45678-5", true},
                          Case{"7-111-45678-1", false}}) {
        SCOPED_TRACE(c.isbn);
        QString s = QString::fromUtf8(c.isbn);
        EXPECT_EQ(isbn_check(s), c.valid);
        // isbn_check trims its argument in place, and the caller sees the trimmed text.
        EXPECT_EQ(s, QString::fromUtf8(c.isbn).trimmed());
    }
    EXPECT_EQ(PublisherPrefix("7-5000-4568-9"), "7-5000-");
    EXPECT_EQ(PublisherPrefix("7-111-45678-5"), "7-111-");
    // Without a second hyphen the prefix is the first 13 characters.
    EXPECT_EQ(PublisherPrefix("75000456891234"), "7500045689123");
}

TEST(ValueLists, ItemsUpToEachAmpersandAndTheChosenCode) {
    // Items are the text up to each '&', and a tail without one is dropped.
    EXPECT_EQ(ValueListItems(QStringLiteral("1=中文&2=英文&")), QStringList({"1=中文", "2=英文"}));
    EXPECT_EQ(ValueListItems("a&b"), QStringList({"a"}));
    // With "&&x&", the item "&" is kept as an item of its own.
    EXPECT_EQ(ValueListItems("&&x&"), QStringList({"&", "x"}));
    EXPECT_EQ(ValueListItems(""), QStringList());
    // The chosen code is the text before the first '=', or the whole item when there is none.
    EXPECT_EQ(ValueListChoice(QStringLiteral("2=英文")), "2");
    EXPECT_EQ(ValueListChoice("a"), "a");
    EXPECT_EQ(ValueListChoice("k=v=w"), "k");
}

TEST(Copies, BarcodeNumberingUpAndDown) {
    // Numbering keeps the width with leading zeros and steps by the sign of the third argument. A
    // count of 0 gives nothing, and a start with a non-digit throws.
    EXPECT_EQ(NumberBarcodes("004560", 4, 1), QStringList({"004561", "004562", "004563", "004564"}));
    EXPECT_EQ(NumberBarcodes("004560", 4, -1), QStringList({"004559", "004558", "004557", "004556"}));
    EXPECT_EQ(NumberBarcodes("0100", 1, -1), QStringList({"0099"}));
    EXPECT_EQ(NumberBarcodes("0100", 0, 1), QStringList());
    EXPECT_THROW(NumberBarcodes("12a", 2, 1), std::invalid_argument);
}

TEST(Copies, NewBarcodeListKeepsOnePairPerRow) {
    NewBarcodes chk;
    using P = QPair<QString, QString>;
    // A fresh list holds the pair for row 0 with no barcode.
    EXPECT_EQ(chk.pairs(), QList<P>({{"0", ""}}));
    // A blank barcode is not added. A second add for row 1 replaces its barcode rather than adding
    // a pair.
    chk.add(1, "  ");
    EXPECT_EQ(chk.pairs().size(), 1);
    chk.add(1, "0000011");
    chk.add(2, "0000012");
    chk.add(1, "0000021");
    EXPECT_EQ(chk.pairs(), QList<P>({{"0", ""}, {"1", "0000021"}, {"2", "0000012"}}));
    // clear reports whether the row had a pair, and barcodes() leaves out row 0.
    EXPECT_FALSE(chk.clear(7));
    EXPECT_TRUE(chk.clear(1));
    EXPECT_EQ(chk.pairs(), QList<P>({{"0", ""}, {"2", "0000012"}}));
    EXPECT_EQ(chk.barcodes(), (QList<QPair<int, QString>>{{2, "0000012"}}));
    chk.init();
    EXPECT_EQ(chk.pairs(), QList<P>({{"0", ""}}));
}

TEST(Copies, PriceFromFirst010d) {
    // Only the 010$d row is read. A price with a trailing unit still gives cents, and a table
    // without 010$d gives 0.
    EXPECT_EQ(GetJg(tableOf({{"010", "a", "7-5000-4568-9"}, {"010", "d", "CNY25.50"}})).value.cents(), 2550);
    EXPECT_EQ(GetJg(tableOf({{"010", "d", "25.00/套"}})).value.cents(), 2500);
    EXPECT_EQ(GetJg(tableOf({{"010", "d", "25元"}})).value.cents(), 2500);
    EXPECT_EQ(GetJg(tableOf({{"200", "a", "12"}})).value.cents(), 0);
    const auto two = GetJg(tableOf({{"010", "d", "1.2.3"}}));
    EXPECT_EQ(two.value.cents(), 0);
    EXPECT_TRUE(two.hasNotice());
}

TEST(Copies, HitColumnsShowThePriceAsAnAmount) {
    auto table = tableOf({{"010", "d"}, {"200", "a"}, {"801", "c"}});
    // jg arrives as cents and shows as an amount; bmrq fills 801$c through the date text.
    MapHitColumns(table, {{"jg", qlonglong(2550)}, {"sm", "红楼梦"}, {"bmrq", QDate(2004, 5, 1)}});
    EXPECT_EQ(table.row(0).data, "25.50");
    EXPECT_EQ(table.row(1).data, "红楼梦");
    EXPECT_EQ(table.row(2).data, "2004-05-01");
    // A Null price clears the row.
    MapHitColumns(table, {{"jg", QVariant()}});
    EXPECT_EQ(table.row(0).data, "");
}

TEST(Z39Query, UseAttributesAndAnEscapedTerm) {
    struct Case { const char* key; int attr; };
    // Each search key maps to a use attribute number. Keys are trimmed, and an unknown or empty
    // key falls back to 4, the title's.
    for (const Case& c : {Case{"ISBN", 7}, Case{"题名", 4}, Case{"著者", 1003}, Case{"丛书名", 5},
                          Case{"丛书著者", 1006}, Case{"分类号", 20}, Case{"入库日期", 4}, Case{" ISBN ", 7},
                          Case{"", 4}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(UseAttribute(QString::fromUtf8(c.key)), c.attr);
    }
    EXPECT_EQ(PrefixQuery(7, "7-5000-4568-9"), "@attr 1=7 \"7-5000-4568-9\"");
    // Quotes inside the term are escaped, so "@or" stays inside the quoted term. Backslashes are
    // doubled, and leading spaces stay.
    EXPECT_EQ(PrefixQuery(4, "a\" @or b \"c"), "@attr 1=4 \"a\\\" @or b \\\"c\"");
    EXPECT_EQ(PrefixQuery(4, "x\\"), "@attr 1=4 \"x\\\\\"");
    EXPECT_EQ(PrefixQuery(4, " 红楼梦"), QStringLiteral("@attr 1=4 \" 红楼梦\""));
}

TEST(Z39Query, PoolRowTakesTheSubfieldsOfTheRecord) {
    platform::TestClock clock(QDate(2026, 12, 13), QTime(9, 0));
    platform::ClockScope scope(clock);
    auto table = tableOf({{"001", "", "12"},
                          {"010", "a", "7-5000-4568-9"},
                          {"010", "d", "CNY25.00"},
                          {"101", "a", "chi"},
                          {"200", "a", "红楼梦", "1 "},
                          {"200", "f", "曹雪芹", "1 "},
                          {"205", "a", "2版"},
                          {"210", "a", "北京"},
                          {"210", "c", "人民文学出版社"},
                          {"210", "d", "1982"},
                          {"215", "a", "1606页"},
                          {"215", "c", "图"},
                          {"215", "d", "20cm"},
                          {"215", "e", "光盘1张"},
                          {"225", "a", "古典名著"},
                          {"225", "f", "某编"},
                          {"330", "a", "小说"},
                          {"690", "a", "I242.4"},
                          {"801", "c", "20040501"}});
    marc::Leader leader;
    // The pool row is read from a record built from the table, not from the table itself.
    const QString record = table.MakeMarcRecord(leader);
    QList<Notice> notices;
    const QVariantMap row = PoolRow(record, QStringLiteral("王编目"), &notices);
    EXPECT_TRUE(notices.isEmpty());
    // kzh comes out as "0" although 001 holds "12". 205$a fills bc, 801$c fills bmrq as a date,
    // and the whole record goes into marc.
    const QVariantMap expected{
        {"kzh", "0"}, {"sm", "红楼梦"}, {"zzmc", "曹雪芹"}, {"isbn", "7-5000-4568-9"}, {"cbd", "北京"},
        {"cbs", "人民文学出版社"}, {"cbn", "1982"}, {"bc", "2版"}, {"jg", Money::fromCents(2500).toDbValue()},
        {"yz", "chi"}, {"ym", "1606页"}, {"lx", "图"}, {"fj", "光盘1张"}, {"kb", "20cm"}, {"csm", "古典名著"},
        {"cszz", "某编"}, {"fz", "小说"}, {"flh", "I242.4"}, {"bmrq", QDate(2004, 5, 1)}, {"marc", record},
        {"zch", "0"}, {"zzm", ""}, {"ztc", ""}, {"bkcnt", 0}, {"czy", "王编目"}};
    EXPECT_EQ(row.keys(), expected.keys());
    // Values are compared as text, because the expected map's value types need not match the
    // row's.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(row.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();

    notices.clear();
    // Text that is not a record yields empty fields, zeroDate for bmrq and a notice that starts
    // with "Marc Get Field Error:".
    const QVariantMap bad = PoolRow(QStringLiteral("not a record"), "x", &notices);
    EXPECT_EQ(bad.value("sm").toString(), "");
    EXPECT_EQ(bad.value("bmrq").toDate(), zeroDate());
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_TRUE(notices.first().text.startsWith("Marc Get Field Error:"));
}

TEST(UserTemplate, ExactFormatAndRoundTrip) {
    const QChar RS(0x1E), US(0x1F);
    auto table = tableOf({{"001", ""}, {"010", "a"}, {"010", "d"}, {"200", "a"}, {"200", "f"}});
    // The template opens with the last row index in three digits, so five rows give 004. Each
    // field follows as the tag, RS, its codes and US.
    EXPECT_EQ(MakeUserTemplate(table), QStringLiteral("004") + "001" + RS + US + "010" + RS + "ad" + US + "200" + RS +
                                           "af" + US);

    // A last field of one row, and two adjacent fields of one tag.
    auto two = tableOf({{"001", ""}, {"701", "a", "", "  ", true}, {"701", "a", "", "  ", true}, {"701", "b"},
                        {"905", "a"}});
    const QString text = MakeUserTemplate(two);
    // The two adjacent 701 fields stay two entries. Reading them back marks the first row of the
    // second field as a field start.
    EXPECT_EQ(text, QStringLiteral("004") + "001" + RS + US + "701" + RS + "a" + US + "701" + RS + "ab" + US + "905" +
                        RS + "a" + US);
    const auto rows = ReadUserTemplate(text);
    ASSERT_EQ(rows.size(), 5u);
    marc::MarcFieldTable back;
    back.setRows(rows);
    EXPECT_EQ(MakeUserTemplate(back), text);
    EXPECT_EQ(rows[2].tag, "701");
    EXPECT_TRUE(rows[2].fieldStart);
    EXPECT_FALSE(rows[3].fieldStart);
    EXPECT_EQ(rows[4].rowNumber, "4");

    // The first three characters are read as a number, and a non-digit among them throws
    // TemplateError.
    EXPECT_EQ(UserTemplateLastRow("012abc"), 12);
    EXPECT_THROW(UserTemplateLastRow("x01"), TemplateError);
    // More rows described than counted: the rows read so far come with the error.
    try {
        // 000 counts one row, but 010 with codes a and d describes two; the one row read is 010$a.
        ReadUserTemplate(QStringLiteral("000") + "010" + RS + "ad" + US);
        ADD_FAILURE();
    } catch (const TemplateError& e) {
        ASSERT_EQ(e.rowsRead().size(), 1u);
        EXPECT_EQ(e.rowsRead()[0].code, "a");
    }
}

TEST(UserTemplate, RefusesMoreThanAThousandRows) {
    // 1001 rows need a last-row index of 1000, which does not fit in three digits.
    std::vector<marc::MarcRow> rows(1001);
    for (auto& r : rows) r.tag = "606", r.code = "a";
    marc::MarcFieldTable table;
    table.setRows(rows);
    EXPECT_THROW(MakeUserTemplate(table), std::length_error);
}

}  // namespace
}  // namespace folium::editor
