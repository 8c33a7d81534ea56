/*
 * On SQLite, drops every table's guard triggers and rebuilds them; other database kinds return at
 * once.
 */
#include "common/db/upgrade_guards.h"

#include "common/db/database.h"
#include "common/db/ddl.h"

namespace folium::db {

void renewSqliteGuards(Database& db) {
    if (db.kind() != Kind::SQLite) return;
    for (const TableDef& t : allTables()) {
        for (const QString& name : sqliteGuardTriggerNames(t))
            db.execute(QStringLiteral("drop trigger if exists \"%1\"").arg(name.toLower()));
        // Stale triggers are dropped even for absent tables, but new ones need their table.
        if (!db.tableExists(t.name)) continue;
        for (const QString& sql : sqliteGuardSql(t)) db.execute(sql);
    }
}

}  // namespace folium::db
