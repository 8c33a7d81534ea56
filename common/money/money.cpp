#include "common/money/money.h"

#include <limits>

namespace folium {

qint64 divideHalfAwayFromZero(__int128 n, __int128 d) {
    if (d < 0) { n = -n; d = -d; }
    const bool negative = n < 0;
    if (negative) n = -n;
    __int128 q = n / d;
    if ((n % d) * 2 >= d) ++q;
    return qint64(negative ? -q : q);
}

QString Money::toString() const {
    // Magnitude in unsigned arithmetic: -INT64_MIN does not fit in qint64.
    const quint64 a = m_cents < 0 ? quint64(0) - quint64(m_cents) : quint64(m_cents);
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

QString plainMoney(Money amount) {
    QString text = amount.toString();
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

QVariant Money::toDbValue() const { return QVariant(qlonglong(m_cents)); }

std::optional<Money> Money::parse(QStringView input) {
    const QStringView t = input.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    __int128 whole = 0;   // the digits before the point
    __int128 frac = 0;    // the digits after it, as a whole number
    __int128 scale = 1;   // 10 ^ (digits after the point)
    int digits = 0;
    bool point = false;
    constexpr __int128 kLimit = __int128(1) << 100;  // far beyond any amount, far below overflow
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            ++digits;
            if (point) {
                if (scale < kLimit) {  // places beyond ~30 cannot change the cents
                    frac = frac * 10 + (c.unicode() - u'0');
                    scale *= 10;
                }
            } else {
                whole = whole * 10 + (c.unicode() - u'0');
                if (whole > kLimit) return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    // cents = (whole + frac / scale) * 100, rounded once.
    const __int128 cents = whole * 100 + divideHalfAwayFromZero(frac * 100, scale);
    if (cents > std::numeric_limits<qint64>::max()) return std::nullopt;
    return Money::fromCents(qint64(negative ? -cents : cents));
}

}  // namespace folium
