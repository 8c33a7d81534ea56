// Writing record text from the field table: directory, data area, record.

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_error.h"
#include "cataloguing/marc/record_bytes.h"

#include <climits>
#include <cstring>

namespace folium::marc {
namespace {

bool sameText(const QString& a, const QString& b) {
    const qsizetype n = a.size();
    if (n != b.size()) return false;
    const QChar *x = a.constData(), *y = b.constData();
    if (n == 3) return x[0] == y[0] && x[1] == y[1] && x[2] == y[2];  // a tag
    return std::memcmp(x, y, size_t(n) * 2) == 0;
}

// The bytes of a short text (indicators, a subfield code), ASCII without the tables.
char* putShort(const QString& text, char* p) {
    const char16_t* c = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    if (n == 1 && c[0] < 0x80) {
        *p = char(c[0]);
        return p + 1;
    }
    if (n == 2 && c[0] < 0x80 && c[1] < 0x80) {
        p[0] = char(c[0]);
        p[1] = char(c[1]);
        return p + 2;
    }
    return p + gbk::encodeTo(text, p);
}

// Indicators are written when they are two single-byte characters, else two blanks.
bool usableIndicators(const QString& ind) {
    return ind.size() == 2 && ((ind[0].unicode() < 0x80 && ind[1].unicode() < 0x80) || gbk::byteLength(ind) == 2);
}

// Two digits at a time.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void writePadded(char* at, int value, int width) {
    int i = width;
    while (i >= 2) {
        const int pair = value % 100;
        value /= 100;
        i -= 2;
        at[i] = kDigitPairs[2 * pair];
        at[i + 1] = kDigitPairs[2 * pair + 1];
    }
    if (i == 1) at[0] = char('0' + value % 10);
}

// A leader number element, reusing the element's buffer.
void setPadded(QString& element, int value, int width) {
    char buf[8];
    writePadded(buf, value, width);
    element.resize(width);
    char16_t* p = reinterpret_cast<char16_t*>(element.data());
    for (int i = 0; i < width; ++i) p[i] = char16_t(buf[i]);
}

[[noreturn]] void contentError(const QString& reason) {
    throw MarcError(QStringLiteral("MakeContent Error:") + reason, reason);
}

}  // namespace

void MarcFieldTable::openEntries() {
    directory_.clear();
    bool marked = false;  // a start mark waits for the first row with data of its run
    for (int i = 0; i < rowCount(); ++i) {
        const MarcRow& r = rows_[i];
        if (r.fieldStart)
            marked = true;
        else if (i > 0 && !sameText(r.tag, rows_[i - 1].tag))
            marked = false;
        if (r.data.isEmpty()) continue;
        const bool opens = directory_.empty() || marked || !sameText(r.tag, directory_.back().tag);
        marked = false;
        if (opens) directory_.push_back({r.tag, 0, 0, i});
    }
}

int MarcFieldTable::lastRowOf(int k) const {
    const int first = directory_[k].firstRow;
    const int last = k + 1 < int(directory_.size()) ? directory_[k + 1].firstRow - 1 : LastRow();
    if (first < 0 || first > LastRow() || last > LastRow())
        throw MarcError(QStringLiteral("MakeMarcData Error:") + QStringLiteral("目次与字段行不符"));
    return last;
}

qsizetype MarcFieldTable::fieldBound(int k) const {
    const int last = lastRowOf(k);
    qsizetype n = 3;  // indicators and terminator
    for (int i = directory_[k].firstRow; i <= last; ++i) {
        const MarcRow& r = rows_[i];
        if (!r.data.isEmpty()) n += 1 + 2 * (r.code.size() + r.data.size());
    }
    return n;
}

// A control field is its data and a terminator; a data field its two
// indicators, then per row a delimiter and code (none for a row without
// code) and the data, then a terminator. Rows without data are left out.
qsizetype MarcFieldTable::writeField(int k, char* out) const {
    const DirectoryEntry& e = directory_[k];
    const int last = lastRowOf(k);
    const bool control = isControlTag(e.tag);
    char* p = out;
    if (!control) {
        const QString& ind = rows_[e.firstRow].indicators;
        if (usableIndicators(ind)) {
            p = putShort(ind, p);
        } else {
            *p++ = ' ';
            *p++ = ' ';
        }
    }
    for (int i = e.firstRow; i <= last; ++i) {
        const MarcRow& r = rows_[i];
        if (r.data.isEmpty()) continue;
        if (!control && !r.code.isEmpty()) {
            *p++ = kSubfieldDelimiter;
            p = putShort(r.code, p);
        }
        p += gbk::encodeTo(r.data, p);
    }
    *p++ = kFieldTerminator;
    return p - out;
}

