/*
 * Remakes SQLite's guard triggers on every described table or on one, built from the columns the
 * table really holds, and gives the steps that rebuild tables that reduced description and a
 * carry-over of the generated-id counter. On PostgreSQL nothing is changed.
 */
#include "common/db/setup/upgrade/upgrade_guards.h"

#include "common/db/database.h"
#include "common/db/setup/ddl.h"

namespace folium::db {

void renewSqliteGuards(Database& db) {
    for (const TableDef& t : allTables()) renewSqliteTableGuards(db, t);
}

void renewSqliteTableGuards(Database& db, const TableDef& t) {
    if (db.kind() != Kind::SQLite) return;
    // The old triggers go first, even for an absent table, so that none from an earlier layout
    // outlives it.
    for (const QString& name : sqliteGuardTriggerNames(t))
        db.execute(QStringLiteral("drop trigger if exists ") + quotedPlainName(name));
    if (!db.tableExists(t.name)) return;
    for (const QString& sql : sqliteGuardSql(storedPart(db, t))) db.execute(sql);
}

TableDef storedPart(Database& db, const TableDef& def) {
    QStringList has;
    for (const QString& name : db.select(QStringLiteral("select * from %1 where 1=0").arg(quotedPlainName(def.name)))
                                   .columns)
        has << name.toLower();
    auto present = [&has](const QStringList& names) {
        for (const QString& n : names)
            if (!has.contains(n.toLower())) return false;
        return true;
    };
    TableDef part = def;
    part.columns.clear();
    for (const Column& c : def.columns)
        if (has.contains(c.name.toLower())) part.columns << c;
    // A key naming a column not yet stored is dropped whole, not cut down: a key on (a, b) with
    // only a present is left out.
    if (!present(part.primaryKey)) part.primaryKey.clear();
    part.uniqueKeys.removeIf([&](const QStringList& k) { return !present(k); });
    part.indexes.removeIf([&](const QStringList& k) { return !present(k); });
    part.foreignKeys.clear();  // version 27 adds them (upgrade_references.h)
    return part;
}

void carrySqliteSequence(Database& db, const QString& old, const QString& table) {
    // max keeps the new table's counter where it is already higher; an old name missing from
    // sqlite_sequence counts as 0.
    db.execute(QStringLiteral("update sqlite_sequence set seq = max(seq, coalesce((select seq from sqlite_sequence "
                              "where name = ?), 0)) where name = ?"),
               {old.toLower(), table.toLower()});
}

}  // namespace folium::db
