#pragma once
// The maintenance access code that system initialisation and the pool maintenance
// ask for: a setting of the database, held as a hash (common/db/maintenance_code_row.h).
//
//   if (!auth::maintenanceCodeMatches(db, typed)) refuse();

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::auth {

// Whether `typed`, exactly as typed, is the library's maintenance code; a database
// without the setting has the starting code. An empty text never matches. Throws
// db::DbError when the setting cannot be read.
bool maintenanceCodeMatches(db::Database& db, const QString& typed);

}  // namespace folium::auth