// The entries, with their lengths set, at `out` (12 bytes each, then the
// terminator): starts follow from the lengths; the limits are checked entry
// by entry. Sets the base address and leader element BaseAddress.
void MarcFieldTable::writeDirectory(char* out, Leader& leader) {
    int start = 0;
    char tag[8];
    for (DirectoryEntry& e : directory_) {
        const char16_t* t = reinterpret_cast<const char16_t*>(e.tag.constData());
        if (e.tag.size() == 3 && t[0] < 0x80 && t[1] < 0x80 && t[2] < 0x80) {
            tag[0] = char(t[0]);
            tag[1] = char(t[1]);
            tag[2] = char(t[2]);
        } else if (e.tag.size() > 3 || gbk::encodeTo(e.tag, tag) != 3) {
            contentError(QStringLiteral("字段标识“%1”不是三个字符").arg(e.tag));
        }
        if (e.length > kMaxFieldLength)
            contentError(QStringLiteral("字段%1的长度超过%2字节").arg(e.tag).arg(kMaxFieldLength));
        if (start > kMaxAddress)
            contentError(QStringLiteral("字段%1的起始位置超过数据区第%2字节").arg(e.tag).arg(kMaxAddress));
        e.start = start;
        start += e.length;
        std::memcpy(out, tag, 3);
        writePadded(out + 3, e.length, 4);
        writePadded(out + 7, e.start, 5);
        out += 12;
    }
    *out = kFieldTerminator;
    baseAddress_ = 12 * int(directory_.size()) + 25;
    setPadded(leader[Leader::BaseAddress], baseAddress_, 5);
}

// Entries of the rows and the base address they need; false when no row has data.
bool MarcFieldTable::openDirectory() {
    openEntries();
    if (directory_.empty()) return false;
    const qsizetype base = 12 * qsizetype(directory_.size()) + 25;
    if (base > kMaxAddress) contentError(QStringLiteral("%1个字段超出一条记录的容量").arg(directory_.size()));
    return true;
}

QByteArray MarcFieldTable::makeContentBytes(Leader& leader) {
    if (!openDirectory()) return {};
    QByteArray field;
    for (int k = 0; k < int(directory_.size()); ++k) {
        field.resize(fieldBound(k));
        directory_[k].length = int(std::min<qsizetype>(writeField(k, field.data()), INT_MAX));
    }
    QByteArray out(12 * directory_.size() + 1, Qt::Uninitialized);
    writeDirectory(out.data(), leader);
    return out;
}

QString MarcFieldTable::MakeContent(Leader& leader) { return QString::fromLatin1(makeContentBytes(leader)); }

QByteArray MarcFieldTable::makeMarcDataBytes() {
    qsizetype bound = 0;
    for (int k = 0; k < int(directory_.size()); ++k) bound += fieldBound(k);
    QByteArray out(bound, Qt::Uninitialized);
    char* p = out.data();
    for (int k = 0; k < int(directory_.size()); ++k) p += writeField(k, p);
    out.resize(p - out.data());
    return out;
}

QString MarcFieldTable::MakeMarcData() { return gbk::decode(makeMarcDataBytes()); }

QByteArray MarcFieldTable::makeMarcRecordBytes(Leader& leader) {
    if (!openDirectory()) return {};
    // One buffer, sized once: the data area is written behind the room left
    // for the leader and directory, which follow once the lengths are known.
    const int entries = int(directory_.size());
    const qsizetype base = 12 * qsizetype(entries) + 25;
    qsizetype bound = base + 1;
    for (int k = 0; k < entries; ++k) bound += fieldBound(k);
    QByteArray out(bound, Qt::Uninitialized);
    char* const data = out.data() + base;
    char* p = data;
    for (int k = 0; k < entries; ++k) {
        const qsizetype length = writeField(k, p);
        directory_[k].length = int(std::min<qsizetype>(length, INT_MAX));
        p += length;
    }
    if (p - data < 2) return {};
    *p++ = kRecordTerminator;
    const qsizetype total = p - out.data();
    writeDirectory(out.data() + Leader::kLength, leader);

    leader.SetDefaultLeader();
    setPadded(leader[Leader::RecordLength], int(total), 5);
    // SetDefaultLeader left every element as many bytes as its width.
    char* l = out.data();
    for (int i = 0; i < Leader::kElements; ++i) l += gbk::encodeTo(leader[i], l);
    out.resize(total);
    return out;
}

QString MarcFieldTable::MakeMarcRecord(Leader& leader) { return gbk::decode(makeMarcRecordBytes(leader)); }

}  // namespace folium::marc
