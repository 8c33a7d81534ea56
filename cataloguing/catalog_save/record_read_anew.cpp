#include "cataloguing/catalog_save/record_read_anew.h"

#include "cataloguing/catalog_save/row_pairing.h"
#include "cataloguing/editor/field_grid.h"
#include "cataloguing/editor/hit_record.h"
#include "cataloguing/marc/field_memo.h"
#include "cataloguing/marc/marc_error.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace folium::catsave {

namespace {

// The record's identity and processing time: always as stored.
bool storedAlways(const QString& tag) { return tag == QLatin1String("001") || tag == QLatin1String("005"); }

QString pairName(const marc::MarcRow& row) {
    return row.code.isEmpty() ? row.tag : row.tag + QLatin1Char('$') + row.code;
}

// For each row as read, the operator's row that was read as it (-1: removed);
// the operator's rows read as none are his additions.
std::vector<int> editedOf(const marc::MarcFieldTable& edited, const marc::MarcFieldTable& read,
                          std::vector<bool>& added) {
    std::vector<int> of(read.rowCount(), -1);
    added.assign(edited.rowCount(), true);
    for (int k = 0; k < edited.rowCount(); ++k) {
        const int i = edited.row(k).readAt;
        if (i < 0 || i >= read.rowCount() || of[i] >= 0 || !SamePair(edited.row(k), read.row(i))) continue;
        of[i] = k;
        added[k] = false;
    }
    return of;
}

// The content of a row, as one text: its tag, code, indicators and data.
QString contentKey(const marc::MarcRow& row) {
    const QChar sep(u'\x1f');
    return row.tag + sep + row.code + sep + row.indicators + sep + row.data;
}

// Per field (numbered as editor::FieldIds numbers them), the indicators the
// writer takes: those of its first row with data, else of its first row.
std::vector<QString> fieldIndicators(const marc::MarcFieldTable& table, const std::vector<int>& fields) {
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
        parent_[a] = b;
        kinds_[b] |= kinds_[a];
    }
    void mark(int s, Kind kind) { kinds_[find(s)] |= kind; }
    bool holds(int s, int kind) { return (kinds_[find(s)] & kind) == kind; }

private:
    std::vector<int> parent_, kinds_;
};

}  // namespace

ValueMerge MergeValue(const std::optional<QString>& asRead, const std::optional<QString>& stored,
                      const std::optional<QString>& edited) {
    if (edited == asRead || edited == stored) return ValueMerge::Stored;
    if (stored == asRead) return ValueMerge::Edited;
    return ValueMerge::Collision;
}

QString RecordChangedMessage(const QString& title, const QList<Collision>& collisions) {
    QString text = QStringLiteral("书目[") + title + QStringLiteral("]已被其他工作站修改，现已重新读取。");
    if (collisions.isEmpty()) return text + QStringLiteral("您的修改仍保留，请查看后再保存！");
    QStringList named;
    for (const Collision& c : collisions) named << QLatin1Char('[') + c.name + QLatin1Char(']') + c.stored;
    return text + QStringLiteral("下列内容其他工作站也已修改，现显示其保存的值：") + named.join(QStringLiteral("；")) +
           QStringLiteral("。您的其他修改仍保留，请查看后再保存！");
}

QString RecordUnwritableMessage(const QString& title, const QString& reason) {
    return QStringLiteral("书目[") + title + QStringLiteral("]已被其他工作站修改，现已重新读取，但与您的修改合在一起不能保存：") +
           reason + QStringLiteral("。现仍显示您的修改，请修改后再保存！");
}

QString RecordRemovedMessage(const QString& title) {
    return QStringLiteral("书目[") + title + QStringLiteral("]已被其他工作站删除，不能保存！");
}

QVariantMap ColumnsByName(const db::Recordset& rows) {
    QVariantMap columns;
    for (int c = 0; c < rows.columnCount(); ++c) columns[rows.columnNames().at(c).toLower()] = rows.value(c);
    return columns;
}

