// The MARCXML rendering of priMARCRecord and its style-sheet transform.

#include "zoom/marc_record.h"

#include "common/text/gbk.h"
#include "zoom/xml_text.h"
#include "zoom/zoom_error.h"

namespace folium::zoom {

namespace {

// The root start tag of every record RenderMarcXml writes. It binds the MARC21 slim namespace as
// the default and declares the xsi prefix for the schema location.
const QString kRootStartTag = QStringLiteral(
    "<record xmlns='http://www.loc.gov/MARC21/slim'"
    " xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'"
    " xsi:schemaLocation='http://www.loc.gov/MARC21/slim"
    " http://www.loc.gov/standards/marcxml/schema/MARC21slim.xsd'>");

// Tags, codes and indicators are read in the system code page, not converted.
QString systemText(const QByteArray& bytes) { return gbk::decode(bytes); }

// The control characters replaced in field text, in the order they are looked for.
const std::vector<int>& controlCharacters() {
    // The list is built once, on the first call, and shared afterwards. It holds 61 codes: 1–8,
    // 11, 12, 14–31 and 127–159. The codes 9, 10 and 13 are not in it, so they pass through
    // unchanged. Code 0 is not in it either; EscapeControlChars handles it on its own.
    static const std::vector<int> list = [] {
        std::vector<int> n;
        for (int c = 1; c <= 8; ++c) n.push_back(c);
        n.push_back(11);
        n.push_back(12);
        for (int c = 14; c <= 31; ++c) n.push_back(c);
        for (int c = 127; c <= 159; ++c) n.push_back(c);
        return n;
    }();
    return list;
}

}  // namespace

// Writes the leader first, then one line per directory entry, in directory order. Nothing is
// written to the result until the closing tag is appended. A raised error therefore discards the
// partly built local string.
QString priMARCRecord::RenderMarcXml(const ParsedRecord& record) {
    QString xml = kRootStartTag + kCrLf;
    xml += QStringLiteral(" <leader>") + systemText(record.leader) + QString::fromLatin1(record.entryMap) +
           QStringLiteral("</leader>") + kCrLf;
    for (const DirectoryEntry& e : record.entries) {
        const QString tag = EscapeXmlText(systemText(e.tag));
        // The tag is tested on its raw bytes. A control field's data is decoded whole, with no
        // indicators and no subfields, so the indicator and implDefined checks below never apply
        // to it.
        if (e.tag.startsWith("00")) {
            xml += QStringLiteral(" <controlfield tag='") + tag + QStringLiteral("'>") +
                   DecodeFieldData(e.data, record.codingScheme, 0) + QStringLiteral("</controlfield>") + kCrLf;
            continue;
        }
        // This test comes after the control-field test and before anything of the data field is
        // appended. A skipped 880 leaves no partial element behind.
        if (e.tag == "880" && strip880s_) continue;
        xml += QStringLiteral(" <datafield tag='") + tag;
        // These checks run for each data field, so a record with only control fields never raises
        // them.
        if (!e.implDefined.isEmpty())
            RaiseZoomError(kMarcRecordClass, kErrImplDefined, {systemText(e.implDefined)});
        if (record.indicatorCount != 2)
            RaiseZoomError(kMarcRecordClass, kErrIndicatorCount, {record.indicatorCount});
        // The indicators are the first two bytes of the field data. If the data is shorter, mid
        // gives an empty indicator value rather than failing.
        for (int n = 1; n <= 2; ++n) {
            xml += QStringLiteral("' ind%1='").arg(n) + EscapeXmlText(systemText(e.data.mid(n - 1, 1)));
        }
        xml += QStringLiteral("'>") + kCrLf;
        // The subfields start at byte 2 because exactly two indicators precede them, which the
        // check above guarantees.
        xml += BuildSubfields(e.data.mid(2), record.subfieldCodeLength, record.codingScheme);
        xml += QStringLiteral("  </datafield>") + kCrLf;
    }
    xml += QStringLiteral("</record>") + kCrLf;
    return xml;
}

// With a code length of 0, the whole text becomes one subfield with no code and no trailing CR LF.
// Otherwise each subfield starts with a delimiter byte and its code bytes, and its value runs to
// the next occurrence of the same delimiter byte. For example, take "\x1Faabc\x1Fbxy" with
// codeLength 2. The first pass finds the delimiter 0x1F, code "a", next = 5, value "abc". The
// second pass finds code "b", next = -1, value "xy", and stops. Empty text still emits one
// subfield with an empty code and an empty value.
QString priMARCRecord::BuildSubfields(const QByteArray& text, int codeLength, char codingScheme) {
    if (codeLength == 0) {
        return QStringLiteral("  <subfield>") + DecodeFieldData(text, codingScheme, 0) +
               QStringLiteral("</subfield>");
    }
    // The bytes are searched, never the decoded text, so a delimiter byte is
    // never looked for inside a double-byte character.
    QString result;
    QByteArray rest = text;
    for (;;) {
        const char delimiter = rest.isEmpty() ? '\0' : rest[0];
        const QByteArray code = rest.mid(1, codeLength - 1);
        const qsizetype next = rest.isEmpty() ? -1 : rest.indexOf(delimiter, codeLength);
        const QByteArray value = next >= 0 ? rest.mid(codeLength, next - codeLength) : rest.mid(codeLength);
        result += QStringLiteral("  <subfield code='") + EscapeXmlText(systemText(code)) +
                  QStringLiteral("'>") + DecodeFieldData(value, codingScheme, 0) +
                  QStringLiteral("</subfield>") + kCrLf;
        if (next < 0) break;
        rest = rest.mid(next);
    }
    return result;
}

// The converter's character sets are reset on every call, from CharacterSet(3) and CharacterSet(0)
// with `flag`. Scheme 'a' decodes as Unicode. Any other scheme decodes with the default, and each
// non-blank scheme adds warning 110 naming it. A conversion failure adds warning 702 with the
// error text and yields empty field text instead of stopping the record.
QString priMARCRecord::DecodeFieldData(const QByteArray& bytes, char codingScheme, qint32 flag) {
    const MarcCharacterSet first = converter_->CharacterSet(3);
    const MarcCharacterSet second = converter_->CharacterSet(0);
    converter_->UseCharacterSets(first, second, flag);
    QString text;
    try {
        if (codingScheme == 'a') {
            text = converter_->DecodeUnicode(bytes);
        } else {
            if (codingScheme != ' ') AddWarning(110, {QString(QChar(uchar(codingScheme)))});
            text = converter_->DecodeDefault(bytes);
        }
    } catch (const CharConversionError& e) {
        AddWarning(702, {QString::fromUtf8(e.what())});
        text.clear();
    }
    return EscapeXmlText(EscapeControlChars(text));
}

// NUL becomes a space. Each listed control character becomes a numeric character reference when
// xmlVersion_ is "1.1", and a char processing instruction otherwise. One warning 700 is added per
// distinct character, and it gives the 1-based position of the first occurrence. For example,
// "ab\x1Fc" under 1.0 gives the warning (31, 3, "<?char 31 ?>") and the text "ab<?char 31 ?>c".
// The replacements are printable ASCII, so later searches in the loop never match them.
QString priMARCRecord::EscapeControlChars(const QString& text) {
    QString result = text;
    if (const qsizetype at = result.indexOf(QChar(0)); at >= 0) {
        AddWarning(700, {QStringLiteral("0"), qint32(at + 1), QStringLiteral(" ")});
        result.replace(QChar(0), QLatin1Char(' '));
    }
    const bool references = xmlVersion_ == QLatin1String("1.1");
    for (int n : controlCharacters()) {
        const QChar c{char16_t(n)};
        const qsizetype at = result.indexOf(c);
        if (at < 0) continue;
        const QString replacement =
            references ? QStringLiteral("&#%1;").arg(n) : QStringLiteral("<?char %1 ?>").arg(n);
        AddWarning(700, {n, qint32(at + 1), replacement});
        result.replace(c, replacement);
    }
    return result;
}

// Checks that a record is loaded, then loads the style sheet from `xslpath` and transforms dom_
// into a new document. The caller owns the new document. Either failure raises the XML parse error
// with its code, line, position and reason.
std::unique_ptr<XmlDocument> priMARCRecord::TransformMARC(const QString& xslpath) const {
    CheckLoaded();
    XmlDocument stylesheet;
    auto result = std::make_unique<XmlDocument>();
    auto raise = [](const XmlParseError& e) {
        RaiseZoomError(kMarcRecordClass, kErrXmlParse, {e.errorCode, e.line, e.linepos, e.reason});
    };
    if (!stylesheet.load(xslpath)) raise(stylesheet.parseError());
    if (!dom_.transformNodeToObject(stylesheet, *result)) raise(result->parseError());
    return result;
}

}  // namespace folium::zoom
