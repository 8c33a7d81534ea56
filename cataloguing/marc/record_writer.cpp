// Writing record text from the field table: directory, data area, record.

#include "marc/field_table.h"
#include "marc/marc_error.h"
#include "marc/record_bytes.h"

namespace folium::marc {
namespace {

int byteCount(const QString& text) { return int(detail::byteCount(text)); }

// Indicators are written when they are two single-byte characters, else two blanks.
bool usableIndicators(const QString& ind) { return ind.size() == 2 && byteCount(ind) == 2; }

void writePadded(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
}

void appendPadded(QByteArray& out, int value, int width) {
    char buf[8];
    writePadded(buf, value, width);
    out.append(buf, width);
}

// A leader number element, reusing the element's buffer.
void setPadded(QString& element, int value, int width) {
    char buf[8];
    writePadded(buf, value, width);
    element.resize(width);
    char16_t* p = reinterpret_cast<char16_t*>(element.data());
    for (int i = 0; i < width; ++i) p[i] = char16_t(buf[i]);
}

[[noreturn]] void contentError(const QString& reason) { throw MarcError(QStringLiteral("MakeContent Error:") + reason); }

}  // namespace

bool MarcFieldTable::appendDirectory(QByteArray& out, Leader& leader) {
    directory_.clear();
    bool control = false;
    bool marked = false;  // a start mark waits for the first row with data of its run
    for (int i = 0; i < rowCount(); ++i) {
        const MarcRow& r = rows_[i];
        if (r.fieldStart)
            marked = true;
        else if (i > 0 && r.tag != rows_[i - 1].tag)
            marked = false;
        if (r.data.isEmpty()) continue;
        const bool opens = directory_.empty() || r.tag != directory_.back().tag || marked;
        marked = false;
        if (opens) control = isControlTag(r.tag);
        // A subfield adds its delimiter and code; a row without code its data alone.
        const QByteArray* read = readBytes(i);
        const int bytes = ((control || r.code.isEmpty()) ? 0 : 1 + byteCount(r.code)) +
                          (read ? int(read->size()) : byteCount(r.data));
        if (opens)  // a terminator, and two indicators for a data field
            directory_.push_back({r.tag, bytes + (control ? 1 : 3), 0, i});
        else
            directory_.back().length += bytes;
    }
    if (directory_.empty()) return false;

    const qsizetype base = 12 * qsizetype(directory_.size()) + 25;
    if (base > kMaxAddress) contentError(QStringLiteral("%1 fields do not fit in one record").arg(directory_.size()));
    out.reserve(out.size() + base);
    int start = 0;
    for (DirectoryEntry& e : directory_) {
        const qsizetype before = out.size();
        detail::appendEncoded(out, e.tag);
        if (out.size() - before != 3) contentError(QStringLiteral("tag \"%1\" is not three characters").arg(e.tag));
        if (e.length > kMaxFieldLength)
            contentError(QStringLiteral("field %1 is longer than %2 bytes").arg(e.tag).arg(kMaxFieldLength));
        if (start > kMaxAddress)
            contentError(QStringLiteral("field %1 starts past byte %2 of the data").arg(e.tag).arg(kMaxAddress));
        e.start = start;
        start += e.length;
        appendPadded(out, e.length, 4);
        appendPadded(out, e.start, 5);
    }
    baseAddress_ = int(base);
    setPadded(leader[Leader::BaseAddress], baseAddress_, 5);
    out += kFieldTerminator;
    return true;
}

void MarcFieldTable::appendData(QByteArray& out) {
    const int entries = int(directory_.size());
    for (int k = 0; k < entries; ++k) {
        const DirectoryEntry& e = directory_[k];
        const int first = e.firstRow;
        const int last = k + 1 < entries ? directory_[k + 1].firstRow - 1 : LastRow();
        if (first < 0 || first > LastRow() || last > LastRow())
            throw MarcError(QStringLiteral("MakeMarcData Error:") + QStringLiteral("the directory does not match the rows"));
        const bool control = isControlTag(e.tag);
        if (!control) {
            const QString& ind = rows_[first].indicators;
            if (usableIndicators(ind))
                detail::appendEncoded(out, ind);
            else
                out += "  ";
        }
        for (int i = first; i <= last; ++i) {
            const MarcRow& r = rows_[i];
            if (r.data.isEmpty()) continue;
            if (!control && !r.code.isEmpty()) {
                out += kSubfieldDelimiter;
                detail::appendEncoded(out, r.code);
            }
            if (const QByteArray* read = readBytes(i))
                out += *read;
            else
                detail::appendEncoded(out, r.data);
        }
        out += kFieldTerminator;
    }
}

QByteArray MarcFieldTable::makeContentBytes(Leader& leader) {
    QByteArray out;
    return appendDirectory(out, leader) ? out : QByteArray();
}

QString MarcFieldTable::MakeContent(Leader& leader) { return QString::fromLatin1(makeContentBytes(leader)); }

QByteArray MarcFieldTable::makeMarcDataBytes() {
    QByteArray out;
    appendData(out);
    return out;
}

QString MarcFieldTable::MakeMarcData() { return gbk::decode(makeMarcDataBytes()); }

QByteArray MarcFieldTable::makeMarcRecordBytes(Leader& leader) {
    // The leader goes in front once the record length is known.
    QByteArray out;
    out.reserve(1024);
    out.resize(Leader::kLength);
    if (!appendDirectory(out, leader)) return {};
    const qsizetype dataStart = out.size();
    appendData(out);
    if (out.size() - dataStart < 2) return {};
    out += kRecordTerminator;
    leader.SetDefaultLeader();
    setPadded(leader[Leader::RecordLength], int(out.size()), 5);

    // SetDefaultLeader left every element one byte per character: ASCII
    // or a byte the text keeps as it came.
    char* p = out.data();
    for (int i = 0; i < Leader::kElements; ++i)
        for (QChar c : leader[i]) *p++ = char(c.unicode() < 0x80 ? c.unicode() : c.unicode() - gbk::kEscapeBase);
    return out;
}

QString MarcFieldTable::MakeMarcRecord(Leader& leader) { return gbk::decode(makeMarcRecordBytes(leader)); }

}  // namespace folium::marc
