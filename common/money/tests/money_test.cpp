// Reading, writing and adding amounts: every case is exact in cents.
#include "common/money/money.h"

#include <gtest/gtest.h>

using folium::Money;

namespace {

struct ParseCase {
    const char* text;
    std::optional<qint64> cents;
};

TEST(Money, ParsesTypedAmountsRoundingOnceHalfAwayFromZero) {
    const ParseCase cases[] = {
        {"36.5", 3650},       {" 36.5 ", 3650},     {"0", 0},            {".5", 50},
        {"7.", 700},          {"-12.05", -1205},    {"+3", 300},         {"12.345", 1235},
        {"-12.345", -1235},   {"12.344999", 1234},  {"0.005", 1},        {"0.00499999999999", 0},
        {"0.00495", 0},       {"92233720368547758.07", 9223372036854775807LL},
        {"92233720368547758.08", std::nullopt},     {"", std::nullopt},  {".", std::nullopt},
        {"1.2.3", std::nullopt}, {"1e3", std::nullopt}, {"12,50", std::nullopt}, {"- 1", std::nullopt},
    };
    for (const ParseCase& c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.text));
        ASSERT_EQ(m.has_value(), c.cents.has_value()) << c.text;
        if (m) EXPECT_EQ(m->cents(), *c.cents) << c.text;
    }
}

TEST(Money, FormatsTwoPlacesAndAddsExactly) {
    EXPECT_EQ(Money::fromCents(2250).toString(), QStringLiteral("22.50"));
    EXPECT_EQ(Money::fromCents(-5).toString(), QStringLiteral("-0.05"));
    EXPECT_EQ(Money::fromCents(std::numeric_limits<qint64>::min()).toString(),
              QStringLiteral("-92233720368547758.08"));
    Money owed = Money::fromCents(30);
    for (int i = 0; i < 3; ++i) owed -= *Money::parse(QStringLiteral("0.10"));
    EXPECT_TRUE(owed.isZero());
    EXPECT_EQ(Money::fromCents(10) * 3, Money::fromCents(30));
    EXPECT_LT(Money::fromCents(-1), Money());
    EXPECT_EQ(Money::fromCents(1234).toDbValue(), QVariant(qlonglong(1234)));
}

}  // namespace
