/*
 * Converts database values strictly, throwing ConversionError with message-box text that names
 * `what`.
 */
#include "value_conversion.h"

#include <cmath>
#include <limits>

namespace folium::launcher {

std::int16_t toInt16(const QVariant& value, const QString& what) {
    if (!value.isValid() || value.isNull())
        throw ConversionError(QStringLiteral("无效使用 Null（%1）").arg(what));
    double number = 0;
    bool ok = false;
    if (value.typeId() == QMetaType::Bool) {
        // A Boolean counts as -1 for true and 0 for false.
        number = value.toBool() ? -1 : 0;
        ok = true;
    } else {
        // Other values go through their trimmed text, so " 12.5 " parses as 12.5.
        number = value.toString().trimmed().toDouble(&ok);
    }
    if (!ok || !std::isfinite(number))
        throw ConversionError(QStringLiteral("类型不匹配（%1）").arg(what));
    // Under the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(number);  // default rounding: half to even
    // The range is checked after rounding: 32767.4 rounds to 32767 and passes, while 32767.5
    // rounds to 32768 and overflows.
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max())
        throw ConversionError(QStringLiteral("溢出（%1）").arg(what));
    return static_cast<std::int16_t>(rounded);
}

QString toText(const QVariant& value, const QString& what) {
    if (!value.isValid() || value.isNull())
        throw ConversionError(QStringLiteral("无效使用 Null（%1）").arg(what));
    return value.toString();
}

}  // namespace folium::launcher
