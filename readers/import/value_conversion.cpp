/*
 * Converts one value read from an import source into the value stored in its target column.
 * toColumn refuses a null-free float that is NaN or infinite before looking at the column, then
 * branches on the column type: dates are taken from dates, date-times or parsed text; money and
 * exact decimals are rebuilt from text; whole numbers go through toInteger and integerRange; text
 * columns go through asText and a length check. Every refusal is a thrown ValueError whose reason
 * quotes the value, and no branch casts a value it cannot represent.
 */
#include "value_conversion.h"

#include "common/db/schema/table.h"
#include "common/money/money.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace folium::import {

namespace {

// Only Double and Float count, so a string of digits such as "3e9" takes the text paths below.
bool isFloating(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Accepts year, month and day split by -, / or . or written with the 年, 月 and 日 forms, with
// anything after a space or T ignored, so "2024/3/5 10:00" gives 2024-03-05; otherwise exactly
// eight characters are read as yyyyMMdd. A month or day out of range yields an invalid QDate,
// which toColumn refuses.
QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression ymd(QStringLiteral(R"(^(\d{4})[-/.年](\d{1,2})[-/.月](\d{1,2})日?(?:[ T].*)?$)"));
    const auto m = ymd.match(t);
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (t.size() == 8)
        return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    return {};
}

// The smallest and largest whole number a column of `type` holds.
std::pair<qlonglong, qlonglong> integerRange(db::ColumnType type) {
    switch (type) {
    case db::ColumnType::SmallInt:
        return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case db::ColumnType::Integer:
        return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    // BigInt, and any other type reaching here, gets the full 64-bit range.
    default:
        return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

QVariant toInteger(const QVariant& v, db::ColumnType type) {
    bool ok = false;
    qlonglong n = 0;
    if (isFloating(v)) {
        // Only a whole number inside the 64-bit range may be cast: anything
        // else has no integer value at all.
        const double d = v.toDouble();
        // 2^63 is excluded because it is one past the largest qint64 and the cast would overflow,
        // while -2^63 is exactly the smallest and is kept; 2.5 fails because trunc gives 2, and
        // NaN fails every comparison.
        ok = std::trunc(d) == d && d >= -0x1p63 && d < 0x1p63;
        if (ok) n = qlonglong(d);
    } else {
        // Text is trimmed and read as 64-bit, so " 7 " gives 7, while non-digits or a number past
        // 64 bits leave ok false.
        n = v.toString().trimmed().toLongLong(&ok);
    }
    if (!ok)
        throw ValueError{QStringLiteral("[%1]不是有效的整数").arg(v.toString())};
    // The range check comes second, so 32768.0 is whole but above 32767 for SmallInt and gets the
    // range reason, not the integer reason.
    const auto [low, high] = integerRange(type);
    if (n < low || n > high)
        throw ValueError{QStringLiteral("[%1]超出目标字段的取值范围").arg(v.toString())};
    // Stored as qlonglong whatever the column width.
    return QVariant(n);
}

}  // namespace

// Turns a source value into text: floats in up to 15 significant digits, dates and date-times in
// fixed formats, booleans as 1 or 0, bytes refused, anything else by QVariant::toString.
QString asText(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        if (!std::isfinite(v.toDouble()))
            throw ValueError{QStringLiteral("[%1]不是有效的数值").arg(v.toString())};
        // 15 significant digits turn a double such as 0.1 back into "0.1" rather than its longer
        // binary expansion.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        throw ValueError{QStringLiteral("二进制数据不能导入文本字段")};
    default:
        return v.toString();
    }
}

QVariant toColumn(const QVariant& v, const db::Column& column) {
    // A null source value is null in every column type.
    if (v.isNull())
        return QVariant();
    // Checked before the switch so that every column, text included, refuses NaN and infinity
    // instead of storing "nan" or casting it.
    if (isFloating(v) && !std::isfinite(v.toDouble()))
        throw ValueError{QStringLiteral("[%1]不是有效的数值").arg(v.toString())};
    switch (column.type) {
    case db::ColumnType::Date:
    case db::ColumnType::DateTime: {
        QDate d;
        // A date-time keeps only its date; numbers and other types leave d invalid and are refused
        // below.
        if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QString) {
            // A blank string is null, not an invalid date.
            if (v.toString().trimmed().isEmpty())
                return QVariant();
            d = parseDate(v.toString());
        }
        if (!d.isValid())
            throw ValueError{QStringLiteral("[%1]不是有效的日期").arg(v.toString())};
        // A DateTime column gets the date at midnight.
        return column.type == db::ColumnType::Date ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
    }
    case db::ColumnType::Money: {
        // An amount goes in as whole cents, rounded once from the digits as written
        // (a number cell from the shortest text that gives back the same number).
        QString text;
        // 'f' with the shortest round-trip precision avoids exponent notation, so 36.5 reaches
        // Money::parse as "36.5" and not as a longer binary approximation.
        if (isFloating(v))
            text = QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        else
            text = v.toString();
        if (text.trimmed().isEmpty())
            return QVariant();
        const auto money = Money::parse(text);
        if (!money)
            throw ValueError{QStringLiteral("[%1]不是有效的金额").arg(v.toString())};
        return money->toDbValue();
    }
    case db::ColumnType::Decimal: {
        // An exact decimal keeps its digits as written.
        static const QRegularExpression number(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
        const QString text = isFloating(v) ? QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest)
                                           : v.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        if (!number.match(text).hasMatch())
            throw ValueError{QStringLiteral("[%1]不是有效的数值").arg(v.toString())};
        // Kept as text so no binary rounding touches the digits.
        return QVariant(text);
    }
    case db::ColumnType::Integer:
    case db::ColumnType::SmallInt:
    case db::ColumnType::BigInt:
        return toInteger(v, column.type);
    case db::ColumnType::Boolean:
        // Any finite value becomes true or false through QVariant::toBool; nothing is refused
        // here.
        return QVariant(v.toBool());
    case db::ColumnType::Binary:
        // Bytes pass through; any other value is stored as the UTF-8 bytes of its text.
        return v.typeId() == QMetaType::QByteArray ? v : QVariant(v.toString().toUtf8());
    // Text, long text and any other type: a length above zero limits the text in QString code
    // units, so with length 20 a 21-character text is refused with both the text and the limit in
    // the reason.
    default: {
        const QString text = asText(v);
        if (column.length > 0 && text.size() > column.length)
            throw ValueError{QStringLiteral("数据[%1]超出目标字段的长度%2").arg(text).arg(column.length)};
        return QVariant(text);
    }
    }
}

}  // namespace folium::import
