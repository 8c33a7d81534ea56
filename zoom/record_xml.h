#pragma once
// Reading a record that a server sends as XML (internal to the component).

#include "zoom/xml_document.h"

#include <QByteArray>

namespace folium::zoom::detail {

// Loads the record's bytes into `document`: they are read as UTF-8 text
// first (record_utf8.h), so that a byte that is no character of their
// encoding refuses the record with its offset and nothing is printed; a
// record past the bounds of xml_bounds.h on that text is refused before it is
// parsed, and the parser reads that text and nothing else. When the parse
// stops at a bare "& " (an "&" that begins no entity name), it is tried once
// more with every "& " written "&amp; ". Returns whether the document loaded;
// a refused record keeps the reason as its parse error.
bool LoadRecordXml(XmlDocument& document, const QByteArray& bytes);

}  // namespace folium::zoom::detail
