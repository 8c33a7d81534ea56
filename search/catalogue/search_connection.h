#pragma once
// The search program's connection: built from the connection settings as the
// launcher reads them, with a login that can only read, and opened read-only.
//
//   QString error;
//   auto db = openSearchDatabase(settings::Settings::read(), &error);
//
// The read-only login is a second pair of values of the settings, written by the
// settings tool: searchuser and searchpass (a PostgreSQL login in its library's
// terminals' role, which may only read the tables; common/db/terminal/search_role.h). The
// connection is read-only: a SQLite file opened read-only, a PostgreSQL session
// whose transactions are read-only. A session setting can be lifted by the
// session itself, so on PostgreSQL the search starts only on a login that the
// server keeps from writing (searchLoginProblem), or on a server that is
// read-only by itself (a hot standby); and, on either, only on a login that reads
// nothing more than the search shows.

#include "common/db/connection/connection_string.h"
#include "common/db/terminal/terminal_session.h"
#include "common/settings/store.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace folium::db {
class Database;
class SessionFailure;
}

namespace folium::search {

// How long a terminal's session opened anew (openSearchDatabaseAnew,
// reopenSearchDatabase) waits for a place among its login's connections while
// the server still holds sessions lost on a line just come back (the server finds
// them dead by its questions to a silent terminal: db::kKeepaliveIntervalSeconds,
// common/db/terminal/terminal_session.h).
inline constexpr int kHeldSessionsWaitMs = 2 * db::kKeepaliveIntervalSeconds * 1000;

// The connection string of the settings for the search (the read-only login
// when one is stored); *error names a connection option that is not valid.
db::ConnectionString searchConnection(const settings::Settings& stored, QString* error = nullptr);

// nullptr and *error (the database's reason) when it cannot be opened.
std::unique_ptr<db::Database> openSearchDatabase(const settings::Settings& stored, QString* error = nullptr);
// The same, handing back why it failed (a connection option not valid is the
// program's own reason).
std::unique_ptr<db::Database> openSearchDatabase(const settings::Settings& stored, db::SessionFailure* failure);
// The same for the connection `cs`. On PostgreSQL the session sets what the search
// relies on and leaves the settings a terminal's login may have been given (alter
// role ... set) for the server's own (db::setWhatTheSearchReliesOn): nothing one
// terminal sets for its login can break a search, and the server asks a silent
// terminal soon. The terminal's own side finds a silent line within
// db::kTerminalLine.
std::unique_ptr<db::Database> openSearchDatabase(const db::ConnectionString& cs, QString* error = nullptr);
std::unique_ptr<db::Database> openSearchDatabase(const db::ConnectionString& cs, db::SessionFailure* failure);
// openSearchDatabase(cs) for a terminal that held its sessions before: refused for
// the login's connections, it is tried again for kHeldSessionsWaitMs.
std::unique_ptr<db::Database> openSearchDatabaseAnew(const db::ConnectionString& cs, QString* error = nullptr);
// Opens the search connection `db` anew, with the same settings and the session the
// search relies on (a session the server ended: a restart, an administrator ending
// sessions, a line that went silent), tried again as openSearchDatabaseAnew() is.
// False and *error (the database's reason) when it cannot be opened now; `db` then
// stays closed until it is opened again.
bool reopenSearchDatabase(db::Database& db, QString* error = nullptr);

// Whether the server itself keeps the connection `db` from writing: the server is
// read-only (in recovery: a hot standby), or the session's login (its role set
// back to the login first, whatever default role it gave itself) is a member of
// its library's terminals' role (db::terminalsRole) and of no other role, has no attribute
// beyond LOGIN, owns nothing, holds no grant of its own and may pass on no right;
// and neither it nor the terminals' role may create roles, end other sessions,
// own, create in or change anything of the database (a schema, table, column,
// sequence, routine, type or large object), or call a routine that runs as its
// owner and may change the database (volatile). Always true on SQLite (the file
// is opened read-only). The login is judged by db::judgeLogin
// (common/db/terminal/login_judgement.h).
bool serverRefusesWrites(db::Database& db);

// What the connection's login (its role set back to the login) may read beyond what
// the search shows, through any role it belongs to or public's: "reader（dzzh、dzxm）",
// "ltjl" (db::readsBeyondSearch), and "函数 other.readers()" for a routine that runs
// as its owner and may only read (stable or immutable), in any schema, but the
// borrowers' own. Empty on SQLite (the file is the search's own). As
// db::loginReadsBeyond reads it.
QStringList searchLoginReadsBeyond(db::Database& db);

// The message the search program stops with when the library's schema is not the
// program's (as a terminal reads it: db::terminalsSchemaVersion): an older one is to
// be upgraded first, and how; a newer one needs a newer program. Empty when it is
// the program's.
QString searchSchemaProblem(db::Database& db);

// The failure of a terminal's connection `cs` as the connection's opening told it
// (its text, shown as it is); when the server refused it for the connections'
// limit (db::kSearchLoginConnections), what the terminal's user is to do about it first.
QString searchConnectionFailure(const db::ConnectionString& cs, const db::SessionFailure& failure);

// The message the search program stops with when serverRefusesWrites() is false:
// which login, what it has beyond a terminal's login (a write before anything
// else; else the first of: not in the terminals' role, another role, an attribute,
// a right it may pass on, something it owns, a grant of its own), which settings
// to change and where; when the login reads more than the search shows
// (searchLoginReadsBeyond; on a standby too): what it reads; or when its login may
// hold more connections than a terminal's (db::kSearchLoginConnections) or has no
// limit at all (not asked on a hot standby); before anything else, when the
// library's terminals' role is another database's terminals' role too
// (db::terminalsRoleOfAnother): that its owner's start gives it one of its own.
// Empty when it may go on.
QString searchLoginProblem(db::Database& db, const settings::Settings& stored);

// Why the search does not open the library the connection is in, in Chinese: its
// owner is not fit to be its owner (db::libraryOwnerRights, the one reading of the
// owner's rights the programs' refusal makes too): the owner and its rights
// (db::ownerRightsFact), and the hand-over to the library's staff login (the server
// utility's 配置数据库) for the server's administrator, or, where the owner is that
// staff login, its rights with the statements that take them back
// (db::staffRightsFact). Empty when it may go on, and on SQLite.
QString libraryOwnerProblem(db::Database& db);

// What the search program stops with at its start, the first of: the library's
// owner's refusal (libraryOwnerProblem), the login's
// refusal (searchLoginProblem) when the login may not read the library's schema
// version (not this library's terminal login: a login made by hand for an older
// version, given the statements that move it, or another library's), the schema's
// (searchSchemaProblem), the login's. Empty when it may go on.
QString searchStartProblem(db::Database& db, const settings::Settings& stored);

}  // namespace folium::search
