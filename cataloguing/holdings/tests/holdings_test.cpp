// The holdings lists' selections and orders, and the book types, on both databases.
#include "cataloguing/holdings/book_types.h"
#include "cataloguing/holdings/holdings_lists.h"
#include "cataloguing/holdings/list_patterns.h"

#include "common/db/lock_wait.h"
#include "common/db/guard/named_lock.h"
#include "common/db/testing/test_database.h"
#include "common/money/money.h"

#include "common/db/guard/row_as_read.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace folium::holdings {
namespace {

using db::ResultTable;

// Covers trimming, upper-casing, dropping 类, an empty box giving "%", allClasses overriding the
// text, and typed _ and % escaped with a backslash before the trailing %.
TEST(ListPatterns, ClassAndLocationTexts) {
    const struct {
        const char* box;
        bool all;
        const char* pattern;
    } classes[] = {
        {"A 类", false, "A%"}, {"A类", false, "A%"}, {" a ", false, "A%"}, {"", false, "%"},
        {"tp3", false, "TP3%"}, {"TP3类", false, "TP3%"}, {"TP3", true, "%"}, {"5_%", false, "5\\_\\%%"},
    };
    for (const auto& c : classes)
        EXPECT_EQ(classPattern(QString::fromUtf8(c.box), c.all), QString::fromUtf8(c.pattern)) << c.box;
    EXPECT_EQ(locationPattern(QStringLiteral("二楼"), false), QStringLiteral("%二楼%"));
    EXPECT_EQ(locationPattern(QStringLiteral("二楼"), true), QStringLiteral("%"));
}

// I242.4 sorts before TP3 and TP3 before TP311. Within a class, 02 comes before 10 by value, the
// Null sequence number (empty text) after them, and a1 after every number.
TEST(ListPatterns, CallNumbersByClassThenSequenceNumber) {
    QList<CallNumber> numbers = {{"TP3", "12"}, {"TP3", "2"}, {"I242.4", "10"}, {"TP3", "a1"},
                                 {"I242.4", "02"}, {"TP311", "1"}, {"I242.4", QVariant()}, {"TP3", "10"}};
    std::stable_sort(numbers.begin(), numbers.end(), callNumberBefore);
    QStringList order;
    for (const CallNumber& n : numbers) order << n.flh.toString() + u'/' + n.zch.toString();
    EXPECT_EQ(order, (QStringList{"I242.4/02", "I242.4/10", "I242.4/", "TP3/2", "TP3/10", "TP3/12", "TP3/a1",
                                  "TP311/1"}));
    EXPECT_TRUE(callNumberText("TP3", QVariant()).isNull());
    EXPECT_EQ(callNumberText("TP3", "2"), QStringLiteral("TP3/2"));
}

// "9" against "10" is Reversed because the check compares text; equal ends pass.
TEST(ListPatterns, BarcodeRangeChecks) {
    EXPECT_EQ(checkBarcodeRange("9", "10"), RangeFault::Reversed);
    EXPECT_EQ(checkBarcodeRange(" ", "10"), RangeFault::NoFirst);
    EXPECT_EQ(checkBarcodeRange("1", ""), RangeFault::NoLast);
    EXPECT_EQ(checkBarcodeRange("0000100", "0000200"), RangeFault::None);
    EXPECT_EQ(checkBarcodeRange("0000100", "0000100"), RangeFault::None);
}

// Six titles (one without a class number) and nine copies at two locations (one
// without), priced and accessioned as each test needs.
class HoldingsDbTest : public db::testing::DbTest {
protected:
    // Title 4 has no class number. Copy 0000005 has no location, 0000006 no price and an April
    // date, 0000008 a 10:00 time on 3-1, and 0000009 the day before 3-1; the tests below rely on
    // these at their boundaries.
    void SetUp() override {
        DbTest::SetUp();
        const struct {
            const char* kzh;
            const char* sm;
            const char* flh;
            const char* zch;
        } titles[] = {{"1", "红楼梦", "I242.4", "10"}, {"2", "围城", "I242.4", "2"}, {"3", "数据库", "TP311", "1"},
                      {"4", "无类", nullptr, "1"},       {"5", "算法", "TP3", "12"},    {"6", "编译", "TP3", "2"}};
        for (const auto& t : titles)
            db().execute("insert into sm (kzh, sm, zzmc, isbn, flh, zch) values (?, ?, ?, ?, ?, ?)",
                         {t.kzh, QString::fromUtf8(t.sm), QStringLiteral("著者") + t.kzh, QStringLiteral("7-%1").arg(t.kzh),
                          t.flh ? QVariant(t.flh) : QVariant(), t.zch});
        const QString one = QStringLiteral("一楼书库"), two = QStringLiteral("二楼阅览室");
        const struct {
            const char* tmh;
            const char* kzh;
            QVariant cz;
            qint64 jg;  // -1: no price
            QDateTime rkrq;
        } copies[] = {
            {"0000001", "1", one, 3200, at(2024, 3, 1)},  {"0000002", "1", two, 3200, at(2024, 3, 5)},
            {"0000003", "1", one, 2800, at(2024, 3, 10)}, {"0000004", "2", one, 1500, at(2024, 3, 1)},
            {"0000005", "3", QVariant(), 4000, at(2024, 3, 1)}, {"0000006", "3", two, -1, at(2024, 4, 1)},
            {"0000007", "4", one, 1000, at(2024, 3, 1)},  {"0000008", "5", one, 1000, at(2024, 3, 1, 10)},
            {"0000009", "6", one, 1000, at(2024, 2, 29)},
        };
        // A price below zero is written as Null, otherwise as money built from whole cents.
        for (const auto& c : copies)
            db().execute("insert into scxx (tmh, kzh, jc, cz, zt, jg, rkrq, czy) values (?, ?, '1', ?, '馆藏', ?, ?, '王编目')",
                         {c.tmh, c.kzh, c.cz, c.jg < 0 ? QVariant() : QVariant::fromValue(Money::fromCents(c.jg)), c.rkrq});
    }
    // The hour defaults to midnight.
    static QDateTime at(int y, int m, int d, int hour = 0) { return QDateTime(QDate(y, m, d), QTime(hour, 0)); }
    // Null cells print as "-", so a missing value shows in the expected strings.
    static QStringList rowsOf(const ResultTable& t) {
        QStringList out;
        for (const QVariantList& r : t.rows) {
            QStringList cells;
            for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_P(HoldingsDbTest, ShelfListByClassAndLocationInCallNumberOrder) {
    // "i 类" becomes I%, and 一楼 matches only 一楼书库. Of those copies, 0000007's title has no class
    // and 0000008 and 0000009 are TP3. That leaves 围城 with one copy and 红楼梦 with 0000001 and
    // 0000003, with 2 sorting before 10.
    const ResultTable first = shelfList(db(), classPattern(QStringLiteral("i 类"), false), locationPattern("一楼", false));
    EXPECT_EQ(first.columns, (QStringList{"sm", "zzmc", "zch", "sl"}));
    EXPECT_EQ(rowsOf(first), (QStringList{"围城|著者2|I242.4/2|1", "红楼梦|著者1|I242.4/10|2"}));

    // Every class and location: no title without a class number, no copy without a location.
    EXPECT_EQ(rowsOf(shelfList(db(), "%", "%")),
              (QStringList{"围城|著者2|I242.4/2|1", "红楼梦|著者1|I242.4/10|3", "编译|著者6|TP3/2|1",
                           "算法|著者5|TP3/12|1", "数据库|著者3|TP311/1|1"}));
    // TP3% also takes TP311. At 二楼 lie only 0000002 (class I) and 0000006 (TP311), so one row.
    EXPECT_EQ(shelfList(db(), classPattern("TP3", false), locationPattern("二楼", false)).rowCount(), 1);
    // No class number begins with Z.
    EXPECT_EQ(shelfList(db(), classPattern("Z", false), "%").rowCount(), 0);
}

TEST_P(HoldingsDbTest, CatalogueCountsCopiesPerTitleAndPriceOverWholeDays) {
    // From 3-1 to 3-10, 0000009 (2-29) and 0000006 (4-1) fall outside, 0000005 has no location and
    // 0000007 no class. 红楼梦's three copies split by price into 2800×1 and 3200×2.
    const CatalogueList t = holdingsCatalogue(db(), {"%", "%", QDate(2024, 3, 1), QDate(2024, 3, 10)});
    EXPECT_EQ(t.rows.columns, (QStringList{"sm", "zzmc", "isbn", "zch", "jg", "sl"}));
    EXPECT_EQ(rowsOf(t.rows), (QStringList{"围城|著者2|7-2|I242.4/2|1500|1", "红楼梦|著者1|7-1|I242.4/10|2800|1",
                                           "红楼梦|著者1|7-1|I242.4/10|3200|2", "算法|著者5|7-5|TP3/12|1000|1"}));
    // Two lines of one title, one title counted.
    EXPECT_EQ(t.titleCount(), 3);
    // Row 2 is the second 红楼梦 line, so its zs is Null.
    const ResultTable marked = markTitles(t);
    EXPECT_EQ(marked.columns.last(), "zs");
    EXPECT_EQ(rowsOf(marked)[2], "红楼梦|著者1|7-1|I242.4/10|3200|2|-");

    // One day, its copy accessioned at 10:00 included; a location inside the name.
    EXPECT_EQ(rowsOf(holdingsCatalogue(db(), {classPattern("TP3类", false), "%", QDate(2024, 3, 1), QDate(2024, 3, 1)}).rows),
              QStringList{"算法|著者5|7-5|TP3/12|1000|1"});
    // 二楼 from 3-1 to 4-1 takes 0000002 and 0000006, the latter at 4-1 midnight, which belong to
    // two titles.
    EXPECT_EQ(holdingsCatalogue(db(), {"%", locationPattern("二楼", false), QDate(2024, 3, 1), QDate(2024, 4, 1)}).rows.rowCount(), 2);
    // A reversed date range gives no rows.
    EXPECT_EQ(holdingsCatalogue(db(), {"%", "%", QDate(2024, 3, 10), QDate(2024, 3, 1)}).rows.rowCount(), 0);
}

TEST_P(HoldingsDbTest, HoldingsListByDateOrBarcodeInEachOrder) {
    HoldingsListQuery q;
    // On 3-1 the list takes 0000001, 0000004, 0000007 and 0000008; 0000005 has no location. Unlike
    // the shelf list, the copy whose title has no class stays, with its ssh Null.
    q.from = q.to = QDate(2024, 3, 1);
    q.locationPattern = "%";
    const ResultTable byBarcode = holdingsList(db(), q);
    EXPECT_EQ(byBarcode.columns, (QStringList{"sm", "zzmc", "isbn", "ssh", "tmh", "jg"}));
    EXPECT_EQ(rowsOf(byBarcode), (QStringList{"红楼梦|著者1|7-1|I242.4/10|0000001|3200", "围城|著者2|7-2|I242.4/2|0000004|1500",
                                              "无类|著者4|7-4|-|0000007|1000", "算法|著者5|7-5|TP3/12|0000008|1000"}));
    auto barcodes = [](const ResultTable& t) {
        QStringList out;
        for (const QVariantList& r : t.rows) out << r[4].toString();
        return out;
    };
    q.order = ListOrder::CallNumber;
    // The Null class number sorts first, then I242.4/2 before I242.4/10, then TP3/12.
    EXPECT_EQ(barcodes(holdingsList(db(), q)), (QStringList{"0000007", "0000004", "0000001", "0000008"}));
    q.order = ListOrder::Title;  // hong, suan, wei, wu
    EXPECT_EQ(barcodes(holdingsList(db(), q)), (QStringList{"0000001", "0000008", "0000004", "0000007"}));

    // From 0000002 to 0000006 as text at 二楼 come 0000002 and 0000006, the second without a price.
    q.byBarcode = true;
    q.firstBarcode = "0000002";
    q.lastBarcode = "0000006";
    q.locationPattern = locationPattern("二楼", false);
    q.order = ListOrder::Barcode;
    const ResultTable range = holdingsList(db(), q);
    EXPECT_EQ(barcodes(range), (QStringList{"0000002", "0000006"}));
    EXPECT_TRUE(range.rows[1][5].isNull());
}

TEST_P(HoldingsDbTest, BookTypesSavedOncePerBarcodeShownAndRemoved) {
    EXPECT_TRUE(storedTypes(db()).isEmpty());
    // The barcode list repeats 0000001, yet only two rows are written.
    const TypeSave first = saveType(db(), {"0000001", "0000006", "0000001"}, "新书", "王编目");
    EXPECT_EQ(first.written, 2);
    EXPECT_TRUE(first.keptOther.isEmpty());

    // 0000006 already holds 新书, so only 0000004 is written and 0000006 is reported as kept with
    // its type.
    const TypeSave second = saveType(db(), {"0000006", "0000004"}, "工具书", "李四");
    EXPECT_EQ(second.written, 1);
    EXPECT_EQ(second.keptOther, (QList<KeptType>{{"0000006", "新书"}}));
    EXPECT_EQ(storedTypes(db()), (QStringList{"工具书", "新书"}));

    // The saved row takes location and price from the copy (0000004: 一楼书库, 1500 cents) and type
    // and operator from the call.
    const db::ResultTable row = db().select("select tmh, kzh, jc, cz, zt, jg, lb, czy from tsdy where tmh = '0000004'");
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.row(0).text("cz"), "一楼书库");
    EXPECT_EQ(row.row(0).money("jg"), Money::fromCents(1500));
    EXPECT_EQ(row.row(0).text("lb"), "工具书");
    EXPECT_EQ(row.row(0).text("czy"), "李四");

    // Each row shows title, author, barcode, price and accession date, the date as a QDate;
    // 0000006's missing price is Null.
    const ResultTable shown = copiesOfType(db(), "新书");
    EXPECT_EQ(rowsOf(shown), (QStringList{"红楼梦|著者1|0000001|3200|2024-03-01", "数据库|著者3|0000006|-|2024-04-01"}));
    EXPECT_EQ(shown.rows[0][4].typeId(), QMetaType::QDate);

    // Removing goes only while the copy holds the type shown; a title that leaves the
    // catalogue (its copies gone first) takes its book types with it.
    EXPECT_THROW(removeType(db(), "0000004", "新书"), db::RowChangedError);
    removeType(db(), "0000006", "新书");
    db().execute("delete from scxx where kzh = '1'");
    db().execute("delete from sm where kzh = '1'");
    EXPECT_EQ(copiesOfType(db(), "新书").rowCount(), 0);
    // Only 0000004's row is left in tsdy.
    EXPECT_EQ(db().scalar("select count(*) from tsdy").toInt(), 1);
}

TEST_P(HoldingsDbTest, SaveStopsAtACopyThatLeftTheCollection) {
    try {
        // 0000099 is no copy, so the error names it. 0000004, before it in the list, stays
        // written; 0000007, after it, is not.
        saveType(db(), {"0000004", "0000099", "0000007"}, "新书", "王编目");
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains("0000099"));
    }
    EXPECT_EQ(db().scalar("select count(*) from tsdy where tmh = '0000004'").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from tsdy where tmh = '0000007'").toInt(), 0);
}

// Another workstation saving the same copy meanwhile: the save waits for it
// instead of writing the barcode a second time, and then keeps its type.
TEST_P(HoldingsDbTest, SaveWaitsForAnotherWorkstationSavingTheSameCopy) {
    // A second connection holds a transaction with the named lock tsdy.tmh and has written
    // 0000004. This connection's save must give up after its lock wait of 300, with the matching
    // message.
    auto other = testDatabase().openAnother();
    db().setLockWait(300);
    {
        db::Transaction tx(*other);
        db::lockNamed(*other, QStringLiteral("tsdy.tmh"));
        other->execute("insert into tsdy (tmh, kzh, lb, czy) values ('0000004', '2', '新书', '李四')");
        try {
            saveType(db(), {"0000004"}, "工具书", "王编目");
            ADD_FAILURE() << "the save did not wait";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), db::lockWaitMessage(300));
        }
        // Committing releases the other connection's lock, so the next save finds the row and
        // keeps its type.
        tx.commit();
    }
    const TypeSave saved = saveType(db(), {"0000004"}, "工具书", "王编目");
    EXPECT_EQ(saved.written, 0);
    EXPECT_EQ(saved.keptOther, (QList<KeptType>{{"0000004", "新书"}}));
    EXPECT_EQ(db().scalar("select count(*) from tsdy where tmh = '0000004'").toInt(), 1);
}

// TEST_P tests run only once instantiated; this macro does so for HoldingsDbTest.
FOLIUM_DB_TEST_BACKENDS(HoldingsDbTest);

}  // namespace
}  // namespace folium::holdings
