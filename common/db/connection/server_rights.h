#pragma once
// Which logins of a PostgreSQL server may do more than a library's staff login:
// the one rule the programs judge a login by (a session keeping the catalogue
// alone, the programs' refusal to start, a restore's owner, the daily backup, the
// settings tool).
//
// A login may do more when it, or a role it is a member of, directly or not and
// whether or not it inherits the role's rights (it may set role to it), is a
// superuser, may create roles or databases, replicate or pass row security, or is
// one of the server's predefined roles that read or write all data, or the
// server's files or programs. Those roles are named, not looked up by oid: an
// older server has some of them not at all.
//
// The statement reads the system's catalogue only, every routine and operator
// named by its schema, so that a session may run it before its search path is
// set and whatever a library's owner made in its schemas is found by none of it.

#include <QString>

namespace folium::db {

// A statement giving the rights beyond a staff login of the login named by the
// text expression `login` ("session_user", or "?" bound to a name), one a row
// ("SUPERUSER", "CREATEROLE", "CREATEDB", "REPLICATION", "BYPASSRLS", or the
// predefined role's name), in order; no rows when it may do no more than a staff
// login, or is no role of the server.
inline QString rightsBeyondStaffQuery(const QString& login) {
    return QStringLiteral(
               "select distinct x.a from pg_catalog.pg_roles l, pg_catalog.pg_roles r, pg_catalog.unnest(array["
               "  case when r.rolsuper then 'SUPERUSER' end, case when r.rolcreaterole then 'CREATEROLE' end,"
               "  case when r.rolcreatedb then 'CREATEDB' end, case when r.rolreplication then 'REPLICATION' end,"
               "  case when r.rolbypassrls then 'BYPASSRLS' end,"
               "  case when r.rolname operator(pg_catalog.=) any (array['pg_read_all_data', 'pg_write_all_data',"
               "    'pg_read_server_files', 'pg_write_server_files', 'pg_execute_server_program']::pg_catalog.name[])"
               "    then cast(r.rolname as pg_catalog.text) end]) as x(a) "
               "where l.rolname operator(pg_catalog.=) cast(%1 as pg_catalog.name)"
               " and pg_catalog.pg_has_role(l.oid, r.oid, 'MEMBER') and x.a is not null order by 1")
        .arg(login);
}

// The same as a condition: true when the login named by `login` may do more.
inline QString mayDoMoreThanStaffCondition(const QString& login) {
    return QStringLiteral("exists (") + rightsBeyondStaffQuery(login) + QLatin1Char(')');
}

// The owner of the database the session is in, as text, with the rights beyond a
// staff login it has, one a row as rightsBeyondStaffQuery gives them: no rows when
// the owner may do no more than a staff login.
inline QString libraryOwnerRightsQuery() {
    const QString owner = QStringLiteral(
        "(select pg_catalog.pg_get_userbyid(d.datdba) from pg_catalog.pg_database d "
        "where d.datname operator(pg_catalog.=) pg_catalog.current_database())");
    return QStringLiteral("select cast(%1 as pg_catalog.text), o.a from (").arg(owner) + rightsBeyondStaffQuery(owner) +
           QStringLiteral(") as o(a)");
}

}  // namespace folium::db
