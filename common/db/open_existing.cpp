#include "common/db/open_existing.h"

#include "common/db/connection/file_access.h"

#include <QFileInfo>

namespace folium::db {

std::unique_ptr<Database> openExisting(const ConnectionString& cs, QString* error) {
    SessionFailure failure;
    return openExisting(cs, error, &failure);
}

std::unique_ptr<Database> openExisting(const ConnectionString& cs, QString* error, SessionFailure* failure) {
    if (cs.isSqlite() && !QFileInfo(cs.database).isFile()) {
        // A folder this user may not enter hides the file: say so, not that it is gone.
        const QString access = sqliteAccessProblem(cs.database);
        if (error) *error = access.isEmpty() ? QStringLiteral("数据库文件不存在：%1").arg(cs.database) : access;
        return nullptr;
    }
    std::unique_ptr<Database> db = Database::open(cs, failure);
    if (!db && error) *error = failure->failed() ? failure->text() : QString();
    return db;
}

}  // namespace folium::db
