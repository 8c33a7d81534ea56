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
// sessions that may do no more than a staff login (sessionOpeningQuery).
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
// `settings` ("name=value", words and numbers; a blank in a value is escaped here,
// nothing else is quoted).
QString sessionStartOptions(const QStringList& settings);

// The settings a database's owner (alter database ... set) or a login (alter role
// ... set) may give every session that would change what the programs' statements
// do, at the values the programs need, as "name=value" for sessionStartOptions():
// the server takes these over the database's and the login's. Transactions
// read-only for a session that only reads and read-write for the others; no
// statement, lock or idle transaction timeout (the program sets its own lock wait
// once the session is open, Database::setLockWait); read committed; routine bodies
// checked when they are made; backslashes in strings as the standard has them;
// "x = null" never true; a GIN index giving every row it holds. Only settings every
// server version the programs take knows and any login may set for itself:
// session_replication_role is a superuser's, which no owner may set against the
// sessions either.
QStringList ownerSettingsAsNeeded(bool readOnly);

// The one statement a session's opening asks once its settings are set, one row:
// it sets the search path the session keeps and gives it (the library's own
// tables for a login that may do no more than a staff login, the staff login, a
// terminal's; the catalogue alone for a login that may do more, server_rights.h:
// itself or through the roles it is a member of, the library's owner too), then
// whether the database's owner may do more than a staff login (a library such a
// login owns is refused by the programs, db::libraryOwnerRights, and handed to
// its staff login by the server utility, which works on the catalogue alone; the
// two logins judged in one walk), then the columns of `more`: a statement of one
// row reading the system's catalogue alone, by schema, of what else the opening
// must know. The statement reads the system's catalogue only, by schema.
// `catalogueKept`: the session keeps the catalogue alone whatever its login (a
// public terminal's, whose statements name the library's tables by schema).
inline QString sessionOpeningQuery(const QString& more, bool catalogueKept = false) {
    const QString owner = QStringLiteral(
        "(select pg_catalog.pg_get_userbyid(d.datdba) from pg_catalog.pg_database d "
        "where d.datname operator(pg_catalog.=) pg_catalog.current_database())");
    return QStringLiteral("select pg_catalog.set_config('search_path', case when s.mine or %1 then 'pg_catalog, pg_temp' "
                          "else 'public' end, false), s.owners, o.* from (select ")
               .arg(catalogueKept ? QLatin1String("true") : QLatin1String("false")) +
           QStringLiteral("coalesce(pg_catalog.bool_or(h.g operator(pg_catalog.=) cast(session_user as pg_catalog.text)), false), "
                          "coalesce(pg_catalog.bool_or(h.g operator(pg_catalog.=) cast(") +
           owner + QStringLiteral(" as pg_catalog.text)), false) from (") +
           rightsHeldByQuery(QStringLiteral("array[session_user, ") + owner + QLatin1Char(']')) +
           QStringLiteral(") as h(g, r, v, k, w, i, p, o, x, d, b)) as s(mine, owners), (") + more + QStringLiteral(") as o");
}

}  // namespace folium::db
