#pragma once
// Which logins of a PostgreSQL server may do more than a library's staff login:
// the one rule the programs judge a login by (a session keeping the catalogue
// alone, the programs' refusal to start, a restore's owner, the daily backup, the
// settings tool).
//
// A login may do more when it, or a role it is a member of, directly or not and
// whether or not it inherits the role's rights (it may set role to it):
// - is a superuser, may create roles or databases, replicate or pass row security;
// - is one of the server's predefined roles (those the server made at its
//   creation, below the first oid of a user's object): reading or writing all
//   data, the server's files or programs, every session's statements and settings
//   (pg_monitor and the roles it holds), ending other logins' sessions, a
//   checkpoint, a subscription, the upkeep of every table. Only the database
//   owner's role, which gives the library's owner nothing more, and the reserved
//   connections' are not counted;
// - was granted EXECUTE on a routine of the system's catalogue that the server
//   keeps from PUBLIC (the server's files and folders, large objects to and from
//   files, the configuration and log files, backups and replication) in any
//   database of the server: the grants are found in the server's shared
//   dependencies, the routine's first privileges in pg_init_privs;
// - was granted a privilege on a setting (SET or ALTER SYSTEM, servers from 15 on:
//   older ones have no such grants and the statement names no table of them).
// A superuser may do all: nothing but SUPERUSER is told of it.
//
// The statement reads the system's catalogue only, every routine and operator
// named by its schema, so that a session may run it before its search path is
// set and whatever a library's owner made in its schemas is found by none of it.
// It walks the memberships from the login alone, each step looked up through the
// catalogue's indexes (a member's roles, a role by its oid, a role's grants):
// every session asks it as it opens, and its cost stays the same however many
// other logins and memberships the server holds (joined as the planner chose, it
// read every role and membership of the server).

#include <QString>

