#pragma once
// A server's XML record as the UTF-8 text the parser is given (internal to
// the component). The bytes' own mark or shape (UTF-16, UTF-32), else the
// encoding their declaration names, else UTF-8, else GBK decide how they are
// read; every other encoding is converted by the parser's own converters.
// A record is bounded and parsed on this one form only, so that no encoding
// can hide its markup from the bounds.

#include "zoom/xml_document.h"

#include <QByteArray>

#include <optional>

namespace folium::zoom::detail {

// Puts the record's text as UTF-8 into `utf8` (without a byte-order mark);
// returns why it cannot be read when it cannot: an encoding no converter
// knows, or a byte that is no character of its encoding, named with its
// offset in `bytes`.
std::optional<XmlParseError> RecordAsUtf8(const QByteArray& bytes, QByteArray& utf8);

}  // namespace folium::zoom::detail
