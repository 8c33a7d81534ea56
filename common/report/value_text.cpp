/*
 * Turns values of a report's data source into printed text, and money columns into Money.
 * displayText chooses the form by the value's type. moneyValue passes a value through db::Row's
 * money reading and raises any failure as ReportError. moneyText prints that result. holdsValue
 * decides which values a count includes.
 */
#include "common/report/value_text.h"

#include "common/db/dates.h"
#include "common/db/row.h"
#include "common/report/report_error.h"

#include <QDateTime>
#include <QLocale>

namespace folium::report {

QString displayText(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Money is matched by its meta type before the switch, which only covers built-in type ids.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return db::dateText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        // A time of exactly 00:00 is treated as having no time of day. For example, 2026-03-01
        // 00:00 prints as "2026-03-01".
        return at.time() == QTime(0, 0) ? db::dateText(at.date()) : db::dateTimeText(at);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest text that reads back as the same double: 20.0 gives "20", and 0.1 + 0.2
        // gives "0.30000000000000004".
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

std::optional<Money> moneyValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return std::nullopt;
    // A bool is refused here, before db::Row sees it.
    if (value.typeId() == QMetaType::Bool)
        throw ReportError(QStringLiteral("不是金额的值：%1").arg(value.toString()));
    const QStringList names{QStringLiteral("money")};
    const QVariantList values{value};
    try {
        // A one-column row is built only so that db::Row's money conversion can be reused. Its
        // DbError is rethrown below as ReportError, so callers deal with a single error type.
        return db::Row(names, values).money(0);
    } catch (const db::DbError&) {
        throw ReportError(QStringLiteral("不是金额的值：%1").arg(displayText(value)));
    }
}

QString moneyText(const QVariant& value)
{
    const std::optional<Money> m = moneyValue(value);
    return m ? m->toString() : QString();
}

bool holdsValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().trimmed().isEmpty();
    return true;
}

}  // namespace folium::report
