#include "search_connection.h"

#include "common/db/connection_failure.h"
#include "common/db/database.h"
#include "common/db/search_role.h"
#include "common/db/setup/setup.h"
#include "launcher/session/connection_settings.h"

#include <QElapsedTimer>
#include <QThread>

namespace folium::search {

db::ConnectionString searchConnection(const settings::Settings& stored, QString* error) {
    launcher::ServerLogin login{stored.value(QString::fromLatin1(settings::kServer)),
                                stored.value(QString::fromLatin1(settings::kUser)),
                                stored.value(QString::fromLatin1(settings::kPass))};
    const QString searchUser = stored.value(QString::fromLatin1(settings::kSearchUser));
    if (!searchUser.isEmpty()) {
        login.user = searchUser;
        login.pass = stored.value(QString::fromLatin1(settings::kSearchPass));
    }
    db::ConnectionString cs = launcher::connectionFor(login);
    const QString bad = launcher::applyConnectionOptions(stored, &cs);
    if (error) *error = bad;
    return cs;
}

namespace {

// Schemas of the database's own objects, not the server's. The escape is named:
// without one a backslash is a character of the pattern (db/dialect.h).
const char kOwnSchema[] =
    "n.nspname not in ('pg_catalog', 'information_schema') and n.nspname not like 'pg!_%' escape '!'";

// A login's role may carry settings (alter role ... set), which a terminal's
// session may give its own login: this session goes back to the values the
// server itself gives (a setting of the database by its owner stays), then sets
// what the search relies on.
void setWhatTheSearchReliesOn(db::Database& db) {
    // The server's questions to a silent terminal are the exception: the login's
    // own stay where they are shorter than the terminal's (below).
    db.scalar(QStringLiteral("select count(set_config(name, boot_val, false)) from pg_settings "
                             "where source in ('user', 'database user') and context = 'user' "
                             "and name not in ('tcp_keepalives_idle', 'tcp_keepalives_interval', "
                             "'tcp_keepalives_count', 'tcp_user_timeout')"));
    // Dead sessions hold the login's few connections until the server finds them
    // dead: it asks soon. A value of 0 is the system's own (two hours and more);
    // the server shows the value in force, and 0 on a local socket, where nothing
    // is asked. A server without tcp_user_timeout has no row of it.
    db.scalar(QStringLiteral("select count(set_config(s.name, cast(t.value as text), false)) from pg_settings s "
                             "join (values ('tcp_keepalives_idle', cast(? as integer)), "
                             "('tcp_keepalives_interval', cast(? as integer)), ('tcp_keepalives_count', cast(? as integer)), "
                             "('tcp_user_timeout', cast(? as integer))) as t (name, value) on t.name = s.name "
                             "where cast(s.setting as integer) not between 1 and t.value"),
              {kKeepaliveIdleSeconds, kKeepaliveIntervalSeconds, kKeepaliveCount, kUnacknowledgedMs});
    db.execute(QStringLiteral("set statement_timeout to 0"));
    db.execute(QStringLiteral("set idle_in_transaction_session_timeout to 0"));
    db.execute(QStringLiteral("set search_path to public"));
    db.execute(QStringLiteral("set default_transaction_isolation to 'read committed'"));
}

}  // namespace

std::unique_ptr<db::Database> openSearchDatabase(const settings::Settings& stored, QString* error) {
    QString bad;
    const db::ConnectionString cs = searchConnection(stored, &bad);
    if (!bad.isEmpty()) {
        if (error) *error = bad;
        return nullptr;
    }
    return openSearchDatabase(cs, error);
}

std::unique_ptr<db::Database> openSearchDatabase(const db::ConnectionString& cs, QString* error) {
    // A terminal finds a silent line soon: its reader is told within half a minute.
    std::unique_ptr<db::Database> db = db::Database::openReadOnly(cs, error, db::kTerminalLine);
    if (db && db->kind() == db::Kind::PostgreSQL) {
        try {
            setWhatTheSearchReliesOn(*db);
        } catch (const db::DbError& e) {
            if (error) *error = e.message();
            return nullptr;
        }
    }
    return db;
}

namespace {

// Runs `open` until it succeeds, or fails otherwise than for the login's
// connections, or kHeldSessionsWaitMs have passed.
template <typename Open>
bool whileSessionsHeld(Open open, QString* error) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QString reason;
        if (open(&reason)) return true;
        if (!reason.contains(QLatin1String("too many connections for role"), Qt::CaseInsensitive) ||
            waited.elapsed() >= kHeldSessionsWaitMs) {
            if (error) *error = reason;
            return false;
        }
        QThread::msleep(250);
    }
}

}  // namespace

