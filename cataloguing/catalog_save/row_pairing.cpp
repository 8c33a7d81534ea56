#include "cataloguing/catalog_save/row_pairing.h"

#include "cataloguing/editor/field_grid.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <utility>

namespace folium::catsave {

namespace {

QString pairKey(const marc::MarcRow& row) { return row.tag + QChar(u'\x1f') + row.code; }

// Rows by a key, each list in order, and the next one not yet taken.
using RowsByKey = QHash<QString, std::pair<std::vector<int>, size_t>>;

class Pairing {
public:
    Pairing(int n, int m) : p{std::vector<int>(n, -1), std::vector<int>(m, -1)} {}
    void pair(int i, int j) {
        p.storedOf[i] = j;
        p.readOf[j] = i;
    }
    RowPairing p;
};

// Between two unchanged rows, each stored row takes the first row as read of
// its tag and code after the last one taken.
void pairChanged(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, const RowPairs& unchanged,
                 Pairing& out) {
    int lastRead = -1, lastStored = -1;
    for (const auto& [ui, uj] : unchanged) {
        if (ui - lastRead > 1 && uj - lastStored > 1) {
            RowsByKey readRows;
            for (int i = lastRead + 1; i < ui; ++i) readRows[pairKey(read.row(i))].first.push_back(i);
            int from = lastRead + 1;
            for (int j = lastStored + 1; j < uj; ++j) {
                auto found = readRows.find(pairKey(stored.row(j)));
                if (found == readRows.end()) continue;
                auto& [rows, next] = *found;
                while (next < rows.size() && rows[next] < from) ++next;
                if (next == rows.size()) continue;
                out.pair(rows[next], j);
                from = rows[next] + 1;
                ++next;
            }
        }
        if (ui < read.rowCount()) out.pair(ui, uj);
        lastRead = ui;
        lastStored = uj;
    }
}

// The fields none of whose rows `pairedTo` pairs, with their rows.
std::vector<std::vector<int>> unpairedFields(const marc::MarcFieldTable& table, const std::vector<int>& pairedTo) {
    const std::vector<int> ids = editor::FieldIds(table);
    std::vector<char> paired(size_t(table.rowCount()), 0);
    for (int r = 0; r < table.rowCount(); ++r)
        if (ids[r] >= 0 && pairedTo[r] >= 0) paired[ids[r]] = 1;
    std::vector<std::vector<int>> out;
    for (int r = 0; r < table.rowCount(); ++r) {
        if (ids[r] < 0 || paired[ids[r]]) continue;
        if (r == 0 || ids[r - 1] != ids[r]) out.emplace_back();
        out.back().push_back(r);
    }
    return out;
}

// The rows of a field moved: equal rows first, then by tag and code in order.
void pairField(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, const std::vector<int>& a,
               const std::vector<int>& b, const std::vector<int>& readRows, const std::vector<int>& storedRows,
               Pairing& out) {
    for (const int j : storedRows)
        for (const int i : readRows)
            if (out.p.storedOf[i] < 0 && a[i] == b[j]) {
                out.pair(i, j);
                break;
            }
    size_t from = 0;
    for (const int j : storedRows) {
        if (out.p.readOf[j] >= 0) continue;
        for (size_t r = from; r < readRows.size(); ++r) {
            const int i = readRows[r];
            if (out.p.storedOf[i] < 0 && SamePair(read.row(i), stored.row(j))) {
                out.pair(i, j);
                from = r + 1;
                break;
            }
        }
    }
}

// A field as read that no row was left of and a stored field no row of which
// was there as read, of one tag, sharing a row: one field moved.
void pairMovedFields(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, const std::vector<int>& a,
                     const std::vector<int>& b, Pairing& out) {
    const auto unpaired = [](const std::vector<int>& of) {
        return std::find(of.begin(), of.end(), -1) != of.end();
    };
    if (!unpaired(out.p.storedOf) || !unpaired(out.p.readOf)) return;
    const std::vector<std::vector<int>> removed = unpairedFields(read, out.p.storedOf),
                                        added = unpairedFields(stored, out.p.readOf);
    QHash<int, std::vector<int>> removedWith;  // per content, the fields as read removed whole holding it
    for (int f = 0; f < int(removed.size()); ++f)
        for (const int i : removed[f]) removedWith[a[i]].push_back(f);
    std::vector<bool> taken(removed.size(), false);
    for (const std::vector<int>& field : added) {
        const QString& tag = stored.row(field.front()).tag;
        int from = -1;
        for (const int j : field) {
            for (const int f : removedWith.value(b[j]))
                if (!taken[f] && read.row(removed[f].front()).tag == tag) {
                    from = f;
                    break;
                }
            if (from >= 0) break;
        }
        if (from < 0) continue;
        taken[from] = true;
        pairField(read, stored, a, b, removed[from], field, out);
    }
}

// Rows left over, by tag and code wherever they stand.
void pairReordered(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, Pairing& out) {
    RowsByKey left;
    for (int i = 0; i < read.rowCount(); ++i)
        if (out.p.storedOf[i] < 0) left[pairKey(read.row(i))].first.push_back(i);
    for (int j = 0; j < stored.rowCount(); ++j) {
        if (out.p.readOf[j] >= 0) continue;
        auto found = left.find(pairKey(stored.row(j)));
        if (found == left.end()) continue;
        auto& [rows, next] = *found;
        if (next < rows.size()) out.pair(rows[next++], j);
    }
}

}  // namespace

bool SamePair(const marc::MarcRow& a, const marc::MarcRow& b) { return a.tag == b.tag && a.code == b.code; }

bool SameRow(const marc::MarcRow& a, const marc::MarcRow& b) {
    return SamePair(a, b) && a.indicators == b.indicators && a.data == b.data;
}

RowPairing PairRows(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, bool reordered) {
    RowWords words;
    const std::vector<int> a = RowContents(read, words), b = RowContents(stored, words);
    RowPairs unchanged = UnchangedRows(a, b);
    unchanged.emplace_back(read.rowCount(), stored.rowCount());  // the end closes the last gap
    Pairing out(read.rowCount(), stored.rowCount());
    pairChanged(read, stored, unchanged, out);
    pairMovedFields(read, stored, a, b, out);
    if (reordered) pairReordered(read, stored, out);
    return std::move(out.p);
}

}  // namespace folium::catsave
