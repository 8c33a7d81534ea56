#include "cataloguing/catalog_save/side_changes.h"

#include "cataloguing/catalog_save/sequence_alignment.h"
#include "cataloguing/catalog_save/value_merge.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace folium::catsave {

namespace {

// Two data of one code: how many characters they share at their start and end.
int dataLikeness(const QString& a, const QString& b) {
    const qsizetype shorter = std::min(a.size(), b.size());
    qsizetype head = 0, tail = 0;
    while (head < shorter && a[head] == b[head]) ++head;
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
    return int(head + tail);
}

// Per gap, the side's fields with no field as read, right after the last one it kept.
void placeInserted(SideChanges& out, const std::vector<int>& readOfField) {
    int last = -1;
    for (size_t f = 0; f < readOfField.size(); ++f) {
        if (readOfField[f] >= 0) last = readOfField[f];
        else if (readOfField[f] == -1) out.inserted[size_t(last + 1)].push_back(int(f));
    }
}

// A field the side removed and one it added elsewhere of the same content, each
// the only one of that content among the side's removals and additions: moved.
void findMoves(SideChanges& out, const RecordFields& read, const RecordFields& side) {
    std::unordered_map<int, std::vector<int>> removed, added;
    for (size_t i = 0; i < out.fate.size(); ++i)
        if (out.fate[i] == Fate::Deleted) removed[read.fields[i].content].push_back(int(i));
    for (const std::vector<int>& gap : out.inserted)
        for (const int f : gap) added[side.fields[size_t(f)].content].push_back(f);
    for (const auto& [content, fields] : removed) {
        const auto it = added.find(content);
        if (fields.size() != 1 || it == added.end() || it->second.size() != 1) continue;
        out.fate[size_t(fields.front())] = Fate::Moved;
        out.into[size_t(fields.front())] = it->second.front();
        out.movedFrom[size_t(it->second.front())] = fields.front();
    }
}

SideChanges emptyChanges(const RecordFields& read, const RecordFields& side) {
    const size_t n = read.fields.size();
    SideChanges out;
    out.fate.assign(n, Fate::Deleted);
    out.into.assign(n, -1);
    out.sure.assign(n, true);
    out.inserted.resize(n + 1);
    out.movedFrom.assign(side.fields.size(), -1);
    out.order.resize(n);
    std::iota(out.order.begin(), out.order.end(), 0);
    return out;
}

}  // namespace

int RowChangeCost(const marc::MarcRow& a, int contentA, const marc::MarcRow& b, int contentB) {
    if (a.code != b.code) return kUnpairable;
    if (contentA == contentB) return 0;
    return ChangeCost(dataLikeness(a.data, b.data), int(std::max<qsizetype>({a.data.size(), b.data.size(), 1})));
}

