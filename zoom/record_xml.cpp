#include "zoom/record_xml.h"

#include <QStringDecoder>

namespace folium::zoom::detail {

namespace {

bool declaresEncoding(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    if (!bytes.startsWith("<?xml")) return false;
    const qsizetype end = bytes.indexOf("?>");
    return end > 0 && bytes.left(end).contains("encoding");
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);  // the decode runs when it is taken
    return !decoder.hasError();
}

}  // namespace

bool LoadRecordXml(XmlDocument& document, const QByteArray& bytes) {
    const char* encoding = declaresEncoding(bytes) ? nullptr : isUtf8(bytes) ? "UTF-8" : "GBK";
    if (document.loadXML(bytes, encoding)) return true;
    if (!document.parseErrorIsMissingEntityName()) return false;
    QByteArray mended = bytes;
    mended.replace("& ", "&amp; ");
    return document.loadXML(mended, encoding);
}

}  // namespace folium::zoom::detail
