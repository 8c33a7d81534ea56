/*
 * Brings a restored copy made from an older backup up to this program's schema version, turning
 * any upgrade error into a reason naming both version numbers.
 */
#include "common/backup/upgrade_hook.h"

#include "common/db/db_error.h"
#include "common/db/setup/setup.h"
#include "common/db/setup/upgrade/upgrade.h"

namespace folium::backup {

bool upgradeRestoredDatabase(db::Database& db, int fromVersion, QString* error) {
    // A copy already at or above this program's version needs no upgrade and counts as success.
    if (fromVersion >= db::kSchemaVersion) return true;
    try {
        db::upgradeSchema(db);
    } catch (const db::DbError& e) {
        if (error)
            *error = QStringLiteral("备份文件的数据结构版本%1无法升级到本程序的版本%2：%3")
                         .arg(fromVersion).arg(db::kSchemaVersion).arg(e.message());
        return false;
    }
    return true;
}

}  // namespace folium::backup
