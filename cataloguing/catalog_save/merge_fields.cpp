/*
 * Works out which merged rows form one field, then gives each field a single set of indicators.
 * The fields of the stored table, the operator's table and the table as read are the elements of a
 * union-find (FieldSets). Each element is tagged with the sides it comes from. Fields tied through
 * a shared row as read end in one set, and so do adjacent same-tag fields where one stands for a
 * side's missing field. JoinFields reads storedAt and editedAt and writes fieldStart, so it runs
 * on rows already put. MergeIndicators takes its result and overwrites every row's indicators.
 */
#include "cataloguing/catalog_save/merge_fields.h"

namespace folium::catsave {

namespace {

// Per field (numbered as editor::FieldIds numbers them), the indicators the
// writer takes: those of its first row with data, else of its first row.
std::vector<QString> fieldIndicators(const marc::MarcFieldTable& table, const std::vector<int>& fields) {
    // Indexed by field number. A row outside any field (-1) is skipped, and a field met for the
    // first time grows both vectors so that its first row supplies the fallback indicators.
    std::vector<QString> out;
    std::vector<bool> withData;
    for (int r = 0; r < table.rowCount(); ++r) {
        const int f = fields[r];
        if (f < 0) continue;
        const marc::MarcRow& row = table.row(r);
        if (f >= int(out.size())) {
            out.resize(f + 1);
            withData.resize(f + 1, false);
            out[f] = row.indicators;
            withData[f] = !row.data.isEmpty();
        } else if (!withData[f] && !row.data.isEmpty()) {
            out[f] = row.indicators;
            withData[f] = true;
        }
    }
    return out;
}

// The fields of the stored record, of the operator's and of the record as read
// that are one field of the merged record, and which of the three each holds.
class FieldSets {
public:
    // The bits OR together in a set's root, so a set holding a stored field and a read field has
    // kinds 5.
    enum Kind { Stored = 1, Edited = 2, Read = 4 };
    explicit FieldSets(size_t count) : parent_(count), kinds_(count, 0) {
        for (size_t s = 0; s < count; ++s) parent_[s] = int(s);
    }
    int find(int s) {
        while (parent_[s] != s) s = parent_[s] = parent_[parent_[s]];
        return s;
    }
    void join(int a, int b) {
        a = find(a), b = find(b);
        if (a == b) return;
        // The root of a is hung under b, and b's kinds gain those of a.
        parent_[a] = b;
        kinds_[b] |= kinds_[a];
    }
    void mark(int s, Kind kind) { kinds_[find(s)] |= kind; }
    // True only when every bit of `kind` is present, so holds(x, Stored | Read) needs both bits.
    bool holds(int s, int kind) { return (kinds_[find(s)] & kind) == kind; }
    // `a` holds fields as read one side kept no row of, `b` is that side's alone.
    bool standsFor(int a, int b) {
        // The check is made for either side: a has fields as read but none of that side, while b
        // has that side's field but no field as read.
        for (const int side : {Stored, Edited})
            if (holds(a, Read) && !holds(a, side) && holds(b, side) && !holds(b, Read)) return true;
        return false;
    }

private:
    std::vector<int> parent_, kinds_;
};

}  // namespace

std::vector<MergedField> JoinFields(const MergeSides& s, MergedRows& merged) {
    std::vector<marc::MarcRow>& rows = merged.rows;
    const std::vector<QString> storedIndicators = fieldIndicators(s.stored, s.storedFields),
                               editedIndicators = fieldIndicators(s.edited, s.editedFields),
                               readIndicators = fieldIndicators(s.asRead, s.readFields);
    const int storedCount = int(storedIndicators.size()), editedCount = int(editedIndicators.size());
    // Elements are numbered with the stored fields first, then the operator's fields, then the
    // fields as read. With 2 stored and 3 operator's fields, operator's field 1 is element 3 and
    // read field 0 is element 5.
    const int readBase = storedCount + editedCount;
    FieldSets sets(readBase + readIndicators.size());
    for (int f = 0; f < storedCount; ++f) sets.mark(f, FieldSets::Stored);
    for (int f = 0; f < editedCount; ++f) sets.mark(storedCount + f, FieldSets::Edited);
    for (int f = 0; f < int(readIndicators.size()); ++f) sets.mark(readBase + f, FieldSets::Read);
    // Rows as read are the bridge between sides. A read row's field joins the stored field of its
    // paired row and the operator's field of his row read as it, so all three become one set.
    for (int i = 0; i < s.asRead.rowCount(); ++i) {
        if (s.readFields[i] < 0) continue;
        const int j = s.pairing.storedOf[i], k = s.mine[i];
        if (j >= 0 && s.storedFields[j] >= 0) sets.join(readBase + s.readFields[i], s.storedFields[j]);
        if (k >= 0 && s.editedFields[k] >= 0) sets.join(readBase + s.readFields[i], storedCount + s.editedFields[k]);
    }
    const auto storedField = [&](size_t p) { return merged.storedAt[p] >= 0 ? s.storedFields[merged.storedAt[p]] : -1; };
    const auto editedField = [&](size_t p) { return merged.editedAt[p] >= 0 ? s.editedFields[merged.editedAt[p]] : -1; };
    // A merged row's set comes from its stored row, else from its operator's row; it is -1 when
    // the row holds neither.
    const auto fieldOf = [&](size_t p) {
        if (storedField(p) >= 0) return sets.find(storedField(p));
        if (editedField(p) >= 0) return sets.find(storedCount + editedField(p));
        return -1;
    };
    std::vector<bool> opens(rows.size(), true);
    for (size_t p = 1; p < rows.size(); ++p) {
        if (rows[p].tag != rows[p - 1].tag) continue;
        const int a = fieldOf(p - 1), b = fieldOf(p);
        // Adjacent rows of one tag in different sets are joined when one set stands for the other.
        // opens is computed after the join, so such rows stay in one field.
        if (a >= 0 && b >= 0 && a != b && (sets.standsFor(a, b) || sets.standsFor(b, a))) sets.join(a, b);
        opens[p] = fieldOf(p - 1) != fieldOf(p);
    }
    std::vector<int> readOfField(readBase + readIndicators.size(), -1);  // per set, its first field as read
    // Walking backwards leaves each root with its lowest read field. This must come after all
    // joins, because it indexes by the final roots.
    for (int f = int(readIndicators.size()) - 1; f >= 0; --f) readOfField[sets.find(readBase + f)] = f;
    std::vector<MergedField> fields;
    for (size_t first = 0, last = 0; first < rows.size(); first = last) {
        // A run stretches from an opening row up to the next opening row. If the first row has no
        // set, the run yields no MergedField and the fieldStart of its rows is left untouched.
        for (last = first + 1; last < rows.size() && !opens[last]; ++last) {}
        const int field = fieldOf(first);
        if (field < 0) continue;
        MergedField out{first, last, {}, {}, {}};
        for (size_t p = first; p < last; ++p) {
            rows[p].fieldStart = p == first;
            // The first row of the run that holds a stored row (or an operator's row) decides that
            // side's indicators.
            if (!out.stored && storedField(p) >= 0) out.stored = storedIndicators[storedField(p)];
            if (!out.edited && editedField(p) >= 0) out.edited = editedIndicators[editedField(p)];
        }
        if (readOfField[field] >= 0) out.asRead = readIndicators[readOfField[field]];
        fields.push_back(std::move(out));
    }
    return fields;
}

void MergeIndicators(const std::vector<MergedField>& fields, MergedRows& merged) {
    for (const MergedField& f : fields) {
        const QString& tag = merged.rows[f.first].tag;
        if (marc::isControlTag(tag) || StoredAlways(tag)) continue;
        // A field exists only if its first row holds a stored or an operator's row, so at least
        // one of the two is set; the stored indicators are the default.
        QString indicators = f.stored ? *f.stored : *f.edited;
        if (f.stored && f.edited && *f.stored != *f.edited) {
            // Without a field as read there is no base to compare against, so indicators that
            // differ count as a collision.
            const ValueMerge how = f.asRead ? MergeValue(f.asRead, f.stored, f.edited) : ValueMerge::Collision;
            if (how == ValueMerge::Edited) indicators = *f.edited;
            // On a collision the stored indicators stay and are named at the field's first row
            // with order 0, ahead of that field's row collisions.
            if (how == ValueMerge::Collision)
                merged.named.push_back({f.first, 0, {tag + QStringLiteral("指示符"), *f.stored}});
        }
        for (size_t p = f.first; p < f.end; ++p) merged.rows[p].indicators = indicators;
    }
}

}  // namespace folium::catsave
