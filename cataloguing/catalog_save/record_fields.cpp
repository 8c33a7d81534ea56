/*
 * Numbers row contents, tags and whole fields so that equal content gets equal numbers. It then
 * builds per-field summaries of a table (RecordFields) and scores how alike two fields are.
 * Numbers are comparable only within one ContentNumbers, so both tables being compared must share
 * it. FieldLikeness is built from the fields of both records and weights each shared row content
 * by how rare it is among them.
 */
#include "cataloguing/catalog_save/record_fields.h"

#include "cataloguing/editor/field_grid.h"

#include <QHash>

#include <algorithm>

namespace folium::catsave {

template <class Same>
int ContentNumbers::Slots::find(size_t hash, Same same, int next) {
    // Open addressing with linear probing over a power-of-two table, kept at most half full. With
    // 64 slots, asking with next 32 (2*33 > 64) grows the table to 128. The first call, on an
    // empty table, allocates 64 slots.
    if (2 * (size_t(next) + 1) > ids.size()) {  // grow, and place every number anew
        const std::vector<int> old = ids;
        const std::vector<size_t> oldHashes = hashes;
        const size_t size = std::max<size_t>(64, ids.size() * 2);
        ids.assign(size, -1);
        hashes.assign(size, 0);
        for (size_t k = 0; k < old.size(); ++k) {
            if (old[k] < 0) continue;
            // Rehashing uses the stored hashes, so no content is consulted while the table grows.
            size_t at = oldHashes[k] & (size - 1);
            while (ids[at] >= 0) at = (at + 1) & (size - 1);
            ids[at] = old[k];
            hashes[at] = oldHashes[k];
        }
    }
    const size_t mask = ids.size() - 1;
    size_t at = hash & mask;
    for (; ids[at] >= 0; at = (at + 1) & mask)
        if (hashes[at] == hash && same(ids[at])) return ids[at];
    ids[at] = next;
    hashes[at] = hash;
    return next;
}

int ContentNumbers::row(const marc::MarcRow& r) {
    // The tag is not part of a row's number, so rows of different fields with equal code and data
    // share one number.
    const size_t hash = qHash(r.code) * 31 + qHash(r.data);
    const int id = rowSlots_.find(
        hash, [&](int id) { return rows_[size_t(id)].code == r.code && rows_[size_t(id)].data == r.data; },
        int(rows_.size()));
    // A new number equals the current count, so appending the row keeps rows_[id] valid.
    if (id == int(rows_.size())) rows_.push_back({r.code, r.data});
    return id;
}

// emplace keeps an existing tag's number. Arguments are evaluated before the call, so a new tag
// gets the count before insertion, and tags are numbered 0, 1, 2 in the order met.
int ContentNumbers::tag(const QString& tag) { return tags_.emplace(tag, int(tags_.size())).first->second; }

int ContentNumbers::field(const QString& tag, const QString& indicators, const std::vector<int>& rows) {
    size_t hash = qHash(tag) * 31 + qHash(indicators);
    // Row numbers are hashed in order, so the same rows in another order give another field
    // number.
    for (const int r : rows) hash = hash * 1000003u + size_t(r);
    const int id = fieldSlots_.find(
        hash,
        [&](int id) {
            const FieldContent& c = fields_[size_t(id)];
            return c.tag == tag && c.indicators == indicators && c.rows == rows;
        },
        int(fields_.size()));
    if (id == int(fields_.size())) fields_.push_back({tag, indicators, rows});
    return id;
}

RecordFields FieldsOf(const marc::MarcFieldTable& table, ContentNumbers& numbers) {
    RecordFields out{table, {}, editor::FieldIds(table)};
    std::vector<bool> withData;
    for (int r = 0; r < table.rowCount(); ++r) {
        const int f = out.fieldOf[r];
        if (f < 0) continue;
        const marc::MarcRow& row = table.row(r);
        // Fields are numbered by editor::FieldIds. The first row met sets the tag and the fallback
        // indicators, and the first row with data replaces those indicators.
        if (f >= int(out.fields.size())) {
            out.fields.resize(size_t(f) + 1);
            withData.resize(size_t(f) + 1, false);
            out.fields[f].tag = row.tag;
            out.fields[f].tagNumber = numbers.tag(row.tag);
            out.fields[f].indicators = row.indicators;
        }
        RecordField& field = out.fields[f];
        if (!withData[f] && !row.data.isEmpty()) {
            field.indicators = row.indicators;
            withData[f] = true;
        }
        field.rows.push_back(r);
        field.contents.push_back(numbers.row(row));
    }
    for (RecordField& field : out.fields) {
        // Control fields lose their indicators before being numbered, so indicators never tell two
        // control fields apart.
        if (marc::isControlTag(field.tag)) field.indicators.clear();
        field.sorted = field.contents;
        for (const int r : field.rows) {
            const marc::MarcRow& row = table.row(r);
            const uint64_t code = row.code.isEmpty() ? 0 : row.code.front().unicode();
            const uint64_t first = row.data.isEmpty() ? 0 : row.data.front().unicode();
            const uint64_t last = row.data.isEmpty() ? 0 : row.data.back().unicode();
            // Each looks entry packs the code's first character (bits 32 and up), the data's first
            // character (bits 16–31) and its last character (bits 0–15), each 0 when empty. For
            // example, code 'a' with data "xy" gives 0x61<<32 | 0x78<<16 | 0x79.
            field.looks.push_back(code << 32 | first << 16 | last);
        }
        std::sort(field.sorted.begin(), field.sorted.end());
        // The field number uses the contents in row order, while sorted serves the set
        // comparisons.
        field.content = numbers.field(field.tag, field.indicators, field.contents);
    }
    return out;
}

namespace {

constexpr int kRowWeight = 1200, kIndicatorsWeight = 100, kLooksWeight = 10;

}  // namespace

FieldLikeness::FieldLikeness(const std::vector<RecordField>& read, const std::vector<RecordField>& later) {
    for (const std::vector<RecordField>* fields : {&read, &later})
        for (const RecordField& f : *fields)
            for (size_t k = 0; k < f.sorted.size(); ++k) {
                // Duplicates within one field are skipped, so fieldsWith_ counts the fields
                // holding a content, not the rows.
                if (k > 0 && f.sorted[k] == f.sorted[k - 1]) continue;
                const size_t c = size_t(f.sorted[k]);
                if (c >= fieldsWith_.size()) fieldsWith_.resize(c + 1, 0);
                ++fieldsWith_[c];
            }
}

int FieldLikeness::weight(int content) const {
    const size_t c = size_t(content);
    // Rarer contents weigh more: 1200 for one field, 600 for two, 400 for three, down to a floor
    // of 1. A content not counted at all weighs 1200.
    return std::max(1, kRowWeight / std::max(1, c < fieldsWith_.size() ? fieldsWith_[c] : 1));
}

int FieldLikeness::of(const RecordField& read) const {
    // This is the score a field gets against itself: equal indicators, every content shared and
    // every looks entry full (30). No alike(read, b) exceeds it.
    int total = kIndicatorsWeight + 3 * kLooksWeight * int(read.looks.size());
    for (const int c : read.contents) total += weight(c);
    return total;
}

bool FieldLikeness::sharesOwnRow(const RecordField& a, const RecordField& b) const {
    // A merge-walk of two sorted lists. It is true on a shared content counted in exactly two
    // fields, which, when a and b are among the fields counted, are these two.
    for (auto x = a.sorted.begin(), y = b.sorted.begin(); x != a.sorted.end() && y != b.sorted.end();) {
        if (*x < *y) ++x;
        else if (*y < *x) ++y;
        else if (size_t(*x) < fieldsWith_.size() && fieldsWith_[size_t(*x)] == 2) return true;
        else ++x, ++y;
    }
    return false;
}

int FieldLikeness::alike(const RecordField& a, const RecordField& b) const {
    int shared = a.indicators == b.indicators ? kIndicatorsWeight : 0;
    // Shared contents are matched one to one, so a content that appears twice in both fields
    // counts twice.
    for (auto x = a.sorted.begin(), y = b.sorted.begin(); x != a.sorted.end() && y != b.sorted.end();) {
        if (*x < *y) ++x;
        else if (*y < *x) ++y;
        else shared += weight(*x), ++x, ++y;
    }
    for (size_t k = 0; k < a.looks.size() && k < b.looks.size(); ++k) {
        const uint64_t x = a.looks[k], y = b.looks[k];
        // Looks are compared by position. A differing code scores nothing; an equal one scores 10,
        // plus 10 each for equal first and equal last data characters, up to 30.
        if (x >> 32 != y >> 32) continue;
        shared += kLooksWeight * (1 + ((x >> 16 & 0xffff) == (y >> 16 & 0xffff)) + ((x & 0xffff) == (y & 0xffff)));
    }
    return shared;
}

}  // namespace folium::catsave
