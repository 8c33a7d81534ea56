#include "cataloguing/catalog_save/record_read_anew.h"

#include "cataloguing/editor/hit_record.h"
#include "cataloguing/marc/field_memo.h"

#include <QSet>

#include <algorithm>

namespace folium::catsave {

namespace {

// The record's identity and processing time: always as stored.
bool storedAlways(const QString& tag) { return tag == QLatin1String("001") || tag == QLatin1String("005"); }

QString pairName(const marc::MarcRow& row) {
    return row.code.isEmpty() ? row.tag : row.tag + QLatin1Char('$') + row.code;
}

bool samePair(const marc::MarcRow& a, const marc::MarcRow& b) { return a.tag == b.tag && a.code == b.code; }
// A row's content: its pair, its field's indicators and its data.
bool sameRow(const marc::MarcRow& a, const marc::MarcRow& b) {
    return samePair(a, b) && a.indicators == b.indicators && a.data == b.data;
}

// Which stored row each row as read became (-1: removed), and back (-1: added).
// Rows unchanged are paired by the longest common run of rows; between two such
// pairs, a row as read and a stored row of the same tag and code, in order, are
// one row changed. With `moved`, rows left over are then paired by tag and code
// wherever they stand (a stored record written in another order of fields).
struct Pairing {
    std::vector<int> storedOf, readOf;
};
Pairing pairRows(const marc::MarcFieldTable& read, const marc::MarcFieldTable& stored, bool moved) {
    const int n = read.rowCount(), m = stored.rowCount();
    Pairing p{std::vector<int>(n, -1), std::vector<int>(m, -1)};
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            common[i][j] = sameRow(read.row(i), stored.row(j)) ? common[i + 1][j + 1] + 1
                                                               : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::pair<int, int>> unchanged;
    for (int i = 0, j = 0; i < n && j < m;) {
        if (sameRow(read.row(i), stored.row(j))) {
            unchanged.emplace_back(i, j);
            ++i, ++j;
        } else if (common[i + 1][j] >= common[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    const auto pair = [&](int i, int j) {
        p.storedOf[i] = j;
        p.readOf[j] = i;
    };
    int lastRead = -1, lastStored = -1;
    unchanged.emplace_back(n, m);  // the end closes the last gap
    for (const auto& [ui, uj] : unchanged) {
        int from = lastRead + 1;
        for (int j = lastStored + 1; j < uj; ++j)
            for (int i = from; i < ui; ++i)
                if (samePair(read.row(i), stored.row(j))) {
                    pair(i, j);
                    from = i + 1;
                    break;
                }
        if (ui < n) pair(ui, uj);
        lastRead = ui;
        lastStored = uj;
    }
    if (moved)
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < n && p.readOf[j] < 0; ++i)
                if (p.storedOf[i] < 0 && samePair(read.row(i), stored.row(j))) pair(i, j);
    return p;
}

// For each row as read, the operator's row that was read as it (-1: removed);
// the operator's rows read as none are his additions.
std::vector<int> editedOf(const marc::MarcFieldTable& edited, const marc::MarcFieldTable& read,
                          std::vector<bool>& added) {
    std::vector<int> of(read.rowCount(), -1);
    added.assign(edited.rowCount(), true);
    for (int k = 0; k < edited.rowCount(); ++k) {
        const int i = edited.row(k).readAt;
        if (i < 0 || i >= read.rowCount() || of[i] >= 0 || !samePair(edited.row(k), read.row(i))) continue;
        of[i] = k;
        added[k] = false;
    }
    return of;
}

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
    const Pairing pairing = pairRows(asRead, stored, storedReordered);
    std::vector<bool> added;
    const std::vector<int> mine = editedOf(edited, asRead, added);
    MarcMerge out;
    QSet<QString> named;
    const auto collide = [&](const QString& name, const QString& value) {
        if (!named.contains(name + QLatin1Char('\n') + value)) out.collisions.append({name, value});
        named.insert(name + QLatin1Char('\n') + value);
    };

    // The rows in the stored order, with those the other workstation removed
    // where they stood as read: (row as read, stored row).
    std::vector<std::pair<int, int>> places;
    std::vector<bool> placed(asRead.rowCount(), false);
    const auto placeRemovedUpTo = [&](int before) {
        for (int i = 0; i < before; ++i)
            if (!placed[i] && pairing.storedOf[i] < 0) {
                places.emplace_back(i, -1);
                placed[i] = true;
            }
    };
    for (int j = 0; j < stored.rowCount(); ++j) {
        const int i = pairing.readOf[j];
        if (i >= 0) {
            placeRemovedUpTo(i);
            placed[i] = true;
        }
        places.emplace_back(i, j);
    }
    placeRemovedUpTo(asRead.rowCount());

    // The operator's additions go behind the row he added them after (at the
    // top before any), and behind the rows of their tag the other workstation
    // added there; one the other workstation added alike is there already.
    std::vector<std::vector<marc::MarcRow>> behind(asRead.rowCount() + 1);
    std::vector<bool> theirsClaimed(stored.rowCount(), false);
    int anchor = asRead.rowCount();  // before the first row as read: the top
    for (int k = 0; k < edited.rowCount(); ++k) {
        const marc::MarcRow& row = edited.row(k);
        if (!added[k]) {
            anchor = row.readAt;
            continue;
        }
        if (row.tag.trimmed().isEmpty() || storedAlways(row.tag)) continue;
        bool alike = false;
        for (int j = 0; j < stored.rowCount() && !alike; ++j)
            if (pairing.readOf[j] < 0 && !theirsClaimed[j] && sameRow(stored.row(j), row))
                alike = theirsClaimed[j] = true;
        if (!alike) behind[anchor].push_back(row);
    }

    std::vector<marc::MarcRow> rows;
    QString passMark;  // the tag of a removed row that began its field
    const auto put = [&](marc::MarcRow row, int readAt) {
        if (!passMark.isEmpty() && row.tag == passMark) row.fieldStart = true;
        passMark.clear();
        row.readAt = readAt;
        rows.push_back(std::move(row));
    };
    const auto putAdded = [&](std::vector<marc::MarcRow>& pending, size_t& next) {
        while (!pending.empty()) {
            const QString tag = pending.front().tag;
            if (next < places.size() && places[next].first < 0 && stored.row(places[next].second).tag == tag) {
                put(stored.row(places[next].second), places[next].second);
                ++next;
                continue;
            }
            for (marc::MarcRow& r : pending) put(std::move(r), -1);
            pending.clear();
        }
    };
    // What stands before the first row as read: the other workstation's rows, then the operator's.
    size_t next = 0;
    for (; next < places.size() && places[next].first < 0; ++next) put(stored.row(places[next].second), places[next].second);
    for (marc::MarcRow& r : behind[asRead.rowCount()]) put(std::move(r), -1);
    std::vector<marc::MarcRow> pending;
    while (next < places.size()) {
        const auto [i, j] = places[next++];
        if (i < 0) {  // added by the other workstation
            put(stored.row(j), j);
            continue;
        }
        const marc::MarcRow& base = asRead.row(i);
        const int k = mine[i];
        const bool theirsChanged = j < 0 || !sameRow(base, stored.row(j));
        if (j >= 0 && storedAlways(stored.row(j).tag)) {
            put(stored.row(j), j);
        } else if (k < 0) {  // the operator removed it
            if (theirsChanged && j >= 0) {
                collide(pairName(base), stored.row(j).data);
                put(stored.row(j), j);
            } else if (j >= 0 && stored.row(j).fieldStart) {
                passMark = stored.row(j).tag;
            }
        } else if (j < 0) {  // the other workstation removed it
            if (!sameRow(base, edited.row(k)) && !storedAlways(base.tag)) collide(pairName(base), QString());
        } else {
            marc::MarcRow row = stored.row(j);
            const marc::MarcRow& own = edited.row(k);
            switch (MergeValue(base.indicators, row.indicators, own.indicators)) {
            case ValueMerge::Edited: row.indicators = own.indicators; break;
            case ValueMerge::Collision: collide(row.tag + QStringLiteral("指示符"), row.indicators); break;
            case ValueMerge::Stored: break;
            }
            switch (MergeValue(base.data, row.data, own.data)) {
            case ValueMerge::Edited: row.data = own.data; break;
            case ValueMerge::Collision: collide(pairName(row), row.data); break;
            case ValueMerge::Stored: break;
            }
            put(std::move(row), j);
        }
        pending.swap(behind[i]);
        putAdded(pending, next);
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
    out.message = RecordChangedMessage(asRead.value(QStringLiteral("sm")).toString().trimmed(), out.collisions);
    return out;
}

}  // namespace folium::catsave
