#pragma once
// Whether other programs are connected to the database: what replacing the whole
// database (a restore) has to know first.

namespace folium::db {

class Database;

// The number of other client connections to this database now. PostgreSQL: the
// server's sessions on the database besides this one (its own background workers
// not counted). SQLite keeps no list of the programs that have its file open: 0.
// Throws DbError.
int otherConnections(Database& db);

}  // namespace folium::db
