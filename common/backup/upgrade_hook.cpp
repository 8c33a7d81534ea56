#include "backup/upgrade_hook.h"

#include "db/setup.h"

namespace folium::backup {

bool upgradeRestoredDatabase(db::Database& db, int fromVersion, QString* error) {
    Q_UNUSED(db);
    if (fromVersion >= db::kSchemaVersion) return true;
    // The layout has had one version so far: there is no step to run yet. The
    // numbered upgrade steps of the database layer are called from here.
    if (error)
        *error = QStringLiteral("备份文件的数据结构版本%1无法升级到本程序的版本%2。").arg(fromVersion).arg(db::kSchemaVersion);
    return false;
}

}  // namespace folium::backup
