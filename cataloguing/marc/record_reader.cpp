// Reading record text: the outer-form test, the reader into the field table,
// and the single-subfield look-up.

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/record_bytes.h"

#include <climits>
#include <cstring>

namespace folium::marc {
namespace {

using detail::mid;

const QString kBadHead = QStringLiteral("Invalid Marc Head Error!");
const QString kBadBase = QStringLiteral("Invalid Marc Base Address !");
const QString kBadData = QStringLiteral("Invalid Marc Data!");
const QString kBadStructure = QStringLiteral("Invalid Marc Structure!");

bool isBlank(char c) { return c == ' '; }

// A number field of the leader: digits, blanks around them allowed.
bool isNumeric(QByteArrayView s) {
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    if (b == e) return false;
    for (qsizetype i = b; i < e; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// The leading number of a directory field (blanks skipped, stops at the
// first other character; none gives 0).
int leadingNumber(QByteArrayView s) {
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    int n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + (s[i] - '0');
    return n;
}

// The length and start of the directory entry at `at` when both are all
// digits, as they nearly always are.
bool entryNumbers(QByteArrayView rec, qsizetype at, int& length, int& start) {
    if (at + 12 > rec.size()) return false;
    const char* p = rec.data() + at + 3;
    unsigned bad = 0;
    int l = 0, s = 0;
    for (int i = 0; i < 4; ++i) {
        const unsigned d = unsigned(p[i] - '0');
        bad |= d > 9;
        l = l * 10 + int(d);
    }
    for (int i = 4; i < 9; ++i) {
        const unsigned d = unsigned(p[i] - '0');
        bad |= d > 9;
        s = s * 10 + int(d);
    }
    length = l;
    start = s;
    return !bad;
}

// (base - 25) / 12 to the nearest whole number, a half to the even one.
int entryCount(int base) {
    const int r = base - 25;
    if (r <= 0) return r == 0 ? 0 : -1;
    int q = r / 12;
    const int rem = r % 12;
    if (rem > 6 || (rem == 6 && q % 2 == 1)) ++q;
    return q;
}

// One row as the reader finds it, still as bytes of the record.
struct RawRow {
    QByteArrayView tag, code, data, indicators;
    bool control = false;
};

bool isControlTag(QByteArrayView tag) {
    return tag.size() == 3 && tag[0] == '0' && tag[1] == '0' && (tag[2] == '1' || tag[2] == '5');
}

// One directory entry as read, with the index of its field's first row.
struct RawEntry {
    int length, start, firstRawRow;
};

// Where the content of a field lies in the data area: [begin, end), the
// field terminator at `end`.
struct FieldSpan {
    qsizetype begin = 0, end = 0;
    bool found = false;  // false: no field there (past the data or no terminator)
    bool fits = true;    // the stated length ends on a field terminator
};

// The field of a directory entry. The length and start count bytes; when
// the stated bytes do not end in a field terminator (a directory that
// counts characters, a length too short or too long) the field ends at its
// first terminator instead. A field never runs past its own terminator nor
// past the data area.
FieldSpan locateField(QByteArrayView data, qsizetype at, qsizetype length) {
    FieldSpan span;
    if (at < 0 || at >= data.size()) return span;
    const char* base = data.data();
    const void* hit = std::memchr(base + at, kFieldTerminator, size_t(data.size() - at));
    if (!hit) return span;
    span.begin = at;
    span.end = static_cast<const char*>(hit) - base;
    span.found = true;
    const qsizetype statedEnd = at + length - 1;
    span.fits = length > 0 && statedEnd < data.size() && base[statedEnd] == kFieldTerminator;
    return span;
}

// Takes the directory and the fields apart into rows. Each field is found
// by its directory entry (see locateField), so a data area in another order
// than the directory is read right. A field found by its terminator rather
// than by its stated length moves the fields after it: the next one starts
// just past its terminator, and the ones after that keep the same offset
// from their stated starts (as in a record whose directory counts
// characters, where every start after a Chinese field falls short). In
// strict mode a field that is not there or is empty ends the reading with
// the reader's message; otherwise it is passed over.
QString scanFields(QByteArrayView rec, int base, bool strict, std::vector<RawRow>& rows,
                   std::vector<RawEntry>* directory) {
    const int n = entryCount(base);
    // The data area, up to the record terminator.
    QByteArrayView data;
    if (base >= 0 && base < rec.size()) {
        data = rec.sliced(base);
        if (const void* rt = std::memchr(data.data(), kRecordTerminator, size_t(data.size())))
            data = data.first(static_cast<const char*>(rt) - data.data());
    }
    qsizetype shift = 0;    // found start - stated start
    qsizetype nextAt = -1;  // start just past a field found by its terminator
    for (int j = 0; j < n; ++j) {
        const QByteArrayView tag = mid(rec, 24 + 12 * j, 3);
        int length = 0, start = 0;
        if (!entryNumbers(rec, 24 + 12 * j, length, start)) {
            length = leadingNumber(mid(rec, 27 + 12 * j, 4));
            start = leadingNumber(mid(rec, 31 + 12 * j, 5));
        }
        qsizetype at = start + shift;
        if (nextAt >= 0) {
            at = nextAt;
            shift = at - start;
        }
        const FieldSpan span = locateField(data, at, length);
        nextAt = span.found && !span.fits ? span.end + 1 : -1;
        if (directory) directory->push_back({length, int(std::min<qsizetype>(at, INT_MAX)), int(rows.size())});

        const QByteArrayView field = span.found ? data.sliced(span.begin, span.end - span.begin) : QByteArrayView();
        if (isControlTag(tag)) {
            if (!span.found) {
                if (!strict) continue;
                return kBadData;
            }
            rows.push_back({tag, {}, field, "  ", true});
            continue;
        }

        const QByteArrayView indicators = field.first(std::min<qsizetype>(2, field.size()));
        const QByteArrayView rest = field.size() > 2 ? field.sliced(2) : QByteArrayView();
        if (rest.isEmpty()) {
            if (!strict) continue;
            return kBadData;
        }
        rows.push_back({tag, {}, {}, indicators, false});
        // The content holds no terminator: split it at the subfield delimiters.
        const char* p = rest.data();
        const qsizetype size = rest.size();
        qsizetype pending = 0;
        for (;;) {
            // Subfields are short: a plain loop finds the delimiter sooner than memchr.
            qsizetype i = pending;
            while (i < size && p[i] != kSubfieldDelimiter) ++i;
            if (i == size) break;
            const bool hasCode = i + 1 < size && p[i + 1] != kSubfieldDelimiter;
            const QByteArrayView code = hasCode ? rest.sliced(i + 1, 1) : QByteArrayView();
            RawRow& current = rows.back();
            if (current.code.isEmpty() && i == pending) {
                current.code = code;
            } else {
                // Text before the first delimiter keeps its own row without code.
                current.data = rest.sliced(pending, i - pending);
                rows.push_back({tag, code, {}, indicators, false});
            }
            pending = i + (hasCode ? 2 : 1);
        }
        rows.back().data = rest.sliced(pending);
    }
    return {};
}

}  // namespace

bool IsMarc(QByteArrayView r) {
    return isNumeric(mid(r, 0, 5)) && isNumeric(mid(r, 12, 5)) && r.size() >= 2 &&
           r.back() == kRecordTerminator && r[r.size() - 2] == kFieldTerminator;
}

bool IsMarc(QStringView text) { return IsMarc(detail::encode(text)); }

QString MarcFieldTable::LoadMarcRecord(QStringView text, Leader& leader) {
    return loadMarcBytes(detail::encode(text), leader);
}

QString MarcFieldTable::loadMarcBytes(QByteArrayView r, Leader& leader) {
    if (!isNumeric(mid(r, 0, 5))) return kBadHead;
    if (!isNumeric(mid(r, 12, 5))) return kBadBase;
    if (r.back() != kRecordTerminator) return kBadData;
    if (r.size() < 2 || r[r.size() - 2] != kFieldTerminator) return kBadStructure;
    // A record ends at its first record terminator: one inside it would cut
    // the file it is written to in two.
    if (std::memchr(r.data(), kRecordTerminator, size_t(r.size() - 1))) return kBadData;

    const int base = leadingNumber(mid(r, 12, 5));
    thread_local std::vector<RawRow> raw;
    thread_local std::vector<RawEntry> entries;
    raw.clear();
    entries.clear();
    // A field that cannot be read refuses the whole record: nothing is
    // loaded, so no caller shows half a record.
    const QString message = scanFields(r, base, true, raw, &entries);
    if (!message.isEmpty()) return message;

    // The leader is counted in bytes: one character each, written back as read.
    for (int i = 0; i < Leader::kElements; ++i)
        detail::assignBytes(leader[i], mid(r, Leader::position(i), Leader::kWidths[i]));
    baseAddress_ = base;
    if (raw.empty()) {
        clear();
        directory_.clear();
        return {};
    }
    // The rows are filled in place, so a table that reads record after
    // record keeps its strings' buffers (the directory lets go of the tags
    // it shares with them first).
    directory_.clear();
    thread_local std::vector<MarcRow> spare;  // rows let go by earlier records, buffers kept
    while (rows_.size() > raw.size()) {
        spare.push_back(std::move(rows_.back()));
        rows_.pop_back();
    }
    while (rows_.size() < raw.size()) {
        if (spare.empty()) {
            rows_.emplace_back();
        } else {
            rows_.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
    for (size_t i = 0; i < raw.size(); ++i) {
        const RawRow& rr = raw[i];
        MarcRow& row = rows_[i];
        detail::assignBytes(row.tag, rr.tag);
        detail::blank(row.fieldName);
        detail::blank(row.fieldValueList);
        detail::assignNumber(row.rowNumber, int(i));
        detail::assignBytes(row.code, rr.code);
        detail::blank(row.subfieldName);
        detail::blank(row.subfieldValueList);
        detail::assignDecoded(row.data, rr.data);
        detail::assignBytes(row.indicators, rr.indicators);
        if (rr.control)
            row.mandatory = QStringLiteral("1");
        else
            detail::blank(row.mandatory);
        row.fieldStart = false;
        row.readAt = int(i);
    }
    // Every entry opened a row (strict reading refuses a record with one
    // that does not), whose tag the entry shares and which begins the field.
    directory_.resize(entries.size());
    for (size_t j = 0; j < entries.size(); ++j) {
        MarcRow& first = rows_[entries[j].firstRawRow];
        first.fieldStart = true;
        directory_[j] = {first.tag, entries[j].length, entries[j].start, 0};
    }
    return {};
}

QString MarcGetField(QByteArrayView r, QStringView tag, QStringView code, QString* error) {
    if (!isNumeric(mid(r, 12, 5))) {
        if (error)
            *error = QStringLiteral("Marc Get Field Error:") + tag.toString() + code.toString() +
                     QStringLiteral(" 基地址不是数字");
        return {};
    }
    std::vector<RawRow> raw;
    scanFields(r, leadingNumber(mid(r, 12, 5)), false, raw, nullptr);
    const QByteArray t = detail::encode(tag), c = detail::encode(code);
    for (const RawRow& rr : raw)
        if (rr.tag == t && rr.code == c) return detail::decode(rr.data);
    return {};
}

QString MarcGetField(QStringView record, QStringView tag, QStringView code, QString* error) {
    return MarcGetField(QByteArrayView(detail::encode(record)), tag, code, error);
}

}  // namespace folium::marc
