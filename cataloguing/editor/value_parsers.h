#pragma once
// Price and date read from the text of a MARC subfield (010$d, 801$c) when a
// fetched record becomes a pool row.
//
//   ParsePrice("CNY25.00") -> 25.00   ParsePrice("25.00元") -> 25.00
//   ParsePrice("无") -> 0.00          ParsePrice("2.5.0") -> 0.00 and a notice
//   ParseDate("20040501") / ParseDate("2004-5-1") -> 2004-05-01
//   ParseDate("") -> the zero date (1899-12-30)   ParseDate("不详") -> today
//
// Today is platform::clock()'s.

#include "common/money/money.h"
#include "common/notice/notice.h"

#include <QDate>
#include <QString>

namespace folium::editor {

// The date that stands for "no date".
inline QDate zeroDate() { return QDate(1899, 12, 30); }

// The text's digits and points, in order, read as an amount; 0 for an empty
// text or one without digits; a kept text that is no amount (two points)
// gives 0 and the notice "类型不匹配".
Outcome<Money> ParsePrice(const QString& text);

// The text's digits and the separators ".", "-", "/"; eight characters
// without separators are year, month and day; a valid date (year first)
// is returned, anything else gives today.
QDate ParseDate(const QString& text);

}  // namespace folium::editor
