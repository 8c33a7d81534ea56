#pragma once
// Record identifiers and MARC 005-style stamps of the MARC file editor.
//
//   NewRecordId(2004-03-05 09:07:02)      -> "200435972" (no leading zeros)
//   FormatStamp("2004-3-59:07:02")        -> "20040305090702.0"
//   FormatStamp("2004-12-2510:30:15")     -> "20041225103015.0"
//   FormatStamp("2004-3-5")               -> "20040305"
//   DateText(d) "2004-3-5", TimeText(t) "9:07:02": the workstation's texts.
//
// FormatStamp pads month, day and hour as the editor always has: a zero
// before character 7 when it is no digit; before character 9 when that digit
// is above 3; before character 11 (texts longer than 10) when that digit is
// above 2; then "-", "/" and ":" go, and a result of exactly 14 characters
// gets ".0". Day 1-3 and hour 0-2 of one digit therefore stay unpadded
// ("2004-3-2" -> "2004032"). A character read as a digit that is none gives
// nothing (the caller shows "类型不匹配").

#include <QDateTime>
#include <QString>

#include <optional>

namespace folium::marcbatch {

inline constexpr char kTypeMismatch[] = "类型不匹配";

QString NewRecordId(const QDateTime& now);
std::optional<QString> FormatStamp(const QString& text);
QString DateText(const QDate& date);
QString TimeText(const QTime& time);

}  // namespace folium::marcbatch
