#pragma once
// Which library a connection is in, as the server tells it rather than as the
// connection spelled the server: two connections are in the same library when
// they reach the same database (its oid) on the same server (its system
// identifier, made once with its data, whatever address or name it is reached
// by). The system identifier is read only where the login may run the server's
// control function, a right the server's administrator may take from logins;
// where either side could not read it, the database's oid alone decides (another
// server at the address is then found only where its database has another oid).
// On SQLite the library is its file (device and inode): the program's own
// rewrites of the library (a backup, a restore, VACUUM, the catalogue's
// maintenance, an upgrade, the system's initialisation) all write into the file
// in place, while a file put in its place by hand (another library's, an older
// copy of its own) is another file. A value kept in the library would not tell an
// older copy from the library itself; nor can a copy written over the open file
// itself be told apart: SQLite would read the pages its write-ahead log holds
// into the copy.
//
// On PostgreSQL a library's content restored by hand into the same database
// (pg_restore --clean of another library's backup) keeps the database's oid: the
// library's own mark, a random value made at its creation (or by the upgrade that
// brought it to this version) and kept as the comment on its table folium_info,
// goes with its content through a backup and every restore, and tells it apart.
// It is read from the catalogue, so that a session that keeps the catalogue alone
// reads it too, and a database without the table reads none. A connection that
// found no mark before takes the one it finds (the upgrade that made it may run
// while the connection is open); one that found a mark refuses a library with
// another or with none.
//
// A connection reads it when it first opens and again at every opening anew
// (Database::reconnect): a restored library (a database made anew under the
// library's name) or another server at the same address is not the library it
// first opened, and the connection refuses every later statement.
//
// The program's library: the connections a program opens for its own work (its
// session, a window's own, a list's readers, the public search's) are held to
// the library the program first opened under that server's name (or that file
// name), while any of them is open (session/session.h), not each to its own
// first opening: one opened after the library was replaced is refused from the
// start.
// The program's own restore takes what it restored as the program's library
// (Database::takeRestoredLibrary).

#include "common/db/connection/connection_string.h"

#include <QString>
#include <QVariantList>

namespace folium::db {

struct LibraryIdentity {
    QString server;    // PostgreSQL: the system identifier; empty where it could not be read
    QString database;  // PostgreSQL: the database's oid; SQLite: "<device>:<inode>" of the file
    QString mark;      // PostgreSQL: the library's own mark; empty where it has none (SQLite: none)
};

// Whether `found` is the library `held` stands for: the same database, on the
// same server where both tell their server, with the mark `held` has where it
// has one.
bool sameLibrary(const LibraryIdentity& held, const LibraryIdentity& found);

// PostgreSQL, asked of sessions of the server's administrator too (every
// routine and operator named by its schema, the catalogue alone): one row,
// whether this login may read the server's system identifier (1 or 0), the
// database's oid as text and the library's mark (null where it has none); it
// keeps that mark in a setting of the session's own, which the mark's guard
// below compares with. The session's opening asks it within its one statement
// (session_start.h).
QString libraryIdentityQuery();

// PostgreSQL: the library's mark checked by the statements a session sends after
// its opening, so that another library's content put into the same database by
// hand (its oid unchanged) while the session stayed open is neither read nor
// written, and with no round trip of its own: the check is part of the statement
// sent (the guard: raises isMarkGuardFailure() where the database no longer holds
// the mark the session's opening read, and the statement does nothing).
//
// A read (a select) whose rows come only once the guard has passed: the same
// columns, in the same order.
QString markGuardedRead(const QString& read);
// The commit of a transaction with the guard before it, in one request: where the
// guard fails the commit is not run, and the transaction stays open, spoiled.
QString markGuardedCommit();
// Whether a statement's failure (the server's code) is the guard's.
bool isMarkGuardFailure(const QString& code);
// The identity as that row gave it, the server left to serverIdentifierQuery().
LibraryIdentity libraryIdentityOf(const QVariantList& row);
// Whether the row says the server's system identifier may be read.
bool mayReadServerIdentifier(const QVariantList& row);
// The system identifier as text, where libraryIdentityQuery() said it may be read.
QString serverIdentifierQuery();

// The program's library: the first identity read for `cs`'s server and database
// name by a connection of the program's own work, kept while any such connection
// is open (SQLite: the file's name, whose first file is the program's). Any
// thread.
//
// A connection of the program opened to `cs`: whether `identity`, which it just
// read, is the program's library (which it becomes where there is none); where it
// is, the connection holds it until letGoOfProgramsLibrary().
bool holdToProgramsLibrary(const ConnectionString& cs, const LibraryIdentity& identity);
// The same for a connection that holds it already, opened anew.
bool isProgramsLibrary(const ConnectionString& cs, const LibraryIdentity& identity);
// A connection that held it closes for good.
void letGoOfProgramsLibrary(const ConnectionString& cs);
// The program's own restore of the library `cs` names: the next identity read for
// it becomes the program's.
void forgetProgramsLibrary(const ConnectionString& cs);

}  // namespace folium::db
