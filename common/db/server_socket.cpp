#include "common/db/server_socket.h"

#include "common/db/database.h"

#include <QSqlDriver>

#include <libpq-fe.h>

namespace folium::db {

int serverSocket(Database& db) {
    if (db.kind() != Kind::PostgreSQL || !db.isConnected()) return -1;
    const QVariant handle = db.sql().driver() ? db.sql().driver()->handle() : QVariant();
    // The driver names the type by its struct (PGconn is a typedef of pg_conn).
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0) return -1;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    return conn ? PQsocket(conn) : -1;
}

}  // namespace folium::db
