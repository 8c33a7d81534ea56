// The typed getters read what either database hands over as one type.
#include "common/db/row.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::Money;

namespace {

// The values are of the kinds either driver may hand over for the same column (qlonglong or
// qulonglong, int or bool, text or QDate), and each getter must read them alike; column names are
// found without regard to case, so "N" reads column "n".
TEST(Row, ReadsEitherDriversValuesAsOneType) {
    const QStringList columns{"n", "big", "text", "flag", "pgflag", "d", "dt", "money", "none", "wide", "frac"};
    const QVariantList values{QVariant(qlonglong(3)),  QVariant(qulonglong(3)), QVariant(QStringLiteral(" 12 ")),
                              QVariant(1),             QVariant(true),          QVariant(QStringLiteral("2026-03-10")),
                              QVariant(QStringLiteral("2026-03-10 09:05:00")), QVariant(qlonglong(1235)),
                              QVariant(),              QVariant(32768),         QVariant(2.5)};
    const Row r(columns, values);
    EXPECT_EQ(r.integer("N"), 3);
    EXPECT_EQ(r.integer("big"), 3);
    // The text " 12 " gives 12, so int16 reads text with blanks around the number, while text()
    // still returns the blanks.
    EXPECT_EQ(r.int16("text"), 12);
    EXPECT_EQ(r.text("text"), QStringLiteral(" 12 "));
    EXPECT_TRUE(r.boolean("flag"));
    EXPECT_TRUE(r.boolean("pgflag"));
    EXPECT_EQ(r.integer("pgflag"), 1);
    EXPECT_FALSE(r.boolean("none"));
    EXPECT_EQ(r.date("d"), QDate(2026, 3, 10));
    // A date-and-time text read as a date keeps its day, and a date text read as a date-time
    // becomes midnight.
    EXPECT_EQ(r.date("dt"), QDate(2026, 3, 10));
    EXPECT_EQ(r.dateTime("dt"), QDateTime(QDate(2026, 3, 10), QTime(9, 5)));
    EXPECT_EQ(r.dateTime("d"), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    EXPECT_EQ(r.money("money"), Money::fromCents(1235));
    EXPECT_EQ(r.text("none"), QString());
    EXPECT_FALSE(r.date("none").isValid());
    EXPECT_EQ(r.int16("frac"), 2);  // halves to even
    // A Row built with fewer values than columns still reads its first value by index, and a QDate
    // comes back as ISO text.
    EXPECT_EQ(Row(columns, {QVariant(QDate(2026, 3, 10))}).text(0), QStringLiteral("2026-03-10"));
    // The server's exact numeric (a sum or an average of cents) comes as text.
    const QStringList sums{"sum", "avg", "neg"};
    const QVariantList exact{QVariant(QStringLiteral("1935")), QVariant(QStringLiteral("411.5000000000000000")),
                             QVariant(QStringLiteral("-0.5"))};
    const Row s(sums, exact);
    EXPECT_EQ(s.money("sum"), Money::fromCents(1935));
    // The money getter rounds halves away from zero: 411.5 gives 412 and -0.5 gives -1, unlike
    // int16 above, which turns 2.5 into 2.
    EXPECT_EQ(s.money("avg"), Money::fromCents(412));
    EXPECT_EQ(s.money("neg"), Money::fromCents(-1));
}

TEST(Row, MoneyValuesOutsideARowOfEitherDriver) {
    // moneyValue reads one loose value with the same rules, and a null value gives 0 cents.
    EXPECT_EQ(moneyValue(QVariant(qlonglong(2050))).cents(), 2050);
    EXPECT_EQ(moneyValue(QVariant(qulonglong(2050))).cents(), 2050);
    EXPECT_EQ(moneyValue(QVariant(QStringLiteral("2050"))).cents(), 2050);  // a sum as numeric text
    EXPECT_EQ(moneyValue(QVariant()).cents(), 0);
    EXPECT_EQ(moneyValue(Money::fromCents(1234).toDbValue()).cents(), 1234);
}

TEST(Row, RefusesWhatCannotBeReadWithTheWordsOfAMessageBox) {
    const QStringList columns{"yhxm", "zt", "wide"};
    const QVariantList values{QVariant(), QVariant(QStringLiteral("abc")), QVariant(32768)};
    const Row r(columns, values);
    struct Case {
        std::function<void()> read;
        const char* message;
    };
    const Case cases[] = {
        {[&] { r.requiredText("yhxm"); }, "无效使用 Null（yhxm）"},
        {[&] { r.integer("yhxm"); }, "无效使用 Null（yhxm）"},
        {[&] { r.money("yhxm"); }, "无效使用 Null（yhxm）"},
        {[&] { r.int16("zt"); }, "类型不匹配（zt）"},
        {[&] { r.int16("wide"); }, "溢出（wide）"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            // This line is reached only when the read did not throw.
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const ValueError& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
    // An unknown column is refused with DbError.
    EXPECT_THROW(r.text("no_such_column"), DbError);
}

}  // namespace
