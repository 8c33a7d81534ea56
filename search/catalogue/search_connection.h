#pragma once
// The search program's connection: built from the connection settings as the
// launcher reads them, with a login that can only read, and opened read-only.
//
//   QString error;
//   auto db = openSearchDatabase(settings::Settings::read(), &error);
//
// The read-only login is a second pair of values of the settings, written by the
// settings tool: searchuser and searchpass (a PostgreSQL login in the role folium_search, which may only read
// the tables; common/db/search_role.h). Without them the search logs in with the
// staff's login. Either way the connection is read-only: a SQLite file opened
// read-only, a PostgreSQL session whose transactions are read-only.

#include "common/db/connection_string.h"
#include "common/settings/store.h"

#include <QString>
#include <memory>

namespace folium::db {
class Database;
}

namespace folium::search {

// The connection string of the settings for the search (the read-only login
// when one is stored); *error names a connection option that is not valid.
db::ConnectionString searchConnection(const settings::Settings& stored, QString* error = nullptr);

// nullptr and *error (the database's reason) when it cannot be opened.
std::unique_ptr<db::Database> openSearchDatabase(const settings::Settings& stored, QString* error = nullptr);

}  // namespace folium::search
