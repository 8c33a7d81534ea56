/*
 * Parses the connection string and opens an already existing database through openExisting,
 * throwing DbError with the reason when either step fails.
 */
#include "own_connection.h"

#include "common/db/database.h"
#include "common/db/open_existing.h"

namespace folium::db {

std::unique_ptr<Database> openOwnConnection(const QString& connectString) {
    ConnectionString cs;
    QString error;
    if (!ConnectionString::parse(connectString, &cs, &error)) throw DbError(error);
    auto conn = openExisting(cs, &error);
    if (!conn) throw DbError(error);
    return conn;
}

}  // namespace folium::db
