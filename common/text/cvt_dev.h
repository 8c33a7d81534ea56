#pragma once
// A text reduced to its digits and Latin letters, in their order: what a
// proposed file name keeps of a date or a code.
//
//   Cvt_dev(" 2005-3-7 ")    -> "200537"
//   Cvt_dev("ISBN 7-5053")   -> "ISBN75053"
//   Cvt_dev("图书目录")        -> ""
//
// Only "0"-"9", "A"-"Z" and "a"-"z" are kept (full-width digits and letters,
// blanks, punctuation and Chinese characters are dropped).

#include <QString>

namespace folium::text {

QString Cvt_dev(const QString& text);

}  // namespace folium::text
