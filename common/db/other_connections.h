#pragma once
// Whether other programs are connected to the database: what replacing the whole
// database (a restore) has to know first.

#include <QString>

namespace folium::db {

class Database;

// The number of other client connections to this database now. PostgreSQL: the
// server's sessions on the database besides this one (its own background workers
// not counted). SQLite keeps no list of the programs that have its file open: 0.
// Throws DbError.
int otherConnections(Database& db);
// The same for the database named `database` on the server of `server` (a connection
// to another of its databases): every client connection to it. Throws DbError.
int otherConnections(Database& server, const QString& database);
// The same, once the connections being closed have gone: a program that has just
// closed its connection stays on the server's list a moment longer, so a count above
// 0 is asked again for up to five seconds (as the server itself waits before it
// renames or drops a database). Throws DbError.
int otherConnectionsOnceClosed(Database& db);
int otherConnectionsOnceClosed(Database& server, const QString& database);

// Why a restore cannot replace the database while others are connected to it:
// "还有2个其它程序连接着数据库。"
QString otherConnectionsRefusal(int count);

}  // namespace folium::db
