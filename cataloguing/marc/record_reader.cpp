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

// Takes the directory and the fields apart into rows. Each field is the
// bytes its directory entry names (lengths and starts count bytes, so they
// are exact even with Chinese text, and a data area in another order than
// the directory is read right). In strict mode an
// empty field ends the reading with the reader's message (the field's tag
// row is kept); otherwise such a field is passed over.
QString scanFields(QByteArrayView rec, int base, bool strict, std::vector<RawRow>& rows,
                   std::vector<DirectoryEntry>* directory) {
    const int n = entryCount(base);
    for (int j = 0; j < n; ++j) {
        const QByteArrayView tag = mid(rec, 24 + 12 * j, 3);
        const int length = leadingNumber(mid(rec, 27 + 12 * j, 4));
        const int start = leadingNumber(mid(rec, 31 + 12 * j, 5));
        if (directory) directory->push_back({detail::decode(tag), length, start, 0});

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
        leader[i] = detail::decode(mid(r, Leader::position(i), Leader::kWidths[i]));
    baseAddress_ = leadingNumber(mid(r, 12, 5));
    directory_.clear();

    std::vector<RawRow> raw;
    raw.reserve(64);
    const QString message = scanFields(r, baseAddress_, true, raw, &directory_);

    std::vector<MarcRow> rows;
    rows.reserve(raw.size());
    for (const RawRow& rr : raw) {
        MarcRow row;
        row.tag = detail::decode(rr.tag);
        row.code = detail::decode(rr.code);
        row.data = detail::decode(rr.data);
        row.indicators = detail::decode(rr.indicators);
        if (rr.control) row.mandatory = QStringLiteral("1");
        rows.push_back(std::move(row));
    }
    setRows(std::move(rows));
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
