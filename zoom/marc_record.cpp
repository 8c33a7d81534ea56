/*
 * Reads an ISO 2709 record in stages. Parse checks the leader, reads the directory into entries
 * and walks the data to cut out each field's bytes. BuildMarcXml hands the result to RenderMarcXml
 * and loads the MARCXML into dom_. SetMarc sets marc_ only after all of that succeeds, and
 * GetField, GetNumberOfFields and MARC_DOM work only from that loaded document. Warnings collect
 * in warnings_ during a parse and are cleared by each SetMarc.
 */
#include "zoom/marc_record.h"

#include "common/text/gbk.h"
#include "zoom/xml_text.h"
#include "zoom/zoom_error.h"

#include <cmath>
#include <stdexcept>

namespace folium::zoom {

namespace {

constexpr char kFieldTerminator = '\x1e';
constexpr char kRecordTerminator = '\x1d';

// Maps the byte by its unsigned value, so a warning or error argument shows the character as it
// was, such as 'e'.
QString latin1(char c) { return QString(QChar(uchar(c))); }

// A number of the leader or the directory; blanks around it are allowed.
qint64 toNumber(QByteArrayView part, const char* what) {
    // Trims first: " 12" gives 12, while "1a" or an all-blank part throws "Type mismatch".
    const QByteArray digits = part.toByteArray().trimmed();
    bool ok = !digits.isEmpty();
    for (char c : digits) ok = ok && c >= '0' && c <= '9';
    const qint64 value = ok ? digits.toLongLong(&ok) : 0;
    if (!ok) {
        throw std::invalid_argument(std::string("Type mismatch: ") + what + " '" +
                                    part.toByteArray().toStdString() + "' is not a number");
    }
    return value;
}

// A field query's number: digits only, at most 32767.
bool queryNumber(const QString& text, qint32* value) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    bool ok = false;
    // toLongLong also fails on digit strings beyond qint64, so very long strings are rejected as
    // well; "040" gives 40.
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n > 32767) return false;
    *value = qint32(n);
    return true;
}

}  // namespace

priMARCRecord::priMARCRecord(std::unique_ptr<MarcCharConverter> converter)
    : converter_(converter ? std::move(converter) : NewMarcCharConverter()) {
    // Makes the "marc" prefix usable in the XPath queries below.
    dom_.setSelectionNamespaces(kMarcSelectionNamespaces);
}

priMARCRecord::~priMARCRecord() = default;

void priMARCRecord::AddWarning(int code, const QVariantList& arguments) {
    warnings_.append(QStringLiteral("WARNING %1: ").arg(code) + ZoomErrorDescription(code, arguments));
}

void priMARCRecord::CheckLoaded() const {
    if (marc_.isEmpty()) RaiseZoomError(kMarcRecordClass, kErrNoRecordText);
}

QString priMARCRecord::Warning(qint32 index) const {
    if (index < 1 || index > WarningCount())
        throw std::out_of_range("Subscript out of range: warning " + std::to_string(index));
    return warnings_.at(index - 1);
}

const XmlDocument& priMARCRecord::MARC_DOM() const {
    CheckLoaded();
    return dom_;
}

void priMARCRecord::SetMarc(const QString& text) {
    // Emptied first, so if the parse throws the record has no text and CheckLoaded refuses every
    // later query.
    marc_.clear();
    warnings_.clear();
    if (text.isEmpty()) return;
    // The text is the record's bytes decoded losslessly: encoding gives them back.
    BuildMarcXml(gbk::encode(text));
    marc_ = text;
}

QString priMARCRecord::BuildMarcXml(const QByteArray& record) {
    const ParsedRecord parsed = Parse(record);
    const QString xml = RenderMarcXml(parsed);
    if (!dom_.loadXML(xml)) {
        const XmlParseError& e = dom_.parseError();
        RaiseZoomError(kMarcRecordClass, kErrXmlParse, {e.errorCode, e.line, e.linepos, e.reason});
    }
    return xml;
}

