#pragma once
// Decimals held as whole numbers of a fixed scale, beside the money type: rates
// in hundredths (a multiple of the price, 1.5 -> 150), prices as typed in
// ten-thousandths (the four places the currency fields keep), and the steps from
// those to whole cents. Rounding is half away from zero throughout.
//
//   parseScaled(" 1.505", 2)  -> 151         parseScaled("1.2.3", 2) -> nullopt
//   plainHundredths(150)      -> "1.5"       plainHundredths(3000)   -> "30"
//   parseUnits("36.45678")    -> 364568      (four places kept, the fifth rounds)
//   unitsToMoney(364568)      -> 36.46
//   roundedDivide(900000, 40000) -> 22.50    (90 / 4)

#include "common/money/money.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace folium {

// Decimal text as a whole number of 10^-places: blanks around, an optional sign,
// digits with at most one point (at most 15 before it). The first digit beyond
// `places` rounds; nullopt for anything else.
std::optional<qint64> parseScaled(QStringView text, int places);

// Plain text of a value in hundredths, as plainMoney() writes an amount ("1.5", "3").
QString plainHundredths(qint64 hundredths);

// The typed amount in ten-thousandths (parseScaled with four places).
std::optional<qint64> parseUnits(QStringView text);

// units / 10^4 rounded half away from zero to cents.
Money unitsToMoney(qint64 units);

// a / b (both in ten-thousandths) rounded half away from zero to cents; b must not be 0.
Money roundedDivide(qint64 a, qint64 b);

}  // namespace folium
