/*
 * Keeps, in order, each UTF-16 unit that is an ASCII digit or letter; everything else is dropped.
 */
#include "common/text/cvt_dev.h"

namespace folium::text {

QString Cvt_dev(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            kept += c;
    }
    return kept;
}

}  // namespace folium::text
