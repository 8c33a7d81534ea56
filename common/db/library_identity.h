#pragma once
// Which library a connection is in, as the server tells it rather than as the
// connection spelled the server: two connections are in the same library when
// they reach the same server (its system identifier, made once with its data,
// whatever address or name it is reached by) and the same database there (its
// oid). Any login may ask. (Where the server's administrator has kept the
// server's control data from logins, the database's oid alone.)
//
// A connection reads it when it first opens and again at every opening anew
// (Database::reconnect): a restored library (a database made anew under the
// library's name) or another server at the same address is not the library the
// program first opened, and the connection refuses every later statement.

#include <QString>

namespace folium::db {

class Database;

// PostgreSQL: "<system identifier>/<database oid>"; empty on SQLite, whose file
// is its library. Throws DbError.
QString libraryIdentity(Database& db);

}  // namespace folium::db
