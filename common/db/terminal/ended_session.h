#pragma once
// Whether the server has ended a connection's session while the program waited
// between two statements: a restart of the server, or an administrator ending the
// sessions (before a restore, say). The server tells its clients so and closes the
// connection, but a client learns of it only when it next reads from the
// connection; this reads what has come, without waiting and without a round trip.
//
//   if (db::sessionEnded(db)) { db.disconnect(); db.reconnect(&error); }
//
// A statement that failed because the server ended the session leaves it ended
// too. SQLite has no session a server could end: never there.

namespace folium::db {

class Database;

// Whether `db` can no longer run a statement because the server ended its session
// (or it was closed and not opened again).
bool sessionEnded(Database& db);

}  // namespace folium::db
