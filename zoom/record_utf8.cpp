#include "zoom/record_utf8.h"

#include "common/text/gbk.h"

#include <libxml/encoding.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QStringDecoder>

namespace folium::zoom::detail {

namespace {

// The encodings the parser reads off the first bytes: a byte-order mark, or
// "<" (or "<?") as a UTF-32 or UTF-16 code unit.
struct WideShape {
    QByteArrayView start;
    const char* encoding;
    qsizetype markLength;
};

const WideShape kWideShapes[] = {
    {QByteArrayView("\x00\x00\xFE\xFF", 4), "UTF-32BE", 4},
    {QByteArrayView("\xFF\xFE\x00\x00", 4), "UTF-32LE", 4},
    {QByteArrayView("\xFE\xFF", 2), "UTF-16BE", 2},
    {QByteArrayView("\xFF\xFE", 2), "UTF-16LE", 2},
    {QByteArrayView("\x00\x00\x00\x3C", 4), "UTF-32BE", 0},
    {QByteArrayView("\x3C\x00\x00\x00", 4), "UTF-32LE", 0},
    {QByteArrayView("\x00\x3C\x00\x3F", 4), "UTF-16BE", 0},
    {QByteArrayView("\x3C\x00\x3F\x00", 4), "UTF-16LE", 0},
};

const QByteArrayView kUtf8Mark("\xEF\xBB\xBF", 3);

// The encoding the XML declaration names, in lower case ("" when it names none).
QByteArray declaredEncoding(QByteArrayView bytes) {
    if (!bytes.startsWith("<?xml")) return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0) return {};
    const QByteArrayView declaration = bytes.first(end);
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0) return {};
    const qsizetype quote = declaration.indexOf('=', at);
    if (quote < 0) return {};
    const QByteArray name = declaration.sliced(quote + 1).toByteArray().trimmed();
    if (name.isEmpty() || (name[0] != '"' && name[0] != '\'')) return {};
    const qsizetype close = name.indexOf(name[0], 1);
    return close > 0 ? name.mid(1, close - 1).trimmed().toLower() : QByteArray();
}

bool isGbkName(const QByteArray& name) {
    for (const char* gbkName : {"gbk", "gb2312", "cp936", "x-gbk", "windows-936", "euc-cn", "gb_2312-80"})
        if (name == gbkName) return true;
    return false;
}

bool isUtf8Name(const QByteArray& name) { return name == "utf-8" || name == "utf8"; }

bool isUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);  // the decode runs when it is taken
    return !decoder.hasError();
}

// A byte of `bytes` that is no character of `encoding`; the line and position
// are counted on the text read before it.
XmlParseError notInEncoding(const QString& encoding, QByteArrayView bytes, qsizetype offset, const QString& before) {
    XmlParseError e;
    e.errorCode = XML_I18N_CONV_FAILED;
    e.line = qint32(before.count(u'\n') + 1);
    e.linepos = qint32(before.size() - (before.lastIndexOf(u'\n') + 1) + 1);
    e.reason = QStringLiteral("The record is not %1: byte 0x%2 at offset %3 is no %1 character")
                   .arg(encoding)
                   .arg(QString::number(quint8(bytes[offset]), 16).toUpper().rightJustified(2, u'0'))
                   .arg(offset);
    return e;
}

// GBK bytes as UTF-8, decoded here: the parser would stop at a byte that is
// not GBK with "Premature end of data" and name nothing.
std::optional<XmlParseError> gbkAsUtf8(QByteArrayView bytes, QByteArray& utf8) {
    const QString text = gbk::decode(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!gbk::isEscapedByte(text[i])) continue;
        const QStringView before = QStringView(text).first(i);
        return notInEncoding(QStringLiteral("GBK"), bytes, gbk::byteLength(before), before.toString());
    }
    utf8 = text.toUtf8();
    return std::nullopt;
}

void ignoreError(void*, xmlErrorPtr) {}

// The converters report their errors on the thread's channel, stderr unless
// one is set: they are kept quiet while a record is converted.
class QuietErrors {
public:
    QuietErrors() : channel_(xmlStructuredError), data_(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(nullptr, ignoreError);
    }
    ~QuietErrors() { xmlSetStructuredErrorFunc(data_, channel_); }
    QuietErrors(const QuietErrors&) = delete;
    QuietErrors& operator=(const QuietErrors&) = delete;

private:
    xmlStructuredErrorFunc channel_;
    void* data_;
};

// `bytes` in `encoding` as UTF-8, through the converter the parser itself
// would take for that name; `base` is their offset in the record.
std::optional<XmlParseError> convertAsParser(const QByteArray& encoding, const QByteArray& record, qsizetype base,
                                             QByteArray& utf8) {
    QuietErrors quiet;
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(encoding.constData());
    if (!handler) {
        XmlParseError e;
        e.errorCode = XML_ERR_UNSUPPORTED_ENCODING;
        e.line = 1;
        e.linepos = 1;
        e.reason = QStringLiteral("Unsupported encoding %1").arg(QString::fromLatin1(encoding));
        return e;
    }
    const QByteArrayView bytes = QByteArrayView(record).sliced(base);
    xmlBufferPtr in = xmlBufferCreateSize(size_t(bytes.size()) + 1);
    xmlBufferPtr out = xmlBufferCreateSize(size_t(bytes.size()) * 2 + 16);
    xmlBufferAdd(in, reinterpret_cast<const xmlChar*>(bytes.data()), int(bytes.size()));
    // The converter stops at a byte that is no character (or an incomplete
    // one at the end) and leaves it first in `in`.
    while (xmlBufferLength(in) > 0) {
        const int left = xmlBufferLength(in);
        xmlCharEncInFunc(handler, out, in);
        if (xmlBufferLength(in) == left) break;
    }
    const qsizetype stoppedAt = base + bytes.size() - xmlBufferLength(in);
    utf8 = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(out)), xmlBufferLength(out));
    xmlBufferFree(in);
    xmlBufferFree(out);
    xmlCharEncCloseFunc(handler);
    if (stoppedAt < record.size()) {
        const QString before = QString::fromUtf8(utf8);
        utf8.clear();
        return notInEncoding(QString::fromLatin1(encoding).toUpper(), record, stoppedAt, before);
    }
    return std::nullopt;
}

}  // namespace

std::optional<XmlParseError> RecordAsUtf8(const QByteArray& bytes, QByteArray& utf8) {
    for (const WideShape& shape : kWideShapes)
        if (bytes.startsWith(shape.start)) return convertAsParser(shape.encoding, bytes, shape.markLength, utf8);
    const QByteArrayView text = bytes.startsWith(kUtf8Mark) ? QByteArrayView(bytes).sliced(kUtf8Mark.size())
                                                            : QByteArrayView(bytes);
    const QByteArray declared = declaredEncoding(text);
    if (declared.isEmpty() ? bytes.startsWith(kUtf8Mark) || isUtf8(text) : isUtf8Name(declared)) {
        utf8 = text.toByteArray();
        return std::nullopt;
    }
    if (declared.isEmpty() || isGbkName(declared)) return gbkAsUtf8(bytes, utf8);
    return convertAsParser(declared, bytes, bytes.size() - text.size(), utf8);
}

}  // namespace folium::zoom::detail
