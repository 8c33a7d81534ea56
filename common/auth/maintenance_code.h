#pragma once
// The maintenance access code that system initialisation and the pool maintenance
// ask for: a setting of the database, held as a hash (common/db/rows/maintenance_code_row.h).
//
//   if (!auth::maintenanceCodeMatches(db, typed)) refuse();
//   auth::changeMaintenanceCode(db, oldCode, newCode, repeated);   // the administrator's new code

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::auth {

// Whether `typed`, exactly as typed, is the library's maintenance code; a database
// without the setting has the starting code. An empty text never matches. Throws
// db::DbError when the setting cannot be read.
bool maintenanceCodeMatches(db::Database& db, const QString& typed);

// The shortest code an administrator may set.
inline constexpr int kMinimumMaintenanceCodeLength = 6;

enum class CodeChange {
    Changed,
    WrongOldCode,  // the old code does not match: nothing changed
    TooShort,      // the new code has fewer than kMinimumMaintenanceCodeLength characters
    NotRepeated,   // the new code and its repetition differ
};

// Replaces the library's code by `newCode` (kept as a hash) when `oldCode` is the
// current one and `repeated` equals `newCode`, checked in that order. Throws
// db::DbError when the setting cannot be read or written.
CodeChange changeMaintenanceCode(db::Database& db, const QString& oldCode, const QString& newCode,
                                 const QString& repeated);

}  // namespace folium::auth
