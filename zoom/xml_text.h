#pragma once
// Text placed in XML written by hand.

#include <QString>

namespace folium::zoom {

// "&" becomes "&amp;", then "<" "&lt;", then ">" "&gt;"; quotes stay.
QString EscapeXmlText(const QString& text);

// The MARCXML (MARC 21 slim) namespace, and the selection-namespaces text
// that binds the prefix marc to it.
inline const QString kMarcXmlNamespace = QStringLiteral("http://www.loc.gov/MARC21/slim");
inline const QString kMarcSelectionNamespaces =
    QStringLiteral("xmlns:marc='http://www.loc.gov/MARC21/slim'");

// The line end between the elements of the XML we write.
inline const QString kCrLf = QStringLiteral("\r\n");

}  // namespace folium::zoom
