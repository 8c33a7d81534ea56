/*
 * Converts text and option values into the forms handed to YAZ.
 */
#include "zoom/yaz_text.h"

#include "common/text/gbk.h"

namespace folium::zoom::detail {

QByteArray toYaz(const QString& text) { return gbk::encode(text); }

QString optionValueText(const QVariant& value) { return value.toString(); }

}  // namespace folium::zoom::detail
