// Reading, writing and adding amounts: every case is exact in cents.
#include "common/money/decimal.h"
#include "common/money/money.h"

#include <gtest/gtest.h>

using folium::Money;
using folium::parseScaled;
using folium::plainMoney;

namespace {

// A cents value of nullopt means Money::parse must reject the text.
struct ParseCase {
    const char* text;
    std::optional<qint64> cents;
};

TEST(Money, ParsesTypedAmountsRoundingOnceHalfAwayFromZero) {
    // "0.00495" gives 0 because Money::parse rounds once from every typed digit, so 0.495 cents
    // rounds down. "92233720368547758.08" is one cent past the largest qint64, so it must fail.
    const ParseCase cases[] = {
        {"36.5", 3650},       {" 36.5 ", 3650},     {"0", 0},            {".5", 50},
        {"7.", 700},          {"-12.05", -1205},    {"+3", 300},         {"12.345", 1235},
        {"-12.345", -1235},   {"12.344999", 1234},  {"0.005", 1},        {"0.00499999999999", 0},
        {"0.00495", 0},       {"92233720368547758.07", 9223372036854775807LL},
        {"92233720368547758.08", std::nullopt},     {"", std::nullopt},  {".", std::nullopt},
        {"1.2.3", std::nullopt}, {"1e3", std::nullopt}, {"12,50", std::nullopt}, {"- 1", std::nullopt},
        {" 11.5", 1150},      {"8", 800},           {"0.125", 13},       {"-0.125", -13},
        {"0.124", 12},
    };
    for (const ParseCase& c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.text));
        // ASSERT stops the test on a mismatch, so *c.cents below is only read when both sides have
        // a value.
        ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->cents(), *c.cents) << c.text;
        }
    }
    // The character after the digits is not a digit or a point, so the whole text is rejected.
    // QStringLiteral carries it because fromLatin1 cannot.
    EXPECT_FALSE(Money::parse(QStringLiteral("12元")));
}

TEST(Money, PlainAndTwoPlaceText) {
    struct Case { qint64 cents; const char* plain; const char* two; };
    // Each case checks both forms: the plain one trims zeros and the point, and the two-place one
    // always keeps two digits.
    const Case cases[] = {{1250, "12.5", "12.50"}, {3000, "30", "30.00"}, {0, "0", "0.00"},
                          {5, "0.05", "0.05"},     {-150, "-1.5", "-1.50"}, {1, "0.01", "0.01"}};
    for (const Case& c : cases) {
        EXPECT_EQ(plainMoney(Money::fromCents(c.cents)), QString::fromUtf8(c.plain)) << c.cents;
        EXPECT_EQ(Money::fromCents(c.cents).toString(), QString::fromUtf8(c.two)) << c.cents;
    }
    // 150 hundredths goes through the same trimming as 150 cents.
    EXPECT_EQ(folium::plainHundredths(150), QStringLiteral("1.5"));
}

// Rates at two places and prices as typed at four: the first dropped digit rounds.
TEST(Decimal, ScaledTextKeepsItsPlacesAndRoundsOnce) {
    // Each case gives its own scale: rates use two places, and typed prices use four.
    struct Case { const char* text; int places; std::optional<qint64> value; };
    const Case cases[] = {
        {"1.5", 2, 150},        {" 1.505 ", 2, 151},    {"-1.505", 2, -151},    {"1.504", 2, 150},
        {".5", 2, 50},          {"7.", 2, 700},         {"+3", 2, 300},         {"36.45678", 4, 364568},
        {"36.45674", 4, 364567}, {"999999999999999", 2, 99999999999999900LL},
        {"1000000000000000", 2, std::nullopt},          {"", 2, std::nullopt},  {".", 2, std::nullopt},
        {"-", 2, std::nullopt}, {"1.2.3", 2, std::nullopt}, {"1e3", 2, std::nullopt}, {"- 1", 2, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseScaled(QString::fromLatin1(c.text), c.places), c.value) << c.text << " @" << c.places;
    // 364568 ten-thousandths is 36.4568, which rounds to 3646 cents.
    EXPECT_EQ(folium::unitsToMoney(364568), Money::fromCents(3646));
    // 900000 / 40000 is 90 / 4 = 22.50.
    EXPECT_EQ(folium::roundedDivide(900000, 40000), Money::fromCents(2250));
}

TEST(Money, FormatsTwoPlacesAndAddsExactly) {
    EXPECT_EQ(Money::fromCents(2250).toString(), QStringLiteral("22.50"));
    EXPECT_EQ(Money::fromCents(-5).toString(), QStringLiteral("-0.05"));
    // The smallest qint64 has no positive qint64 counterpart, so this checks that toString forms
    // the magnitude in unsigned arithmetic.
    EXPECT_EQ(Money::fromCents(std::numeric_limits<qint64>::min()).toString(),
              QStringLiteral("-92233720368547758.08"));
    Money owed = Money::fromCents(30);
    // Taking 0.10 off 0.30 three times lands exactly on zero because every step is in whole cents.
    for (int i = 0; i < 3; ++i) owed -= *Money::parse(QStringLiteral("0.10"));
    EXPECT_TRUE(owed.isZero());
    EXPECT_EQ(Money::fromCents(10) * 3, Money::fromCents(30));
    // The defaulted operator<=> orders amounts by their cents.
    EXPECT_LT(Money::fromCents(-1), Money());
    // The database value is the cents as a qlonglong, not text.
    EXPECT_EQ(Money::fromCents(1234).toDbValue(), QVariant(qlonglong(1234)));
}

}  // namespace
