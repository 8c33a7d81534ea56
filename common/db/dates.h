#pragma once
// Dates and times in the database: real date/time types on PostgreSQL, ISO text on
// SQLite, never the workstation's regional format.
//
// Written:  a date as "yyyy-MM-dd", a date and time as "yyyy-MM-dd HH:mm:ss" (a blank
//           between, whole seconds, the workstation's local time), the same text that
//           SQLite's date() and datetime() give, so values compare as text there.
//           Database binds every QDate / QDateTime this way on both databases
//           (PostgreSQL reads the text into its date or timestamp column).
// Read:     readDate / readDateTime accept what either database gives back.
// Kept:     a date column holds a date on both databases whatever was bound (a
//           date-time keeps its day; SQLite's columns are guarded, ddl.h), and a "?"
//           compared with a date column takes a date (dialect.h).

#include "common/db/dialect.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace folium::db {

inline constexpr const char* kDateFormat = "yyyy-MM-dd";
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

QString dateText(const QDate& date);              // "" for an invalid date
QString dateTimeText(const QDateTime& dateTime);  // "" for an invalid value

// The value as it is bound: QDate / QDateTime -> ISO text (an invalid one -> null),
// bool -> 0 / 1 (flags are small integers on both databases), Money -> its cents,
// a text without its NUL characters (PostgreSQL cannot keep one, SQLite would: a
// text is kept alike on both; typed text with a NUL is refused before, by
// text::typedTextRefusal); everything else unchanged.
QVariant toDbValue(const QVariant& value);

// A value read back from either database: QDate / QDateTime as they are, ISO text
// (with "T" or a blank) parsed; null or unreadable gives an invalid QDate / QDateTime.
QDate readDate(const QVariant& value);
QDateTime readDateTime(const QVariant& value);

// True for a real calendar date in ISO form, "yyyy-MM-dd", perhaps followed by a
// time of day (" HH:mm[:ss[.fff]]" or with "T"): the one rule for text in a date
// column on both databases.
bool isIsoDateText(const QString& text);

}  // namespace folium::db
