#pragma once
// What a PostgreSQL session of the programs is started with, before its first
// statement: the server takes these over the settings its database and login
// carry (alter database ... set, alter role ... set), which the library's owner
// may have written.
//
// Every session starts with the system's catalogue alone on its search path
// (as the server's own dump and restore tools do), so that what the library's
// owner may create in the library's schemas — a routine or an operator named as
// the system's, a view in a table's place — is found by none of the session's
// first statements. Database::configure() then gives the library's tables to the
// sessions that may do no more than a staff login (sessionSearchPathQuery).
//
// Every session starts as its own login too (role none): the owner of a library
// may give every session of its database a role (alter database ... set role), and
// a login itself a role in that database; a session of the administrator's would
// then act as the staff login, a terminal's session as another role.

#include "common/db/connection/server_rights.h"

#include <QString>
#include <QStringList>

namespace folium::db {

// The search path every session starts with, and the one kept by a session whose
// login may do more than a staff login.
inline constexpr char kCatalogueSearchPath[] = "pg_catalog, pg_temp";

// The connection's "options='…'" setting: the catalogue's search path, no role, then
// `settings` ("name=value", plain words and numbers: nothing in them is quoted).
QString sessionStartOptions(const QStringList& settings);

// The search path a session keeps once open: the library's own tables for a
// login that may do no more than a staff login (the staff login, a terminal's),
// the catalogue alone for a login that may do more (server_rights.h: itself or
// through the roles it is a member of), the library's owner too: a library such a
// login owns is refused by the programs (libraryOwnerRightsQuery) and handed to
// its staff login by the server utility, which works on the catalogue alone.
// The statement reads the system's catalogue only, by schema.
inline QString sessionSearchPathQuery() {
    return QStringLiteral("select case when ") + mayDoMoreThanStaffCondition(QStringLiteral("session_user")) +
           QStringLiteral(" then 'pg_catalog, pg_temp' else 'public' end");
}

}  // namespace folium::db
