/*
 * Opens a second connection from a connect string and reports either failure as a db::DbError.
 */
#include "own_connection.h"

#include "common/db/database.h"
#include "common/db/open_existing.h"

namespace folium::zubo {

std::unique_ptr<db::Database> openOwnConnection(const QString& connectString) {
    db::ConnectionString cs;
    QString error;
    // Parse and open both fill the same error text, and that text becomes the exception message.
    if (!db::ConnectionString::parse(connectString, &cs, &error)) throw db::DbError(error);
    auto conn = db::openExisting(cs, &error);
    if (!conn) throw db::DbError(error);
    return conn;
}

}  // namespace folium::zubo
