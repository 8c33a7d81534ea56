#include "search_role.h"

#include "common/db/database.h"
#include "common/db/guard/catalogue_path.h"
#include "common/db/guard/savepoint.h"
#include "common/db/logins/staff_login.h"
#include "common/db/search/text_search.h"
#include "common/db/logins/login_names.h"
#include "common/db/logins/role_statement.h"
#include "common/db/info_rows.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <optional>


namespace folium::db {

namespace {

// What the public search reads, table by table; an empty list is the whole table.
// The classification schedule and its auxiliary table are what the class picker
// of the search window shows: they hold no reader's data.
struct Readable {
    const char* table;
    QStringList columns;
};

const QList<Readable>& searchReads() {
    static const QList<Readable> reads = {
        {"sm", {}},
        {"scxx", {}},
        {"para", {}},
        {"fzfl", {}},
        {"zlffb", {}},
        {"lt", {QStringLiteral("tmh"), QStringLiteral("dzzh"), QStringLiteral("jcrq"), QStringLiteral("yhrq")}},
    };
    return reads;
}

const char kBorrowerView[] = "current_borrowers";

// Up to six of `items` joined by "、", with how many more there are.
QString listed(const QStringList& items) {
    constexpr int kShown = 6;
    QString out = items.mid(0, kShown).join(QStringLiteral("、"));
    if (items.size() > kShown) out += QStringLiteral("等%1项").arg(items.size());
    return out;
}

// The role statement of a terminal's login: only reading, no rights of its own
// beyond those of folium_search, at most kSearchLoginConnections connections. The
// server gets the password's verifier, never the password, so no statement log
// holds it.
QString loginAttributes(const QString& verifier) {
    return QStringLiteral(" login nosuperuser nocreatedb nocreaterole connection limit ") +
           QString::number(kSearchLoginConnections) + QStringLiteral(" password ") + verifierLiteral(verifier);
}

}  // namespace

void grantSearchRole(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    const QString role = terminalsRole(db);
    const QString shared = QString::fromLatin1(kSearchRole);
    // The role all libraries of a server shared before: it reads nothing here any
    // more, so that another library's terminal still in it reads nothing of this one.
    if (roleExists(db, shared))
        tryInSavepoint(db, [&] {
            db.execute(QStringLiteral("revoke all on all tables in schema public from folium_search"));
            db.execute(QStringLiteral("revoke all on all sequences in schema public from folium_search"));
            db.execute(QStringLiteral("revoke all on schema public from folium_search"));
            if (db.scalar(QStringLiteral("select to_regprocedure(?) is not null"), {borrowerRoutine().signature}).toBool())
                db.execute(QStringLiteral("revoke all on function %1 from folium_search").arg(borrowerRoutine().signature));
        });
    // Under savepoints: a login without the right to create roles or grant
    // leaves the database as it was, and the transaction goes on. The role is
    // made apart from the grants: a login that may create roles but owns no table
    // (the settings tool's) still makes it for the logins it makes.
    tryInSavepoint(db, [&] { createRoleUnlessThere(db, role); });
    tryInSavepoint(db, [&] {
        executeRoleStatement(db, QStringLiteral("grant usage on schema public to ") + quotedAnyName(role));
        // Nothing but what the search reads: earlier versions granted every table,
        // and every table made later.
        executeRoleStatement(db, QStringLiteral("revoke all on all tables in schema public from ") + quotedAnyName(role));
        executeRoleStatement(db, QStringLiteral("revoke all on all sequences in schema public from ") + quotedAnyName(role));
        for (const Readable& r : searchReads()) {
            const QString table = QString::fromLatin1(r.table);
            if (r.columns.isEmpty())
                executeRoleStatement(db, QStringLiteral("grant select on ") + table + QStringLiteral(" to ") + quotedAnyName(role));
            else
                executeRoleStatement(db, QStringLiteral("grant select (") + r.columns.join(QStringLiteral(", ")) +
                                             QStringLiteral(") on ") + table + QStringLiteral(" to ") + quotedAnyName(role));
        }
        // The borrowers, not the readers: an older database meets this before the
        // upgrade step that makes the view. The view's routine is called with the
        // rights of the view's reader.
        if (db.scalar(QStringLiteral("select to_regprocedure(?) is not null"), {borrowerRoutine().signature}).toBool())
            executeRoleStatement(db, QStringLiteral("grant execute on function ") + borrowerRoutine().signature +
                                         QStringLiteral(" to ") + quotedAnyName(role));
        if (db.scalar(QStringLiteral("select to_regclass('public.folium_schema_version') is not null")).toBool())
            executeRoleStatement(db, QStringLiteral("grant select on folium_schema_version to ") + quotedAnyName(role));
        if (!db.scalar(QStringLiteral("select to_regclass('public.current_borrowers') is not null")).toBool()) return;
        executeRoleStatement(db, QStringLiteral("grant select on current_borrowers to ") + quotedAnyName(role));
    });
    // Only the login that set the default can take it back.
    for (const QString& each : {shared, role})
        if (roleExists(db, each))
            tryInSavepoint(db, [&] {
                executeRoleStatement(db, QStringLiteral("alter default privileges in schema public revoke all on tables from ") +
                                             quotedAnyName(each));
            });
    // The library's database takes its own logins alone: its owner (the staff
    // login, which holds the rights as owner), its terminals' role and the server's
    // superusers; another library's logins are refused at connection. Temporary
    // tables are no need of any program here. Only the database's owner (or a
    // superuser) may take them from everyone; the role is granted its right first,
    // so that it keeps one whether or not public's is taken.
    const QString database = quotedAnyName(db.scalar(QStringLiteral("select current_database()")).toString());
    if (roleExists(db, role))
        tryInSavepoint(db, [&] {
            executeRoleStatement(db, QStringLiteral("grant connect on database %1 to %2").arg(database, quotedAnyName(role)));
        });
    tryInSavepoint(db, [&] {
        executeRoleStatement(db, QStringLiteral("revoke connect, temporary on database %1 from public").arg(database));
    });
    // Any login may make large objects unless a superuser takes the functions from
    // everyone; no program here uses them. Only what public still holds and this
    // login may take back is revoked: the server answers any other revoke with a
    // warning, which the client library prints on the terminal of whoever started
    // the program (the staff login meets this at every upgrade).
    tryInSavepoint(db, [&] {
        const ResultTable held = db.select(QStringLiteral(
            "select f from unnest(array['lo_create(oid)', 'lo_creat(integer)', 'lo_from_bytea(oid, bytea)']) as f "
            "where has_function_privilege('public', f, 'EXECUTE') "
            "and has_function_privilege(current_user, f, 'EXECUTE WITH GRANT OPTION')"));
        QStringList functions;
        for (const QVariantList& row : held.rows) functions << row.value(0).toString();
        if (!functions.isEmpty())
            db.execute(QStringLiteral("revoke execute on function %1 from public").arg(functions.join(QStringLiteral(", "))));
    });
    // A revoke of a grant this login did not make is only warned about: what the
    // roles read is looked at, not what the statements said.
    QString still;
    if (roleExists(db, role))
        if (const QStringList beyond = readsBeyondSearch(db, role); !beyond.isEmpty())
            still = QStringLiteral("检索终端角色 %1 仍能读取 %2").arg(role, listed(beyond));
    if (still.isEmpty() && roleExists(db, shared))
        if (const QStringList reads = readsOf(db, shared, false); !reads.isEmpty())
            still = QStringLiteral("各馆共用的旧检索终端角色 %1 仍能读取 %2").arg(shared, listed(reads));
    if (still.isEmpty()) return;
    const ResultTable who = db.select(QStringLiteral(
        "select current_user, (select pg_get_userbyid(c.relowner) from pg_class c "
        "where c.oid = to_regclass('public.folium_info'))"));
    throw DbError(still + QStringLiteral("，登录账号[%1]不能收回：这些权限只有授予它们的账号能收回"
                                         "（数据表的所有者是[%2]），授予 public 的也是这样。请数据库管理员收回这些权限后再启动本系统的程序。")
                              .arg(who.value(0, 0).toString(), who.value(0, 1).toString()));
}

QString terminalsRoleName(const QString& database) { return libraryRoleName(database, QStringLiteral("_terminals")); }

namespace {

// The role the borrowers' routine is granted to (bound: the routine, the search
// role), as a table of one row and column `name` (null when there is none).
const char kGrantedRole[] =
    "select min(cast(r.rolname as text)) as name from pg_proc p cross join aclexplode(p.proacl) a "
    "join pg_roles r on r.oid = a.grantee "
    "where p.oid = to_regprocedure(?) and a.privilege_type = 'EXECUTE' "
    "and a.grantee <> p.proowner and not r.rolcanlogin and r.rolname <> ?";

}  // namespace

QString grantedTerminalsRole(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return {};
    return db.scalar(QString::fromLatin1(kGrantedRole), {borrowerRoutine().signature, QString::fromLatin1(kSearchRole)})
        .toString();
}

namespace {

// The condition on a role r that it is granted something in a database other than
// this one and the one named by the first bound value (the library a restore's
// working copy stands for).
const char kGrantedElsewhere[] =
    "exists (select 1 from pg_shdepend d where d.refclassid = 'pg_authid'::regclass and d.refobjid = r.oid "
    "and d.dbid <> 0 and d.dbid not in (select oid from pg_database where datname in (current_database(), ?)))";

// A role for the terminals of the library `library` that no other database has:
// terminalsRoleName(library), numbered past a role of that name that is a login or
// is granted something in another database.
QString freeTerminalsRole(Database& db, const QString& library) {
    const QString named = terminalsRoleName(library);
    constexpr int kTries = 1000;
    for (int number = 1; number <= kTries; ++number) {
        const QString candidate = number == 1 ? named : numberedLoginName(named, number);
        const ResultTable found =
            db.select(QStringLiteral("select r.rolcanlogin or %1 from pg_roles r where r.rolname = ?")
                          .arg(QLatin1String(kGrantedElsewhere)),
                      {library, candidate});
        if (found.rowCount() == 0 || !found.value(0, 0).toBool()) return candidate;
    }
    throw DbError(QStringLiteral("角色%1及其后%2个编号都已经用于别处，没有为本馆的检索终端建立角色。").arg(named).arg(kTries - 1));
}

// Whether the role `role` bears the name a terminals' role of `library` is given.
bool namedFor(const QString& role, const QString& library) { return isNameOrNumbered(role, terminalsRoleName(library)); }

}  // namespace

QString terminalsRole(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return {};
    const QString granted = grantedTerminalsRole(db);
    if (!granted.isEmpty()) return granted;
    // A role of that name that is a login, or is granted something in another
    // database (a library renamed since, whose terminals' role kept its name), is
    // not this library's: the next free number.
    return freeTerminalsRole(db, db.libraryName());
}

namespace {

// What the role `held` may do in this database taken back.
void revokeTerminalsRole(Database& db, const QString& held) {
    executeRoleStatement(db, QStringLiteral("revoke all on all tables in schema public from ") + quotedAnyName(held));
    executeRoleStatement(db, QStringLiteral("revoke all on all sequences in schema public from ") + quotedAnyName(held));
    if (db.scalar(QStringLiteral("select to_regprocedure(?) is not null"), {borrowerRoutine().signature}).toBool())
        executeRoleStatement(db, QStringLiteral("revoke all on function ") + borrowerRoutine().signature +
                                     QStringLiteral(" from ") + quotedAnyName(held));
    executeRoleStatement(db, QStringLiteral("revoke all on schema public from ") + quotedAnyName(held));
    executeRoleStatement(db, QStringLiteral("revoke connect on database %1 from %2")
                                 .arg(quotedAnyName(db.scalar(QStringLiteral("select current_database()")).toString()),
                                      quotedAnyName(held)));
    // Only the login that set the default can take it back.
    tryInSavepoint(db, [&] {
        executeRoleStatement(db, QStringLiteral("alter default privileges in schema public revoke all on tables from ") +
                                     quotedAnyName(held));
    });
}

}  // namespace

namespace {

// The terminals' logins of the library `library` (named for it, searchLoginName)
// that are members of the role `role`.
QStringList loginsNamedFor(Database& db, const QString& role, const QString& library) {
    const ResultTable logins = db.select(
        QStringLiteral("select r.rolname from pg_roles r join pg_auth_members m on m.member = r.oid "
                       "join pg_roles t on t.oid = m.roleid and t.rolname = ? where r.rolcanlogin order by 1"),
        {role});
    QStringList named;
    for (const QVariantList& row : logins.rows)
        if (isSearchLoginOf(row.value(0).toString(), library)) named << row.value(0).toString();
    return named;
}

// The login of the connection, and whether it is a superuser and may create roles.
struct LoginRights {
    QString name;
    bool super = false;
    bool createRole = false;
};
LoginRights loginRights(Database& db) {
    const ResultTable me = db.select(
        QStringLiteral("select cast(rolname as text), rolsuper, rolcreaterole from pg_roles where rolname = session_user"));
    return {me.value(0, 0).toString(), me.value(0, 1).toBool(), me.value(0, 2).toBool()};
}

// Whether the connection's login may make other roles members of the role `role`
// and take them out of it: a superuser; a login with CREATEROLE before version 16;
// else only one the role was granted to with ADMIN OPTION.
bool mayGrantRole(Database& db, const QString& role) {
    return db
        .scalar(QStringLiteral("select r.rolsuper or (current_setting('server_version_num')::int < 160000 and r.rolcreaterole) "
                               "or pg_has_role(session_user, ?, 'MEMBER WITH ADMIN OPTION') "
                               "from pg_roles r where r.rolname = session_user"),
                {role})
        .toBool();
}

// What a login that may not make the restored library's terminals' role is told.
QString noCreateRole(const QString& login, const QString& library, const QString& role) {
    return QStringLiteral("登录账号[%1]没有建立角色的权限（CREATEROLE），不能为数据库[%2]建立检索终端的角色[%3]，数据库[%2]没有恢复。"
                          "请用超级用户的账号，或有建立数据库和建立角色权限（CREATEDB、CREATEROLE）的账号恢复。")
        .arg(login, library, role);
}

// What a login that may not move the library's terminals' logins to its own role is told.
QString noLoginMove(const QString& login, const QString& library, const RestoredTerminalsRole& planned) {
    return QStringLiteral("数据库[%2]与另一个图书馆共用检索终端的角色[%3]，恢复时要让它用自己的角色[%4]，"
                          "并把它的检索账号（%5）移到这个角色；登录账号[%1]没有这样做的权限（CREATEROLE），数据库[%2]没有恢复。"
                          "请用超级用户的账号，或有建立数据库和建立角色权限（CREATEDB、CREATEROLE）的账号恢复。")
        .arg(login, library, planned.left, planned.role, listed(planned.logins));
}

// The objects whose reading the search needs that the role `role` may not read,
// in words; empty when it reads them all.
QStringList missingSearchReads(Database& db, const QString& role) {
    QStringList missing;
    const auto check = [&](const QString& what, const QString& query, const QVariantList& values) {
        if (!db.scalar(query, values).toBool()) missing << what;
    };
    for (const Readable& r : searchReads()) {
        const QString table = QStringLiteral("public.") + QLatin1String(r.table);
        if (r.columns.isEmpty())
            check(QString::fromLatin1(r.table), QStringLiteral("select has_table_privilege(cast(? as name), ?, 'SELECT')"),
                  {role, table});
        for (const QString& column : r.columns)
            check(QString::fromLatin1(r.table) + QLatin1Char('.') + column,
                  QStringLiteral("select has_column_privilege(cast(? as name), ?, ?, 'SELECT')"), {role, table, column});
    }
    for (const char* view : {kBorrowerView, "folium_schema_version"})
        check(QString::fromLatin1(view),
              QStringLiteral("select case when to_regclass(?) is null then false "
                             "else has_table_privilege(cast(? as name), ?, 'SELECT') end"),
              {QStringLiteral("public.") + QLatin1String(view), role, QStringLiteral("public.") + QLatin1String(view)});
    check(QStringLiteral("current_borrower"),
          QStringLiteral("select case when to_regprocedure(?) is null then false "
                         "else has_function_privilege(cast(? as name), ?, 'EXECUTE') end"),
          {borrowerRoutine().signature, role, borrowerRoutine().signature});
    return missing;
}

}  // namespace

RestoredTerminalsRole restoredTerminalsRole(Database& db, const QString& library) {
    RestoredTerminalsRole planned;
    if (db.kind() != Kind::PostgreSQL) return planned;
    // The replaced library's, when `db` is it: kept, unless another library has it
    // too and it is not named for this one (the other library moves at its own start).
    const QString held = grantedTerminalsRole(db);
    const bool shared =
        !held.isEmpty() && !namedFor(held, library) &&
        db.scalar(QStringLiteral("select exists (select 1 from pg_roles r where r.rolname = ? and %1)").arg(QLatin1String(kGrantedElsewhere)),
                  {held, library})
            .toBool();
    if (!held.isEmpty() && !shared) {
        planned.role = held;
        return planned;
    }
    planned.role = freeTerminalsRole(db, library);
    planned.made = !roleExists(db, planned.role);
    if (shared) {
        planned.left = held;
        planned.logins = loginsNamedFor(db, held, library);
    }
    return planned;
}

QString restoredRoleRefusal(Database& db, const RestoredTerminalsRole& planned, const QString& library) {
    if (db.kind() != Kind::PostgreSQL || planned.role.isEmpty()) return {};
    const LoginRights me = loginRights(db);
    if (planned.made && !me.super && !me.createRole) return noCreateRole(me.name, library, planned.role);
    // A role this login makes it may grant (with CREATEROLE before version 16; as
    // the role's maker from 16 on).
    if (!planned.logins.isEmpty() && ((!planned.made && !mayGrantRole(db, planned.role)) || !mayGrantRole(db, planned.left)))
        return noLoginMove(me.name, library, planned);
    return {};
}

void grantRestoredLibrary(Database& db, const RestoredTerminalsRole& planned) {
    if (db.kind() != Kind::PostgreSQL) return;
    // The backup's own borrowers' routine and the terminals' views are not taken:
    // they are made anew as the programs make them.
    remakeTerminalsObjects(db);
    const bool routine =
        db.scalar(QStringLiteral("select to_regprocedure(?) is not null"), {borrowerRoutine().signature}).toBool();
    // Every login may call a routine made anew: only the terminals' role calls this one.
    if (routine) db.execute(QStringLiteral("revoke execute on function %1 from public").arg(borrowerRoutine().signature));
    if (!planned.role.isEmpty()) {
        try {
            createRoleUnlessThere(db, planned.role);
        } catch (const DbError& e) {
            if (e.code() != QLatin1String("42501")) throw;
            throw DbError(noCreateRole(loginRights(db).name, db.libraryName(), planned.role), {}, e.code());
        }
        if (routine) {
            if (const QString made = grantedTerminalsRole(db); !made.isEmpty() && made != planned.role)
                revokeTerminalsRole(db, made);  // what an older backup's upgrade granted meanwhile
            executeRoleStatement(db, QStringLiteral("grant execute on function ") + borrowerRoutine().signature +
                                         QStringLiteral(" to ") + quotedAnyName(planned.role));
        }
    }
    grantSearchRole(db);
    // Whole, or no library: a terminal whose role reads less is refused at its first search.
    const QString role = terminalsRole(db);
    if (role.isEmpty() || !roleExists(db, role))
        throw DbError(QStringLiteral("恢复的数据库[%1]没有检索终端的角色，数据库没有恢复。请用超级用户的账号恢复。").arg(db.libraryName()));
    if (const QStringList missing = missingSearchReads(db, role); !missing.isEmpty())
        throw DbError(QStringLiteral("恢复的数据库[%1]中，检索终端的角色[%2]不能读取%3，数据库没有恢复。请用数据库所有者或超级用户的账号恢复。")
                          .arg(db.libraryName(), role, listed(missing)));
}

void moveRestoredLogins(Database& db, const RestoredTerminalsRole& planned) {
    if (db.kind() != Kind::PostgreSQL || planned.left.isEmpty()) return;
    for (const QString& login : planned.logins) {
        try {
            executeRoleStatement(db, QStringLiteral("grant %1 to %2").arg(quotedAnyName(planned.role), quotedAnyName(login)));
            executeRoleStatement(db, QStringLiteral("revoke %1 from %2").arg(quotedAnyName(planned.left), quotedAnyName(login)));
        } catch (const DbError& e) {
            if (e.code() != QLatin1String("42501")) throw;
            throw DbError(noLoginMove(loginRights(db).name, db.libraryName(), planned), {}, e.code());
        }
    }
}

QString terminalsRoleOfAnother(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return {};
    const QString library = db.libraryName();
    // The role and whether another database has it in one reading: it is at every
    // staff program's start.
    const ResultTable found = db.select(QStringLiteral("select g.name, exists (select 1 from pg_roles r where r.rolname = g.name and %1) "
                                                       "from (%2) g")
                                            .arg(QLatin1String(kGrantedElsewhere), QLatin1String(kGrantedRole)),
                                        {library, borrowerRoutine().signature, QString::fromLatin1(kSearchRole)});
    const QString held = found.value(0, 0).toString();
    if (held.isEmpty()) return {};
    // Its own, or the one named for it (the other library moves at its own start).
    const bool shared = found.value(0, 1).toBool();
    return shared && !namedFor(held, library) ? held : QString();
}

namespace {

// folium_info's row that holds what the library's terminals' role was last found
// its own with: the borrowers' routine's grants and the database's name. A library
// comes to share its role only by a change of either (a copy made by an earlier
// version's restore or from a template carries the original's row under another
// name; a grant by hand changes the routine's), so a start that finds both as they
// were reads no further: the check below costs a new session some milliseconds.
const char kTerminalsRoleMark[] = "terminals_role_checked";

// The routine's grants and the database's name as that row holds them, and the
// row (empty when there is none): one reading.
std::pair<QString, QString> terminalsRoleMarks(Database& db) {
    const ResultTable found =
        db.select(QStringLiteral("select cast(p.proacl as text) || ' ' || current_database(), "
                                 "(select value from folium_info where name = ?) from pg_proc p where p.oid = to_regprocedure(?)"),
                  {QString::fromLatin1(kTerminalsRoleMark), borrowerRoutine().signature});
    return {found.value(0, 0).toString(), found.value(0, 1).toString()};
}

bool moveToOwnTerminalsRole(Database& db, const QString& held);

}  // namespace

bool takeOwnTerminalsRole(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return false;
    const auto [now, checked] = terminalsRoleMarks(db);
    if (!now.isEmpty() && now == checked) return false;
    const QString held = terminalsRoleOfAnother(db);
    const bool moved = !held.isEmpty() && moveToOwnTerminalsRole(db, held);
    // Its own now (or still another's, which a later start of its owner moves).
    if (held.isEmpty() || moved) {
        try {
            setInfoValue(db, QString::fromLatin1(kTerminalsRoleMark), terminalsRoleMarks(db).first);
        } catch (const DbError&) {
            // A login that may not write the library's own rows checks again next time.
        }
    }
    return moved;
}

namespace {

bool moveToOwnTerminalsRole(Database& db, const QString& held) {
    const QString library = db.libraryName();
    // Only the routine's owner (the tables') takes its grants back.
    if (!db.scalar(QStringLiteral("select pg_has_role(current_user, p.proowner, 'USAGE') from pg_proc p "
                                  "where p.oid = to_regprocedure(?)"),
                   {borrowerRoutine().signature})
             .toBool())
        return false;
    const QString own = freeTerminalsRole(db, library);
    const auto error = tryInSavepoint(db, [&] {
        createRoleUnlessThere(db, own);
        // Nothing of this library stays with the other library's role.
        revokeTerminalsRole(db, held);
        grantSearchRole(db);
        if (grantedTerminalsRole(db) != own) throw DbError(QStringLiteral("the terminals' role did not change"));
        // This library's terminals' logins (named for it) go with it.
        for (const QString& login : loginsNamedFor(db, held, library)) {
            executeRoleStatement(db, QStringLiteral("grant %1 to %2").arg(quotedAnyName(own), quotedAnyName(login)));
            executeRoleStatement(db, QStringLiteral("revoke %1 from %2").arg(quotedAnyName(held), quotedAnyName(login)));
        }
    });
    return !error;
}

}  // namespace

void createSchemaVersionView(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    // Every terminal reads it at its start: nothing in it is the library owner's.
    CatalogueAlone alone(db);
    db.execute(QStringLiteral("create or replace view public.folium_schema_version as select value as schema_version "
                              "from public.folium_info where name operator(pg_catalog.=) 'schema_version'"));
}

int terminalsSchemaVersion(Database& db) {
    // The file is read whole by whoever opens it.
    if (db.kind() != Kind::PostgreSQL) return db.tableExists(QString::fromLatin1(kInfoTable)) ? storedSchemaVersion(db) : -1;
    if (!db.scalar(QStringLiteral("select to_regclass('public.folium_info') is not null")).toBool()) return -1;
    if (!db.scalar(QStringLiteral("select to_regclass('public.folium_schema_version') is not null")).toBool()) return 0;
    bool ok = false;
    const int version = db.scalar(QStringLiteral("select schema_version from public.folium_schema_version")).toString().toInt(&ok);
    return ok ? version : 0;
}

void moveTerminalLogins(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    const QString role = terminalsRole(db);
    if (!roleExists(db, role)) return;
    // The logins an older version made for this library's terminals: named for its
    // database, members of the shared role.
    if (roleExists(db, QString::fromLatin1(kSearchRole))) {
        const ResultTable older = db.select(QStringLiteral(
            "select r.rolname from pg_roles r join pg_auth_members m on m.member = r.oid "
            "join pg_roles s on s.oid = m.roleid and s.rolname = 'folium_search' where r.rolcanlogin order by 1"));
        for (const QVariantList& row : older.rows) {
            const QString login = row.value(0).toString();
            if (!isSearchLoginOf(login, db.libraryName())) continue;
            // Both or neither: a login that may not be moved stays out of this library.
            tryInSavepoint(db, [&] {
                executeRoleStatement(db, QStringLiteral("grant %1 to %2").arg(quotedAnyName(role), quotedAnyName(login)));
                executeRoleStatement(db, QStringLiteral("revoke folium_search from ") + quotedAnyName(login));
            });
        }
    }
    // An older version made some without a connection limit.
    const ResultTable unlimited = db.select(
        QStringLiteral("select r.rolname from pg_roles r join pg_auth_members m on m.member = r.oid "
                       "join pg_roles t on t.oid = m.roleid and t.rolname = ? "
                       "where r.rolcanlogin and (r.rolconnlimit < 0 or r.rolconnlimit > ?) order by 1"),
        {role, kSearchLoginConnections});
    for (const QVariantList& row : unlimited.rows)
        tryInSavepoint(db, [&] {
            executeRoleStatement(db, QStringLiteral("alter role %1 connection limit %2")
                                         .arg(quotedAnyName(row.value(0).toString()), QString::number(kSearchLoginConnections)));
        });
}

namespace {

// The tables the borrowers' routine and view read, with the columns they read.
const QList<Readable>& borrowerTables() {
    static const QList<Readable> tables = {
        {"reader", {QStringLiteral("dzzh"), QStringLiteral("dzxm"), QStringLiteral("dzdw")}},
        {"lt", {QStringLiteral("tmh"), QStringLiteral("dzzh"), QStringLiteral("jcrq"), QStringLiteral("yhrq")}},
    };
    return tables;
}

// The first of borrowerTables() that is not as the programs make it: an ordinary
// table of the owner of folium_info, no other's parent, without row policies, its
// columns of the system's own types; empty when all are. Reading such a table runs
// nothing its owner wrote. The statement reads the system's catalogue only.
QString notPlainTable(Database& db) {
    for (const Readable& t : borrowerTables()) {
        const QString name = QString::fromLatin1(t.table);
        const bool plain =
            db.scalar(QStringLiteral(
                          "select count(*) operator(pg_catalog.=) 1 from pg_catalog.pg_class c "
                          "where c.oid operator(pg_catalog.=) pg_catalog.to_regclass(?) "
                          "and c.relnamespace operator(pg_catalog.=) 'public'::pg_catalog.regnamespace "
                          "and c.relkind operator(pg_catalog.=) 'r' and not c.relhassubclass and not c.relrowsecurity "
                          "and c.relowner operator(pg_catalog.=) (select i.relowner from pg_catalog.pg_class i "
                          "  where i.oid operator(pg_catalog.=) pg_catalog.to_regclass('public.folium_info')) "
                          "and (select count(*) from pg_catalog.pg_attribute a join pg_catalog.pg_type y "
                          "  on y.oid operator(pg_catalog.=) a.atttypid "
                          "  where a.attrelid operator(pg_catalog.=) c.oid and not a.attisdropped "
                          "  and a.attname operator(pg_catalog.=) any (cast(? as pg_catalog.name[])) "
                          "  and y.typnamespace operator(pg_catalog.=) 'pg_catalog'::pg_catalog.regnamespace) "
                          "  operator(pg_catalog.=) ?"),
                      {QStringLiteral("public.") + name, QStringLiteral("{") + t.columns.join(QLatin1Char(',')) + QLatin1Char('}'),
                       t.columns.size()})
                .toBool();
        if (!plain) return name;
    }
    return {};
}

}  // namespace

const BorrowerRoutine& borrowerRoutine() {
    static const BorrowerRoutine routine{
        QStringLiteral("public.current_borrower(text)"),
        QStringLiteral(" select cast(a.dzxm as pg_catalog.text), cast(a.dzdw as pg_catalog.text) from public.reader a "
                       "where a.dzzh operator(pg_catalog.=) card "
                       "and exists (select 1 from public.lt b where b.dzzh operator(pg_catalog.=) card) "),
        QStringLiteral("search_path=pg_catalog, pg_temp"),
    };
    return routine;
}

void createBorrowerView(Database& db) {
    if (db.kind() != Kind::PostgreSQL) {
        // The file is read whole by whoever opens it: a plain join.
        db.execute(QStringLiteral("create view if not exists current_borrowers as "
                                  "select b.tmh, a.dzzh, a.dzxm, a.dzdw, b.jcrq, b.yhrq "
                                  "from lt b join reader a on a.dzzh = b.dzzh"));
        return;
    }
    CatalogueAlone alone(db);
    // The routine reads with the rights of the login that makes it: the tables'
    // owner, who alone may also replace the view. Another login is told so before
    // any statement (it would meet the server's error, or only its warning).
    const ResultTable notOwned = db.select(
        QStringLiteral("select o.name, pg_get_userbyid(o.owner), current_user from ("
                       "select c.relname as name, c.relowner as owner from pg_class c "
                       "where c.oid in (to_regclass('public.reader'), to_regclass('public.lt'), to_regclass(?)) "
                       "union all select p.proname, p.proowner from pg_proc p where p.oid = to_regprocedure(?)) o "
                       "where not pg_has_role(current_user, o.owner, 'USAGE') "
                       "order by array_position(array['reader', 'lt', 'current_borrowers'], cast(o.name as text)) nulls last"),
        {QStringLiteral("public.") + QLatin1String(kBorrowerView), borrowerRoutine().signature});
    // The staff start the programs as the library's staff login, which owns the tables.
    const QString staff = staffLoginName(db.libraryName());
    if (notOwned.rowCount() > 0)
        throw DbError(QStringLiteral("登录账号[%1]不是数据表的所有者（%2的所有者是[%3]），不能让检索终端只读借阅读者："
                                     "请用本馆的馆员账号[%4]启动本系统的程序。")
                          .arg(notOwned.value(0, 2).toString(), notOwned.value(0, 0).toString(),
                               notOwned.value(0, 1).toString(), staff));
    if (!db.scalar(QStringLiteral("select has_schema_privilege('public', 'CREATE')")).toBool())
        throw DbError(QStringLiteral("登录账号[%1]不能在模式 public 中建立对象，不能让检索终端只读借阅读者："
                                     "请用本馆的馆员账号[%2]启动本系统的程序。")
                          .arg(db.scalar(QStringLiteral("select current_user")).toString(), staff));
    // What the routine reads as its owner, and the view as the terminal, is the
    // programs' own tables, or nothing is made.
    if (const QString table = notPlainTable(db); !table.isEmpty())
        throw DbError(QStringLiteral("数据库[%1]中的%2不是本系统建立的普通数据表（视图、外部表、分区表，或表的所有者、"
                                     "列、行级安全策略、继承已被改动），不能让检索终端只读借阅读者：请检查数据库。")
                          .arg(db.libraryName(), table));
    // An older view joined the readers itself: the server could test a reader's
    // condition on every reader. Its columns change type, so it is made anew.
    db.execute(QStringLiteral("drop view if exists public.current_borrowers"));
    // Its search path fixed, its tables named with their schema: a routine that runs
    // as its owner takes nothing from the caller's session.
    db.execute(QStringLiteral("create or replace function public.current_borrower(card pg_catalog.text) "
                              "returns table (dzxm pg_catalog.text, dzdw pg_catalog.text) language sql stable security definer rows 1 "
                              "set search_path = pg_catalog, pg_temp as $folium$%1$folium$")
                   .arg(borrowerRoutine().text));
    // Every login may call a new routine; only the terminals' role needs this one
    // (grantSearchRole): the staff read the readers themselves.
    db.execute(QStringLiteral("revoke execute on function public.current_borrower(pg_catalog.text) from public"));
    db.execute(QStringLiteral("create view public.current_borrowers as select b.tmh, b.dzzh, r.dzxm, r.dzdw, b.jcrq, b.yhrq "
                              "from public.lt b cross join lateral public.current_borrower(b.dzzh) r"));
}

void remakeTerminalsObjects(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return;
    CatalogueAlone alone(db);
    remakeGramRoutines(db);
    // The role they were granted to is found by the routine's grant: found before
    // the routine goes.
    const QString role = grantedTerminalsRole(db);
    // Whatever bears their names goes, of whatever kind, and all that stands on it:
    // nothing of them is kept by name or by signature.
    const ResultTable relations = db.select(
        QStringLiteral("select c.relkind, cast(c.relname as text) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                       "where n.nspname = 'public' and c.relname in (?, 'folium_schema_version')"),
        {QString::fromLatin1(kBorrowerView)});
    for (const QVariantList& row : relations.rows) {
        const QString kind = row.value(0).toString();
        const QString what = kind == QLatin1String("v")   ? QStringLiteral("view")
                             : kind == QLatin1String("m") ? QStringLiteral("materialized view")
                             : kind == QLatin1String("f") ? QStringLiteral("foreign table")
                             : kind == QLatin1String("S") ? QStringLiteral("sequence")
                                                          : QStringLiteral("table");
        db.execute(QStringLiteral("drop %1 if exists public.%2 cascade").arg(what, quotedAnyName(row.value(1).toString())));
    }
    const ResultTable routines = db.select(
        QStringLiteral("select format('public.%I(%s)', p.proname, pg_get_function_identity_arguments(p.oid)) "
                       "from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                       "where n.nspname = 'public' and p.proname = 'current_borrower' order by 1"));
    for (const QVariantList& row : routines.rows)
        db.execute(QStringLiteral("drop routine if exists %1 cascade").arg(row.value(0).toString()));
    createBorrowerView(db);
    createSchemaVersionView(db);
    if (!role.isEmpty())
        executeRoleStatement(db, QStringLiteral("grant execute on function ") + borrowerRoutine().signature +
                                     QStringLiteral(" to ") + quotedAnyName(role));
}

QStringList readsBeyondSearch(Database& db, const QString& role) { return readsOf(db, role, true); }

QStringList readsOf(Database& db, const QString& role, bool beyondSearch) {
    if (db.kind() != Kind::PostgreSQL) return {};
    // Every column of every table, view and sequence, and whether the role reads it.
    const ResultTable columns = db.select(
        QStringLiteral("select n.nspname, c.relname, a.attname, has_column_privilege(cast(? as name), c.oid, a.attnum, 'SELECT') "
                       "from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                       "join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped "
                       "where %1 and c.relkind in ('r', 'p', 'v', 'm', 'f', 'S') "
                       "order by n.nspname, c.relname, a.attnum")
            .arg(QLatin1String(kOwnSchemas)),
        {role});
    QStringList beyond;
    for (int i = 0; i < columns.rowCount();) {
        const QString schema = columns.value(i, 0).toString(), table = columns.value(i, 1).toString();
        const bool ours = schema == QLatin1String("public");
        // What the search reads of it: all of it, some columns, or nothing.
        std::optional<QStringList> granted;
        if (beyondSearch) {
            if (ours && (table == QLatin1String(kBorrowerView) || table == QLatin1String("folium_schema_version")))
                granted = QStringList();
            for (const Readable& r : searchReads())
                if (ours && table == QLatin1String(r.table)) granted = r.columns;
        }
        QStringList read;
        int all = 0;
        for (; i < columns.rowCount() && columns.value(i, 0).toString() == schema && columns.value(i, 1).toString() == table; ++i) {
            ++all;
            const QString column = columns.value(i, 2).toString();
            if (columns.value(i, 3).toBool() && !(granted && (granted->isEmpty() || granted->contains(column)))) read << column;
        }
        if (read.isEmpty()) continue;
        const QString name = ours ? table : schema + QLatin1Char('.') + table;
        beyond << (read.size() == all ? name : name + QStringLiteral("（") + read.join(QStringLiteral("、")) + QStringLiteral("）"));
    }
    return beyond;
}


bool mayCreateLogins(Database& db) {
    if (db.kind() != Kind::PostgreSQL) return false;
    return db.scalar(QStringLiteral("select rolsuper or rolcreaterole from pg_roles where rolname = current_user")).toBool();
}

SearchLogin createSearchLogin(Database& db, const QString& name) {
    if (db.kind() != Kind::PostgreSQL) throw DbError(QStringLiteral("嵌入式数据库没有登录账号。"));
    grantSearchRole(db);
    const SearchLogin login{name, newPassword()};
    const bool remade = roleExists(db, login.name);
    executeRoleStatement(db, (remade ? QStringLiteral("alter role ") : QStringLiteral("create role ")) + quotedAnyName(login.name) +
                                 loginAttributes(scramVerifier(db, login.name, login.password)));
    const QString role = terminalsRole(db);
    executeRoleStatement(db, QStringLiteral("grant %1 to %2").arg(quotedAnyName(role), quotedAnyName(login.name)));
    // A login taken over keeps no other role: the one all libraries shared before,
    // or another library's terminals' role (a library renamed since, whose
    // terminals had this name).
    if (remade) {
        const ResultTable others = db.select(
            QStringLiteral("select g.rolname from pg_auth_members m join pg_roles g on g.oid = m.roleid "
                           "join pg_roles l on l.oid = m.member where l.rolname = ? and g.rolname <> ? order by 1"),
            {login.name, role});
        for (const QVariantList& row : others.rows) {
            const QString other = row.value(0).toString();
            if (const auto error = tryInSavepoint(db, [&] { executeRoleStatement(db, QStringLiteral("revoke %1 from %2").arg(quotedAnyName(other), quotedAnyName(login.name))); }))
                throw DbError(QStringLiteral("登录账号[%1]还属于角色[%2]，本账号不能把它从那个角色中除去，没有把它用作本馆的检索账号："
                                             "请数据库管理员执行 revoke %3 from %4 后再建立检索账号。")
                                  .arg(login.name, other, quotedAnyName(other), quotedAnyName(login.name)));
        }
    }
    return login;
}

SearchLogin createMachinesSearchLogin(Database& db, const QString& machine, const QString& held) {
    if (db.kind() != Kind::PostgreSQL) throw DbError(QStringLiteral("嵌入式数据库没有登录账号。"));
    const QString name = searchLoginName(db.libraryName(), machine);
    if (!held.isEmpty() && isNameOrNumbered(held, name)) return createSearchLogin(db, held);
    return createNewSearchLogin(db, name);
}

QStringList machinesSearchLogins(Database& db, const QString& machine) {
    if (db.kind() != Kind::PostgreSQL) return {};
    const QString name = searchLoginName(db.libraryName(), machine);
    const ResultTable logins = db.select(QStringLiteral("select rolname from pg_roles where rolcanlogin order by rolname"));
    QStringList found;
    for (int row = 0; row < logins.rowCount(); ++row)
        if (const QString login = logins.value(row, 0).toString(); isNameOrNumbered(login, name)) found << login;
    return found;
}

void dropSearchLogin(Database& db, const QString& login) {
    if (db.kind() != Kind::PostgreSQL) throw DbError(QStringLiteral("嵌入式数据库没有登录账号。"));
    if (!isSearchLoginOf(login, db.libraryName()))
        throw DbError(QStringLiteral("账号[%1]不是本馆检索终端的账号，没有删除。").arg(login));
    executeRoleStatement(db, QStringLiteral("drop role ") + quotedAnyName(login));
}

SearchLogin createNewSearchLogin(Database& db, const QString& name) {
    if (db.kind() != Kind::PostgreSQL) throw DbError(QStringLiteral("嵌入式数据库没有登录账号。"));
    grantSearchRole(db);
    // "nosuperuser" is refused to a login that is no superuser only where it alters
    // a role; a new role takes it from anyone who may create roles.
    constexpr int kTries = 1000;
    for (int number = 1; number <= kTries; ++number) {
        const QString candidate = number == 1 ? name : numberedLoginName(name, number);
        if (roleExists(db, candidate)) continue;
        const SearchLogin login{candidate, newPassword()};
        // The login and its membership together, or neither.
        if (const auto error = tryInSavepoint(db, [&] {
                executeRoleStatement(db, QStringLiteral("create role ") + quotedAnyName(login.name) +
                                             loginAttributes(scramVerifier(db, login.name, login.password)));
                executeRoleStatement(db, QStringLiteral("grant %1 to %2").arg(quotedAnyName(terminalsRole(db)), quotedAnyName(login.name)));
            })) {
            // Another machine made it a moment ago: the next number. Any other
            // failure is the server's and is handed on.
            if (roleExists(db, candidate)) continue;
            throw *error;
        }
        return login;
    }
    throw DbError(QStringLiteral("登录账号%1及其后%2个编号都已经有了，没有建立新的检索账号。").arg(name).arg(kTries - 1));
}

}  // namespace folium::db
