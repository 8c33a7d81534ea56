#pragma once
// A form's own database connection, opened with the login's connection string.

#include <QString>

#include <memory>

namespace folium::db {

class Database;

// Throws db::DbError (with the reason) when the string cannot be read or the
// connection cannot be opened; a SQLite file must exist (it is not created).
std::unique_ptr<Database> openOwnConnection(const QString& connectString);

}  // namespace folium::db
