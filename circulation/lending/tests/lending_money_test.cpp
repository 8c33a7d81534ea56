#include "circulation/lending/lending_money.h"

#include <gtest/gtest.h>

using namespace folium::lending;

TEST(LendingMoney, PlainAndTwoPlaceText) {
    struct Case { qint64 cents; const char* plain; const char* two; };
    const Case cases[] = {{1250, "12.5", "12.50"}, {3000, "30", "30.00"}, {0, "0", "0.00"},
                          {5, "0.05", "0.05"},     {-150, "-1.5", "-1.50"}, {1, "0.01", "0.01"}};
    for (const Case& c : cases) {
        EXPECT_EQ(plainMoney(c.cents), QString::fromUtf8(c.plain)) << c.cents;
        EXPECT_EQ(twoPlaces(c.cents), QString::fromUtf8(c.two)) << c.cents;
    }
}

TEST(LendingMoney, TypedAmounts) {
    EXPECT_EQ(parseMoney(" 11.5"), 1150);
    EXPECT_EQ(parseMoney("8"), 800);
    EXPECT_EQ(parseMoney(".5"), 50);
    EXPECT_EQ(parseMoney("0.125"), 13);   // half away from zero
    EXPECT_EQ(parseMoney("-0.125"), -13);
    EXPECT_EQ(parseMoney("0.124"), 12);
    EXPECT_FALSE(parseMoney(""));
    EXPECT_FALSE(parseMoney("."));
    EXPECT_FALSE(parseMoney("1.2.3"));
    EXPECT_FALSE(parseMoney("12元"));
}

TEST(LendingMoney, DatabaseValuesOfEitherDriver) {
    EXPECT_EQ(moneyFromDb(QVariant(qlonglong(2050))), 2050);
    EXPECT_EQ(moneyFromDb(QVariant(qulonglong(2050))), 2050);
    EXPECT_EQ(moneyFromDb(QVariant(QStringLiteral("2050"))), 2050);  // a sum as numeric text
    EXPECT_EQ(moneyFromDb(QVariant()), 0);
    EXPECT_TRUE(isNullMoney(QVariant()));
    EXPECT_EQ(moneyFromDb(moneyToDb(1234)), 1234);
    EXPECT_EQ(rateFromDb(QVariant(QStringLiteral("1.50"))), 150);
    EXPECT_EQ(rateFromDb(QVariant(1.5)), 150);
    EXPECT_EQ(rateFromDb(QVariant()), 0);
}

TEST(LendingMoney, Fines) {
    EXPECT_EQ(overdueFine(3, 50), 150);
    EXPECT_EQ(overdueFine(1, 50), 50);
    EXPECT_EQ(multipleFine(2000, 150), 3000);  // 20 × 1.5
    EXPECT_EQ(multipleFine(333, 150), 500);    // 4.995 -> 5.00
    EXPECT_EQ(multipleFine(1, 50), 1);         // 0.005 -> 0.01
}
