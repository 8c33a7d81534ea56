#pragma once
// A form's own database connection, opened with the login's connection string,
// held to the program's library as every connection of the program's work
// (session/session.h): one opened after another library took the library's name
// is refused.

#include <QString>

#include <memory>

namespace folium::db {

class Database;

// Throws db::DbError (with the reason) when the string cannot be read or the
// connection cannot be opened or reaches another library than the program's
// (libraryReplacedMessage()); a SQLite file must exist (it is not created).
std::unique_ptr<Database> openOwnConnection(const QString& connectString);

}  // namespace folium::db
