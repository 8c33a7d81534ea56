#include "common/db/setup/upgrade/upgrade_references.h"

#include "common/db/database.h"
#include "common/db/setup/ddl.h"
#include "common/db/schema/table.h"
#include "common/db/setup/upgrade/upgrade_guards.h"
#include "common/platform/clock.h"

#include <QCryptographicHash>
#include <QSet>

namespace folium::db {

namespace {

// The description of `name` among `tables`, else of the schema (case-insensitive).
const TableDef* describedTable(const QList<TableDef>& tables, const QString& name) {
    for (const TableDef& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return findTable(name);
}

// What a row naming no parent row of the table lacks, as the log says it: the
// parent table's display name (its name where it has none).
QString lackOf(const QList<TableDef>& tables, const QString& parentTable) {
    const TableDef* parent = describedTable(tables, parentTable);
    const QString what = parent && !parent->displayName.isEmpty() ? parent->displayName : parentTable.toLower();
    return QStringLiteral("无对应") + what;
}

// The columns that tell the operator which row it is: its key (or its first index's
// columns where it has none), then the columns that name the parent rows.
QStringList shownColumns(const TableDef& t, const QStringList& naming) {
    QStringList key = t.primaryKey;
    for (const Column& c : t.columns)
        if (c.type == ColumnType::Id) key << c.name;
    if (key.isEmpty() && !t.indexes.isEmpty()) key = t.indexes.first();
    QStringList shown;
    for (const Column& c : t.columns)
        if (key.contains(c.name)) shown << c.name;
    for (const Column& c : t.columns)
        if (naming.contains(c.name) && !shown.contains(c.name)) shown << c.name;
    return shown;
}

// One log row for each row of `table` that `noParent` (a condition on the row, alias
// c) finds.
void logRowsNamingNothing(Database& db, const TableDef& table, const QStringList& naming, const QString& noParent,
                          const QString& lack, const QString& where = {}) {
    const QStringList shown = shownColumns(table, naming);
    QStringList select;
    for (const QString& c : shown) select << QStringLiteral("c.") + quotedPlainName(c);
    const ResultTable rows = db.select(QStringLiteral("select %1 from %2 c where %3 order by %1")
                                           .arg(select.join(QStringLiteral(", ")), quotedPlainName(table.name), noParent));
    const QDateTime now = platform::clock().now();
    for (const QVariantList& row : rows.rows) {
        QStringList parts{table.name};
        for (int i = 0; i < shown.size(); ++i) parts << shown[i] + QLatin1Char('=') + row[i].toString();
        parts << (where.isEmpty() ? lack : lack + QStringLiteral("，") + where);
        // The action and system the log purge keeps.
        db.execute(QStringLiteral("insert into log (czy, rq, sj, cz, xt, bz) values (?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("数据库升级"), now.date(), now.time().toString(QStringLiteral("HH:mm:ss")),
                    QStringLiteral("操作"), QStringLiteral("系统管理"), parts.join(QLatin1Char(' ')).left(500)});
    }
}

void logRowsNamingNothing(Database& db, const QList<TableDef>& tables, const TableDef& t, const ForeignKey& k) {
    QStringList naming;
    for (const ForeignKey& each : t.foreignKeys) naming += each.columns;
    QStringList named, matches;
    for (int i = 0; i < k.columns.size(); ++i) {
        const QString c = quotedPlainName(k.columns[i]), p = quotedPlainName(k.parentColumns[i]);
        named << QStringLiteral("c.%1 is not null").arg(c);
        // An id held as text: a line naming its head with leading zeros ("07") is
        // written as the head's id by step 30 (writeLineHeadsAsIds()): it names its head.
        matches << (k.idAsText ? QStringLiteral("cast(p.%1 as varchar(20)) in (c.%2, ltrim(c.%2, '0'))").arg(p, c)
                               : QStringLiteral("p.%1 = c.%2").arg(p, c));
    }
    logRowsNamingNothing(db, t, naming,
                         QStringLiteral("%1 and not exists (select 1 from %2 p where %3)")
                             .arg(named.join(QStringLiteral(" and ")), quotedPlainName(k.parentTable),
                                  matches.join(QStringLiteral(" and "))),
                         lackOf(tables, k.parentTable), k.putRight);
}

// SQLite: the table made anew from `def` with its references, under the
// connection's references off. Its rows are copied in their order, its generated ids
// go on where they did; the indexes of the description are made, and every other
// index and trigger the table carried (its guards, the text search's, the loans'
// marks, the day summary's) is made again from its own stored text.
void remakeSqliteTable(Database& db, const TableDef& def) {
    const QString table = quotedPlainName(def.name);
    const QString old = quotedPlainName(def.name + QStringLiteral("__v26"));
    QStringList described;
    for (int i = 0; i < def.indexes.size(); ++i) described << QStringLiteral("ix_%1_%2").arg(def.name).arg(i + 1);
    const ResultTable kept = db.select(
        QStringLiteral("select type, name, sql from sqlite_master where type in ('index', 'trigger') and tbl_name = ? "
                       "and sql is not null order by type, name"),
        {def.name.toLower()});
    QStringList again;
    for (const QVariantList& row : kept.rows) {
        const QString type = row[0].toString(), name = row[1].toString();
        db.execute(QStringLiteral("drop %1 %2").arg(type == QLatin1String("trigger") ? QStringLiteral("trigger")
                                                                                     : QStringLiteral("index"),
                                                     quotedPlainName(name)));
        if (!described.contains(name, Qt::CaseInsensitive)) again << row[2].toString();
    }
    // The old table renamed without renaming it in the triggers and views of other
    // tables that read it (the day summary's, the borrowers' view): they read the new
    // table by its name afterwards.
    db.execute(QStringLiteral("pragma legacy_alter_table=on"));
    try {
        db.execute(QStringLiteral("alter table %1 rename to %2").arg(table, old));
    } catch (const DbError&) {
        db.execute(QStringLiteral("pragma legacy_alter_table=off"));
        throw;
    }
    db.execute(QStringLiteral("pragma legacy_alter_table=off"));
    for (const QString& sql : createTableSql(Kind::SQLite, def))
        if (!sql.startsWith(QLatin1String("create trigger"))) db.execute(sql);
    QStringList columns;
    bool generatedIds = false;
    for (const Column& c : def.columns) {
        columns << quotedPlainName(c.name);
        generatedIds = generatedIds || c.type == ColumnType::Id;
    }
    db.execute(QStringLiteral("insert into %1 (%2) select %2 from %3 order by rowid")
                   .arg(table, columns.join(QStringLiteral(", ")), old));
    if (generatedIds) carrySqliteSequence(db, def.name + QStringLiteral("__v26"), def.name);
    db.execute(QStringLiteral("drop table %1").arg(old));
    for (const QString& sql : again) db.execute(sql);
}

// A reference as the catalogue and a description both say it: its table, columns,
// parent table and the parent's columns, in lower case.
QString referenceShape(const QString& table, const QString& columns, const QString& parent, const QString& parentColumns) {
    return QStringList{table, columns, parent, parentColumns}.join(QLatin1Char('|')).toLower();
}

// The references the database keeps as foreign keys, by their shape (a reference is
// known by what it joins, whatever its place in its table's list).
QSet<QString> foreignKeysThere(Database& db) {
    QSet<QString> there;
    if (db.kind() == Kind::SQLite) {
        const ResultTable rows = db.select(QStringLiteral(
            "select m.name, f.id, f.\"from\", f.\"table\", f.\"to\" from sqlite_master m, pragma_foreign_key_list(m.name) f "
            "where m.type = 'table' order by m.name, f.id, f.seq"));
        QString table, parent;
        QStringList columns, parentColumns;
        int id = -1;
        const auto done = [&] {
            if (id >= 0) there << referenceShape(table, columns.join(QLatin1Char(',')), parent, parentColumns.join(QLatin1Char(',')));
            columns.clear();
            parentColumns.clear();
        };
        for (const QVariantList& row : rows.rows) {
            if (row[0].toString() != table || row[1].toInt() != id) {
                done();
                table = row[0].toString();
                id = row[1].toInt();
                parent = row[3].toString();
            }
            columns << row[2].toString();
            parentColumns << row[4].toString();
        }
        done();
        return there;
    }
    const ResultTable rows = db.select(QStringLiteral(
        "select (select relname from pg_class where oid = c.conrelid), (select relname from pg_class where oid = c.confrelid), "
        "(select string_agg(a.attname, ',' order by k.n) from unnest(c.conkey) with ordinality k(attnum, n) "
        "join pg_attribute a on a.attrelid = c.conrelid and a.attnum = k.attnum), "
        "(select string_agg(a.attname, ',' order by k.n) from unnest(c.confkey) with ordinality k(attnum, n) "
        "join pg_attribute a on a.attrelid = c.confrelid and a.attnum = k.attnum) "
        "from pg_constraint c where c.contype = 'f' and c.connamespace = "
        "(select oid from pg_namespace where nspname = current_schema())"));
    for (const QVariantList& row : rows.rows)
        there << referenceShape(row[0].toString(), row[2].toString(), row[1].toString(), row[3].toString());
    return there;
}

struct Lacking {
    const TableDef* table;
    int index;
};

// The references of `tables` the database does not keep yet, in the order of the
// descriptions. One held as text is there when its trigger is.
QList<Lacking> lackingReferences(Database& db, const QList<TableDef>& tables) {
    const QSet<QString> there = foreignKeysThere(db);
    QList<Lacking> lacking;
    for (const TableDef& t : tables)
        for (int i = 0; i < t.foreignKeys.size(); ++i) {
            const ForeignKey& k = t.foreignKeys[i];
            const bool kept =
                k.idAsText
                    ? db.scalar(db.kind() == Kind::PostgreSQL
                                    ? QStringLiteral("select count(*) from pg_trigger where tgname = ?")
                                    : QStringLiteral("select count(*) from sqlite_master where type = 'trigger' and name = ?"),
                                {idAsTextReferenceTrigger(db.kind(), t, i)})
                              .toInt() > 0
                    : there.contains(referenceShape(t.name, k.columns.join(QLatin1Char(',')), k.parentTable,
                                                    k.parentColumns.join(QLatin1Char(','))));
            if (!kept) lacking << Lacking{&t, i};
        }
    return lacking;
}

}  // namespace

QString declaredReferencesMark(const QList<TableDef>& tables) {
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const TableDef& t : tables)
        for (const ForeignKey& k : t.foreignKeys) {
            digest.addData(referenceShape(t.name, k.columns.join(QLatin1Char(',')), k.parentTable,
                                          k.parentColumns.join(QLatin1Char(',')))
                               .toUtf8());
            digest.addData(k.idAsText ? QByteArrayView("|text\n") : QByteArrayView("\n"));
        }
    return QString::fromLatin1(digest.result().toHex());
}

bool lacksReferences(Database& db, const QList<TableDef>& tables) { return !lackingReferences(db, tables).isEmpty(); }

void addLackingReferences(Database& db, const QList<TableDef>& tables) {
    const QList<Lacking> lacking = lackingReferences(db, tables);
    if (lacking.isEmpty()) return;
    Transaction tx(db);
    // Each reference by itself: the rows it finds naming nothing are listed under it.
    for (const Lacking& l : lacking) logRowsNamingNothing(db, tables, *l.table, l.table->foreignKeys[l.index]);
    QList<const TableDef*> remade;
    for (const Lacking& l : lacking) {
        const TableDef& described = *l.table;
        if (described.foreignKeys[l.index].idAsText) {
            for (const QString& sql : idAsTextReferenceSql(db.kind(), described, l.index)) db.execute(sql);
        } else if (db.kind() == Kind::PostgreSQL) {
            db.execute(QStringLiteral("alter table %1 add %2 not valid")
                           .arg(quotedPlainName(described.name), foreignKeySql(described, l.index)));
        } else if (!remade.contains(&described)) {
            // SQLite adds a reference only in create table: the table made anew with
            // every reference its description declares.
            TableDef def = storedPart(db, described);
            def.foreignKeys = described.foreignKeys;
            remakeSqliteTable(db, def);
            remade << &described;
        }
    }
    tx.commit();
}

void addReferences(Database& db) {
    Transaction tx(db);
    addLackingReferences(db, allTables());
    // The book types found by their record (its deletion takes them along).
    db.execute(QStringLiteral("create index if not exists \"ix_tsdy_3\" on \"tsdy\" (\"kzh\")"));
    tx.commit();
}

void checkReferencesAtEachStatement(Database& db) {
    for (const TableDef& described : allTables()) {
        bool defers = false;
        for (const ForeignKey& k : described.foreignKeys) defers = defers || k.deferred;
        if (db.kind() == Kind::SQLite) {
            // The references are part of the table's create table.
            if (!defers && db.scalar(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ? "
                                                    "and lower(sql) like '%deferrable%'"),
                                     {described.name.toLower()})
                               .toInt() > 0) {
                TableDef def = storedPart(db, described);
                def.foreignKeys = described.foreignKeys;
                remakeSqliteTable(db, def);
            }
            continue;
        }
        for (int i = 0; i < described.foreignKeys.size(); ++i) {
            const ForeignKey& k = described.foreignKeys[i];
            if (k.idAsText || k.deferred) continue;
            if (db.scalar(QStringLiteral("select count(*) from pg_constraint where conname = ? and "
                                         "conrelid = cast(? as regclass) and condeferrable"),
                          {foreignKeyName(described, i), described.name.toLower()})
                    .toInt() > 0)
                db.execute(QStringLiteral("alter table %1 alter constraint %2 not deferrable")
                               .arg(quotedPlainName(described.name), quotedPlainName(foreignKeyName(described, i))));
        }
    }
}

}  // namespace folium::db
