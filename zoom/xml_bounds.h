#pragma once
// What a server's XML record may be before it is parsed at all: its size,
// the attributes of one element, the namespaces declared in scope and the
// depth of its elements. The parser checks an element's attributes against
// each other in quadratic time, and looks every prefix up through all the
// namespaces in scope, so a record of a few megabytes could hold it for
// minutes; a record past a bound is refused at once and the search goes on
// with the next one.

#include "zoom/xml_document.h"

#include <QByteArrayView>

#include <optional>

namespace folium::zoom::detail {

struct XmlBounds {
    qsizetype maxBytes = 16 * 1024 * 1024;
    int maxAttributes = kMaxXmlAttributes;  // per element, namespace declarations included
    int maxNamespaces = 64;  // declared by an element and its ancestors
    int maxDepth = 256;
};

// Why `bytes` (UTF-8: a record in another encoding is converted first, since
// UTF-7 or UTF-16 write markup in other bytes) exceed `bounds`, with the line
// and position where they do; nothing when they stay within them. Markup
// that does not close ends the scan: the parser reports it.
std::optional<XmlParseError> ExceededXmlBounds(QByteArrayView bytes, const XmlBounds& bounds = {});

}  // namespace folium::zoom::detail
