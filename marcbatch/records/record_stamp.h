#pragma once
// Record identifiers and MARC 005-style stamps of the MARC file editor, built
// from date and time values with every part after the year in two digits, so
// that stamps are valid dates and two different times never give one id.
//
//   NewRecordId(2004-03-05 09:07:02)       -> "20040305090702"
//   FormatStamp(2004-03-02 01:05:00)       -> "20040302010500.0"   (field 005)
//   FormatStamp(2004-03-02)                -> "20040302"           (801$c)
//   DateText(d) "2004-3-5", TimeText(t) "9:07:02": the workstation's texts.

#include <QDate>
#include <QDateTime>
#include <QString>

namespace folium::marcbatch {

QString NewRecordId(const QDateTime& now);
QString FormatStamp(const QDateTime& at);
QString FormatStamp(const QDate& date);
QString DateText(const QDate& date);
QString TimeText(const QTime& time);

}  // namespace folium::marcbatch
