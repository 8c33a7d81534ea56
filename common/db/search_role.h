#pragma once
// The role of the public search terminals on PostgreSQL: folium_search may read
// every table of the database and change none. A terminal logs in with a login
// of its own that is a member of it (searchuser in the connection settings):
//
//   create role opac login password '…' in role folium_search;
//
// The role is made with the database (setup.cpp) and for an older one by an
// upgrade step. Roles belong to the server, not to one database: the role is
// made once and each database grants it reading. A server login that may not
// create roles leaves the database without the role (the search then reads with
// the staff's login, read-only by its session); nothing else is held up.
// SQLite has no roles: the search opens the file read-only.

namespace folium::db {

class Database;

inline constexpr char kSearchRole[] = "folium_search";

// Creates the role when the server has none, grants it reading of the tables
// there and of those made later. Does nothing on SQLite.
void grantSearchRole(Database& db);

}  // namespace folium::db
