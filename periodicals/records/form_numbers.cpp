/*
 * Turns the text of form boxes into numbers: whole numbers and amounts, with conversion failures
 * rethrown as NumberError carrying the sentence the forms show, and a subscription amount built
 * from four boxes in exact integer cents.
 */
#include "form_numbers.h"

#include "common/money/decimal.h"

namespace folium::periodicals {

qint16 wholeNumber(const QString& text) {
    try {
        return toInteger16(text);
    } catch (const ConversionError& e) {
        throw NumberError(e.what());
    }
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
    // Issues and copies are in hundredths and the price in cents, so dividing by 10000 gives
    // cents. For "12", "2" and "10.5": 1200 × 200 × 1050 = 252000000, then / 10000 = 25200 cents,
    // and the fee of 2000 cents gives 272.00. The 128-bit product keeps three 64-bit factors from
    // overflowing.
    const __int128 product = __int128(*n) * *c * price->cents();
    return Money::fromCents(divideHalfAwayFromZero(product, 10000)) + *fee;
}

}  // namespace folium::periodicals
