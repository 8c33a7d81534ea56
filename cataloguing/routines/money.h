#pragma once
// Prices as the cataloguing forms read them: the typed amount kept to four places
// first (as the currency type of the forms keeps it), then rounded to cents.
//
//   parseUnits(text)      -> the amount in ten-thousandths (4 places kept)
//   unitsToMoney(units)   -> cents, half away from zero
//   roundedDivide(a, b)   -> a / b rounded half away from zero to cents

#include "common/money/money.h"

#include <QString>
#include <optional>

namespace folium::cat {

using folium::Money;  // money/money.h: the one money type

// The typed amount in ten-thousandths (up to four places, as the currency type
// keeps them; further places rounded half away from zero); nullopt when not an amount.
std::optional<qint64> parseUnits(const QString& text);

// units / 10^4 rounded half away from zero to cents.
Money unitsToMoney(qint64 units);

// a / b (both in ten-thousandths) rounded half away from zero to cents; b must not be 0.
Money roundedDivide(qint64 a, qint64 b);

}  // namespace folium::cat