priMARCRecord::ParsedRecord priMARCRecord::Parse(const QByteArray& r) {
    // Fewer than 24 bytes cannot hold a leader.
    if (r.size() < 24) RaiseZoomError(kMarcRecordClass, kErrMarcStructure5);
    if (r.back() != kRecordTerminator) RaiseZoomError(kMarcRecordClass, kErrMarcStructure1);

    ParsedRecord p;
    const QByteArray leader = r.left(24);
    // The record length must be numeric, but its value is not used.
    toNumber(leader.mid(0, 5), "record length");
    p.leader = r.left(20);
    p.codingScheme = leader[9];
    p.indicatorCount = int(toNumber(leader.mid(10, 1), "indicator count"));
    p.subfieldCodeLength = int(toNumber(leader.mid(11, 1), "subfield code length"));
    const qint64 base = toNumber(leader.mid(12, 5), "base address of data");

    // "4500" means a 4-digit field length, a 5-digit start and no implementation-defined part.
    p.entryMap = ignoreBadLeader_ ? QByteArray("4500") : leader.mid(20, 4);
    const int lengthPart = int(toNumber(p.entryMap.mid(0, 1), "length of the field-length part"));
    const int startPart = int(toNumber(p.entryMap.mid(1, 1), "length of the starting-position part"));
    int implPart = 0;
    // A digit gives that part's length; 'e' or 'x' gives warning 701 and a length of 0; anything
    // else is an error.
    const char impl = p.entryMap[2];
    if (impl >= '0' && impl <= '9') {
        implPart = impl - '0';
    } else if (impl == 'e' || impl == 'x') {
        AddWarning(701, {latin1(impl)});
    } else {
        RaiseZoomError(kMarcRecordClass, kErrImplDefined, {latin1(impl)});
    }
    // Position 23 must be a digit but is not used.
    toNumber(p.entryMap.mid(3, 1), "entry map position 23");
    // With neither a length nor a start, no entry could locate its field.
    if (lengthPart == 0 && startPart == 0) RaiseZoomError(kMarcRecordClass, kErrMarcStructure3);

    // The directory runs from byte 24 to the base address; a base of 24 or less gives an empty
    // directory and error 2.
    const QByteArray directory = base > 24 ? r.mid(24, base - 24) : QByteArray();
    if (directory.isEmpty() || directory.back() != kFieldTerminator)
        RaiseZoomError(kMarcRecordClass, kErrMarcStructure2);

    // One slot per entry; a last, short entry gets a slot of its own as well.
    const int entryLength = 3 + lengthPart + startPart + implPart;
    // With 12-byte entries and a base of 61: 36/12-1 = 2, so 3 slots. With a base of 55 the last
    // entry is short: 2.5-1 = 1.5 rounds to even 2, so again 3. With a base of 25 the count is 0,
    // and max keeps negatives at 0.
    const double slotCount = std::nearbyint(double(base - 25) / entryLength - 1) + 1;
    p.entries.resize(size_t(std::max(0.0, slotCount)));

    const qsizetype terminator = directory.size() - 1;
    // The largest length that fits the part: 4 digits gives 9999.
    const qint64 largestLength = qint64(std::pow(10, lengthPart)) - 1;
    bool continuation = false;
    qint64 runningSum = 0;
    size_t ordinal = 0;
    for (qsizetype at = 0; at < terminator; at += entryLength, ++ordinal) {
        const QByteArray entry = directory.mid(at, entryLength);
        DirectoryEntry e;
        e.tag = entry.left(3);
        if (lengthPart > 0) {
            qint64 length = toNumber(entry.mid(3, lengthPart), "field length");
            // A length of 0 says the field goes on in the next entry; with 4 digits, lengths 0000
            // then 0500 give 9999 + 500 = 10499, stored in the second entry's slot. The skipped
            // entry's slot keeps a default entry.
            if (length == 0) {
                continuation = true;
                runningSum += largestLength;
            } else if (continuation) {
                continuation = false;
                length += runningSum;
                runningSum = 0;
            }
            e.length = qint32(length);
        }
        if (startPart > 0) e.start = qint32(toNumber(entry.mid(3 + lengthPart, startPart), "starting position"));
        e.implDefined = entry.mid(3 + lengthPart + startPart, implPart);
        if (!continuation) {
            // A directory holding more entries than slots grows the vector.
            if (ordinal >= p.entries.size()) p.entries.resize(ordinal + 1);
            p.entries[ordinal] = e;
        }
    }
    if (p.entries.empty() || p.entries[0].tag != "001") AddWarning(135);

    // The data walk: positions count from 1.
    const QByteArray data = r.mid(base);
    qint64 position = 1;
    qint64 length = 0;
    for (DirectoryEntry& e : p.entries) {
        // Positions are 1-based: a start is taken as given, and a start of 0 follows the previous
        // field, so a field at 1 with length 25 puts the next one at 26.
        position = e.start > 0 ? qint64(e.start) + 1 : position + length;
        if (e.length > 0) {
            length = e.length;
        } else {
            // Without a length, the field runs up to and including its terminator.
            const qsizetype end = data.indexOf(kFieldTerminator, position - 1);
            if (end < 0) RaiseZoomError(kMarcRecordClass, kErrMarcStructure4);
            length = end - (position - 1) + 1;
        }
        const QByteArray field = data.mid(position - 1, length);
        const char last = field.isEmpty() ? '\0' : field.back();
        if (last != kFieldTerminator) {
            // Only the last field may end with the record terminator; that gives warning 134, and
            // any other ending is a structure error.
            if (last == kRecordTerminator)
                AddWarning(134);
            else
                RaiseZoomError(kMarcRecordClass, kErrMarcStructure4);
        }
        // The terminator is dropped; the check above ensures the field is not empty here.
        e.data = field.chopped(1);
    }
    return p;
}

