#pragma once
// Upgrade step: the work table of the classification statistics gets the caller's
// key and the row's place in its count (columns caller and xh of fltj), so that
// two workstations counting at once neither read nor delete each other's rows.

namespace folium::db {

class Database;

void addStatisticsCallerKey(Database& db);

}  // namespace folium::db
