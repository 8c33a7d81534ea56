#pragma once
// Rows a new database needs before any program can work with it: the parameter
// table (number lengths, copy statuses, a location, a reader type with its
// lending rules, a reader unit, class-number patterns and cataloguing lists),
// the CNMARC field and subfield definitions, and the classification schedule
// with the general auxiliary table. No operator: the first one is made when the
// database is set up.

#include "common/db/database.h"

namespace folium::db {

// Writes the seed rows into a database whose tables were just created. The
// caller holds the transaction (createDatabase does). Throws DbError (a
// std::runtime_error) with the database's message when a row cannot be written.
void seedDatabase(Database& db);

}  // namespace folium::db