SideChanges StoredChanges(const RecordFields& read, const RecordFields& stored, bool anyOrder) {
    SideChanges out = emptyChanges(read, stored);
    const size_t n = read.fields.size(), m = stored.fields.size();
    const FieldLikeness likeness(read.fields, stored.fields);
    Alignment a;
    if (anyOrder) {
        std::vector<int> contentA, contentB, tagA, tagB;
        for (const RecordField& f : read.fields) contentA.push_back(f.content), tagA.push_back(f.tagNumber);
        for (const RecordField& f : stored.fields) contentB.push_back(f.content), tagB.push_back(f.tagNumber);
        a = AlignAnyOrder(contentA, contentB, tagA, tagB);
    } else {
        // A field found once as read and once stored, of equal content, is that
        // field wherever it stands: never another field changed.
        std::unordered_map<int, std::pair<int, int>> counts;
        for (const RecordField& f : read.fields) ++counts[f.content].first;
        for (const RecordField& f : stored.fields) ++counts[f.content].second;
        std::vector<bool> onceRead(n), onceStored(m);
        for (size_t i = 0; i < n; ++i) onceRead[i] = counts[read.fields[i].content] == std::pair(1, 1);
        for (size_t j = 0; j < m; ++j) onceStored[j] = counts[stored.fields[j].content] == std::pair(1, 1);
        const auto cost = [&](int i, int j) {
            const RecordField &x = read.fields[size_t(i)], &y = stored.fields[size_t(j)];
            if (x.content == y.content) return 0;
            if (x.tagNumber != y.tagNumber || onceRead[size_t(i)] || onceStored[size_t(j)]) return kUnpairable;
            return ChangeCost(likeness.alike(x, y), likeness.of(x));
        };
        a = AlignInOrder(int(n), int(m), cost);
        // A field changed beside one of its tag the other workstation removed,
        // which would have become the stored field about as cheaply, is not
        // surely that field.
        for (size_t i = 0; i < n; ++i) {
            const int j = a.laterOf[i];
            if (j < 0 || read.fields[i].content == stored.fields[size_t(j)].content) continue;
            const int own = cost(int(i), j) + kEditCost / 8;
            const auto near = [&](int c) { return c >= 0 && c <= own; };
            out.sure[i] = !((i > 0 && a.laterOf[i - 1] < 0 && near(cost(int(i) - 1, j))) ||
                            (i + 1 < n && a.laterOf[i + 1] < 0 && near(cost(int(i) + 1, j))));
        }
    }
    std::vector<int> readOfTag(n), storedOfTag(m);  // how many fields of its tag
    {
        std::unordered_map<int, std::pair<int, int>> tags;
        for (const RecordField& f : read.fields) ++tags[f.tagNumber].first;
        for (const RecordField& f : stored.fields) ++tags[f.tagNumber].second;
        for (size_t i = 0; i < n; ++i) readOfTag[i] = tags[read.fields[i].tagNumber].first;
        for (size_t j = 0; j < m; ++j) storedOfTag[j] = tags[stored.fields[j].tagNumber].second;
    }
    for (size_t i = 0; i < n; ++i) {
        const int j = a.laterOf[i];
        if (j < 0) continue;
        out.into[i] = j;
        out.fate[i] = read.fields[i].content == stored.fields[size_t(j)].content ? Fate::Kept : Fate::Changed;
        // Regardless of order, a field paired by its tag alone is that field only
        // where it is the one of its tag on each side.
        if (anyOrder && out.fate[i] == Fate::Changed)
            out.sure[i] = likeness.sharesOwnRow(read.fields[i], stored.fields[size_t(j)]) ||
                          (readOfTag[i] == 1 && storedOfTag[size_t(j)] == 1);
    }
    placeInserted(out, a.earlierOf);
    findMoves(out, read, stored);
    if (anyOrder) {
        // The stored order; a field removed stands behind the one before it as read.
        out.order.clear();
        std::vector<bool> taken(n, false);
        for (size_t i = 0; i < n && a.laterOf[i] < 0; ++i) taken[i] = true, out.order.push_back(int(i));
        for (size_t j = 0; j < m; ++j) {
            const int i = a.earlierOf[j];
            if (i < 0 || taken[size_t(i)]) continue;
            taken[size_t(i)] = true;
            out.order.push_back(i);
            for (size_t k = size_t(i) + 1; k < n && a.laterOf[k] < 0 && !taken[k]; ++k) taken[k] = true, out.order.push_back(int(k));
        }
        for (size_t i = 0; i < n; ++i)
            if (!taken[i]) out.order.push_back(int(i));
    }
    return out;
}

