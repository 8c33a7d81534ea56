#pragma once
// Qt's PDF writer names, in the text map of an embedded font, the lowest code
// point that the font draws with a glyph. The CJK fonts draw many radicals
// (U+2E80 to U+2FDF) with the very glyph of an ideograph ("⻚" and "页",
// "⾦" and "金"), so text copied or searched in a report's PDF came out in
// radicals. This puts the ideograph back, in place and at the same length.
//
//   mendRadicalsInTextMaps(pdfBytes)   -> the number of entries changed

#include <QByteArray>

namespace folium::report {

int mendRadicalsInTextMaps(QByteArray& pdf);

}  // namespace folium::report
