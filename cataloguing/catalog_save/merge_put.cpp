#include "cataloguing/catalog_save/merge_put.h"

namespace folium::catsave {

namespace {

// Per stored field, what the operator did to it: his removal of a row the
// other left as read (1), a row he kept (2), a row that stands whatever he did
// (4: the other added it, or changed one he removed, that named: 8).
std::vector<char> fieldsBack(const MergeSides& s) {
    std::vector<char> back(size_t(s.stored.rowCount()), 0);
    for (int j = 0; j < s.stored.rowCount(); ++j) {
        const int f = s.storedFields[j], i = s.pairing.readOf[j];
        if (f < 0 || StoredAlways(s.stored.row(j).tag)) continue;
        if (i < 0) back[f] |= 4;
        else if (s.mine[i] >= 0) back[f] |= 2;
        else back[f] |= SameRow(s.asRead.row(i), s.stored.row(j)) ? 1 : 4 | 8;
    }
    return back;
}

}  // namespace

MergedRows PutRows(const MergeSides& s, const RowPlaces& placed, const AdditionPlaces& additions) {
    const marc::MarcFieldTable &edited = s.edited, &asRead = s.asRead, &stored = s.stored;
    const std::vector<std::pair<int, int>>& places = placed.places;
    MergedRows out;
    const size_t most = size_t(stored.rowCount() + edited.rowCount());
    out.rows.reserve(most);
    out.storedAt.reserve(most);
    out.editedAt.reserve(most);
    const auto collide = [&](const QString& name, const QString& value) {
        out.named.push_back({out.rows.size(), 1, {name, value}});
    };
    const auto put = [&](marc::MarcRow row, int j, int k) {
        row.readAt = j;
        out.rows.push_back(std::move(row));
        out.storedAt.push_back(j);
        out.editedAt.push_back(k);
    };
    const auto putMine = [&](const std::vector<int>& ks) {
        for (int k : ks) put(edited.row(k), -1, k);
    };
    // Behind the operator's additions of a tag go first the other's rows of
    // that tag added there, unless they open a field.
    const auto putAdded = [&](const std::vector<int>& pending, size_t& next) {
        if (pending.empty()) return;
        const QString& tag = edited.row(pending.front()).tag;
        for (; next < places.size() && places[next].first < 0 && stored.row(places[next].second).tag == tag &&
               !placed.opensKept[places[next].second];
             ++next)
            put(stored.row(places[next].second), places[next].second, -1);
        putMine(pending);
    };
    const std::vector<char> back = fieldsBack(s);
    const auto whole = [&](int j) { return s.storedFields[j] >= 0 && (back[s.storedFields[j]] & 7) == 5; };
    std::vector<bool> namedBack(back.size(), false);

    // What stands before the first row as read: the other workstation's rows,
    // then the operator's (before the other's that open the first field).
    size_t next = 0;
    for (; next < places.size() && places[next].first < 0 && !placed.opensKept[places[next].second]; ++next)
        put(stored.row(places[next].second), places[next].second, -1);
    putMine(additions.behind[size_t(asRead.rowCount())]);
    while (next < places.size()) {
        const auto [i, j] = places[next++];
        if (i < 0) {  // added by the other workstation
            const int f = s.storedFields[j];
            if (whole(j) && !namedBack[f] && !(back[f] & 8)) {
                namedBack[f] = true;
                collide(PairName(stored.row(j)), stored.row(j).data);
            }
            put(stored.row(j), j, -1);
            continue;
        }
        putMine(additions.before[i]);
        const marc::MarcRow& base = asRead.row(i);
        const int k = s.mine[i];
        const bool theirsChanged = j < 0 || !SameRow(base, stored.row(j));
        if (j >= 0 && StoredAlways(stored.row(j).tag)) {
            put(stored.row(j), j, -1);
        } else if (k < 0) {  // the operator removed it
            if (theirsChanged && j >= 0) {
                collide(PairName(base), stored.row(j).data);
                put(stored.row(j), j, -1);
            } else if (j >= 0 && whole(j)) {
                put(stored.row(j), j, -1);
            }
        } else if (j < 0) {  // the other workstation removed it
            if (!SameRow(base, edited.row(k)) && !StoredAlways(base.tag)) collide(PairName(base), QString());
        } else {
            marc::MarcRow row = stored.row(j);
            const marc::MarcRow& own = edited.row(k);
            switch (MergeValue(base.data, row.data, own.data)) {
            case ValueMerge::Edited: row.data = own.data; break;
            case ValueMerge::Collision: collide(PairName(row), row.data); break;
            case ValueMerge::Stored: break;
            }
            put(std::move(row), j, k);
        }
        putAdded(additions.behind[i], next);
    }
    return out;
}

}  // namespace folium::catsave
