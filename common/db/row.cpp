/*
 * Implements Row's typed getters. Each reads the cell through value(), which refuses a position
 * outside the columns, and then converts whatever QVariant type the driver produced. integer() is
 * the core numeric reader: int32, int16 and boolean narrow or test its result, and money falls
 * back to it. A value that cannot be read throws ValueError with a sentence built by refuse.
 */
#include "common/db/row.h"

#include "common/db/dates.h"

#include <cmath>
#include <limits>

namespace folium::db {

namespace {

[[noreturn]] void refuse(const char* what, const QString& column) {
    throw ValueError(QStringLiteral("%1（%2）").arg(QString::fromUtf8(what), column));
}

}  // namespace

int Row::columnIndex(const QString& name) const {
    for (int i = 0; i < m_columns->size(); ++i)
        if (m_columns->at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Row::require(const QString& column) const {
    const int i = columnIndex(column);
    if (i < 0) throw DbError(QStringLiteral("result: no column %1").arg(column));
    return i;
}

QVariant Row::value(int column) const {
    if (column < 0 || column >= m_columns->size())
        throw DbError(QStringLiteral("result: no column %1").arg(column));
    // A value list shorter than the columns gives an invalid QVariant, which reads as null.
    return m_values->value(column);
}

QString Row::text(int column) const {
    const QVariant v = value(column);
    if (v.isNull()) return {};
    switch (v.metaType().id()) {
    case QMetaType::QDate: return dateText(v.toDate());
    case QMetaType::QDateTime: return dateTimeText(v.toDateTime());
    // A bool comes out as the same text as an integer flag of 1 or 0.
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: return v.toString();
    }
}

QString Row::requiredText(int column) const {
    if (isNull(column)) refuse("无效使用 Null", columnName(column));
    return text(column);
}

qint64 Row::integer(int column) const {
    const QVariant v = value(column);
    const QString name = columnName(column);
    if (v.isNull()) refuse("无效使用 Null", name);
    bool ok = false;
    switch (v.metaType().id()) {
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::Long: return v.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        // An unsigned value above qint64's maximum is refused rather than wrapped to a negative
        // number.
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max())) refuse("溢出", name);
        return qint64(u);
    }
    default: break;
    }
    double number = 0;
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
        number = v.toDouble();
        ok = true;
    } else {
        // Text is first read as a whole number, so "42" stays exact; only text such as "3.5" goes
        // through double.
        const QString t = v.toString().trimmed();
        const qint64 whole = t.toLongLong(&ok);
        if (ok) return whole;
        number = t.toDouble(&ok);
    }
    if (!ok || !std::isfinite(number)) refuse("类型不匹配", name);
    // 2.5 gives 2 and 3.5 gives 4. The ±9.2e18 bound lies inside qint64's range, so the cast below
    // cannot overflow.
    const double rounded = std::nearbyint(number);  // half to even
    if (rounded < -9.2e18 || rounded > 9.2e18) refuse("溢出", name);
    return qint64(rounded);
}

int Row::int32(int column) const {
    const qint64 n = integer(column);
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) refuse("溢出", columnName(column));
    return int(n);
}

qint16 Row::int16(int column) const {
    // The narrow getters share integer()'s rounding and text reading: a cell holding 40000 read as
    // int16 is refused.
    const qint64 n = integer(column);
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        refuse("溢出", columnName(column));
    return qint16(n);
}

bool Row::boolean(int column) const {
    // Null is answered before integer(), which would refuse it.
    if (isNull(column)) return false;
    return integer(column) != 0;
}

QDate Row::date(int column) const { return readDate(value(column)); }

QDateTime Row::dateTime(int column) const { return readDateTime(value(column)); }

Money Row::money(int column) const {
    const QVariant v = value(column);
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    if (v.isNull()) refuse("无效使用 Null", columnName(column));
    // Cents with a fraction (an average) round half away from zero, as money does.
    const int type = v.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = v.toDouble();
        if (!std::isfinite(d) || std::abs(d) > 9.2e18) refuse("溢出", columnName(column));
        // Here std::round takes halves away from zero: 12.5 cents becomes 13, and -12.5 becomes
        // -13.
        return Money::fromCents(qint64(std::round(d)));
    }
    // Text "1234.5" parsed as money holds 123450; dividing by 100 half away from zero gives 1235
    // cents. Text that Money::parse refuses falls through to integer().
    if (type == QMetaType::QString) {
        if (const auto m = Money::parse(v.toString()))  // the cents as decimal text: m holds them x 100
            return Money::fromCents(divideHalfAwayFromZero(m->cents(), 100));
    }
    return Money::fromCents(integer(column));
}

Money moneyValue(const QVariant& value) {
    // Null is zero here, unlike Row::money. Other values go through a one-column Row, so both read
    // alike.
    if (value.isNull()) return Money();
    // The column list is static because the temporary Row keeps only a pointer to it.
    static const QStringList columns{QStringLiteral("amount")};
    const QVariantList values{value};
    return Row(columns, values).money(0);
}

}  // namespace folium::db
