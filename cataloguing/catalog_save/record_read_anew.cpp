/*
 * Builds the texts the window shows when a record changed under it, and rereads that record. The
 * row as read and the row stored now each become a field table: from their MARC text when it loads
 * without problems, otherwise from their columns. These are merged with the operator's table. The
 * merged table is then written to bytes only to find out whether the writer accepts it, and a
 * refusal makes the result unwritable with the writer's reason.
 */
#include "cataloguing/catalog_save/record_read_anew.h"

#include "cataloguing/editor/hit_record.h"
#include "cataloguing/marc/field_memo.h"
#include "cataloguing/marc/marc_error.h"

namespace folium::catsave {

QString RecordChangedMessage(const QString& title, const QList<Collision>& collisions) {
    QString text = QStringLiteral("书目[") + title + QStringLiteral("]已被其他工作站修改，现已重新读取。");
    if (collisions.isEmpty()) return text + QStringLiteral("您的修改仍保留，请查看后再保存！");
    QStringList named;
    // Each collision appears as its bracketed name followed by the stored value, and the entries
    // are joined with a full-width semicolon.
    for (const Collision& c : collisions) named << QLatin1Char('[') + c.name + QLatin1Char(']') + c.stored;
    return text + QStringLiteral("下列内容其他工作站也已修改，其保存的值为：") + named.join(QStringLiteral("；")) +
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
    // Column names are lower-cased, so of two columns differing only in case, the later one's
    // value stays.
    for (int c = 0; c < rows.columnCount(); ++c) columns[rows.columnNames().at(c).toLower()] = rows.value(c);
    return columns;
}

namespace {

// The rows of a catalogue row's record text, when it has one that reads.
std::optional<marc::MarcFieldTable> tableOfText(const QVariantMap& row, const marc::MarcFieldTable& shape,
                                                marc::Leader& leader, const marc::FieldDefinitions& defs,
                                                marc::MarcPrompts& prompts) {
    marc::MarcFieldTable table = shape;
    const QVariant text = row.value(QStringLiteral("marc"));
    const QString record = text.isNull() ? QString() : text.toString();
    // A null or empty column, text that is not MARC, or a load that reports problems all lead to
    // nullopt, and the caller falls back to the columns.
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
    // The record as read loads into a throwaway leader. So out.leader ends up as the stored
    // record's leader when that record has text, and the window's leader otherwise.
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
        // With no text as read, the read table is the window's own rows filled from the columns,
        // so each operator row is marked as read at its own index.
        for (int k = 0; k < mine.rowCount(); ++k) mine.row(k).readAt = k;
    }
    if (!stored) stored = tableOfColumns(now, edited);
    // A columns-based side on either end lets the stored fields align in any order.
    MarcMerge merged = MergeMarcTable(mine, *read, *stored, fromColumns);
    out.table = std::move(merged.table);
    out.collisions = std::move(merged.collisions);
    const QString title = asRead.value(QStringLiteral("sm")).toString().trimmed();
    out.message = RecordChangedMessage(title, out.collisions);
    try {
        // The trial write uses a copy of the leader, so it leaves out.leader untouched.
        marc::Leader written = out.leader;
        out.table.makeMarcRecordBytes(written);
    } catch (const marc::MarcError& e) {
        out.writable = false;
        // This message replaces the changed message, so the collisions are not listed when the
        // record cannot be written.
        out.message = RecordUnwritableMessage(title, e.reason());
    }
    return out;
}

}  // namespace folium::catsave
