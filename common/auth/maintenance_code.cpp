#include "common/auth/maintenance_code.h"

#include "common/auth/password_hash.h"
#include "common/db/database.h"
#include "common/db/maintenance_code_row.h"

namespace folium::auth {

bool maintenanceCodeMatches(db::Database& db, const QString& typed) {
    if (typed.isEmpty()) return false;
    const QVariant stored = db.scalar(QStringLiteral("select value from folium_info where name=?"),
                                      {QString::fromLatin1(db::kMaintenanceCodeRow)});
    const QString hash = stored.isNull() ? QString::fromLatin1(db::kDefaultMaintenanceCodeHash) : stored.toString();
    return verifyPassword(typed, hash);
}

}  // namespace folium::auth
