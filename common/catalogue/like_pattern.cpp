/*
 * Wraps the text in % for a LIKE "contains" match, putting a backslash before each \, % and _.
 */
#include "like_pattern.h"

namespace folium::catalogue {

QString containsPattern(const QString& text) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') escaped += u'\\';
        escaped += c;
    }
    // For example, 100% becomes %100\%%.
    return QStringLiteral("%") + escaped + QStringLiteral("%");
}

}  // namespace folium::catalogue
