/*
 * Converts between Qt date and time values and the ISO text the database holds. toDbValue prepares
 * each value before it is bound: dates become text in the formats of dates.h, flags become
 * integers, Money becomes its own database value, and NUL characters are removed from text.
 * readDate and readDateTime turn what either database returns back into Qt types. isIsoDateText
 * checks text meant for a date column. None of these functions keeps state.
 */
#include "common/db/dates.h"

#include "common/money/money.h"

#include <QRegularExpression>

namespace folium::db {

QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(QLatin1String(kDateFormat)) : QString();
}

QString dateTimeText(const QDateTime& dateTime) {
    // Converted to local time first, so a UTC value is written as the workstation's clock shows
    // it.
    return dateTime.isValid() ? dateTime.toLocalTime().toString(QLatin1String(kDateTimeFormat)) : QString();
}

QVariant toDbValue(const QVariant& value) {
    // A null of type QString: what a null or invalid date binds as.
    const QVariant nullText{QMetaType(QMetaType::QString)};
    if (value.isNull()) {
        // A typed null of a date type binds as a null text.
        const int id = value.metaType().id();
        if (id == QMetaType::QDate || id == QMetaType::QDateTime) return nullText;
        // A null flag stays null but typed as an integer, like the 0 / 1 that a set flag binds as.
        if (id == QMetaType::Bool) return QVariant(QMetaType(QMetaType::Int));
        return value;
    }
    // An invalid date (an empty date field gives QDate()) is no date: null, not "".
    switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate().isValid() ? QVariant(dateText(value.toDate())) : nullText;
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? QVariant(dateTimeText(value.toDateTime())) : nullText;
    case QMetaType::Bool: return value.toBool() ? 1 : 0;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (!text.contains(QChar(0))) return value;
        // Every NUL is removed wherever it stands, so a, NUL, b binds as "ab".
        return QString(text).remove(QChar(0));
    }
    default: break;
    }
    if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>().toDbValue();
    return value;
}

QDate readDate(const QVariant& value) {
    if (value.isNull()) return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate();
    case QMetaType::QDateTime: return value.toDateTime().date();
    default: break;
    }
    const QString text = value.toString().trimmed();
    // left(10) keeps the day of a date-time text, so the blank or "T" form reads as its date;
    // unparsable text gives an invalid QDate.
    QDate d = QDate::fromString(text.left(10), QLatin1String(kDateFormat));
    return d;
}

QDateTime readDateTime(const QVariant& value) {
    if (value.isNull()) return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::QDate: return QDateTime(value.toDate(), QTime(0, 0));
    default: break;
    }
    QString text = value.toString().trimmed();
    if (text.size() == 10) {
        const QDate d = QDate::fromString(text, QLatin1String(kDateFormat));
        return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
    }
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Fractional seconds are dropped because kDateTimeFormat holds whole seconds and would not
    // parse them.
    if (dot > 0) text.truncate(dot);
    return QDateTime::fromString(text, QLatin1String(kDateTimeFormat));
}

bool isIsoDateText(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[ T]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\\.[0-9]{1,6})?)?)?$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return false;
    // The pattern checks only digits; QDate refuses a day that does not exist, such as month 02
    // day 30.
    if (!QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).isValid()) return false;
    if (m.capturedLength(4) == 0) return true;
    // Seconds default to 0 when absent; QTime refuses hour 24 or minute 60.
    return QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.capturedLength(6) ? m.captured(6).toInt() : 0).isValid();
}

}  // namespace folium::db
