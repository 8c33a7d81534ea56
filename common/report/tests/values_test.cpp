// How values print and how a column is summed.
#include "common/report/exact_sum.h"
#include "common/report/report_error.h"
#include "common/report/value_text.h"

#include <QDateTime>

#include <limits>

#include <gtest/gtest.h>

using namespace folium::report;

namespace {

// The cases expect the sum as decimal text carrying the most decimal places of any summand:
// "20.00" + 30.5 + 1 gives "51.50", with two places from "20.00". Whole numbers alone give no
// point, and the empty list gives "0". Nulls and blank text are skipped, and " 3 " is read after
// trimming. ".5" and "1." are both numbers. A zero total keeps its places ("0.00"), and
// 99999999999999.99 + 0.01 carries into a fifteenth integer digit without rounding.
TEST(ExactSum, DecimalPlacesKeptAndNoBinaryDrift)
{
    const struct {
        QList<QVariant> values;
        QString sum;
    } cases[] = {
        {{}, QStringLiteral("0")},
        {{1, 2, qint64(3)}, QStringLiteral("6")},
        {{QStringLiteral("20.00"), 30.5, 1}, QStringLiteral("51.50")},
        {{0.1, 0.2}, QStringLiteral("0.3")},                                  // 0.30000000000000004 in doubles
        {QList<QVariant>(1000, 0.01), QStringLiteral("10.00")},               // not 9.999999999999831
        {{QStringLiteral("-5.25"), QStringLiteral("5.25")}, QStringLiteral("0.00")},
        {{QStringLiteral("-7.5"), QStringLiteral("2")}, QStringLiteral("-5.5")},
        {{QVariant(), QStringLiteral(""), QStringLiteral(" 3 ")}, QStringLiteral("3")},
        {{QStringLiteral(".5"), QStringLiteral("1.")}, QStringLiteral("1.5")},
        {{QStringLiteral("99999999999999.99"), QStringLiteral("0.01")}, QStringLiteral("100000000000000.00")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exactSum(c.values), c.sum) << c.sum.toStdString();
}

// Each bad value follows a good 1, so it is refused partway through the list and not only as the
// first value. Text with a comma or an exponent is refused, as is a lone minus, a bool, or forty
// nines. The last check adds two values of 36 nines, whose total needs a 37th digit.
TEST(ExactSum, ValuesThatAreNoNumbersAreRefused)
{
    for (const QVariant& bad : {QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("1,5")),
                                QVariant(QStringLiteral("1e3")), QVariant(true), QVariant(QStringLiteral("-")),
                                QVariant(QString(40, QLatin1Char('9')))})
        EXPECT_THROW(exactSum({1, bad}), ReportError) << bad.toString().toStdString();
    EXPECT_THROW(exactSum({QStringLiteral("9").repeated(36), QStringLiteral("9").repeated(36)}), ReportError);
}

// Money columns hold whole cents: 2000 + "3050" + (-5) gives 5045 cents, and null and empty text
// add nothing. The sum of an empty list is a default Money. qlonglong's largest value plus 1 must
// throw rather than wrap.
TEST(ExactSum, MoneyFieldsAddTheirCents)
{
    using folium::Money;
    // Cents as either database delivers them: a whole number, its text, a Money.
    EXPECT_EQ(exactMoneySum({qlonglong(2000), QStringLiteral("3050"), QVariant(), QString(),
                             QVariant::fromValue(Money::fromCents(-5))}),
              Money::fromCents(5045));
    EXPECT_EQ(exactMoneySum({}), Money());
    EXPECT_THROW(exactMoneySum({1, QStringLiteral("abc")}), ReportError);
    EXPECT_THROW(exactMoneySum({1, true}), ReportError);
    EXPECT_THROW(exactMoneySum({std::numeric_limits<qlonglong>::max(), 1}), ReportError);

    // moneyText divides cents into units: 2050 gives "20.50" and -5 gives "-0.05". A null value
    // gives empty text rather than "0.00".
    EXPECT_EQ(moneyText(qlonglong(2050)), QStringLiteral("20.50"));
    EXPECT_EQ(moneyText(-5), QStringLiteral("-0.05"));
    EXPECT_EQ(moneyText(QVariant()), QString());
    EXPECT_EQ(displayText(QVariant::fromValue(Money::fromCents(100))), QStringLiteral("1.00"));
}

// Unlike exactSum, displayText prints a double as it is. So 0.1 + 0.2 shows its binary drift, and
// a midnight QDateTime prints as a date alone.
TEST(DisplayText, ValuesPrintAsTheResultDeliversThem)
{
    const QDate day(2026, 3, 1);
    const struct {
        QVariant value;
        QString text;
    } cases[] = {
        {QVariant(), QString()},
        {day, QStringLiteral("2026-03-01")},
        {QDateTime(day, QTime(0, 0)), QStringLiteral("2026-03-01")},
        {QDateTime(day, QTime(14, 5, 9)), QStringLiteral("2026-03-01 14:05:09")},
        {20.5, QStringLiteral("20.5")},
        {20.0, QStringLiteral("20")},
        {0.1 + 0.2, QStringLiteral("0.30000000000000004")},
        {QStringLiteral("20.50"), QStringLiteral("20.50")},
        {42, QStringLiteral("42")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(displayText(c.value), c.text) << c.text.toStdString();
}

}  // namespace
