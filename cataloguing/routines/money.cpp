/*
 * Turns typed prices into ten-thousandths and those into cents, rounding half away from zero at
 * each step.
 */
#include "cataloguing/routines/money.h"

namespace folium::cat {

std::optional<qint64> parseUnits(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    QString whole, frac;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            (point ? frac : whole).append(c);
        } else {
            return std::nullopt;
        }
    }
    // A lone sign or a lone point is no amount, while ".5" and "5." both are.
    if (whole.isEmpty() && frac.isEmpty()) return std::nullopt;
    if (whole.size() > 15) return std::nullopt;  // beyond the currency range
    __int128 units = 0;
    for (QChar c : whole) units = units * 10 + (c.unicode() - '0');
    units *= 10000;
    // Four places kept, the fifth rounds half away from zero.
    for (int k = 0; k < 4; ++k) {
        const int digit = k < frac.size() ? frac[k].unicode() - '0' : 0;
        static const int scale[] = {1000, 100, 10, 1};
        units += digit * scale[k];
    }
    // Example: "1.23456" gives 10000 + 2345 = 12345 from the first four places, then 1 more
    // because the fifth digit is 6, so 12346; later digits are ignored.
    if (frac.size() > 4 && frac[4].unicode() - '0' >= 5) units += 1;
    return qint64(negative ? -units : units);
}

Money unitsToMoney(qint64 units) { return Money::fromCents(divideHalfAwayFromZero(units, 100)); }

// Example: a = 30000 (3.0000) and b = 70000 (7.0000) give 3,000,000 / 70,000 = 42.857 cents,
// rounded to 43.
Money roundedDivide(qint64 a, qint64 b) {
    // (a / 10^4) / (b / 10^4) in cents = a * 100 / b.
    return Money::fromCents(divideHalfAwayFromZero(__int128(a) * 100, b));
}

}  // namespace folium::cat
