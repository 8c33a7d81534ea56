/*
 * Builds record ids and MARC stamps from Qt date and time values using fixed-width fields. Every
 * part after the year has two digits, so ids from different seconds never collide. DateText and
 * TimeText instead leave the month, day and hour unpadded.
 */
#include "record_stamp.h"

namespace folium::marcbatch {

QString NewRecordId(const QDateTime& now) { return now.toString(QStringLiteral("yyyyMMddHHmmss")); }

QString FormatStamp(const QDateTime& at) { return at.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".0"); }

QString FormatStamp(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

QString DateText(const QDate& date) {
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

QString TimeText(const QTime& time) {
    return QStringLiteral("%1:%2:%3").arg(time.hour()).arg(time.minute(), 2, 10, QChar(u'0')).arg(time.second(), 2, 10, QChar(u'0'));
}

}  // namespace folium::marcbatch