namespace folium::db {

// A statement giving, for the login named by the text expression `login`
// ("session_user", or "?" bound to a name), each right beyond a staff login with
// the role that holds it, one a row: (right as told, kind, the attribute's, role's,
// routine's or setting's name, the holder's name, the login's own membership
// through which it holds it or null when the login holds it itself, the database
// of a routine's grant when not the session's, or null). Kinds: "attribute"
// ("SUPERUSER", "CREATEROLE", "CREATEDB", "REPLICATION", "BYPASSRLS"), "role" (a
// predefined role's name), "routine" (its name by schema with its arguments' types),
// "setting". No rows when the login may do no more, or is no role of the server.
// (rightsHeldQuery, below.) The same for each login of the array expression
// `logins` (of names) in one walk, each row ending with the login's name.
inline QString rightsHeldByQuery(const QString& logins) {
    return QStringLiteral(
               "with recursive m(r, via, who) as ("
               "  select l.oid, cast(0 as pg_catalog.oid), l.oid from pg_catalog.pg_roles l"
               "  where l.rolname operator(pg_catalog.=) any (cast(%1 as pg_catalog.name[]))"
               "  union select a.roleid, case when m.via operator(pg_catalog.=) cast(0 as pg_catalog.oid)"
               "    then a.roleid else m.via end, m.who"
               "  from m cross join lateral (select a.roleid from pg_catalog.pg_auth_members a"
               "    where a.member operator(pg_catalog.=) m.r offset 0) as a), "
               "w(r, via, who, name, super, createrole, createdb, replication, bypassrls) as ("
               "  select m.r, m.via, m.who, r.rolname, r.rolsuper, r.rolcreaterole, r.rolcreatedb, r.rolreplication, r.rolbypassrls"
               "  from m cross join lateral (select r.rolname, r.rolsuper, r.rolcreaterole, r.rolcreatedb, r.rolreplication,"
               "    r.rolbypassrls from pg_catalog.pg_roles r where r.oid operator(pg_catalog.=) m.r offset 0) as r), "
               "held(kind, what, holder, via, db, who) as ("
               "  select 'attribute', x.a, w.r, w.via, cast(0 as pg_catalog.oid), w.who from w, pg_catalog.unnest(array["
               "    case when w.super then 'SUPERUSER' end, case when w.createrole then 'CREATEROLE' end,"
               "    case when w.createdb then 'CREATEDB' end, case when w.replication then 'REPLICATION' end,"
               "    case when w.bypassrls then 'BYPASSRLS' end]) as x(a) where x.a is not null"
               "  union all select 'role', cast(w.name as pg_catalog.text), w.r, w.via, cast(0 as pg_catalog.oid), w.who from w"
               "  where w.via operator(pg_catalog.<>) cast(0 as pg_catalog.oid) and not w.super"
               "    and w.r operator(pg_catalog.<) cast(16384 as pg_catalog.oid)"
               "    and not w.name operator(pg_catalog.=) any (array['pg_database_owner',"
               "      'pg_use_reserved_connections']::pg_catalog.name[])"
               "  union all select case when s.classid operator(pg_catalog.=) cast('pg_catalog.pg_proc' as pg_catalog.regclass)"
               "      then 'routine' else 'setting' end,"
               "    (pg_catalog.pg_identify_object(s.classid, s.objid, 0)).identity, w.r, w.via, s.dbid, w.who"
               "  from w cross join lateral (select s.classid, s.objid, s.dbid from pg_catalog.pg_shdepend s"
               "    where s.refclassid operator(pg_catalog.=) cast('pg_catalog.pg_authid' as pg_catalog.regclass)"
               "      and s.refobjid operator(pg_catalog.=) w.r and s.deptype operator(pg_catalog.=) 'a' offset 0) as s"
               "  where (s.classid operator(pg_catalog.=) cast('pg_catalog.pg_proc' as pg_catalog.regclass)"
               "      and s.objid operator(pg_catalog.<) cast(16384 as pg_catalog.oid)"
               "      and exists (select from pg_catalog.pg_init_privs i"
               "        where i.objoid operator(pg_catalog.=) s.objid and i.classoid operator(pg_catalog.=) s.classid"
               "          and i.objsubid operator(pg_catalog.=) 0 and not exists (select"
               "            from pg_catalog.aclexplode(i.initprivs) e where e.grantee operator(pg_catalog.=) cast(0 as pg_catalog.oid))))"
               "    or s.classid operator(pg_catalog.=) pg_catalog.to_regclass('pg_catalog.pg_parameter_acl')) "
               "select case when h.kind operator(pg_catalog.=) 'routine' then pg_catalog.concat('EXECUTE ', h.what, d.shown)"
               "    when h.kind operator(pg_catalog.=) 'setting' then pg_catalog.concat('GRANT ON PARAMETER ', h.what) else h.what end,"
               "  h.kind, h.what, cast(pg_catalog.pg_get_userbyid(h.holder) as pg_catalog.text),"
               "  case when h.via operator(pg_catalog.<>) cast(0 as pg_catalog.oid)"
               "    then cast(pg_catalog.pg_get_userbyid(h.via) as pg_catalog.text) end, d.name,"
               "  cast(pg_catalog.pg_get_userbyid(h.who) as pg_catalog.text) "
               "from held h left join lateral (select cast(b.datname as pg_catalog.text),"
               "    pg_catalog.concat('（数据库 ', b.datname, '）') from pg_catalog.pg_database b"
               "  where b.oid operator(pg_catalog.=) h.db and h.db operator(pg_catalog.<>) cast(0 as pg_catalog.oid)"
               "    and b.datname operator(pg_catalog.<>) pg_catalog.current_database()) as d(name, shown) on true "
               "where (h.kind operator(pg_catalog.=) 'attribute' and h.what operator(pg_catalog.=) 'SUPERUSER')"
               "  or not exists (select from held s where s.who operator(pg_catalog.=) h.who"
               "    and s.kind operator(pg_catalog.=) 'attribute' and s.what operator(pg_catalog.=) 'SUPERUSER')")
        .arg(logins);
}

inline QString rightsHeldQuery(const QString& login) {
    return rightsHeldByQuery(QStringLiteral("array[cast(") + login + QStringLiteral(" as pg_catalog.name)]"));
}

// The rights beyond a staff login alone, one a row, each once, in order: no rows
// when the login may do no more than a staff login, or is no role of the server.
inline QString rightsBeyondStaffQuery(const QString& login) {
    return QStringLiteral("select distinct h.a from (") + rightsHeldQuery(login) +
           QStringLiteral(") as h(a, k, w, r, v, d) order by 1");
}

// The same as a condition: true when the login named by `login` may do more.
inline QString mayDoMoreThanStaffCondition(const QString& login) {
    return QStringLiteral("exists (") + rightsBeyondStaffQuery(login) + QLatin1Char(')');
}

// The owner of the database named by the text expression `database` (the
// session's own by default; "?" bound to a name twice: the expression is read
// twice), as text, with the rights beyond a staff login it has, one a row as
// rightsBeyondStaffQuery gives them: no rows when the owner may do no more than a
// staff login, or no such database is on the server.
inline QString libraryOwnerRightsQuery(const QString& database = QStringLiteral("pg_catalog.current_database()")) {
    const QString owner = QStringLiteral(
        "(select pg_catalog.pg_get_userbyid(d.datdba) from pg_catalog.pg_database d "
        "where d.datname operator(pg_catalog.=) cast(%1 as pg_catalog.name))").arg(database);
    return QStringLiteral("select cast(%1 as pg_catalog.text), o.a from (").arg(owner) + rightsBeyondStaffQuery(owner) +
           QStringLiteral(") as o(a)");
}

}  // namespace folium::db
