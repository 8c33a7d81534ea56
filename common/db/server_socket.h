#pragma once
// The socket of a PostgreSQL connection, so that another thread can end a
// statement that waits on it without a word to the server (shutdown(2) wakes the
// waiting thread at once, where a cancel request would wait for the server).

namespace folium::db {

class Database;

// -1 on SQLite and on a connection that is closed.
int serverSocket(Database& db);

}  // namespace folium::db
