#include "report/value_text.h"

#include "db/dates.h"

#include <QDateTime>
#include <QLocale>

namespace folium::report {

QString displayText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return db::dateText(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        return at.time() == QTime(0, 0) ? db::dateText(at.date()) : db::dateTimeText(at);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

}  // namespace folium::report
