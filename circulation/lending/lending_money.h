#pragma once
// The lending core's fine arithmetic: amounts are folium::Money (whole cents),
// read from the money columns with db::moneyValue() (common/db/row.h) and
// shown with plainMoney() (common/money/money.h); rates of the reader types
// that are multiples of the price are hundredths (1.5 -> 150). Rounding is
// half away from zero.
//
//   rateFromDb(QVariant("1.50"))                      -> 150
//   overdueFine(3, Money::fromCents(50))              -> 1.50   (3 days at 0.50 a day)
//   multipleFine(Money::fromCents(2000), 150)         -> 30.00  (price 20 at rate 1.5)

#include "common/money/money.h"

#include <QVariant>

namespace folium::lending {

// A rate column (a multiple of the price) in hundredths; null: 0.
qint64 rateFromDb(const QVariant& value);

// days × money per day.
Money overdueFine(int days, Money perDay);
// price × rate, rounded half away from zero to cents.
Money multipleFine(Money price, qint64 rateHundredths);

}  // namespace folium::lending
