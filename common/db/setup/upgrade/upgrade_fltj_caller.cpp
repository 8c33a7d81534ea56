#include "common/db/setup/upgrade/upgrade_fltj_caller.h"

#include "common/db/database.h"
#include "common/db/setup/ddl.h"
#include "common/db/schema/table.h"
#include "common/db/setup/upgrade/upgrade_guards.h"

namespace folium::db {

void addStatisticsCallerKey(Database& db) {
    // Rows of the old table belong to no caller: a count never reads them again.
    db.execute(QStringLiteral("delete from fltj"));
    const TableDef& def = *findTable(QStringLiteral("fltj"));
    const QStringList has = db.select(QStringLiteral("select * from fltj where 1=0")).columns;
    for (const Column& c : def.columns) {
        const QString name = c.name.toLower();
        if (name != QLatin1String("caller") && name != QLatin1String("xh")) continue;
        if (has.contains(name, Qt::CaseInsensitive)) continue;
        db.execute(QStringLiteral("alter table fltj add column %1 %2").arg(quotedPlainName(name), columnTypeSql(db.kind(), c)));
    }
    // The text length guard of the new column, as a new table has it.
    renewSqliteTableGuards(db, def);
}

}  // namespace folium::db
