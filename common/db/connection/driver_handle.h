#pragma once
// The client library's own connection under Qt's database driver, for what Qt does
// not offer: libpq's (the socket a statement waits on, a cancel request, the
// session's state, a password verifier made on this side) and SQLite's (an
// interrupt, the autocommit state, functions of our own, a copy into a file).
//
//   if (PGconn* conn = libpqConnection(db.sql())) ... PQsocket(conn) ...
//
// Each is nullptr for a connection of the other kind or one the driver holds none
// of (closed).

class QSqlDatabase;

typedef struct pg_conn PGconn;
struct sqlite3;

namespace folium::db {

PGconn* libpqConnection(const QSqlDatabase& db);
sqlite3* sqliteConnection(const QSqlDatabase& db);

}  // namespace folium::db
