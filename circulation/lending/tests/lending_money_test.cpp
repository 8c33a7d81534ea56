/*
 * Checks the money arithmetic of lending. A rate read from either driver's value, text or double,
 * becomes whole cents, with Null becoming 0. Fines are rounded to the cent, a half cent going up.
 */
#include "circulation/lending/lending_money.h"

#include <gtest/gtest.h>

using namespace folium::lending;
using folium::Money;

TEST(LendingMoney, RatesOfEitherDriver) {
    EXPECT_EQ(rateFromDb(QVariant(QStringLiteral("1.50"))), 150);
    EXPECT_EQ(rateFromDb(QVariant(1.5)), 150);
    EXPECT_EQ(rateFromDb(QVariant()), 0);
}

TEST(LendingMoney, Fines) {
    EXPECT_EQ(overdueFine(3, Money::fromCents(50)).cents(), 150);
    EXPECT_EQ(overdueFine(1, Money::fromCents(50)).cents(), 50);
    EXPECT_EQ(multipleFine(Money::fromCents(2000), 150).cents(), 3000);  // 20 × 1.5
    EXPECT_EQ(multipleFine(Money::fromCents(333), 150).cents(), 500);    // 4.995 -> 5.00
    EXPECT_EQ(multipleFine(Money::fromCents(1), 50).cents(), 1);         // 0.005 -> 0.01
}
