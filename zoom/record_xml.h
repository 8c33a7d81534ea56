#pragma once
// Reading a record that a server sends as XML (internal to the component).

#include "zoom/xml_document.h"

#include <QByteArray>

namespace folium::zoom::detail {

// Loads the record's bytes into `document`: their own declaration or
// byte-order mark gives the encoding, else UTF-8, else GBK for bytes that are
// not UTF-8. When the parse stops at a bare "& " (an "&" that begins no
// entity name), it is tried once more with every "& " written "&amp; ".
// Returns whether the document loaded.
bool LoadRecordXml(XmlDocument& document, const QByteArray& bytes);

}  // namespace folium::zoom::detail
