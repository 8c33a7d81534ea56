#include "common/db/terminal/login_judgement.h"

#include "common/db/database.h"
#include "common/db/logins/role_statement.h"
#include "common/db/terminal/search_role.h"

namespace folium::db {

bool loginMayWrite(Database& db) {
    // Every role the login belongs to counts, whether its rights come with the
    // membership or only after set role: r holds them all, the login too.
    const QString own = QString::fromLatin1(kOwnSchemas);
    const BorrowerRoutine& routine = borrowerRoutine();
    return db
        .scalar(QStringLiteral(
                    "with r as (select oid, rolsuper, rolcreaterole, rolbypassrls from pg_roles "
                    "           where pg_has_role(session_user, oid, 'MEMBER')) "
                    "select exists (select 1 from r where rolsuper or rolcreaterole or rolbypassrls)"
                    // ending other sessions, the staff's among them
                    " or exists (select 1 from r where r.oid = 'pg_signal_backend'::regrole)"
                    " or exists (select 1 from r, pg_database d where d.datname = current_database()"
                    "            and (d.datdba = r.oid or has_database_privilege(r.oid, d.oid, 'CREATE')))"
                    " or exists (select 1 from r, pg_namespace n where %1"
                    "            and (n.nspowner = r.oid or has_schema_privilege(r.oid, n.oid, 'CREATE')))"
                    // owning a table allows dropping it, whatever the privileges say; a right
                    // on one column is a write too
                    " or exists (select 1 from r, pg_class c join pg_namespace n on n.oid = c.relnamespace"
                    "            where %1 and c.relkind in ('r', 'p', 'v', 'm', 'f', 'S')"
                    "              and (c.relowner = r.oid"
                    "                   or (c.relkind = 'S' and has_sequence_privilege(r.oid, c.oid, 'USAGE, UPDATE'))"
                    "                   or (c.relkind <> 'S' and"
                    "                       (has_table_privilege(r.oid, c.oid, 'INSERT, UPDATE, DELETE, TRUNCATE, TRIGGER, REFERENCES')"
                    "                        or has_any_column_privilege(r.oid, c.oid, 'INSERT, UPDATE, REFERENCES')))))"
                    // a routine runs as its owner when it is a security definer; the one behind
                    // the borrowers' view only as it is made (search_role.h)
                    // (one that may not change the database, stable or immutable, reads:
                    // searchLoginReadsBeyond)
                    " or exists (select 1 from r, pg_proc p join pg_namespace n on n.oid = p.pronamespace where %1"
                    "            and (p.proowner = r.oid or (p.prosecdef and p.provolatile = 'v'"
                    "                 and has_function_privilege(r.oid, p.oid, 'EXECUTE')"
                    "                 and not (p.oid = to_regprocedure(?) and p.prosrc = ?"
                    "                          and coalesce(array_to_string(p.proconfig, ';'), '') = ?))))"
                    " or exists (select 1 from r, pg_type t join pg_namespace n on n.oid = t.typnamespace where %1"
                    "            and t.typowner = r.oid)"
                    " or exists (select 1 from pg_largeobject_metadata m where m.lomowner in (select oid from r)"
                    "            or exists (select 1 from aclexplode(m.lomacl) a where a.privilege_type = 'UPDATE'"
                    "                       and (a.grantee = 0 or a.grantee in (select oid from r))))")
                    .arg(own),
                {routine.signature, routine.text, routine.settings})
        .toBool();
}

LoginJudgement judgeLogin(Database& db, const QString& terminals) {
    if (db.kind() != Kind::PostgreSQL) return {};
    // A login may give itself a default role (alter role ... set role): the session
    // goes back to its login, and the login itself is judged, whatever role it took.
    db.execute(QStringLiteral("set role none"));
    if (db.scalar(QStringLiteral("select pg_is_in_recovery()")).toBool()) return {};
    if (loginMayWrite(db)) return {LoginBeyond::Writes, {}};
    // A terminal's login is a member of its library's terminals' role and of nothing else
    // (the server's predefined roles among them), with no attribute beyond LOGIN,
    // owns nothing on the server, is granted nothing of its own and may pass on
    // nothing it has.
    const QVariantList found =
        db.select(QStringLiteral(
                      "with r as (select oid, rolname, rolsuper, rolcreaterole, rolcreatedb, rolreplication, rolbypassrls "
                      "           from pg_roles where pg_has_role(session_user, oid, 'MEMBER')), "
                      "login as (select oid from pg_roles where rolname = session_user), "
                      "own as (select d.classid, d.objid, d.objsubid, d.dbid from pg_shdepend d"
                      "        where d.refclassid = 'pg_authid'::regclass and d.deptype = 'a'"
                      "          and d.refobjid = (select oid from login)) "
                      "select not exists (select 1 from r where r.rolname = ?),"
                      " (select string_agg(rolname, ', ' order by rolname) from r"
                      "  where r.oid <> (select oid from login) and r.rolname <> ?),"
                      " (select string_agg(a, ', ' order by a) from (select distinct unnest(array["
                      "    case when rolsuper then 'SUPERUSER' end, case when rolcreaterole then 'CREATEROLE' end,"
                      "    case when rolcreatedb then 'CREATEDB' end, case when rolreplication then 'REPLICATION' end,"
                      "    case when rolbypassrls then 'BYPASSRLS' end]) as a from r) x where a is not null),"
                      " exists (select 1 from pg_auth_members m where m.member in (select oid from r) and m.admin_option)"
                      " or exists (select 1 from (select relacl as acl from pg_class union all select attacl from pg_attribute"
                      "            union all select nspacl from pg_namespace union all select proacl from pg_proc"
                      "            union all select typacl from pg_type union all select lomacl from pg_largeobject_metadata"
                      "            union all select lanacl from pg_language union all select datacl from pg_database"
                      "            union all select spcacl from pg_tablespace union all select fdwacl from pg_foreign_data_wrapper"
                      "            union all select srvacl from pg_foreign_server) o, aclexplode(o.acl) a"
                      "            where o.acl is not null and a.is_grantable and a.grantee in (select oid from r)),"
                      " exists (select 1 from pg_shdepend d where d.refclassid = 'pg_authid'::regclass and d.deptype = 'o'"
                      "         and d.refobjid in (select oid from r)),"
                      // what the grants are on, where this database can tell: its own objects and the server's
                      " (select string_agg(what, '; ' order by what) from"
                      "  (select distinct coalesce(case when dbid in (0, (select oid from pg_database"
                      "                                                  where datname = current_database()))"
                      "                                then pg_describe_object(classid, objid, objsubid) end,"
                      "                           '其它数据库中的对象') as what from own) w),"
                      " exists (select 1 from own)"),
                  {terminals, terminals})
            .rows.value(0);
    if (found.value(0).toBool()) return {LoginBeyond::NotTheTerminalsRole, {}};
    if (!found.value(1).toString().isEmpty()) return {LoginBeyond::OtherRoles, found.value(1).toString()};
    if (!found.value(2).toString().isEmpty()) return {LoginBeyond::Attributes, found.value(2).toString()};
    if (found.value(3).toBool()) return {LoginBeyond::PassesOn, {}};
    if (found.value(4).toBool()) return {LoginBeyond::Owns, {}};
    if (found.value(6).toBool()) return {LoginBeyond::OwnGrants, found.value(5).toString()};
    return {};
}

QStringList loginReadsBeyond(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return {};
    db.execute(QStringLiteral("set role none"));
    // Every role the login belongs to, whether its rights come with the membership
    // or only after set role.
    const ResultTable roles =
        db.select(QStringLiteral("select rolname from pg_roles where pg_has_role(session_user, oid, 'MEMBER') order by 1"));
    QStringList beyond;
    for (const QVariantList& role : roles.rows)
        for (const QString& read : readsBeyondSearch(db, role.value(0).toString()))
            if (!beyond.contains(read)) beyond << read;
    // A routine that runs as its owner and may not change the database (stable or
    // immutable) reads what its owner reads, in any schema; the one behind the
    // borrowers' view only as it is made (search_role.h).
    const BorrowerRoutine& routine = borrowerRoutine();
    const ResultTable routines = db.select(
        QStringLiteral("select distinct cast(cast(p.oid as regprocedure) as text) from pg_proc p "
                       "join pg_namespace n on n.oid = p.pronamespace, pg_roles r "
                       "where %1 and pg_has_role(session_user, r.oid, 'MEMBER') "
                       "and p.prosecdef and p.provolatile <> 'v' and has_function_privilege(r.oid, p.oid, 'EXECUTE') "
                       "and not (p.oid = to_regprocedure(?) and p.prosrc = ? "
                       "and coalesce(array_to_string(p.proconfig, ';'), '') = ?) order by 1")
            .arg(QLatin1String(kOwnSchemas)),
        {routine.signature, routine.text, routine.settings});
    for (const QVariantList& row : routines.rows) beyond << QStringLiteral("函数 ") + row.value(0).toString();
    return beyond;
}

std::optional<LoginConnections> connectionsBeyondTerminal(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return std::nullopt;
    if (db.scalar(QStringLiteral("select pg_is_in_recovery()")).toBool()) return std::nullopt;
    const ResultTable found =
        db.select(QStringLiteral("select rolname, rolconnlimit from pg_roles where rolname = session_user"));
    const LoginConnections login{found.value(0, 0).toString(), found.value(0, 1).toInt()};
    if (login.limit >= 0 && login.limit <= kSearchLoginConnections) return std::nullopt;
    return login;
}

}  // namespace folium::db
