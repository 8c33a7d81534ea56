#include "common/db/upgrade_fltj_caller.h"

#include "common/db/database.h"
#include "common/db/ddl.h"
#include "common/db/schema/table.h"

namespace folium::db {

void addStatisticsCallerKey(Database& db) {
    // Rows of the old table belong to no caller: a count never reads them again.
    db.execute(QStringLiteral("delete from fltj"));
    for (const TableDef& def : allTables()) {
        if (def.name.compare(QLatin1String("fltj"), Qt::CaseInsensitive) != 0) continue;
        for (const Column& c : def.columns) {
            const QString name = c.name.toLower();
            if (name != QLatin1String("caller") && name != QLatin1String("xh")) continue;
            const ResultTable has = db.select(QStringLiteral("select * from fltj where 1=0"));
            if (has.columns.contains(name, Qt::CaseInsensitive)) continue;
            db.execute(QStringLiteral("alter table \"fltj\" add column \"%1\" %2")
                           .arg(name, columnTypeSql(db.kind(), c)));
        }
        if (db.kind() == Kind::SQLite) {
            // The text length guard of the new column, as a new table has it.
            for (const QString& trigger : sqliteGuardTriggerNames(def))
                db.execute(QStringLiteral("drop trigger if exists \"%1\"").arg(trigger.toLower()));
            for (const QString& sql : sqliteGuardSql(def)) db.execute(sql);
        }
    }
}

}  // namespace folium::db
