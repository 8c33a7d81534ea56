/*
 * Builds one field of the merged record from three versions of the record: as read, as now stored
 * by another workstation, and as edited by the operator. Through MergedRecord::name, it also
 * records the values a side loses. RowsOfField maps each row of the field as read to its row on
 * one side; inverse and addedRows turn that map into each side row's origin and the rows added in
 * each gap, which MergeField walks gap by gap. Every builder calls openField first, then put for
 * each row together with the stored row it stands for, or -1.
 */
#include "cataloguing/catalog_save/field_merge.h"

#include "cataloguing/catalog_save/side_changes.h"

namespace folium::catsave {

namespace {

// Per row of the side's field, the row of the field as read it is (-1: added).
std::vector<int> inverse(const std::vector<int>& sideOf, size_t rows) {
    // Example: sideOf {1,-1,0} over 3 side rows gives {2,0,-1}: side row 0 was read row 2, side
    // row 1 was read row 0, side row 2 was added, and read row 1 was removed on that side.
    std::vector<int> out(rows, -1);
    for (size_t t = 0; t < sideOf.size(); ++t)
        if (sideOf[t] >= 0) out[size_t(sideOf[t])] = int(t);
    return out;
}

// Per gap between rows as read (0: before the first), the side's rows added there.
std::vector<std::vector<int>> addedRows(const std::vector<int>& readOf, size_t readRows) {
    std::vector<std::vector<int>> out(readRows + 1);
    // An added row goes to the gap after the last kept row before it, so readOf {0,-1,1,-1} over 2
    // read rows gives gap 1 = {1} and gap 2 = {3}; rows added before any kept row fall in gap 0.
    int last = -1;
    for (size_t k = 0; k < readOf.size(); ++k) {
        if (readOf[k] >= 0) last = readOf[k];
        else out[size_t(last + 1)].push_back(int(k));
    }
    return out;
}

QString indicatorsName(const QString& tag) { return tag + QStringLiteral("指示符"); }

}  // namespace

void PutStoredField(MergedRecord& out, const FieldSides& sides, int s) {
    out.openField();
    for (const int row : sides.stored.fields[size_t(s)].rows) out.put(sides.stored.table.row(row), row);
}

void PutEditedField(MergedRecord& out, const FieldSides& sides, int e, int r, int s) {
    const RecordField& field = sides.edited.fields[size_t(e)];
    std::vector<int> readOf(field.rows.size(), -1);
    // Without both r and s every row counts as added; with them each row maps to its row as read,
    // and since field s is that field left as it was, read row t stands for stored row t.
    if (r >= 0 && s >= 0) readOf = inverse(RowsOfField(sides.read, r, sides.edited, e, sides.editedReadRow), field.rows.size());
    const std::vector<int>& storedRows = s >= 0 ? sides.stored.fields[size_t(s)].rows : std::vector<int>{};
    out.openField();
    for (size_t k = 0; k < field.rows.size(); ++k) {
        const int t = readOf[k];
        out.put(sides.edited.table.row(field.rows[k]), t >= 0 && size_t(t) < storedRows.size() ? storedRows[size_t(t)] : -1);
    }
}

void MergeField(MergedRecord& out, const FieldSides& sides, int r, int s, int e) {
    const RecordField &R = sides.read.fields[size_t(r)], &S = sides.stored.fields[size_t(s)],
                      &E = sides.edited.fields[size_t(e)];
    const size_t n = R.rows.size();
    const std::vector<int> storedOf = RowsOfField(sides.read, r, sides.stored, s, {});
    const std::vector<int> editedOf = RowsOfField(sides.read, r, sides.edited, e, sides.editedReadRow);
    const std::vector<std::vector<int>> storedAdded = addedRows(inverse(storedOf, S.rows.size()), n);
    const std::vector<std::vector<int>> editedAdded = addedRows(inverse(editedOf, E.rows.size()), n);

    // The stored indicators are the default; on a collision the operator's are taken and the
    // stored ones are named, so they do not vanish unseen.
    QString indicators = S.indicators;
    switch (MergeValue(R.indicators, S.indicators, E.indicators)) {
    case ValueMerge::Stored: break;
    case ValueMerge::Edited: indicators = E.indicators; break;
    case ValueMerge::Collision:
        indicators = E.indicators;
        out.name(indicatorsName(R.tag), S.indicators);
        break;
    }
    // Control fields carry no indicators, so their rows keep whatever each side holds.
    const bool control = marc::isControlTag(R.tag);
    const auto putStored = [&](int j) {
        marc::MarcRow row = sides.stored.row(s, j);
        if (!control) row.indicators = indicators;
        out.put(std::move(row), S.rows[size_t(j)]);
    };
    const auto putEdited = [&](int k, int storedAt) {
        marc::MarcRow row = sides.edited.row(e, k);
        if (!control) row.indicators = indicators;
        out.put(std::move(row), storedAt);
    };
    out.openField();
    // n read rows give n+1 gaps. Each turn puts the rows both sides added in gap g, then read row
    // g; the last turn (g == n) has only the rows added after the last read row.
    for (size_t g = 0; g <= n; ++g) {
        const std::vector<int>&theirs = storedAdded[g], &mine = editedAdded[g];
        // Added rows collapse only when both sides added the same number of rows with equal
        // contents pair by pair. Then the stored copy stands alone; otherwise the stored rows come
        // first, followed by the operator's as new rows.
        bool alike = theirs.size() == mine.size();
        for (size_t x = 0; alike && x < theirs.size(); ++x)
            alike = S.contents[size_t(theirs[x])] == E.contents[size_t(mine[x])];
        for (const int j : theirs) putStored(j);
        if (!alike)
            for (const int k : mine) putEdited(k, -1);
        if (g == n) break;
        const int j = storedOf[g], k = editedOf[g];
        const bool storedKept = j >= 0 && S.contents[size_t(j)] == R.contents[g];
        const bool editedKept = k >= 0 && E.contents[size_t(k)] == R.contents[g];
        // When the operator left the row as read, the stored side decides: its row stands, changed
        // or not, and a row the other removed stays removed.
        if (editedKept) {
            if (j >= 0) putStored(j);
        } else if (k >= 0) {  // the operator changed it
            if (j < 0) {
                putEdited(k, -1);
                out.name(PairName(sides.edited.row(e, k)), QString());
            } else if (storedKept) {
                putEdited(k, S.rows[size_t(j)]);
            } else if (E.contents[size_t(k)] == S.contents[size_t(j)]) {
                putStored(j);
            } else {
                putEdited(k, S.rows[size_t(j)]);
                out.name(PairName(sides.stored.row(s, j)), sides.stored.row(s, j).data);
            }
        } else if (j >= 0 && !storedKept) {  // he removed a row the other changed
            putStored(j);
            out.name(PairName(sides.stored.row(s, j)), sides.stored.row(s, j).data);
        }
    }
}

void NameStoredChange(MergedRecord& out, const FieldSides& sides, int r, int s) {
    const RecordField &R = sides.read.fields[size_t(r)], &S = sides.stored.fields[size_t(s)];
    // A stored row counts as changed when it has no row as read or its contents differ; a field
    // whose only change is its indicators still names its first row.
    const std::vector<int> readOf = inverse(RowsOfField(sides.read, r, sides.stored, s, {}), S.rows.size());
    bool named = false;  // a row named: else its first row names the field
    if (R.indicators != S.indicators) out.name(indicatorsName(S.tag), S.indicators);
    for (size_t j = 0; j < S.rows.size(); ++j) {
        if (readOf[j] >= 0 && S.contents[j] == R.contents[size_t(readOf[j])]) continue;
        out.name(PairName(sides.stored.row(s, int(j))), sides.stored.row(s, int(j)).data);
        named = true;
    }
    if (!named && !S.rows.empty()) out.name(PairName(sides.stored.row(s, 0)), sides.stored.row(s, 0).data);
}

void NameEditedChange(MergedRecord& out, const FieldSides& sides, int r, int e) {
    const RecordField& E = sides.edited.fields[size_t(e)];
    bool named = false;
    if (r >= 0) {
        const RecordField& R = sides.read.fields[size_t(r)];
        const std::vector<int> readOf =
            inverse(RowsOfField(sides.read, r, sides.edited, e, sides.editedReadRow), E.rows.size());
        // Each name carries an empty value because nothing of this field is stored; with r at -1
        // nothing can be compared, so the field is named only by its first row.
        if (R.indicators != E.indicators) out.name(indicatorsName(E.tag), QString());
        for (size_t k = 0; k < E.rows.size(); ++k) {
            if (readOf[k] >= 0 && E.contents[k] == R.contents[size_t(readOf[k])]) continue;
            out.name(PairName(sides.edited.row(e, int(k))), QString());
            named = true;
        }
    }
    if (!named && !E.rows.empty()) out.name(PairName(sides.edited.row(e, 0)), QString());
}

}  // namespace folium::catsave
