// Reading record text: the outer-form test, the reader into the field table,
// and the single-subfield look-up.

#include "marc/field_table.h"
#include "marc/record_bytes.h"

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

bool isControlTag(QByteArrayView tag) { return tag == "001" || tag == "005"; }

// One directory entry as read, with the index of its field's first row.
struct RawEntry {
    int length, start, firstRawRow;
};

// Takes the directory and the fields apart into rows. Each field is the
// bytes its directory entry names (lengths and starts count bytes, so they
// are exact even with Chinese text, and a data area in another order than
// the directory is read right). In strict mode an
// empty field ends the reading with the reader's message (the field's tag
// row is kept); otherwise such a field is passed over.
QString scanFields(QByteArrayView rec, int base, bool strict, std::vector<RawRow>& rows,
                   std::vector<RawEntry>* directory) {
    const int n = entryCount(base);
    for (int j = 0; j < n; ++j) {
        const QByteArrayView tag = mid(rec, 24 + 12 * j, 3);
        const int length = leadingNumber(mid(rec, 27 + 12 * j, 4));
        const int start = leadingNumber(mid(rec, 31 + 12 * j, 5));
        if (directory) directory->push_back({length, start, int(rows.size())});

        const QByteArrayView field = mid(rec, qsizetype(base) + start, length);
        if (isControlTag(tag)) {
            if (field.isEmpty()) {
                if (!strict) continue;
                rows.push_back({tag, {}, {}, {}, true});
                return kBadData;
            }
            const qsizetype end = field.indexOf(kFieldTerminator);
            rows.push_back({tag, {}, end >= 0 ? field.first(end) : field.chopped(1), "  ", true});
            continue;
        }

        const QByteArrayView indicators = field.first(std::min<qsizetype>(2, field.size()));
        const QByteArrayView rest = field.size() > 2 ? field.sliced(2) : QByteArrayView();
        if (rest.isEmpty()) {
            if (!strict) continue;
            rows.push_back({tag, {}, {}, indicators, false});
            return kBadData;
        }
        rows.push_back({tag, {}, {}, indicators, false});
        qsizetype pending = 0;
        qsizetype i = 0;
        bool terminated = false;
        while (i < rest.size()) {
            const char b = rest[i];
            if (b == kSubfieldDelimiter) {
                const bool hasCode = i + 1 < rest.size() && rest[i + 1] != kFieldTerminator &&
                                     rest[i + 1] != kSubfieldDelimiter;
                const QByteArrayView code = hasCode ? rest.sliced(i + 1, 1) : QByteArrayView();
                RawRow& current = rows.back();
                if (current.code.isEmpty() && i == pending) {
                    current.code = code;
                } else {
                    // Text before the first delimiter keeps its own row without code.
                    current.data = rest.sliced(pending, i - pending);
                    rows.push_back({tag, code, {}, indicators, false});
                }
                i += hasCode ? 2 : 1;
                pending = i;
            } else if (b == kFieldTerminator) {
                rows.back().data = rest.sliced(pending, i - pending);
                terminated = true;
                break;
            } else {
                ++i;
            }
        }
        // A stored length too short to reach the terminator: keep what was
        // taken; the other fields are found by their own starts.
        if (!terminated) rows.back().data = rest.sliced(pending);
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

    for (int i = 0; i < Leader::kElements; ++i)
        detail::assignDecoded(leader[i], mid(r, Leader::position(i), Leader::kWidths[i]));
    baseAddress_ = leadingNumber(mid(r, 12, 5));

    thread_local std::vector<RawRow> raw;
    thread_local std::vector<RawEntry> entries;
    raw.clear();
    entries.clear();
    const QString message = scanFields(r, baseAddress_, true, raw, &entries);
    if (raw.empty()) {
        clear();
        directory_.clear();
        return message;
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
        detail::assignDecoded(row.tag, rr.tag);
        detail::blank(row.fieldName);
        detail::blank(row.fieldValueList);
        detail::assignNumber(row.rowNumber, int(i));
        detail::assignDecoded(row.code, rr.code);
        detail::blank(row.subfieldName);
        detail::blank(row.subfieldValueList);
        detail::assignDecoded(row.data, rr.data);
        if (!detail::isAscii(rr.data)) {
            if (readBytes_.size() < rows_.size()) readBytes_.resize(rows_.size());
            readBytes_[i] = {row.data, rr.data.toByteArray()};
        }
        detail::assignDecoded(row.indicators, rr.indicators);
        if (rr.control)
            row.mandatory = QStringLiteral("1");
        else
            detail::blank(row.mandatory);
        row.fieldStart = false;
    }
    // Every entry read opened a row (strict reading stops at the first that
    // does not), whose tag the entry shares and which begins the field.
    directory_.resize(entries.size());
    for (size_t j = 0; j < entries.size(); ++j) {
        MarcRow& first = rows_[entries[j].firstRawRow];
        first.fieldStart = true;
        directory_[j] = {first.tag, entries[j].length, entries[j].start, 0};
    }
    return message;
}

QString MarcGetField(QByteArrayView r, QStringView tag, QStringView code, QString* error) {
    if (!isNumeric(mid(r, 12, 5))) {
        if (error)
            *error = QStringLiteral("Marc Get Field Error:") + tag.toString() + code.toString() +
                     QStringLiteral(" the base address is not a number");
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
