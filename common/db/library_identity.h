#pragma once
// Which library a connection is in, as the server tells it rather than as the
// connection spelled the server: two connections are in the same library when
// they reach the same server (its system identifier, made once with its data,
// whatever address or name it is reached by) and the same database there (its
// oid). Any login may ask.

#include <QString>

namespace folium::db {

class Database;

// PostgreSQL: "<system identifier>/<database oid>"; empty on SQLite, whose file
// is its library. Throws DbError.
QString libraryIdentity(Database& db);

}  // namespace folium::db
