#pragma once
// Blanks at the ends of a field: only U+0020 counts (tabs and full-width spaces are
// part of what was typed).

#include <QString>
#include <QStringView>

namespace folium::text {

// Text with blanks (U+0020 only) removed at both ends.
inline QString trimBlanks(QStringView text) {
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    return text.sliced(b, e - b).toString();
}

}  // namespace folium::text
