#include "cataloguing/catalog_save/record_read_anew.h"

#include "cataloguing/editor/hit_record.h"
#include "cataloguing/marc/field_memo.h"

#include <QHash>

#include <algorithm>
#include <set>

namespace folium::catsave {

namespace {

// The rows the merge pairs: tag, subfield code and which of that pair the row is.
QStringList rowKeys(const marc::MarcFieldTable& table) {
    QStringList keys;
    QHash<QString, int> seen;
    for (const marc::MarcRow& row : table.rows()) {
        if (row.tag.trimmed().isEmpty()) {
            keys << QString();
            continue;
        }
        const QString pair = row.tag + QLatin1Char('$') + row.code;
        keys << pair + QLatin1Char('#') + QString::number(seen[pair]++);
    }
    return keys;
}

QHash<QString, int> indexOf(const QStringList& keys) {
    QHash<QString, int> index;
    for (int i = 0; i < keys.size(); ++i)
        if (!keys[i].isEmpty()) index.insert(keys[i], i);
    return index;
}

// The record's identity and processing time: always as stored.
bool storedAlways(const QString& tag) { return tag == QLatin1String("001") || tag == QLatin1String("005"); }

QString pairName(const marc::MarcRow& row) {
    return row.code.isEmpty() ? row.tag : row.tag + QLatin1Char('$') + row.code;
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
                         const marc::MarcFieldTable& stored) {
    const QStringList editedKeys = rowKeys(edited), readKeys = rowKeys(asRead), storedKeys = rowKeys(stored);
    const QHash<QString, int> read = indexOf(readKeys), now = indexOf(storedKeys), mine = indexOf(editedKeys);
    const auto dataAt = [](const marc::MarcFieldTable& t, const QHash<QString, int>& index,
                           const QString& key) -> std::optional<QString> {
        const auto it = index.constFind(key);
        if (it == index.cend()) return std::nullopt;
        return t.row(*it).data;
    };

    std::vector<marc::MarcRow> rows = stored.rows();
    std::set<int> removed;
    std::vector<marc::MarcRow> added;
    MarcMerge out;
    const auto collide = [&](const marc::MarcRow& row, const QString& key) {
        out.collisions.append({pairName(row), dataAt(stored, now, key).value_or(QString())});
    };
    for (int i = 0; i < edited.rowCount(); ++i) {
        const QString& key = editedKeys[i];
        const marc::MarcRow& row = edited.row(i);
        if (key.isEmpty() || storedAlways(row.tag)) continue;
        switch (MergeValue(dataAt(asRead, read, key), dataAt(stored, now, key), row.data)) {
        case ValueMerge::Stored:
            break;
        case ValueMerge::Edited:
            if (const auto it = now.constFind(key); it != now.cend()) {
                rows[*it].data = row.data;
                rows[*it].indicators = row.indicators;
            } else {
                added.push_back(row);
            }
            break;
        case ValueMerge::Collision:
            collide(row, key);
            break;
        }
    }
    // Rows the operator removed.
    for (int i = 0; i < asRead.rowCount(); ++i) {
        const QString& key = readKeys[i];
        const marc::MarcRow& row = asRead.row(i);
        if (key.isEmpty() || storedAlways(row.tag) || mine.contains(key)) continue;
        switch (MergeValue(row.data, dataAt(stored, now, key), std::nullopt)) {
        case ValueMerge::Stored:
            break;
        case ValueMerge::Edited:
            removed.insert(now.value(key));
            break;
        case ValueMerge::Collision:
            collide(row, key);
            break;
        }
    }
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) rows.erase(rows.begin() + *it);
    for (marc::MarcRow row : added) {
        // After the last row of a tag not above its own, before the empty rows at the end.
        auto at = rows.begin();
        for (auto r = rows.begin(); r != rows.end(); ++r)
            if (!r->tag.trimmed().isEmpty() && r->tag <= row.tag) at = r + 1;
        if (at == rows.begin())
            at = std::find_if(rows.begin(), rows.end(), [](const marc::MarcRow& r) { return !r.tag.trimmed().isEmpty(); });
        row.fieldStart = false;
        rows.insert(at, row);
    }
    out.table = stored;
    out.table.setRows(std::move(rows));
    return out;
}

marc::MarcFieldTable TableOfRow(const QVariantMap& row, const marc::MarcFieldTable& shape, marc::Leader& leader,
                                const marc::FieldDefinitions& defs, marc::MarcPrompts& prompts) {
    marc::MarcFieldTable table = shape;
    const QVariant text = row.value(QStringLiteral("marc"));
    const QString record = text.isNull() ? QString() : text.toString();
    if (!record.isEmpty() && marc::IsMarc(record) && marc::LoadMarcRecord(table, leader, record, defs, prompts).isEmpty())
        return table;
    table = shape;
    editor::MapHitColumns(table, row);
    return table;
}

RecordAnew ReadMarcRecordAnew(const QVariantMap& asRead, const QVariantMap& now, const marc::MarcFieldTable& edited,
                              const marc::Leader& leader, const marc::FieldDefinitions& defs,
                              marc::MarcPrompts& prompts) {
    RecordAnew out;
    out.leader = leader;
    marc::Leader readLeader = leader;
    const marc::MarcFieldTable read = TableOfRow(asRead, edited, readLeader, defs, prompts);
    const marc::MarcFieldTable stored = TableOfRow(now, edited, out.leader, defs, prompts);
    MarcMerge merged = MergeMarcTable(edited, read, stored);
    out.table = std::move(merged.table);
    out.collisions = std::move(merged.collisions);
    out.message = RecordChangedMessage(asRead.value(QStringLiteral("sm")).toString().trimmed(), out.collisions);
    return out;
}

}  // namespace folium::catsave