SideChanges EditedChanges(const RecordFields& read, const RecordFields& edited) {
    SideChanges out = emptyChanges(read, edited);
    const size_t n = read.fields.size(), p = edited.fields.size();
    const marc::MarcFieldTable &table = edited.table, &asRead = read.table;

    // Each row the one it was read as, where that row is of its tag and code and
    // not taken by an earlier one; then only those in the order as read (the
    // longest run rising), so that the operator's fields follow the fields as read.
    std::vector<int> identity(size_t(table.rowCount()), -1);
    std::vector<bool> taken(size_t(asRead.rowCount()), false);
    for (int k = 0; k < table.rowCount(); ++k) {
        const int i = table.row(k).readAt;
        if (i < 0 || i >= asRead.rowCount() || taken[size_t(i)] || edited.fieldOf[size_t(k)] < 0 ||
            read.fieldOf[size_t(i)] < 0)
            continue;
        if (table.row(k).tag != asRead.row(i).tag || table.row(k).code != asRead.row(i).code) continue;
        identity[size_t(k)] = i;
        taken[size_t(i)] = true;
    }
    {
        std::vector<int> tails, tailAt, before(identity.size(), -1);
        for (size_t k = 0; k < identity.size(); ++k) {
            if (identity[k] < 0) continue;
            const auto at = std::lower_bound(tails.begin(), tails.end(), identity[k]) - tails.begin();
            if (at > 0) before[k] = tailAt[size_t(at) - 1];
            if (size_t(at) == tails.size()) tails.push_back(identity[k]), tailAt.push_back(int(k));
            else tails[size_t(at)] = identity[k], tailAt[size_t(at)] = int(k);
        }
        std::vector<int> kept(identity.size(), -1);
        for (int k = tailAt.empty() ? -1 : tailAt.back(); k >= 0; k = before[size_t(k)]) kept[size_t(k)] = identity[size_t(k)];
        identity = std::move(kept);
    }
    out.readRowOf = identity;

    // Fields as read and the operator's that share rows are one: a field as
    // read and one of his (kept or changed), or a block (split, joined).
    std::vector<int> group(n + p);
    std::iota(group.begin(), group.end(), 0);
    const auto find = [&](int x) {
        while (group[size_t(x)] != x) x = group[size_t(x)] = group[size_t(group[size_t(x)])];
        return x;
    };
    std::vector<int> readFieldsIn(p, 0), editedFieldsOf(n, 0);
    for (size_t k = 0; k < identity.size(); ++k) {
        if (identity[k] < 0) continue;
        const int r = read.fieldOf[size_t(identity[k])], e = edited.fieldOf[k];
        const int x = find(r), y = find(int(n) + e);
        if (x != y) group[size_t(x)] = y;
    }
    std::vector<std::vector<int>> readOf(n + p), editedOf(n + p);
    for (size_t r = 0; r < n; ++r) readOf[size_t(find(int(r)))].push_back(int(r));
    for (size_t e = 0; e < p; ++e) editedOf[size_t(find(int(n + e)))].push_back(int(e));
    std::vector<int> readOfField(p, -1);  // per field of his: the last field as read it stands for (-1: added)
    std::vector<int> blockOfEdited(p, -1);
    for (size_t g = 0; g < n + p; ++g) {
        const std::vector<int>&rs = readOf[g], &es = editedOf[g];
        if (rs.empty()) continue;
        if (rs.size() == 1 && es.size() == 1) {
            const int r = rs.front(), e = es.front();
            out.into[size_t(r)] = e;
            out.fate[size_t(r)] = read.fields[size_t(r)].content == edited.fields[size_t(e)].content ? Fate::Kept
                                                                                                    : Fate::Changed;
            readOfField[size_t(e)] = r;
        } else if (!es.empty()) {
            ReworkedBlock block{rs.front(), rs.back(), es};
            out.blocks.push_back(block);
        }
    }
    // A block takes the fields as read between its first and last, and the
    // operator's fields between his first and last of it.
    std::sort(out.blocks.begin(), out.blocks.end(), [](const ReworkedBlock& a, const ReworkedBlock& b) { return a.first < b.first; });
    std::vector<ReworkedBlock> blocks;
    for (ReworkedBlock& b : out.blocks) {
        if (!blocks.empty() && b.first <= blocks.back().last) {
            blocks.back().last = std::max(blocks.back().last, b.last);
            blocks.back().fields.insert(blocks.back().fields.end(), b.fields.begin(), b.fields.end());
        } else {
            blocks.push_back(std::move(b));
        }
    }
    for (size_t b = 0; b < blocks.size(); ++b) {
        ReworkedBlock& block = blocks[b];
        std::sort(block.fields.begin(), block.fields.end());
        const int firstField = block.fields.front(), lastField = block.fields.back();
        block.fields.clear();
        for (int e = firstField; e <= lastField; ++e) {
            block.fields.push_back(e);
            blockOfEdited[size_t(e)] = int(b);
            readOfField[size_t(e)] = block.last;
        }
        for (int r = block.first; r <= block.last; ++r) {
            out.fate[size_t(r)] = Fate::Reworked;
            out.into[size_t(r)] = int(b);
        }
    }
    out.blocks = std::move(blocks);
    // 001 and 005 are always the stored ones; his additions of them are none.
    for (size_t r = 0; r < n; ++r)
        if (StoredAlways(read.fields[r].tag) && out.fate[r] != Fate::Reworked) out.fate[r] = Fate::Kept;
    for (size_t e = 0; e < p; ++e)
        if (readOfField[e] < 0 && StoredAlways(edited.fields[e].tag)) readOfField[e] = -2;
    placeInserted(out, readOfField);
    findMoves(out, read, edited);
    return out;
}

std::vector<int> RowsOfField(const RecordFields& read, int r, const RecordFields& side, int f,
                             const std::vector<int>& readRowOf) {
    const RecordField &x = read.fields[size_t(r)], &y = side.fields[size_t(f)];
    std::vector<int> out(x.rows.size(), -1);
    if (!readRowOf.empty()) {
        // A field's rows stand together: a row's place in it is its distance from the first.
        for (size_t k = 0; k < y.rows.size(); ++k) {
            const int i = readRowOf[size_t(y.rows[k])] - x.rows.front();
            if (i >= 0 && i < int(x.rows.size()) && x.rows[size_t(i)] == readRowOf[size_t(y.rows[k])]) out[size_t(i)] = int(k);
        }
        return out;
    }
    const Alignment a = AlignInOrder(int(x.rows.size()), int(y.rows.size()), [&](int i, int j) {
        return RowChangeCost(read.row(r, i), x.contents[size_t(i)], side.row(f, j), y.contents[size_t(j)]);
    });
    return a.laterOf;
}

}  // namespace folium::catsave
