#pragma once
// Whether other programs are connected to the database: what replacing the whole
// database (a restore) has to know first.

#include "common/db/connection/program_tag.h"

#include <QString>

namespace folium::db {

class Database;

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

// The other programs connected to the database named `database` on the server of
// `server`, one entry a program as otherConnections counts them, each in words:
// the workstation it runs on (its address, or "服务器本机" over the server's own
// socket), the program and the login ("192.168.1.20上的图书流通（登录账号[staff]）"):
// a program of ours by its name (platform::programName of the file its tag names,
// else the file), another tool by the name it gave the server.
// The server hides another login's address from a login without the right to see
// it: then the login alone. Throws DbError.
QStringList otherPrograms(Database& server, const QString& database);
// The same for the database of `db`.
QStringList otherPrograms(Database& db);

// Why a restore cannot replace the database while other programs are connected to it:
// "还有2个其它程序连接着数据库。", and with `programs` (otherPrograms) which they are:
// "还有1个其它程序连接着数据库：192.168.1.20上的图书流通（登录账号[staff]）。"
QString otherConnectionsRefusal(int count);
QString otherConnectionsRefusal(int count, const QStringList& programs);

}  // namespace folium::db
