#include "common/db/terminal/ended_session.h"

#include "common/db/database.h"
#include "common/db/driver_handle.h"

#include <libpq-fe.h>
#include <poll.h>

namespace folium::db {

bool sessionEnded(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return false;
    if (!db.isConnected()) return true;
    PGconn* conn = libpqConnection(db.sql());
    if (!conn || PQstatus(conn) != CONNECTION_OK) return true;
    // Between two statements the server sends nothing of its own but its word that
    // it ends the session, then the connection's end, which a second read finds;
    // reading them marks the connection as gone. (The driver may leave the last
    // statement's end unread until its next statement: read here, it is kept for it.)
    for (int read = 0; read < 4 && PQstatus(conn) == CONNECTION_OK; ++read) {
        pollfd socket{PQsocket(conn), POLLIN, 0};
        if (socket.fd < 0 || ::poll(&socket, 1, 0) <= 0) break;
        if (PQconsumeInput(conn) == 0) return true;
    }
    return PQstatus(conn) != CONNECTION_OK;
}

}  // namespace folium::db
