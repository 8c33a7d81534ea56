#pragma once
// PostgreSQL: a library's database made on a server whole or not at all, as the
// next creation sees it. The server utility makes it (launcher/session/server_utility.h)
// under the working name "<name>_creating" (cut to the server's 63 bytes with a
// mark of the whole name, as the library's roles are, so that two libraries whose
// names begin alike never share it; no library may bear it,
// libraryDatabaseNameRefusal): made closed to connections, marked, opened to its
// maker alone (no other login of the server connects before the fill grants the
// library's own), filled (every table, the seed rows, the library's name), given to
// its staff login (staff_login.h) and renamed to the library's name last, in one
// transaction with the mark taken away. Under the library's name a library is
// whole. The creation holds the library's work for its whole run (library_work.h).
//
// What a creation killed midway left — its working database, marked by it or made
// and not yet marked (closed, and the running login's or the staff login's), and
// the staff login it had made for it (the database's owner) — is recognised by
// leftCreation; the next creation or restore
// of the library takes it away while no run of the library works, and says so
// (common/backup/leftovers.h). Anything else under the working name (a database
// made by hand, another login's) is never dropped: the creation is refused,
// naming it.

#include "common/db/connection/connection_string.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace folium::db {

class Database;

// "<library>_creating", cut with the whole name's mark where it passes the server's 63 bytes.
QString creatingName(const QString& library);
// The working name older versions gave: cut at the server's 63 bytes alone, without
// the mark, so that two long names that begin alike share it. The same as
// creatingName for a name that fits.
QString olderCreatingName(const QString& library);

// What stands under the working name of a creation of `library`.
struct LeftCreation {
    enum class State { None, Left, Working, Other };
    State state = State::None;
    QString name;     // the working name
    QVariant oid;     // the database's identity on the server
    QString owner;    // its owner
    bool ownedByStaff = false;  // owned by the library's staff login: made by the killed run
    QString runner;   // Working: whose session it is, in words
};
// Asked on `master`, a connection to the server's maintenance database, under the
// working name `name` (creatingName(library) when empty). Throws DbError.
LeftCreation leftCreation(Database& master, const QString& library, const QString& name = {});
// Why the library cannot be made while `left` (State::Other) stands under the
// working name, in Chinese with what to do.
QString workingNameTaken(const LeftCreation& left, const QString& library);

// Makes the library cs.database on the server of `cs` (with its login, which may
// create databases and roles; on a connection of its own to the server's
// maintenance database, which never opens anew by itself): `fill` runs on a connection to the new
// database and makes all it holds (its staff login too, last). False and why in
// Chinese on failure, nothing left behind (what a killed run leaves, the next run
// takes away). `takeAwayLeftovers` runs first of all once the run holds the
// library's work, on its connection to the server, and writes in *removed (may be
// null) what of killed runs it took away or kept, in Chinese, as it goes
// (common/backup/leftovers.h): said whatever ends the run; empty when nothing was.
bool createLibraryDatabase(const ConnectionString& cs, const std::function<void(Database&)>& fill, QString* error,
                           QString* removed = nullptr,
                           const std::function<void(Database& master, QString* said)>& takeAwayLeftovers = {});

}  // namespace folium::db
