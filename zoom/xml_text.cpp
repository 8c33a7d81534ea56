/*
 * Escapes the markup characters in text placed in hand-written XML.
 */
#include "zoom/xml_text.h"

namespace folium::zoom {

QString EscapeXmlText(const QString& text) {
    QString result = text;
    // Ampersands go first, else the "&" of the entities added later would be escaped again.
    result.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return result;
}

}  // namespace folium::zoom
