#pragma once
// The fonts a report prints with. The designs name Windows faces; "宋体" and
// the other Chinese faces (by their Chinese or Latin names) print in the
// installed CJK font, a serif one for the Song and Kai faces, a sans one for
// 黑体 and 雅黑. Other faces go to the system as named, with the CJK font
// behind them for Chinese text.
//
//   printFace(QStringLiteral("宋体"))    -> "Noto Serif CJK SC" where installed
//   printFace(QStringLiteral("黑体"))    -> "Noto Sans CJK SC"
//   printFace(QStringLiteral("Arial"))   -> "Arial"
//   printFont(font)                       the QFont for a report font (size in points)
//
// Barcode fonts never pass through here: a barcode prints in its own font or
// as drawn bars (report.h).

#include "common/report/report.h"

#include <QFont>

namespace folium::report {

bool isChineseFace(const QString& face);
QString printFace(const QString& face);
QFont printFont(const Font& font);

}  // namespace folium::report
