#pragma once
// Whether other programs are connected to the database: what replacing the whole
// database (a restore) has to know first.

#include <QString>

namespace folium::db {

class Database;

// What every PostgreSQL connection of this program carries as its application_name
// (the server shows it beside each session): "folium <program file> <process id>-<8
// random hex digits>", the same for every connection of one run of a program and
// another for every other run, on this machine or another (a child made by fork()
// among them). Letters, digits and
// ".-_" of the program file's name only (at most 24 of them), so the server keeps
// it whole.
QString programTag();
// The pattern (for `like`) that every program's tag matches.
QString programTagPattern();

// The number of other programs connected to this database now. PostgreSQL: the
// server's client sessions on the database besides this one, the sessions of one
// program (one tag, programTag()) counted once: a public search holding three
// connections is one program. A session that carries no tag of ours (another tool)
// counts as a program of its own. The sessions of every login count, also where
// the server hides their details from this login. SQLite keeps no list of the
// programs that have its file open: 0. Throws DbError.
int otherConnections(Database& db);
// The same for the database named `database` on the server of `server` (a connection
// to another of its databases): every program connected to it. Throws DbError.
int otherConnections(Database& server, const QString& database);
// The same, once the connections being closed have gone: a program that has just
// closed its connection stays on the server's list a moment longer, so a count above
// 0 is asked again for up to five seconds (as the server itself waits before it
// renames or drops a database). Throws DbError.
int otherConnectionsOnceClosed(Database& db);
int otherConnectionsOnceClosed(Database& server, const QString& database);

// Why a restore cannot replace the database while other programs are connected to it:
// "还有2个其它程序连接着数据库。"
QString otherConnectionsRefusal(int count);

}  // namespace folium::db
