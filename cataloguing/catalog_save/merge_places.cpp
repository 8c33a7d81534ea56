/*
 * Decides the order in which the merged rows will be put. PlaceRemovedRows walks the stored rows
 * in order and slips in, near where they stood, the rows as read that the other workstation
 * dropped. PlaceAdditions gives each of the operator's added rows a slot behind or before a row as
 * read, and skips those the other workstation made too. Both only read MergeSides; PutRows
 * consumes their results.
 */
#include "cataloguing/catalog_save/merge_places.h"

#include <QHash>

namespace folium::catsave {

namespace {

// The content of a row, as one text: its tag, code, indicators and data.
QString contentKey(const marc::MarcRow& row) {
    // The parts are joined with a unit separator so that the four parts stay apart in a single
    // hash key.
    const QChar sep(u'\x1f');
    return row.tag + sep + row.code + sep + row.indicators + sep + row.data;
}

}  // namespace

RowPlaces PlaceRemovedRows(const MergeSides& s) {
    const marc::MarcFieldTable &asRead = s.asRead, &stored = s.stored;
    const RowPairing& pairing = s.pairing;
    const int n = asRead.rowCount(), m = stored.rowCount();
    RowPlaces out{{}, std::vector<bool>(size_t(m), false)};
    // Scanning backwards, keptField is the field of the nearest kept (paired) stored row below,
    // within one run of equal field numbers. An unpaired row of that same field opens it.
    for (int j = m - 1, keptField = -1; j >= 0; --j) {
        if (j + 1 < m && s.storedFields[j] != s.storedFields[j + 1]) keptField = -1;
        if (pairing.readOf[j] >= 0) keptField = s.storedFields[j];
        else out.opensKept[j] = s.storedFields[j] >= 0 && s.storedFields[j] == keptField;
    }
    out.places.reserve(size_t(m + n));
    std::vector<bool> placed(size_t(n), false);
    // The vector has m+1 entries with n at the end, so an added row after the last kept row may
    // place every remaining removed row.
    std::vector<int> nextPaired(size_t(m) + 1, n);  // the row as read of the next stored row paired
    for (int j = m - 1; j >= 0; --j) nextPaired[j] = pairing.readOf[j] >= 0 ? pairing.readOf[j] : nextPaired[j + 1];
    int scanned = 0;  // rows as read below this are placed when removed
    const auto placeRemoved = [&](int before, int added) {
        // scanned only rises, so each row as read is looked at in order and each removed row is
        // emitted once. When the pairing is out of order, a lower `before` places nothing.
        for (; scanned < before; ++scanned) {
            if (placed[scanned] || pairing.storedOf[scanned] >= 0) continue;
            if (added >= 0) {
                const QString& tag = asRead.row(scanned).tag;
                const QString& addedTag = stored.row(added).tag;
                // Removed rows stop ahead of an added row unless their tag sorts lower, or the
                // tags are equal and the added row opens a kept field. The row stopped at is left
                // for the next call. Example: read rows 200, 300 (removed), 700 and stored rows
                // 200, 606 (added), 700. Since 300 < 606, the order is 200, 300, 606, 700.
                if (!(tag < addedTag || (tag == addedTag && out.opensKept[added]))) return;
            }
            out.places.emplace_back(scanned, -1);
            placed[scanned] = true;
        }
    };
    for (int j = 0; j < m; ++j) {
        const int i = pairing.readOf[j];
        if (i >= 0) {
            placeRemoved(i, -1);
            placed[i] = true;
        } else {
            placeRemoved(nextPaired[j], j);
        }
        out.places.emplace_back(i, j);
    }
    // Removed rows that come after the last kept row go at the end.
    placeRemoved(n, -1);
    return out;
}

AdditionPlaces PlaceAdditions(const MergeSides& s) {
    const marc::MarcFieldTable &edited = s.edited, &stored = s.stored;
    const int n = s.asRead.rowCount();
    AdditionPlaces out{std::vector<std::vector<int>>(size_t(n) + 1), std::vector<std::vector<int>>(size_t(n))};
    // Each content maps to the other workstation's added stored rows with that content, plus a
    // count of those already claimed. So two equal additions of the operator's match two of
    // theirs, not one.
    QHash<QString, std::pair<std::vector<int>, size_t>> theirs;  // the other's additions by content, the next unclaimed
    for (int j = 0; j < stored.rowCount(); ++j)
        if (s.pairing.readOf[j] < 0) theirs[contentKey(stored.row(j))].first.push_back(j);
    int anchor = n;  // before the first row as read: the top
    int keptField = -1;
    std::vector<int> opening;  // additions before any kept row of their field
    const auto settle = [&](std::vector<int>& into) {
        into.insert(into.end(), opening.begin(), opening.end());
        opening.clear();
    };
    for (int k = 0; k < edited.rowCount(); ++k) {
        const marc::MarcRow& row = edited.row(k);
        if (!s.added[k]) {
            if (!opening.empty())
                settle(s.editedFields[opening.front()] == s.editedFields[k] ? out.before[row.readAt] : out.behind[anchor]);
            anchor = row.readAt;
            keptField = s.editedFields[k];
            continue;
        }
        if (row.tag.trimmed().isEmpty() || StoredAlways(row.tag)) continue;
        const auto alike = theirs.find(contentKey(row));
        if (alike != theirs.end() && alike->second < alike->first.size()) {
            ++alike->second;
            continue;
        }
        // Openings of another field are settled first, so the pending list never mixes two fields.
        if (!opening.empty() && s.editedFields[opening.front()] != s.editedFields[k]) settle(out.behind[anchor]);
        // An addition to a field other than the last kept row's field may open a field he kept
        // rows of further down, so it waits.
        if (s.editedFields[k] >= 0 && s.editedFields[k] != keptField) opening.push_back(k);
        else out.behind[anchor].push_back(k);
    }
    settle(out.behind[anchor]);
    return out;
}

}  // namespace folium::catsave
