#include "zoom/record_xml.h"

#include "zoom/xml_bounds.h"

#include "common/text/gbk.h"

#include <libxml/xmlerror.h>

#include <QStringDecoder>

namespace folium::zoom::detail {

namespace {

bool startsWithUtf16Or32Mark(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
           bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4));
}

// The encoding the XML declaration names, in lower case ("" when it names none).
QByteArray declaredEncoding(const QByteArray& bytes) {
    const qsizetype from = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (!QByteArrayView(bytes).sliced(from).startsWith("<?xml")) return {};
    const qsizetype end = bytes.indexOf("?>", from);
    if (end < 0) return {};
    const QByteArray declaration = bytes.mid(from, end - from);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0) return {};
    const qsizetype quote = declaration.indexOf('=', at);
    if (quote < 0) return {};
    QByteArray name = declaration.mid(quote + 1).trimmed();
    if (name.isEmpty() || (name[0] != '"' && name[0] != '\'')) return {};
    const qsizetype close = name.indexOf(name[0], 1);
    return close > 0 ? name.mid(1, close - 1).trimmed().toLower() : QByteArray();
}

bool isGbkName(const QByteArray& name) {
    for (const char* gbkName : {"gbk", "gb2312", "cp936", "x-gbk", "windows-936", "euc-cn", "gb_2312-80"})
        if (name == gbkName) return true;
    return false;
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);  // the decode runs when it is taken
    return !decoder.hasError();
}

// GBK bytes as UTF-8 for the parser; a byte that is not GBK refuses the
// record with its offset, where the parser would stop with "Premature end of
// data" and name nothing.
bool gbkAsUtf8(XmlDocument& document, const QByteArray& bytes, QByteArray& utf8) {
    const QString text = gbk::decode(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!gbk::isEscapedByte(text[i])) continue;
        const qsizetype offset = gbk::byteLength(QStringView(text).first(i));
        const QByteArrayView before = QByteArrayView(bytes).first(offset);
        XmlParseError e;
        e.errorCode = XML_I18N_CONV_FAILED;
        e.line = qint32(before.count('\n') + 1);
        e.linepos = qint32(offset - (before.lastIndexOf('\n') + 1) + 1);
        e.reason = QStringLiteral("The record is not GBK: byte 0x%1 at offset %2 is no GBK character")
                       .arg(QString::number(quint8(bytes[offset]), 16).toUpper().rightJustified(2, u'0'))
                       .arg(offset);
        return document.refuse(e);
    }
    utf8 = text.toUtf8();
    return true;
}

bool parseRecordBytes(XmlDocument& document, const QByteArray& bytes, const char* encoding) {
    if (document.loadXML(bytes, encoding)) return true;
    if (!document.parseErrorIsMissingEntityName()) return false;
    QByteArray mended = bytes;
    mended.replace("& ", "&amp; ");
    return document.loadXML(mended, encoding);
}

}  // namespace

bool LoadRecordXml(XmlDocument& document, const QByteArray& bytes) {
    if (startsWithUtf16Or32Mark(bytes)) {
        // Bounded on its UTF-8 form: the scan reads markup as ASCII.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        const QByteArray scanned = bytes.size() > XmlBounds().maxBytes ? bytes : QString(decoder.decode(bytes)).toUtf8();
        if (const auto e = ExceededXmlBounds(scanned)) return document.refuse(*e);
        return parseRecordBytes(document, bytes, nullptr);
    }
    if (const auto e = ExceededXmlBounds(bytes)) return document.refuse(*e);
    const QByteArray declared = declaredEncoding(bytes);
    if (!declared.isEmpty() && !isGbkName(declared)) return parseRecordBytes(document, bytes, nullptr);
    if (declared.isEmpty() && (bytes.startsWith("\xEF\xBB\xBF") || isUtf8(bytes))) return parseRecordBytes(document, bytes, "UTF-8");
    QByteArray utf8;
    if (!gbkAsUtf8(document, bytes, utf8)) return false;
    return parseRecordBytes(document, utf8, "UTF-8");
}

}  // namespace folium::zoom::detail
