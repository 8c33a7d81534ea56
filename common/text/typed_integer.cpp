/*
 * Reads typed whole numbers: isNumericText checks the text's shape, and toInteger16 converts text
 * that passes through double, rounds it and range-checks it, throwing kTypeMismatch or kOverflow.
 */
#include "typed_integer.h"

#include <cmath>

namespace folium {

bool isNumericText(QStringView text) {
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    // At most one leading sign; a second one, as in "+-1", fails in the loop.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    bool digit = false;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

qint16 toInteger16(QStringView text) {
    if (!isNumericText(text)) throw ConversionError(QString::fromUtf8(kTypeMismatch));
    QString t = text.trimmed().toString();
    // The trailing point goes, so "12." is read as "12".
    if (t.endsWith(u'.')) t.chop(1);
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok) throw ConversionError(QString::fromUtf8(kTypeMismatch));
    // Halves to the even neighbour: the default rounding mode of nearbyint.
    const double rounded = std::nearbyint(value);
    // The range is checked after rounding: 32767.5 becomes 32768 and overflows.
    if (rounded < -32768.0 || rounded > 32767.0) throw ConversionError(QString::fromUtf8(kOverflow));
    return qint16(rounded);
}

}  // namespace folium
