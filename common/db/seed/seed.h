#pragma once
// Rows a new database needs before any program can work with it.

#include <QSqlDatabase>

namespace folium::db {

// Writes the seed rows into a database whose tables were just created.
// Throws std::runtime_error with the database's message when a row cannot be written.
void seedDatabase(QSqlDatabase& db);

}  // namespace folium::db
