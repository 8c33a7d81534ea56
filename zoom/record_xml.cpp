/*
 * Loads a server's XML record: the raw size is bounded, the bytes become UTF-8, that UTF-8 is
 * bounded again and only then parsed, and each refusal keeps its reason in the document.
 */
#include "zoom/record_xml.h"

#include "zoom/record_utf8.h"
#include "zoom/xml_bounds.h"

namespace folium::zoom::detail {

namespace {

bool parseRecordBytes(XmlDocument& document, const QByteArray& utf8) {
    if (document.loadXML(utf8, "UTF-8")) return true;
    if (!document.parseErrorIsMissingEntityName()) return false;
    QByteArray mended = utf8;
    // Only an "&" followed by a space is mended, e.g. "Tom & Jerry" becomes "Tom &amp; Jerry"; the
    // second parse's result is final.
    mended.replace("& ", "&amp; ");
    return document.loadXML(mended, "UTF-8");
}

}  // namespace

bool LoadRecordXml(XmlDocument& document, const QByteArray& bytes) {
    if (bytes.size() > XmlBounds().maxBytes) return document.refuse(*ExceededXmlBounds(bytes));
    QByteArray utf8;
    if (const auto e = RecordAsUtf8(bytes, utf8)) return document.refuse(*e);
    if (const auto e = ExceededXmlBounds(utf8)) return document.refuse(*e);
    return parseRecordBytes(document, utf8);
}

}  // namespace folium::zoom::detail
