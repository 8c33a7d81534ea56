#pragma once
// Dates of MARC fields 005 and 801.
//
//   FormatMarcDate(text) -> QString
//       a valid date written year, month, day (2004-5-6, 2004/5/6, 2004.5.6) comes
//       back with two-digit month and day, separators kept ("2004-05-06"), and text
//       receives the same; anything else gives the current date and time in the
//       form of field 005, "yyyyMMddhhmmss.0" (hours 00-23), and text receives the
//       current date and time as "yyyy-MM-dd HH:mm:ss". Time from platform::clock().

#include <QString>

namespace folium::cat {

QString FormatMarcDate(QString& text);

}  // namespace folium::cat