MarcMerge MergeMarcTable(const marc::MarcFieldTable& edited, const marc::MarcFieldTable& asRead,
                         const marc::MarcFieldTable& stored, bool storedReordered) {
    const RowPairing pairing = PairRows(asRead, stored, storedReordered);
    std::vector<bool> added;
    const std::vector<int> mine = editedOf(edited, asRead, added);
    const int n = asRead.rowCount();
    MarcMerge out;

    // Collisions in the order of the merged rows, a field's indicators before its rows.
    struct Named {
        size_t at;
        int order;
        Collision collision;
    };
    std::vector<Named> named;
    std::vector<marc::MarcRow> rows;
    std::vector<int> storedAt, editedAt;  // per merged row, the stored row and the operator's row it holds (-1: none)
    rows.reserve(stored.rowCount() + edited.rowCount());
    storedAt.reserve(rows.capacity());
    editedAt.reserve(rows.capacity());
    const auto collide = [&](const QString& name, const QString& value) { named.push_back({rows.size(), 1, {name, value}}); };
    const auto put = [&](marc::MarcRow row, int j, int k) {
        row.readAt = j;
        rows.push_back(std::move(row));
        storedAt.push_back(j);
        editedAt.push_back(k);
    };

    // The other workstation's additions before the first row it kept of their
    // field open that field: the operator's additions and the rows removed just
    // before them go before them, with the field before.
    const std::vector<int> storedFields = editor::FieldIds(stored);
    std::vector<bool> opensKept(stored.rowCount(), false);
    for (int j = stored.rowCount() - 1, keptField = -1; j >= 0; --j) {
        if (j + 1 < stored.rowCount() && storedFields[j] != storedFields[j + 1]) keptField = -1;
        if (pairing.readOf[j] >= 0) keptField = storedFields[j];
        else opensKept[j] = storedFields[j] >= 0 && storedFields[j] == keptField;
    }
    // The rows in the stored order, with those the other workstation removed
    // where they stood as read: (row as read, stored row). Where the other
    // workstation both removed and added rows between two it kept, the removed
    // rows of a tag before an added row's stand before it, and so do those of
    // its tag when it opens a field.
    std::vector<std::pair<int, int>> places;
    places.reserve(stored.rowCount() + n);
    std::vector<bool> placed(n, false);
    std::vector<int> nextPaired(stored.rowCount() + 1, n);  // the row as read of the next stored row paired
    for (int j = stored.rowCount() - 1; j >= 0; --j)
        nextPaired[j] = pairing.readOf[j] >= 0 ? pairing.readOf[j] : nextPaired[j + 1];
    int scanned = 0;  // rows as read below this are placed when removed
    const auto placeRemoved = [&](int before, int added) {
        for (; scanned < before; ++scanned) {
            if (placed[scanned] || pairing.storedOf[scanned] >= 0) continue;
            if (added >= 0) {
                const QString& tag = asRead.row(scanned).tag;
                const QString& addedTag = stored.row(added).tag;
                if (!(tag < addedTag || (tag == addedTag && opensKept[added]))) return;
            }
            places.emplace_back(scanned, -1);
            placed[scanned] = true;
        }
    };
    for (int j = 0; j < stored.rowCount(); ++j) {
        const int i = pairing.readOf[j];
        if (i >= 0) {
            placeRemoved(i, -1);
            placed[i] = true;
        } else {
            placeRemoved(nextPaired[j], j);
        }
        places.emplace_back(i, j);
    }
    placeRemoved(n, -1);

    // The operator's additions go behind the row he added them after (at the
    // top before any), and behind the rows of their tag the other workstation
    // added there; those that open a field he kept rows of go right before
    // the first of those rows, so that the field stays one. One the other
    // workstation added alike is there already.
    std::vector<std::vector<int>> behind(n + 1), before(n);
    QHash<QString, std::pair<std::vector<int>, size_t>> theirs;  // the other's additions by content, the next unclaimed
    for (int j = 0; j < stored.rowCount(); ++j)
        if (pairing.readOf[j] < 0) theirs[contentKey(stored.row(j))].first.push_back(j);
    const std::vector<int> editedFields = editor::FieldIds(edited);
    int anchor = n;  // before the first row as read: the top
    int keptField = -1;
    std::vector<int> opening;  // additions before any kept row of their field
    const auto settle = [&](std::vector<int>& into) {
        into.insert(into.end(), opening.begin(), opening.end());
        opening.clear();
    };
    for (int k = 0; k < edited.rowCount(); ++k) {
        const marc::MarcRow& row = edited.row(k);
        if (!added[k]) {
            if (!opening.empty())
                settle(editedFields[opening.front()] == editedFields[k] ? before[row.readAt] : behind[anchor]);
            anchor = row.readAt;
            keptField = editedFields[k];
            continue;
        }
        if (row.tag.trimmed().isEmpty() || storedAlways(row.tag)) continue;
        const auto alike = theirs.find(contentKey(row));
        if (alike != theirs.end() && alike->second < alike->first.size()) {
            ++alike->second;
            continue;
        }
        if (!opening.empty() && editedFields[opening.front()] != editedFields[k]) settle(behind[anchor]);
        if (editedFields[k] >= 0 && editedFields[k] != keptField) opening.push_back(k);
        else behind[anchor].push_back(k);
    }
    settle(behind[anchor]);

    const auto putMine = [&](const std::vector<int>& ks) {
        for (int k : ks) put(edited.row(k), -1, k);
    };
    const auto putAdded = [&](const std::vector<int>& pending, size_t& next) {
        if (pending.empty()) return;
        const QString& tag = edited.row(pending.front()).tag;
        for (; next < places.size() && places[next].first < 0 && stored.row(places[next].second).tag == tag &&
               !opensKept[places[next].second];
             ++next)
            put(stored.row(places[next].second), places[next].second, -1);
        putMine(pending);
    };
    // A field is back whole or not at all: a stored field the operator removed
    // every row of that he was shown, with a row of it standing still (one the
    // other workstation changed or added), stands whole; an added row that
    // brings it back is named.
    std::vector<char> back(size_t(stored.rowCount()), 0);  // per stored field: 1 removed, 2 kept, 4 stands
    for (int j = 0; j < stored.rowCount(); ++j) {
        const int f = storedFields[j], i = pairing.readOf[j];
        if (f < 0 || storedAlways(stored.row(j).tag)) continue;
        if (i < 0) back[f] |= 4;
        else if (mine[i] >= 0) back[f] |= 2;
        else back[f] |= SameRow(asRead.row(i), stored.row(j)) ? 1 : 4 | 8;  // 8: named as a collision
    }
    const auto whole = [&](int j) { return storedFields[j] >= 0 && (back[storedFields[j]] & 7) == 5; };
    std::vector<bool> namedBack(back.size(), false);
    // What stands before the first row as read: the other workstation's rows, then the operator's
    // (before the other's that open the first field).
    size_t next = 0;
    for (; next < places.size() && places[next].first < 0 && !opensKept[places[next].second]; ++next)
        put(stored.row(places[next].second), places[next].second, -1);
    putMine(behind[n]);
    while (next < places.size()) {
        const auto [i, j] = places[next++];
        if (i < 0) {  // added by the other workstation
            if (whole(j) && !namedBack[storedFields[j]] && !(back[storedFields[j]] & 8)) {
                namedBack[storedFields[j]] = true;
                collide(pairName(stored.row(j)), stored.row(j).data);
            }
            put(stored.row(j), j, -1);
            continue;
        }
        putMine(before[i]);
        const marc::MarcRow& base = asRead.row(i);
        const int k = mine[i];
        const bool theirsChanged = j < 0 || !SameRow(base, stored.row(j));
        if (j >= 0 && storedAlways(stored.row(j).tag)) {
            put(stored.row(j), j, -1);
        } else if (k < 0) {  // the operator removed it
            if (theirsChanged && j >= 0) {
                collide(pairName(base), stored.row(j).data);
                put(stored.row(j), j, -1);
            } else if (j >= 0 && whole(j)) {
                put(stored.row(j), j, -1);
            }
        } else if (j < 0) {  // the other workstation removed it
            if (!SameRow(base, edited.row(k)) && !storedAlways(base.tag)) collide(pairName(base), QString());
        } else {
            marc::MarcRow row = stored.row(j);
            const marc::MarcRow& own = edited.row(k);
            switch (MergeValue(base.data, row.data, own.data)) {
            case ValueMerge::Edited: row.data = own.data; break;
            case ValueMerge::Collision: collide(pairName(row), row.data); break;
            case ValueMerge::Stored: break;
            }
            put(std::move(row), j, k);
        }
        putAdded(behind[i], next);
    }

    // The merged rows' fields: a stored field and the operator's field that
    // kept rows of one field as read are one, and so are two fields of a tag side
    // by side where one side kept no row of a field as read and stands for it
    // with a field of its own there. A field opens where the tag or the field
    // changes (an inserted row takes the start mark, the row after it loses it),
    // and its indicators are merged once for the field, as a value.
    const std::vector<int> readFields = editor::FieldIds(asRead);
    const std::vector<QString> storedIndicators = fieldIndicators(stored, storedFields),
                               editedIndicators = fieldIndicators(edited, editedFields),
                               readIndicators = fieldIndicators(asRead, readFields);
    const int storedCount = int(storedIndicators.size()), editedCount = int(editedIndicators.size());
    const int readBase = storedCount + editedCount;
    FieldSets sets(readBase + readIndicators.size());
    for (int f = 0; f < storedCount; ++f) sets.mark(f, FieldSets::Stored);
    for (int f = 0; f < editedCount; ++f) sets.mark(storedCount + f, FieldSets::Edited);
    for (int f = 0; f < int(readIndicators.size()); ++f) sets.mark(readBase + f, FieldSets::Read);
    for (int i = 0; i < n; ++i) {
        if (readFields[i] < 0) continue;
        const int j = pairing.storedOf[i], k = mine[i];
        if (j >= 0 && storedFields[j] >= 0) sets.join(readBase + readFields[i], storedFields[j]);
        if (k >= 0 && editedFields[k] >= 0) sets.join(readBase + readFields[i], storedCount + editedFields[k]);
    }
    const auto storedField = [&](size_t p) { return storedAt[p] >= 0 ? storedFields[storedAt[p]] : -1; };
    const auto editedField = [&](size_t p) { return editedAt[p] >= 0 ? editedFields[editedAt[p]] : -1; };
    const auto fieldOf = [&](size_t p) {
        if (storedField(p) >= 0) return sets.find(storedField(p));
        if (editedField(p) >= 0) return sets.find(storedCount + editedField(p));
        return -1;
    };
    // `a` holds fields as read one side kept no row of, `b` is that side's alone.
    const auto standsFor = [&](int a, int b) {
        for (const int side : {FieldSets::Stored, FieldSets::Edited})
            if (sets.holds(a, FieldSets::Read) && !sets.holds(a, side) && sets.holds(b, side) && !sets.holds(b, FieldSets::Read))
                return true;
        return false;
    };
    std::vector<bool> opens(rows.size(), true);
    for (size_t p = 1; p < rows.size(); ++p) {
        if (rows[p].tag != rows[p - 1].tag) continue;
        const int a = fieldOf(p - 1), b = fieldOf(p);
        if (a >= 0 && b >= 0 && a != b && (standsFor(a, b) || standsFor(b, a))) sets.join(a, b);
        opens[p] = fieldOf(p - 1) != fieldOf(p);
    }
    std::vector<int> readOfField(readBase + readIndicators.size(), -1);  // per set, its first field as read
    for (int f = int(readIndicators.size()) - 1; f >= 0; --f) readOfField[sets.find(readBase + f)] = f;
    for (size_t first = 0, last = 0; first < rows.size(); first = last) {
        for (last = first + 1; last < rows.size() && !opens[last]; ++last) {}
        const int field = fieldOf(first);
        if (field < 0) continue;
        std::optional<QString> storedOnes, ownOnes;
        for (size_t p = first; p < last; ++p) {
            rows[p].fieldStart = p == first;
            if (!storedOnes && storedField(p) >= 0) storedOnes = storedIndicators[storedField(p)];
            if (!ownOnes && editedField(p) >= 0) ownOnes = editedIndicators[editedField(p)];
        }
        const QString& tag = rows[first].tag;
        if (marc::isControlTag(tag) || storedAlways(tag)) continue;
        QString merged = storedOnes ? *storedOnes : *ownOnes;
        if (storedOnes && ownOnes && *storedOnes != *ownOnes) {
            const int asRead = readOfField[field];
            const ValueMerge how = asRead >= 0 ? MergeValue(readIndicators[asRead], storedOnes, ownOnes) : ValueMerge::Collision;
            if (how == ValueMerge::Edited) merged = *ownOnes;
            if (how == ValueMerge::Collision) named.push_back({first, 0, {tag + QStringLiteral("指示符"), *storedOnes}});
        }
        for (size_t p = first; p < last; ++p) rows[p].indicators = merged;
    }

    std::stable_sort(named.begin(), named.end(),
                     [](const Named& a, const Named& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
    QSet<QString> told;
    for (Named& c : named) {
        const QString key = c.collision.name + QLatin1Char('\n') + c.collision.stored;
        if (told.contains(key)) continue;
        told.insert(key);
        out.collisions.append(std::move(c.collision));
    }
    out.table = stored;
    out.table.setRows(std::move(rows));
    return out;
}

namespace {

// The rows of a catalogue row's record text, when it has one that reads.
std::optional<marc::MarcFieldTable> tableOfText(const QVariantMap& row, const marc::MarcFieldTable& shape,
                                                marc::Leader& leader, const marc::FieldDefinitions& defs,
                                                marc::MarcPrompts& prompts) {
    marc::MarcFieldTable table = shape;
    const QVariant text = row.value(QStringLiteral("marc"));
    const QString record = text.isNull() ? QString() : text.toString();
    if (!record.isEmpty() && marc::IsMarc(record) && marc::LoadMarcRecord(table, leader, record, defs, prompts).isEmpty())
        return table;
    return std::nullopt;
}

marc::MarcFieldTable tableOfColumns(const QVariantMap& row, const marc::MarcFieldTable& shape) {
    marc::MarcFieldTable table = shape;
    editor::MapHitColumns(table, row);
    return table;
}

}  // namespace

marc::MarcFieldTable TableOfRow(const QVariantMap& row, const marc::MarcFieldTable& shape, marc::Leader& leader,
                                const marc::FieldDefinitions& defs, marc::MarcPrompts& prompts) {
    if (std::optional<marc::MarcFieldTable> table = tableOfText(row, shape, leader, defs, prompts)) return *table;
    return tableOfColumns(row, shape);
}

RecordAnew ReadMarcRecordAnew(const QVariantMap& asRead, const QVariantMap& now, const marc::MarcFieldTable& edited,
                              const marc::Leader& leader, const marc::FieldDefinitions& defs,
                              marc::MarcPrompts& prompts) {
    RecordAnew out;
    out.leader = leader;
    marc::Leader readLeader = leader;
    std::optional<marc::MarcFieldTable> read = tableOfText(asRead, edited, readLeader, defs, prompts);
    std::optional<marc::MarcFieldTable> stored = tableOfText(now, edited, out.leader, defs, prompts);
    // A row without record text gives the window's own rows filled from its
    // columns: each of the operator's rows is read as the one in its place, and
    // the stored rows may stand in another order of fields.
    const bool fromColumns = !read || !stored;
    marc::MarcFieldTable mine = edited;
    if (!read) {
        read = tableOfColumns(asRead, edited);
        for (int k = 0; k < mine.rowCount(); ++k) mine.row(k).readAt = k;
    }
    if (!stored) stored = tableOfColumns(now, edited);
    MarcMerge merged = MergeMarcTable(mine, *read, *stored, fromColumns);
    out.table = std::move(merged.table);
    out.collisions = std::move(merged.collisions);
    const QString title = asRead.value(QStringLiteral("sm")).toString().trimmed();
    out.message = RecordChangedMessage(title, out.collisions);
    try {
        marc::Leader written = out.leader;
        out.table.makeMarcRecordBytes(written);
    } catch (const marc::MarcError& e) {
        out.writable = false;
        out.message = RecordUnwritableMessage(title, e.reason());
    }
    return out;
}

}  // namespace folium::catsave
