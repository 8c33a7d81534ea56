#include "form_numbers.h"

#include "common/money/decimal.h"

#include <cmath>
#include <limits>

namespace folium::periodicals {

qint16 wholeNumber(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) throw NumberError(kTypeMismatch);
    const double whole = std::nearbyint(value);  // the default rounding: a half to even
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        throw NumberError(kOverflow);
    return qint16(whole);
}

Money moneyNumber(const QString& text) {
    const std::optional<Money> m = Money::parse(text);
    if (!m) throw NumberError(kTypeMismatch);
    return *m;
}

std::optional<Money> subscriptionAmount(const QString& issues, const QString& unitPrice, const QString& copies,
                                        const QString& deliveryFee) {
    const std::optional<qint64> n = parseScaled(issues, 2);   // hundredths
    const std::optional<qint64> c = parseScaled(copies, 2);   // hundredths
    const std::optional<Money> price = Money::parse(unitPrice);
    const std::optional<Money> fee = Money::parse(deliveryFee);
    if (!n || !c || !price || !fee) return std::nullopt;
    const __int128 product = __int128(*n) * *c * price->cents();
    return Money::fromCents(divideHalfAwayFromZero(product, 10000)) + *fee;
}

}  // namespace folium::periodicals
