#pragma once
// Upgrade step: the MARC definitions of an older database let a new record be
// catalogued with its ISBN and price and without a question at every save.

namespace folium::db {

class Database;

// Field 010 (ISBN, price) joins the default worksheet, and 100$a (the coded
// processing data nobody types) is no longer required. Only rows that still
// hold what an older new database was given are changed.
void openWorksheetForIsbnAndPrice(Database& db);

}  // namespace folium::db
