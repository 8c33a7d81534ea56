#pragma once
// An upgrade step of its own: SQLite's guard triggers (ddl.h) made anew on every
// table, so that an older database refuses what a new one refuses (no calendar
// date, fractions and text in whole-number columns) and cuts blanks beyond a
// varchar's length as a new one does. Nothing changes on PostgreSQL.

namespace folium::db {

class Database;

void renewSqliteGuards(Database& db);

}  // namespace folium::db
