#pragma once
// Text on its way into YAZ (internal to the component).

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace folium::zoom::detail {

// Text as YAZ takes it: GBK bytes.
QByteArray toYaz(const QString& text);

// An option value as text: a number gives its decimal text.
QString optionValueText(const QVariant& value);

}  // namespace folium::zoom::detail
