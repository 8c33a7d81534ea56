/*
 * Gives the socket descriptor of a connected PostgreSQL database's libpq connection; -1 on SQLite,
 * when disconnected, or without a libpq handle.
 */
#include "common/db/server_socket.h"

#include "common/db/database.h"
#include "common/db/connection/driver_handle.h"

#include <libpq-fe.h>

namespace folium::db {

int serverSocket(Database& db) {
    if (db.kind() != Kind::PostgreSQL || !db.isConnected()) return -1;
    PGconn* conn = libpqConnection(db.sql());
    return conn ? PQsocket(conn) : -1;
}

}  // namespace folium::db
