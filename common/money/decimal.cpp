/*
 * Turns decimal text into whole numbers at a fixed scale and turns those numbers into Money.
 * parseScaled trims the text, takes off one sign, splits at the single point, checks that every
 * character is a digit, and builds the magnitude in 128-bit arithmetic, applying the sign last.
 * The other functions reuse it or the money type: plainHundredths reuses the cent formatting,
 * parseUnits calls parseScaled at four places, and the conversions to cents go through
 * divideHalfAwayFromZero.
 */
#include "common/money/decimal.h"

namespace folium {

std::optional<qint64> parseScaled(QStringView input, int places) {
    QStringView text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool negative = false;
    // Only one sign is taken off, so "- 1" still fails below: the blank is not a digit.
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text = text.mid(1);
    }
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.left(point);
    const QStringView fraction = point < 0 ? QStringView() : text.mid(point + 1);
    // Catches "", "-" and ".": after the sign there is no digit on either side of the point.
    if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
    for (const QStringView part : {whole, fraction})
        for (const QChar c : part)
            if (c < u'0' || c > u'9') return std::nullopt;
    // At two places, 999999999999999 gives 99999999999999900, and 16 digits give nullopt.
    if (whole.size() > 15) return std::nullopt;
    __int128 scale = 1;
    for (int i = 0; i < places; ++i) scale *= 10;
    __int128 value = 0;
    for (const QChar c : whole) value = value * 10 + (c.unicode() - u'0');
    value *= scale;
    // The kept places, then the first dropped digit decides the rounding.
    __int128 unit = scale;
    for (qsizetype i = 0; i < fraction.size(); ++i) {
        const int digit = fraction[i].unicode() - u'0';
        if (i < places) {
            unit /= 10;
            value += digit * unit;
        } else {
            // Only the first dropped digit is read: "1.505" at two places gives 150, then 0, then
            // the 5 rounds it up to 151. "1.5049" gives 150.
            if (digit >= 5) value += 1;
            break;
        }
    }
    // Rounding is done on the magnitude and the sign comes last, so "-1.505" gives -151 (away from
    // zero).
    return qint64(negative ? -value : value);
}

// Hundredths and cents share a scale, so 150 is written as "1.50" and then trimmed to "1.5".
QString plainHundredths(qint64 hundredths) { return plainMoney(Money::fromCents(hundredths)); }

std::optional<qint64> parseUnits(QStringView text) { return parseScaled(text, 4); }

// Ten-thousandths to cents is a divide by 100: 364568 is 3645.68 cents, which rounds to 3646.
Money unitsToMoney(qint64 units) { return Money::fromCents(divideHalfAwayFromZero(units, 100)); }

// With a = 900000 and b = 40000: 90000000 / 40000 = 2250 cents. The 128-bit product keeps a * 100
// from overflowing qint64.
Money roundedDivide(qint64 a, qint64 b) {
    // (a / 10^4) / (b / 10^4) in cents = a * 100 / b.
    return Money::fromCents(divideHalfAwayFromZero(__int128(a) * 100, b));
}

}  // namespace folium
