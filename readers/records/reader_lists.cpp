/*
 * Reads and saves the para lists of reader types and units. Reads run a fixed query in the
 * editor's row order and turn rows into ListEntry values. ReadListInUse instead groups the reader
 * table's values and tags each type with its para row. Both saves reread para inside one
 * transaction and refuse a list longer than the rows, or one differing from the editor's asRead
 * copy. They then write entry k into row k and commit only after every row succeeds.
 */
#include "reader_lists.h"

#include "common/db/database.h"
#include "common/db/db_error.h"
#include "common/db/guard/row_as_read.h"

#include <QHash>

namespace folium::readers {

const QStringList kLendingRuleColumns = {
    QStringLiteral("zdjs"), QStringLiteral("jrrq"), QStringLiteral("xjcs"), QStringLiteral("yjsl"),
    QStringLiteral("yjts"), QStringLiteral("pl"),   QStringLiteral("pl1"),  QStringLiteral("pl2"),
    QStringLiteral("wz"),   QStringLiteral("ws"),
};

namespace {

// The column name is spliced into SQL text, so only the two list columns pass. It is matched
// trimmed and lowercased, so " DZLX " gives "dzlx". The error shows the name as given.
QString checkedColumn(const QString& column) {
    const QString c = column.trimmed().toLower();
    if (c == QLatin1String(kTypeColumn) || c == QLatin1String(kUnitColumn)) return c;
    throw db::DbError(QStringLiteral("不是读者参数列：") + column);
}

// The order each editor visits the rows of para in.
const char kTypeOrder[] = " from para order by id";
// Units: rows with null dzdw come first, then rows by name in pinyin collation, with ties broken
// by id.
const char kUnitOrder[] = " from para order by case when dzdw is null then 0 else 1 end, dzdw collate pinyin, id";

// The editor's entries of rows that begin with id and the list's column: the
// texts without blanks at either end, empty ones left out.
QList<ListEntry> entriesOf(const db::ResultTable& t) {
    QList<ListEntry> entries;
    for (const QVariantList& row : t.rows) {
        const QString text = row.value(1).toString().trimmed();
        // Null or blank rows give no entry, so entry k need not come from row k.
        if (row.value(1).isNull() || text.isEmpty()) continue;
        entries << ListEntry{text, row.value(0).toInt()};
    }
    return entries;
}

// For example, 12 entries against 10 rows are refused before anything is written.
void refuseLongList(qsizetype entries, qsizetype rows) {
    if (entries > rows)
        throw db::DbError(QStringLiteral("列表有%1项，参数表只有%2行，列表没有保存。").arg(entries).arg(rows));
}

}  // namespace

ComboFill ReadCombo(db::Database& db, const QString& column) {
    const QString c = checkedColumn(column);
    const db::ResultTable t =
        db.select(QStringLiteral("select %1 from para where %1 is not null order by id").arg(c));
    ComboFill fill;
    // With no non-null cell, the result has a notice, no items and refill false.
    if (t.rowCount() == 0) {
        fill.notice = warning(c + QStringLiteral("参数设置错误：请先添加读者单位和读者类型。"));
        return fill;
    }
    fill.refill = true;
    for (const QVariantList& row : t.rows) {
        const QString value = row.value(0).toString().trimmed();
        // Blank values are skipped, but refill stays true.
        if (!value.isEmpty()) fill.items << value;
    }
    return fill;
}

QList<ListEntry> ReadTypeList(db::Database& db) {
    return entriesOf(db.select(QStringLiteral("select id,dzlx") + QLatin1String(kTypeOrder)));
}

QList<ListEntry> ReadUnitList(db::Database& db) {
    return entriesOf(db.select(QStringLiteral("select id,dzdw") + QLatin1String(kUnitOrder)));
}

QList<ListEntry> ReadListInUse(db::Database& db, const QString& column) {
    const QString c = checkedColumn(column);
    QHash<QString, int> typeRows;
    // Only the type list gets row ids. Units keep -1, as do values no para row names. With
    // duplicate type names, the last row read wins.
    if (c == QLatin1String(kTypeColumn))
        for (const ListEntry& e : ReadTypeList(db)) typeRows.insert(e.text, e.sourceId);
    QList<ListEntry> entries;
    // Grouped rather than distinct: PostgreSQL orders a distinct list only by the
    // selected expression itself, not by it under another collation.
    const db::ResultTable t =
        db.select(QStringLiteral("select %1 from reader group by %1 order by %1 collate pinyin").arg(c));
    for (const QVariantList& row : t.rows) {
        if (row.value(0).isNull()) continue;
        const QString text = row.value(0).toString().trimmed();
        entries << ListEntry{text, typeRows.value(text, -1)};
    }
    return entries;
}

void SaveTypeList(db::Database& db, const QList<ListEntry>& asRead, const QList<ListEntry>& entries) {
    // Rows read here are id, dzlx, then the rules. So mid(1) gives the old values of `columns`,
    // and mid(2) gives the rules alone.
    const QStringList columns = QStringList{QString::fromLatin1(kTypeColumn)} + kLendingRuleColumns;
    db::Transaction tx(db);
    // The list as these rows give it; a change landing after them is caught when
    // its row is written.
    const db::ResultTable t = db.select(QStringLiteral("select id,") + columns.join(u',') + QLatin1String(kTypeOrder));
    refuseLongList(entries.size(), t.rowCount());
    // ListEntry compares sourceId too, so para rows reordered or renamed since the read are
    // refused even when the texts still match.
    if (entriesOf(t) != asRead) throw db::RowChangedError(QStringLiteral("para"));
    QHash<int, QVariantList> rulesOf;
    // Rules are keyed by row id so a moved type takes its own. An entry whose sourceId is 5 writes
    // row 5's rules into its new row.
    for (const QVariantList& row : t.rows) rulesOf.insert(row.value(0).toInt(), row.mid(2));
    QVariantList nullRules;
    for (qsizetype i = 0; i < kLendingRuleColumns.size(); ++i) nullRules << QVariant();

    // With 3 entries and 5 rows, rows 0–2 get the entries and rows 3–4 get a null name and null
    // rules.
    for (int k = 0; k < t.rowCount(); ++k) {
        QVariantList values;
        if (k < entries.size())
            values << entries[k].text << rulesOf.value(entries[k].sourceId, nullRules);
        else
            values << QVariant() << nullRules;
        // The values just read go in as the expected old ones. A row that changed meanwhile
        // throws, and the throw skips tx.commit().
        db::UpdateAsRead(QStringLiteral("para"), {QStringLiteral("id")}, {t.rows[k].value(0)})
            .set(columns, t.rows[k].mid(1), values)
            .run(db);
    }
    tx.commit();
}

void SaveUnitList(db::Database& db, const QList<ListEntry>& asRead, const QList<ListEntry>& entries) {
    db::Transaction tx(db);
    // The rows in the unit editor's order, compared as the type list's.
    const db::ResultTable t = db.select(QStringLiteral("select id,dzdw") + QLatin1String(kUnitOrder));
    refuseLongList(entries.size(), t.rowCount());
    if (entriesOf(t) != asRead) throw db::RowChangedError(QStringLiteral("para"));
    // Only dzdw is written; no rules travel with units.
    for (int k = 0; k < t.rowCount(); ++k)
        db::UpdateAsRead(QStringLiteral("para"), {QStringLiteral("id")}, {t.rows[k].value(0)})
            .set(QString::fromLatin1(kUnitColumn), t.rows[k].value(1),
                 k < entries.size() ? QVariant(entries[k].text) : QVariant())
            .run(db);
    tx.commit();
}

}  // namespace folium::readers
