/*
 * Converts rate columns to hundredths and computes overdue and price-multiple fines in whole
 * cents.
 */
#include "lending_money.h"

#include "common/money/decimal.h"

#include <QMetaType>

namespace folium::lending {

qint64 rateFromDb(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return 0;
    constexpr int kPlaces = 2;
    const int type = value.typeId();
    const QString text = type == QMetaType::Double || type == QMetaType::Float
                             ? QString::number(value.toDouble(), 'f', kPlaces + 2)
                             : value.toString();
    return parseScaled(text, kPlaces).value_or(0);
}

Money overdueFine(int days, Money perDay) { return perDay * days; }

Money multipleFine(Money price, qint64 rateHundredths) {
    // The product is widened to 128 bits before dividing by 100: 2000 cents at rate 150 gives
    // 300000, then 3000 cents.
    return Money::fromCents(divideHalfAwayFromZero(__int128(price.cents()) * rateHundredths, 100));
}

}  // namespace folium::lending
