/*
 * Both parsers first filter the text down to the characters they accept, then interpret what is
 * left. ParsePrice keeps digits and points and hands them to Money::parse. ParseDate keeps digits
 * and separators, rewrites eight bare digits as yyyy/mm/dd, and accepts only year, month and day
 * joined by a single repeated separator.
 */
#include "cataloguing/editor/value_parsers.h"

#include "common/platform/clock.h"

#include <QRegularExpression>

namespace folium::editor {

Outcome<Money> ParsePrice(const QString& text) {
    if (text.trimmed().isEmpty()) return {};
    QString kept;
    for (QChar c : text)
        if (c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) kept += c;
    if (kept.isEmpty()) return {};
    const auto amount = Money::parse(kept);
    if (!amount) return {Money(), info(QStringLiteral("类型不匹配"))};
    return {*amount, std::nullopt};
}

QDate ParseDate(const QString& text) {
    if (text.trimmed().isEmpty()) return zeroDate();
    QString kept;
    for (QChar c : text)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('-') ||
            c == QLatin1Char('/'))
            kept += c;
    // For example, "20040501" becomes "2004/05/01". A text that already holds a separator is left
    // as it is.
    if (kept.size() == 8 && !kept.contains(QLatin1Char('.')) && !kept.contains(QLatin1Char('-')) &&
        !kept.contains(QLatin1Char('/')))
        kept = kept.left(4) + QLatin1Char('/') + kept.mid(4, 2) + QLatin1Char('/') + kept.mid(6, 2);
    // Year, month and day with one kind of separator between them.
    static const QRegularExpression ymd(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})$"));
    const auto m = ymd.match(kept);
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
        // A date that matches the pattern but does not exist, such as 2004-2-30, also falls
        // through to today.
        if (d.isValid()) return d;
    }
    return platform::clock().today();
}

}  // namespace folium::editor
