#include "common/db/other_connections.h"

#include "common/db/database.h"

namespace folium::db {

int otherConnections(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return 0;
    return db
        .scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = current_database() "
                               "and pid <> pg_backend_pid() and backend_type = 'client backend'"))
        .toInt();
}

}  // namespace folium::db
