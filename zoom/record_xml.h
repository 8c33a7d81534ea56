#pragma once
// Reading a record that a server sends as XML (internal to the component).

#include "zoom/xml_document.h"

#include <QByteArray>

namespace folium::zoom::detail {

// Loads the record's bytes into `document`: their own declaration or
// byte-order mark gives the encoding, else UTF-8, else GBK for bytes that are
// not UTF-8. A record past the bounds of xml_bounds.h is refused before it is
// parsed, and GBK text (declared or found) is decoded here, so that a byte
// that is not GBK refuses the record with its offset; nothing is printed.
// When the parse stops at a bare "& " (an "&" that begins no entity name), it
// is tried once more with every "& " written "&amp; ". Returns whether the
// document loaded; a refused record keeps the reason as its parse error.
bool LoadRecordXml(XmlDocument& document, const QByteArray& bytes);

}  // namespace folium::zoom::detail
