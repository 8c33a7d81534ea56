/*
 * Sets up and checks the library's staff login on PostgreSQL. staffLoginRefusal is asked first, on
 * the server connection, whether the session's login may make that login. createStaffLogin or
 * handToStaffLogin then runs giveLibrary on a connection inside the library. giveLibrary sets the
 * password from a verifier made on the client, then moves the database and every object its former
 * owner held to the login, all in one transaction. notOwnedBy runs the same catalogue query,
 * kOwnObjects, to list what still belongs to someone else, and shownObject words each of its rows.
 */
#include "common/db/logins/staff_login.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/logins/role_statement.h"


namespace folium::db {

namespace {

// The database's own objects a login owns, as rows (kind, statement's name, shown
// name): relations of the own schemas but the sequences a column owns (they go
// with their table), and routines, outside what an extension made.
const char kOwnObjects[] =
    "select case c.relkind when 'v' then 'view' when 'm' then 'materialized view' when 'S' then 'sequence' "
    "  when 'f' then 'foreign table' else 'table' end, cast(n.nspname as text), cast(c.relname as text), '' "
    "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
    "where c.relkind in ('r', 'p', 'v', 'm', 'S', 'f') and %1 and %2 "
    "and not exists (select 1 from pg_depend d where d.classid = 'pg_class'::regclass and d.objid = c.oid "
    "  and d.deptype in ('a', 'i', 'e')) "
    "union all "
    "select 'routine', cast(n.nspname as text), cast(p.proname as text), pg_get_function_identity_arguments(p.oid) "
    "from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
    "where %1 and %3 "
    "and not exists (select 1 from pg_depend d where d.classid = 'pg_proc'::regclass and d.objid = p.oid "
    "  and d.deptype = 'e') "
    "order by 1, 2, 3";

// Fills kOwnObjects: %1 with the own-schema condition, %2 with the owner test on relations, %3
// with the one on routines. The relation test comes first in the statement's text, so `binds` must
// hold its value before the routine test's.
ResultTable ownObjects(Database& db, const QString& relationOwner, const QString& routineOwner, const QVariantList& binds) {
    return db.select(QString::fromLatin1(kOwnObjects).arg(QString::fromLatin1(kOwnSchemas), relationOwner, routineOwner),
                     binds);
}

// Words one row of kOwnObjects: the kind, then the name, qualified only outside public; ("table",
// "public", "sm") gives "table sm", ("view", "arch", "v") gives "view arch.v". Routine arguments
// are left out.
QString shownObject(const QVariantList& row) {
    const QString schema = row.value(1).toString();
    const QString name = schema == QLatin1String("public") ? row.value(2).toString() : schema + QLatin1Char('.') + row.value(2).toString();
    return row.value(0).toString() + QLatin1Char(' ') + name;
}

}  // namespace

QString staffLoginName(const QString& database) { return libraryRoleName(database, QStringLiteral("_staff")); }

// Reads session_user's row once: the login's name for the message, and whether it is a superuser
// or may create roles. Without either it is refused before the name is looked at; with one, an
// existing role of that name refuses unless `leftToTakeAway`.
QString staffLoginRefusal(Database& server, const QString& name, const QString& database, bool leftToTakeAway) {
    const ResultTable me = server.select(
        QStringLiteral("select cast(rolname as text), rolsuper or rolcreaterole from pg_roles where rolname = session_user"));
    const QString login = me.value(0, 0).toString();
    if (!me.value(0, 1).toBool())
        return QStringLiteral("登录账号[%1]不能建立登录账号，不能为数据库[%2]建立馆员账号[%3]：请用数据库服务器的管理员账号"
                              "（超级用户，如 postgres）配置数据库。")
            .arg(login, database, name);
    if (!leftToTakeAway && server.scalar(QStringLiteral("select count(*) from pg_roles where rolname = ?"), {name}).toInt() > 0)
        return QStringLiteral("数据库服务器上已经有账号[%1]（可能是以前删除的同名数据库留下的），不能为数据库[%2]建立馆员账号。"
                              "要恢复这个图书馆的备份，请直接按[恢复数据库]：恢复的数据库归这个账号所有。"
                              "要建立新的数据库，请确认这个账号不再使用后，在数据库服务器上用管理员账号（如 postgres）执行 "
                              "drop role %3 删除它，再按[配置数据库]。")
            .arg(name, database, quotedAnyName(name));
    return {};
}

namespace {

// Gives the login `name` the library the connection is in, as createStaffLogin
// tells, the login made first (`made`) or, already on the server, given `password`
// anew; in one transaction.
void giveLibrary(Database& library, const QString& name, const QString& password, bool made) {
    if (library.kind() != Kind::PostgreSQL) throw DbError(QStringLiteral("嵌入式数据库没有登录账号。"));
    const QString staff = quotedAnyName(name);
    const auto quotedScalar = [&](const char* query) {
        // Runs a one-value query and quotes its text as a name, for the statements below that name
        // the connection's own user and database.
        return quotedAnyName(library.scalar(QString::fromLatin1(query)).toString());
    };
    Transaction tx(library);
    // What the database's owner owns goes: the connection's login, who made it, or
    // the login that may do more than a staff login an older library was left to.
    const QString owner =
        library.scalar(QStringLiteral("select cast(datdba as text) from pg_database where datname = current_database()")).toString();
    // The verifier is made before the statement is built, so the text sent to executeRoleStatement
    // carries it and never the password. With `made`, the create role is refused by the server if
    // the role is already there, and executeRoleStatement throws.
    const QString verifier = verifierLiteral(scramVerifier(library, name, password));
    executeRoleStatement(library, made ? QStringLiteral("create role ") + staff +
                                             QStringLiteral(" login nosuperuser nocreatedb nocreaterole noreplication"
                                                            " nobypassrls password ") + verifier
                                       : QStringLiteral("alter role ") + staff + QStringLiteral(" login password ") + verifier);
    // Giving a role one's objects needs acting as it: a superuser may; a login that
    // may create roles makes itself a member first.
    if (!library.scalar(QStringLiteral("select rolsuper from pg_roles where rolname = current_user")).toBool())
        executeRoleStatement(library, QStringLiteral("grant ") + staff + QStringLiteral(" to ") +
                                          quotedScalar("select cast(current_user as text)"));
    // From this statement on, datdba names the staff login; `owner`, read above as an oid before
    // it ran, is what still finds the former owner's relations and routines below.
    executeRoleStatement(library, QStringLiteral("alter database ") + quotedScalar("select current_database()") +
                                      QStringLiteral(" owner to ") + staff);
    const ResultTable mine = ownObjects(library, QStringLiteral("c.relowner = cast(? as oid)"),
                                        QStringLiteral("p.proowner = cast(? as oid)"), {owner, owner});
    for (const QVariantList& row : mine.rows) {
        const QString kind = row.value(0).toString();
        // Schema and name are quoted each on its own; a routine also gets its identity arguments,
        // so overloads of one name are each altered. `kind` is the word kOwnObjects chose, e.g.
        // "materialized view" gives "alter materialized view … owner to …".
        QString object = quotedAnyName(row.value(1).toString()) + QLatin1Char('.') + quotedAnyName(row.value(2).toString());
        if (kind == QLatin1String("routine")) object += QLatin1Char('(') + row.value(3).toString() + QLatin1Char(')');
        executeRoleStatement(library,
                             QStringLiteral("alter ") + kind + QLatin1Char(' ') + object + QStringLiteral(" owner to ") + staff);
    }
    // The commit comes only after every owner change, so the role statement, the database and its
    // objects go over together.
    tx.commit();
}

}  // namespace

void createStaffLogin(Database& library, const QString& name, const QString& password) {
    giveLibrary(library, name, password, true);
}

void handToStaffLogin(Database& library, const QString& name, const QString& password) {
    giveLibrary(library, name, password, false);
}

// Returns nothing on SQLite without a query. The database is judged by its owner's name, then
// every own object whose owner's name differs from `login`, each worded by shownObject.
QStringList notOwnedBy(Database& library, const QString& login) {
    if (library.kind() != Kind::PostgreSQL) return {};
    QStringList out;
    const QString database = library.scalar(QStringLiteral("select current_database()")).toString();
    if (library.scalar(QStringLiteral("select pg_get_userbyid(datdba) from pg_database where datname = current_database()"))
            .toString() != login)
        out << QStringLiteral("database ") + database;
    const ResultTable others = ownObjects(library, QStringLiteral("pg_get_userbyid(c.relowner) <> ?"),
                                          QStringLiteral("pg_get_userbyid(p.proowner) <> ?"), {login, login});
    for (const QVariantList& row : others.rows) out << shownObject(row);
    return out;
}

}  // namespace folium::db
