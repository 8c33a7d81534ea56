/*
 * Puts the starting code hash into folium_info. Any row already under that name is left alone,
 * whatever its value, so a library's own code survives repeat calls.
 */
#include "common/db/rows/maintenance_code_row.h"

#include "common/db/database.h"

namespace folium::db {

void addMaintenanceCodeRow(Database& db) {
    const QString name = QString::fromLatin1(kMaintenanceCodeRow);
    if (db.scalar(QStringLiteral("select count(*) from folium_info where name=?"), {name}).toInt() > 0) return;
    db.execute(QStringLiteral("insert into folium_info (name, value) values (?, ?)"),
               {name, QString::fromLatin1(kDefaultMaintenanceCodeHash)});
}

}  // namespace folium::db
