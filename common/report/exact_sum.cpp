/*
 * Adds a column's values exactly, as decimal text. Each value's display text is parsed into a
 * 128-bit integer of all its digits plus a count of decimal places. Before each addition, the
 * running sum and the new value are both scaled up to the larger count. The result is printed back
 * with that many places. exactMoneySum instead adds whole cents from moneyValue and checks that
 * the total fits in qint64. Both throw ReportError for a value that is not a number and for a
 * total that is too large.
 */
#include "common/report/exact_sum.h"

#include "common/report/report_error.h"
#include "common/report/value_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace folium::report {

namespace {

using Wide = __int128;

// 36 digits leave room in __int128, whose range goes beyond 10^38, for one sum of two 36-digit
// values before the check.
constexpr int kMaxDigits = 36;

Wide power10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

int digitCount(Wide v)
{
    if (v < 0)
        v = -v;
    int n = 1;
    while (v >= 10) {
        v /= 10;
        ++n;
    }
    return n;
}

[[noreturn]] void notANumber(const QString& text)
{
    throw ReportError(QStringLiteral("不能求和的值：%1").arg(text));
}

[[noreturn]] void tooLarge()
{
    throw ReportError(QStringLiteral("合计超出范围"));
}

// "-12.345" -> {-12345, 3}
struct Decimal {
    Wide digits = 0;
    int scale = 0;
};

Decimal parse(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?)(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = number.match(text);
    // Accepts "5", "5.", ".5", a sign and surrounding spaces; a lone sign or "." fails because
    // both digit groups are empty.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        notANumber(text);
    const QString whole = m.captured(2) + m.captured(3);
    // Counts the whole and fractional digits together, leading zeros included.
    if (whole.size() > kMaxDigits)
        notANumber(text);
    Decimal d;
    for (QChar c : whole)
        d.digits = d.digits * 10 + (c.unicode() - u'0');
    // For example, "-12.345" gives the digits 12345 with scale 3, and the sign is applied next.
    d.scale = int(m.captured(3).size());
    if (m.captured(1) == QLatin1String("-"))
        d.digits = -d.digits;
    return d;
}

QString format(Wide digits, int scale)
{
    const bool negative = digits < 0;
    if (negative)
        digits = -digits;
    QString text;
    do {
        text.prepend(QChar(u'0' + int(digits % 10)));
        digits /= 10;
    } while (digits > 0);
    if (scale > 0) {
        // Pads so that a digit stands before the point: 5 at scale 2 becomes "005", then "0.05".
        while (text.size() <= scale)
            text.prepend(QLatin1Char('0'));
        text.insert(text.size() - scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + text : text;
}

}  // namespace

QString exactSum(const QList<QVariant>& values)
{
    Wide sum = 0;
    int scale = 0;
    for (const QVariant& value : values) {
        // A bool is refused outright and never read through its text.
        if (value.typeId() == QMetaType::Bool)
            notANumber(value.toString());
        const QString text = displayText(value).trimmed();
        // Null or blank values add nothing and leave the scale as it is.
        if (text.isEmpty())
            continue;
        const Decimal d = parse(text);
        const int newScale = std::max(scale, d.scale);
        // Checked before rescaling, so the multiplication below cannot overflow.
        if ((sum != 0 && digitCount(sum) + newScale - scale > kMaxDigits)
            || digitCount(d.digits) + newScale - d.scale > kMaxDigits)
            tooLarge();
        // For example, 2000 at scale 2 (20.00) plus 305 at scale 1 (30.5) gives 2000 + 3050 = 5050
        // at scale 2, printed as "50.50".
        sum = sum * power10(newScale - scale) + d.digits * power10(newScale - d.scale);
        scale = newScale;
        if (digitCount(sum) > kMaxDigits)
            tooLarge();
    }
    return format(sum, scale);
}

Money exactMoneySum(const QList<QVariant>& values)
{
    Wide sum = 0;
    for (const QVariant& value : values) {
        std::optional<Money> m;
        try {
            m = moneyValue(value);
        } catch (const ReportError&) {
            // A value that moneyValue cannot read is reported by its display text.
            notANumber(displayText(value));
        }
        if (m)
            sum += m->cents();
        // Checked after each addition, so a running total past qint64 stops the sum even if later
        // values would bring it back.
        if (sum > std::numeric_limits<qint64>::max() || sum < std::numeric_limits<qint64>::min())
            tooLarge();
    }
    return Money::fromCents(qint64(sum));
}

}  // namespace folium::report