QString priMARCRecord::GetField(const QString& query) const {
    CheckLoaded();
    const QString trimmed = query.trimmed();
    // Only an ASCII digit starts a field query; other Unicode digits go to XPath.
    if (trimmed.isEmpty() || !trimmed[0].isDigit() || trimmed[0].unicode() > '9') {
        QString result;
        for (const XmlNode& node : dom_.selectNodes(query)) result += node.xml() + QStringLiteral("\r\n");
        return result;
    }

    auto reject = [&query] { RaiseZoomError(kMarcRecordClass, kErrFieldQuery, {query}); };
    QString tag, code, positions;
    const qsizetype dollar = query.indexOf(QLatin1Char('$'));
    QString rest = dollar >= 0 ? query.mid(dollar + 1) : QString();
    tag = dollar >= 0 ? query.left(dollar) : query;
    // `split` is a reference, so cutting off "/..." writes back into `rest` when there is a "$"
    // and into `tag` when there is not. For "200$a/0-3" that gives tag "200", code "a", positions
    // "0-3"; for "001/0-5", tag "001" and positions "0-5".
    QString& split = dollar >= 0 ? rest : tag;
    if (const qsizetype slash = split.indexOf(QLatin1Char('/')); slash >= 0) {
        positions = split.mid(slash + 1);
        split = split.left(slash);
    }
    code = rest;
    tag = tag.trimmed();
    code = code.trimmed();
    positions = positions.trimmed();
    // Without a dash, start and end are the same text, so "/3" picks a single character.
    QString startText = positions, endText = positions;
    if (const qsizetype dash = positions.indexOf(QLatin1Char('-')); dash >= 0) {
        startText = positions.left(dash).trimmed();
        endText = positions.mid(dash + 1).trimmed();
    }

    qint32 tagNumber = 0;
    if (tag.size() != 3 || !queryNumber(tag, &tagNumber)) reject();
    const bool controlTag = tag.startsWith(QLatin1String("00"));
    // Control fields take no subfield code, and a data field takes positions only together with a
    // code.
    if (controlTag && !code.isEmpty()) reject();
    if (!controlTag && !positions.isEmpty() && code.isEmpty()) reject();
    if (code.size() > 1) reject();
    qint32 start = 0, end = 0;
    const bool hasStart = !startText.isEmpty(), hasEnd = !endText.isEmpty();
    if (hasStart && !queryNumber(startText, &start)) reject();
    if (hasEnd && !queryNumber(endText, &end)) reject();
    if (hasEnd && !hasStart) reject();
    if (hasStart && hasEnd && end < start) reject();

    // A start with a "-" but no end cuts to the end of each text.
    QString label;
    if (hasStart) label = QStringLiteral("/%1-").arg(start) + (hasEnd ? QString::number(end) : QString());
    auto cut = [&](const QString& text) {
        if (!hasStart) return text;
        // Positions count from 0 in the decoded text and the end is included: 0-3 gives 4
        // characters.
        return hasEnd ? text.mid(start, end - start + 1) : text.mid(start);
    };

    QString xpath;
    // Tag 000 addresses the leader.
    if (tag == QLatin1String("000"))
        xpath = QStringLiteral("/marc:record/marc:leader");
    else if (controlTag)
        xpath = QStringLiteral("/marc:record/marc:controlfield[@tag='%1']").arg(tag);
    else
        xpath = QStringLiteral("/marc:record/marc:datafield[@tag='%1']").arg(tag);

    QStringList lines;
    for (const XmlNode& element : dom_.selectNodes(xpath)) {
        QString content;
        for (const XmlNode& child : element.children()) {
            if (!child.isElement()) {
                content += cut(child.text());
            } else {
                const QString childCode = child.attribute("code");
                if (code.isEmpty() || childCode == code)
                    content += QStringLiteral(" $") + childCode + QLatin1Char(' ') + cut(child.text());
            }
        }
        // Elements with nothing left, such as a data field with no subfield of the requested code,
        // give no line.
        if (content.isEmpty()) continue;
        // A line looks like "200/0-3 10 $a abcd": tag, label, a blank, both indicators, then the
        // content.
        lines << tag + label + QLatin1Char(' ') + element.attribute("ind1") + element.attribute("ind2") +
                     content;
    }
    return lines.join(QStringLiteral("\r\n"));
}

qint32 priMARCRecord::GetNumberOfFields() const {
    if (marc_.isEmpty()) return -1;
    // Data fields are counted only through their subfields, and the leader is not selected.
    const auto fields = dom_.selectNodes(QStringLiteral(
        "/marc:record/marc:controlfield | /marc:record/marc:datafield/marc:subfield"));
    return qint32(fields.size()) + 1;
}

}  // namespace folium::zoom
