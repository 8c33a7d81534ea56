#include "own_connection.h"

#include "db/database.h"

#include <QFileInfo>

namespace folium::zubo {

std::unique_ptr<db::Database> openOwnConnection(const QString& connectString) {
    db::ConnectionString cs;
    QString error;
    if (!db::ConnectionString::parse(connectString, &cs, &error)) throw db::DbError(error);
    // Opening a SQLite file that is not there would make an empty one.
    if (cs.isSqlite() && !QFileInfo(cs.database).isFile())
        throw db::DbError(QStringLiteral("数据库文件不存在：%1").arg(cs.database));
    auto conn = db::Database::open(cs, &error);
    if (!conn) throw db::DbError(error);
    return conn;
}

}  // namespace folium::zubo
