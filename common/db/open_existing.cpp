#include "common/db/open_existing.h"

#include <QFileInfo>

namespace folium::db {

std::unique_ptr<Database> openExisting(const ConnectionString& cs, QString* error) {
    if (cs.isSqlite() && !QFileInfo(cs.database).isFile()) {
        if (error) *error = QStringLiteral("数据库文件不存在：%1").arg(cs.database);
        return nullptr;
    }
    return Database::open(cs, error);
}

}  // namespace folium::db
