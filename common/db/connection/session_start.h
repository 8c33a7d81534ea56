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

#include "common/db/connection/server_rights.h"

#include <QString>
#include <QStringList>

namespace folium::db {

// The search path every session starts with, and the one kept by a session whose
// login may do more than a staff login.
inline constexpr char kCatalogueSearchPath[] = "pg_catalog, pg_temp";

// The connection's "options='…'" setting: the catalogue's search path, then
// `settings` ("name=value", plain words and numbers: nothing in them is quoted).
QString sessionStartOptions(const QStringList& settings);

// The search path a session keeps once open: the library's own tables for the
// library's owner and for a login that may do no more than a staff login (a
// terminal's), the catalogue alone for a login that may do more (server_rights.h:
// itself or through the roles it is a member of) in a database it does not own.
// The statement reads the system's catalogue only, by schema.
inline QString sessionSearchPathQuery() {
    return QStringLiteral("select case when d.datdba operator(pg_catalog.=) r.oid or not ") +
           mayDoMoreThanStaffCondition(QStringLiteral("session_user")) +
           QStringLiteral(" then 'public' else 'pg_catalog, pg_temp' end "
                          "from pg_catalog.pg_database d, pg_catalog.pg_roles r "
                          "where d.datname operator(pg_catalog.=) pg_catalog.current_database() "
                          "and r.rolname operator(pg_catalog.=) session_user");
}

}  // namespace folium::db