std::unique_ptr<db::Database> openSearchDatabaseAnew(const db::ConnectionString& cs, QString* error) {
    std::unique_ptr<db::Database> db;
    whileSessionsHeld([&](QString* reason) { return bool(db = openSearchDatabase(cs, reason)); }, error);
    return db;
}

bool reopenSearchDatabase(db::Database& db, QString* error) {
    db.disconnect();
    if (!whileSessionsHeld([&](QString* reason) { return db.reconnect(reason); }, error)) return false;
    if (db.kind() != db::Kind::PostgreSQL) return true;
    try {
        setWhatTheSearchReliesOn(db);
    } catch (const db::DbError& e) {
        db.disconnect();
        if (error) *error = e.message();
        return false;
    }
    return true;
}

namespace {

// What a login has beyond a terminal's, the first found: a write is named before
// anything else.
enum class Beyond { Nothing, Writes, NotTheTerminalsRole, OtherRoles, Attributes, PassesOn, Owns, OwnGrants };

struct LoginJudgement {
    Beyond beyond = Beyond::Nothing;
    QString detail;  // the roles, attributes or grants concerned
};

// Whether any role the session's login belongs to (the login too) may write.
bool loginMayWrite(db::Database& db) {
    // Every role the login belongs to counts, whether its rights come with the
    // membership or only after set role: r holds them all, the login too.
    const QString own = QString::fromLatin1(kOwnSchema);
    const db::BorrowerRoutine& routine = db::borrowerRoutine();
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

LoginJudgement judgeLogin(db::Database& db, const QString& terminals) {
    if (db.kind() != db::Kind::PostgreSQL) return {};
    // A login may give itself a default role (alter role ... set role): the session
    // goes back to its login, and the login itself is judged, whatever role it took.
    db.execute(QStringLiteral("set role none"));
    if (db.scalar(QStringLiteral("select pg_is_in_recovery()")).toBool()) return {};
    if (loginMayWrite(db)) return {Beyond::Writes, {}};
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
    if (found.value(0).toBool()) return {Beyond::NotTheTerminalsRole, {}};
    if (!found.value(1).toString().isEmpty()) return {Beyond::OtherRoles, found.value(1).toString()};
    if (!found.value(2).toString().isEmpty()) return {Beyond::Attributes, found.value(2).toString()};
    if (found.value(3).toBool()) return {Beyond::PassesOn, {}};
    if (found.value(4).toBool()) return {Beyond::Owns, {}};
    if (found.value(6).toBool()) return {Beyond::OwnGrants, found.value(5).toString()};
    return {};
}

}  // namespace

bool serverRefusesWrites(db::Database& db) { return judgeLogin(db, db::terminalsRole(db)).beyond == Beyond::Nothing; }

QStringList searchLoginReadsBeyond(db::Database& db) {
    if (db.kind() != db::Kind::PostgreSQL) return {};
    db.execute(QStringLiteral("set role none"));
    // Every role the login belongs to, whether its rights come with the membership
    // or only after set role.
    const db::ResultTable roles =
        db.select(QStringLiteral("select rolname from pg_roles where pg_has_role(session_user, oid, 'MEMBER') order by 1"));
    QStringList beyond;
    for (const QVariantList& role : roles.rows)
        for (const QString& read : db::readsBeyondSearch(db, role.value(0).toString()))
            if (!beyond.contains(read)) beyond << read;
    // A routine that runs as its owner and may not change the database (stable or
    // immutable) reads what its owner reads, in any schema; the one behind the
    // borrowers' view only as it is made (search_role.h).
    const db::BorrowerRoutine& routine = db::borrowerRoutine();
    const db::ResultTable routines = db.select(
        QStringLiteral("select distinct cast(cast(p.oid as regprocedure) as text) from pg_proc p "
                       "join pg_namespace n on n.oid = p.pronamespace, pg_roles r "
                       "where %1 and pg_has_role(session_user, r.oid, 'MEMBER') "
                       "and p.prosecdef and p.provolatile <> 'v' and has_function_privilege(r.oid, p.oid, 'EXECUTE') "
                       "and not (p.oid = to_regprocedure(?) and p.prosrc = ? "
                       "and coalesce(array_to_string(p.proconfig, ';'), '') = ?) order by 1")
            .arg(QLatin1String(kOwnSchema)),
        {routine.signature, routine.text, routine.settings});
    for (const QVariantList& row : routines.rows) beyond << QStringLiteral("函数 ") + row.value(0).toString();
    return beyond;
}

QString searchSchemaProblem(db::Database& db) {
    const int version = db::terminalsSchemaVersion(db);
    // No library at all: the search's own statements say so.
    if (version == db::kSchemaVersion || version < 0) return {};
    if (version > db::kSchemaVersion) return db::schemaStateMessage(db::SchemaState::Newer);
    const QString which = version > 0 ? QStringLiteral("是第%1版").arg(version) : QStringLiteral("是较早的版本");
    return QStringLiteral("图书馆的数据库%1，本程序用的是第%2版：数据库升级以前不能使用图书检索工具。"
                          "请先在工作人员的电脑上用数据表所有者（或超级用户）的账号启动本系统的程序（例如主界面），"
                          "由它把数据库升级到第%2版，然后再启动图书检索工具。")
        .arg(which, QString::number(db::kSchemaVersion));
}

QString searchConnectionFailure(const db::ConnectionString& cs, const QString& reason) {
    const QString text = db::serverText(reason);
    if (cs.isSqlite() || !text.contains(QLatin1String("too many connections for role"), Qt::CaseInsensitive))
        return db::connectionFailure(cs, reason);
    const int seconds = kKeepaliveIdleSeconds + kKeepaliveIntervalSeconds * kKeepaliveCount;
    return QStringLiteral("检索账号[%3]在数据库服务器[%4]上的连接已经用满：一台检索终端的账号最多同时连接%1次。"
                          "本机断网或断电以后，服务器上还留着图书检索工具原来的连接，服务器在%2秒内发现并清除它们："
                          "请等两分钟后再启动图书检索工具。过后仍然不能启动时，可能另有一台终端在用同一个检索账号"
                          "（每台终端应有自己的检索账号：在那台终端的系统配置工具中清空[检索账号]和[检索密码]后按[保存]，"
                          "为它另建一个），或者请数据库管理员结束这个账号在服务器上的连接。")
               .arg(QString::number(db::kSearchLoginConnections), QString::number(seconds), cs.user, db::serverName(cs)) +
           QStringLiteral("\n服务器的答复：") + text;
}

namespace {

// A terminal's login holds at most the connections of one search, so that its
// password, misused, cannot take the staff's; a login made by hand may have been
// made without. Not asked on a hot standby, which takes any login.
QString connectionLimitProblem(db::Database& db, const settings::Settings& stored) {
    if (db.kind() != db::Kind::PostgreSQL) return {};
    if (db.scalar(QStringLiteral("select pg_is_in_recovery()")).toBool()) return {};
    const db::ResultTable found =
        db.select(QStringLiteral("select rolname, rolconnlimit from pg_roles where rolname = session_user"));
    const int limit = found.value(0, 1).toInt();
    if (limit >= 0 && limit <= db::kSearchLoginConnections) return {};
    QString login = stored.value(QString::fromLatin1(settings::kSearchUser));
    if (login.isEmpty()) login = found.value(0, 0).toString();
    const QString why = limit < 0 ? QStringLiteral("检索账号[%1]没有连接数上限：").arg(login)
                                  : QStringLiteral("检索账号[%1]最多可以同时连接%2次：").arg(login, QString::number(limit));
    return why +
           QStringLiteral("检索终端的账号最多同时连接%1次（图书检索工具用的这么多），它的密码即使被人拿去，也占不了工作人员的连接。"
                          "请数据库管理员为这个账号设置上限（alter role \"%2\" connection limit %1）；"
                          "也可以用系统配置工具为本机另建检索账号：清空本机的[检索账号]和[检索密码]（配置文件 %3 中的 %4 和 %5）后按[保存]。")
               .arg(QString::number(db::kSearchLoginConnections), login, settings::filePath(),
                    QString::fromLatin1(settings::kSearchUser), QString::fromLatin1(settings::kSearchPass));
}

}  // namespace

QString searchLoginProblem(db::Database& db, const settings::Settings& stored) {
    const QString terminals = db::terminalsRole(db);
    const LoginJudgement judged = judgeLogin(db, terminals);
    const QStringList readsBeyond = judged.beyond == Beyond::Nothing ? searchLoginReadsBeyond(db) : QStringList();
    if (judged.beyond == Beyond::Nothing && readsBeyond.isEmpty()) return connectionLimitProblem(db, stored);
    const QString searchUser = stored.value(QString::fromLatin1(settings::kSearchUser));
    const QString fill = QStringLiteral("请用系统配置工具填写本机的[检索账号]和[检索密码]（配置文件 %1 中的 %2 和 %3），"
                                        "即这台终端自己的只读检索账号（两项留空按[保存]时系统配置工具为本机建立）")
                             .arg(settings::filePath(), QString::fromLatin1(settings::kSearchUser),
                                  QString::fromLatin1(settings::kSearchPass));
    const QString where = fill + QStringLiteral("；也可以把检索终端连接到只读的备用服务器。");
    if (judged.beyond == Beyond::Nothing) {
        // The server refuses every write (a standby, or a login of the terminals'
        // role), but the login reads more than a terminal shows: the readers' names, say.
        const QString reads = readsBeyond.mid(0, 6).join(QStringLiteral("、")) +
                              (readsBeyond.size() > 6 ? QStringLiteral("等%1项").arg(readsBeyond.size()) : QString());
        if (searchUser.isEmpty())
            return QStringLiteral("配置中没有检索账号：图书检索工具不能用工作人员账号[%1]连接数据库，它能读取图书检索以外的数据：%2。")
                       .arg(stored.value(QString::fromLatin1(settings::kUser)), reads) +
                   fill + QStringLiteral("。");
        return QStringLiteral("检索账号[%1]能读取图书检索以外的数据：%2。图书检索工具只用只能读取检索所需数据的账号连接数据库："
                              "请数据库管理员收回这些读取权限（授予这个账号、检索终端角色 %3 或 public 的，"
                              "或者这个账号能调用的以其所有者身份运行的函数），再启动图书检索工具。")
            .arg(searchUser, reads, terminals);
    }
    if (searchUser.isEmpty())
        return QStringLiteral("配置中没有检索账号：图书检索工具不能用可以修改数据的工作人员账号[%1]连接数据库。")
                   .arg(stored.value(QString::fromLatin1(settings::kUser))) +
               where;
    QString why;
    switch (judged.beyond) {
    case Beyond::Nothing:
    case Beyond::Writes:
        why = QStringLiteral("检索账号[%1]可以修改数据库：图书检索工具只用只读的账号连接数据库。").arg(searchUser);
        break;
    case Beyond::NotTheTerminalsRole:
        why = QStringLiteral("检索账号[%1]不属于本馆检索终端的角色[%2]：图书检索工具只用这个角色的账号连接数据库。")
                  .arg(searchUser, terminals);
        break;
    case Beyond::OtherRoles:
        why = QStringLiteral("检索账号[%1]除本馆检索终端的角色[%3]以外还属于角色[%2]："
                             "图书检索工具只用仅属于本馆检索终端角色的账号连接数据库。")
                  .arg(searchUser, judged.detail, terminals);
        break;
    case Beyond::Attributes:
        why = QStringLiteral("检索账号[%1]有登录以外的属性[%2]：图书检索工具只用仅能登录的账号连接数据库。")
                  .arg(searchUser, judged.detail);
        break;
    case Beyond::PassesOn:
        why = QStringLiteral("检索账号[%1]可以把权限转授给别的账号：图书检索工具只用不能转授权限的账号连接数据库。")
                  .arg(searchUser);
        break;
    case Beyond::Owns:
        why = QStringLiteral("检索账号[%1]是数据库对象的所有者：图书检索工具只用不拥有任何对象的账号连接数据库。")
                  .arg(searchUser);
        break;
    case Beyond::OwnGrants:
        why = QStringLiteral("检索账号[%1]自己被授予了权限[%2]：检索终端的账号只能经由本馆检索终端的角色[%3]取得权限。")
                  .arg(searchUser, judged.detail, terminals);
        break;
    }
    return why + where;
}

}  // namespace folium::search
