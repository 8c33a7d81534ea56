#include "common/db/open_existing.h"

#include "common/db/connection/file_access.h"

#include <QFileInfo>

namespace folium::db {

std::unique_ptr<Database> openExisting(const ConnectionString& cs, QString* error) {
    if (cs.isSqlite() && !QFileInfo(cs.database).isFile()) {
        // A folder this user may not enter hides the file: say so, not that it is gone.
        const QString access = sqliteAccessProblem(cs.database);
        if (error) *error = access.isEmpty() ? QStringLiteral("数据库文件不存在：%1").arg(cs.database) : access;
        return nullptr;
    }
    return Database::open(cs, error);
}

}  // namespace folium::db
