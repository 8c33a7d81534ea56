#pragma once
// The search program's connection: built from the connection settings as the
// launcher reads them, with a login that can only read, and opened read-only.
//
//   QString error;
//   auto db = openSearchDatabase(settings::Settings::read(), &error);
//
// The read-only login is a second pair of values of the settings, written by the
// settings tool: searchuser and searchpass (a PostgreSQL login in the role
// folium_search, which may only read the tables; common/db/search_role.h). The
// connection is read-only: a SQLite file opened read-only, a PostgreSQL session
// whose transactions are read-only. A session setting can be lifted by the
// session itself, so on PostgreSQL the search starts only on a login that the
// server keeps from writing (searchLoginProblem), or on a server that is
// read-only by itself (a hot standby); and, on either, only on a login that reads
// nothing more than the search shows.

#include "common/db/connection_string.h"
#include "common/settings/store.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace folium::db {
class Database;
}

namespace folium::search {

// The connection string of the settings for the search (the read-only login
// when one is stored); *error names a connection option that is not valid.
db::ConnectionString searchConnection(const settings::Settings& stored, QString* error = nullptr);

// nullptr and *error (the database's reason) when it cannot be opened.
std::unique_ptr<db::Database> openSearchDatabase(const settings::Settings& stored, QString* error = nullptr);
// The same for the connection `cs`. On PostgreSQL the session sets what the search
// relies on and leaves the settings a terminal's login may have been given (alter
// role ... set) for the server's own: nothing one terminal sets for its login can
// break a search.
std::unique_ptr<db::Database> openSearchDatabase(const db::ConnectionString& cs, QString* error = nullptr);
// Opens the search connection `db` anew, with the same settings and the session the
// search relies on (a session the server ended: a restart, an administrator ending
// sessions). False and *error (the database's reason) when it cannot be opened now;
// `db` then stays closed until it is opened again.
bool reopenSearchDatabase(db::Database& db, QString* error = nullptr);

// Whether the server itself keeps the connection `db` from writing: the server is
// read-only (in recovery: a hot standby), or the session's login (its role set
// back to the login first, whatever default role it gave itself) is a member of
// the terminals' role folium_search and of no other role, has no attribute
// beyond LOGIN, owns nothing, holds no grant of its own and may pass on no right;
// and neither it nor the terminals' role may create roles, end other sessions,
// own, create in or change anything of the database (a schema, table, column,
// sequence, routine, type or large object), or call a routine that runs as its
// owner. Always true on SQLite (the file is opened read-only).
bool serverRefusesWrites(db::Database& db);

// What the connection's login (its role set back to the login) may read beyond what
// the search shows, through any role it belongs to or public's: "reader（dzzh、dzxm）",
// "ltjl" (db::readsBeyondSearch). Empty on SQLite (the file is the search's own).
QStringList searchLoginReadsBeyond(db::Database& db);

// The message the search program stops with when serverRefusesWrites() is false:
// which login, what it has beyond a terminal's login (a write before anything
// else; else the first of: not in the terminals' role, another role, an attribute,
// a right it may pass on, something it owns, a grant of its own), which settings
// to change and where; or when the login reads more than the search shows
// (searchLoginReadsBeyond; on a standby too): what it reads. Empty when it may go on.
QString searchLoginProblem(db::Database& db, const settings::Settings& stored);

}  // namespace folium::search
