#include "common/backup/restore_login.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"
#include "common/db/logins/staff_rights.h"

#include <QRegularExpression>

namespace folium::backup {

namespace {

// The mark on a restore's login: this and the login's identity on the server.
const char kMark[] = "folium restore login ";

// How many times the taking away goes over the databases again when a right was
// granted to the login meanwhile (its drop refused for what depends on it).
constexpr int kTakeAwayRounds = 3;

// How long the server is given to end each of the login's sessions, in milliseconds.
constexpr int kSessionEndMs = 5000;

QVariant markedLogin(db::Database& master, const QString& name) {
    return master.scalar(QStringLiteral("select r.oid from pg_catalog.pg_roles r where r.rolname = ? "
                                        "and pg_catalog.shobj_description(r.oid, 'pg_authid') = ? || cast(r.oid as text)"),
                         {name, QString::fromLatin1(kMark)});
}

// The login's sessions, ended; none is made anew (it may log in no more).
void endSessions(db::Database& master, const QVariant& oid, const QString& name) {
    master.select(QStringLiteral("select pg_catalog.pg_terminate_backend(pid, ?) from pg_catalog.pg_stat_activity "
                                 "where usesysid = cast(? as oid)"),
                  {kSessionEndMs, oid});
    const int left =
        master.scalar(QStringLiteral("select count(*) from pg_catalog.pg_stat_activity where usesysid = cast(? as oid)"), {oid})
            .toInt();
    if (left > 0)
        throw db::DbError(QStringLiteral("恢复时所用的登录账号[%1]在服务器上还有%2个会话没有结束，不能删除它。").arg(name).arg(left));
}

// What the login owns or was granted in the database `database` taken away: first
// made over to `owner` where that is given, then the rest dropped (the grants on the
// server's shared objects, the databases themselves, with it).
void takeAwayIn(db::Database& db, const QString& quoted, const QString& owner) {
    if (!owner.isEmpty())
        db::executeRoleStatement(db, QStringLiteral("reassign owned by ") + quoted + QStringLiteral(" to ") + db::quotedAnyName(owner));
    db::executeRoleStatement(db, QStringLiteral("drop owned by ") + quoted);
}

// The login `oid` (named `name`) taken away as RestoreLogin::takeAway says; what it
// owns in a database of `owner` goes to `owner` when `toOwner`.
void takeAwayLogin(db::Database& master, const QVariant& oid, const QString& name, const QString& owner, bool toOwner) {
    const QString quoted = db::quotedAnyName(name);
    db::executeRoleStatement(master, QStringLiteral("alter role ") + quoted + QStringLiteral(" nologin connection limit 0 password null"));
    // A login that may create roles but is no superuser takes it away as its member.
    const db::ResultTable me = master.select(QStringLiteral(
        "select r.rolsuper or pg_catalog.pg_has_role(r.oid, cast(? as oid), 'USAGE'), cast(r.rolname as text) "
        "from pg_catalog.pg_roles r where r.rolname = session_user"),
        {oid});
    if (!me.value(0, 0).toBool())
        db::executeRoleStatement(master, QStringLiteral("grant ") + quoted + QStringLiteral(" to ") +
                                             db::quotedAnyName(me.value(0, 1).toString()));
    const QString here = master.scalar(QStringLiteral("select current_database()")).toString();
    for (int round = 1;; ++round) {
        endSessions(master, oid, name);
        // The databases where it owns something or was granted a right (the server's
        // shared objects are seen to from here, below).
        const db::ResultTable databases = master.select(
            QStringLiteral("select distinct cast(d.datname as text), pg_catalog.pg_get_userbyid(d.datdba) = ? "
                           "from pg_catalog.pg_shdepend s join pg_catalog.pg_database d on d.oid = s.dbid "
                           "where s.refclassid = 'pg_catalog.pg_authid'::pg_catalog.regclass and s.refobjid = cast(? as oid) "
                           "order by 1"),
            {owner, oid});
        for (const QVariantList& row : databases.rows) {
            const QString database = row.value(0).toString();
            if (database == here) continue;
            db::ConnectionString cs = master.connectionString();
            cs.database = database;
            QString why;
            auto db = db::Database::openForRestore(cs, &why);
            if (!db) {
                // A database dropped meanwhile took what the login had there with it.
                if (!master.scalar(QStringLiteral("select oid from pg_catalog.pg_database where datname = ?"), {database}).isValid())
                    continue;
                throw db::DbError(QStringLiteral("连接不上数据库[%1]，不能删除恢复时所用的登录账号[%2]在其中的对象和权限。\n").arg(database, name) + why);
            }
            db->setReopensWhenLost(false);
            takeAwayIn(*db, quoted, toOwner && row.value(1).toBool() ? owner : QString());
        }
        takeAwayIn(master, quoted, {});
        try {
            db::executeRoleStatement(master, QStringLiteral("drop role ") + quoted);
            return;
        } catch (const db::DbError& e) {
            // dependent_objects_still_exist: granted something meanwhile; gone over again.
            if (e.code() != QLatin1String("2BP01") || round == kTakeAwayRounds) throw;
        }
    }
}

}  // namespace

QString restoreLoginName(const QString& library) { return db::libraryRoleName(library, QStringLiteral("-restorer")); }

QVariant restoreLoginOid(db::Database& master, const QString& library) {
    return markedLogin(master, restoreLoginName(library));
}

QString takeAwayLeftRestoreLogin(db::Database& master, const QString& library, const QString& owner) {
    const QString name = restoreLoginName(library);
    const QVariant left = markedLogin(master, name);
    if (!left.isValid()) return {};
    const bool toOwner =
        !owner.isEmpty() && db::roleExists(master, owner) && RestoreLogin::ownerMayDoNoMore(master, owner, library);
    takeAwayLogin(master, left, name, toOwner ? owner : QString(), toOwner);
    return name;
}

bool RestoreLogin::ownerMayDoNoMore(db::Database& master, const QString& owner, const QString& library) {
    return db::rightsBeyondStaff(master, owner, library).isEmpty();
}

RestoreLogin::RestoreLogin(db::Database& master, const QString& library, const QString& owner)
    : m_master(master), m_name(restoreLoginName(library)), m_owner(owner), m_password(db::newPassword()) {
    // One restore of a library runs at a time (working_copies.h): a login of this
    // name a restore made is a killed (or failed) run's.
    if (const QVariant left = markedLogin(master, m_name); left.isValid())
        takeAwayLogin(master, left, m_name, m_owner, ownerMayDoNoMore(master, m_owner, library));
    if (db::roleExists(master, m_name))
        throw db::DbError(QStringLiteral("服务器上已有登录账号[%1]，它不是恢复数据库时建立的，恢复要用这个账号名，不能恢复：请数据库管理员确认后删除它，再恢复。")
                              .arg(m_name));
    const QString statement = QStringLiteral("create role ") + db::quotedAnyName(m_name) +
                              QStringLiteral(" login inherit nosuperuser nocreatedb nocreaterole noreplication nobypassrls "
                                             "connection limit 3 password ") +
                              db::verifierLiteral(db::scramVerifier(master, m_name, m_password)) +
                              QStringLiteral(" in role ") + db::quotedAnyName(owner);
    {
        // Marked with its identity in the transaction that makes it, and the owner
        // judged there, as it is taken: nothing is made for an owner that may do more.
        db::Transaction tx(master);
        db::executeRoleStatement(master, statement);
        m_oid = master.scalar(QStringLiteral("select oid from pg_catalog.pg_roles where rolname = ?"), {m_name});
        const QString mark = QString::fromLatin1(kMark) + m_oid.toString();
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (!digits.match(m_oid.toString()).hasMatch()) throw db::DbError(QStringLiteral("unexpected role identity: ") + mark);
        // Letters, digits and blanks alone (checked above): no quote to escape.
        db::executeRoleStatement(master, QStringLiteral("comment on role %1 is '%2'").arg(db::quotedAnyName(m_name), mark));
        // Judged for this library: what the owner holds in any other database counts.
        if (const QList<db::HeldRight> beyond = db::rightsBeyondStaff(master, owner, library); !beyond.isEmpty())
            throw OwnerMayDoMore(db::ownerRightsFact(library, owner, beyond) +
                                 QStringLiteral("。恢复不以这样的账号的权限载入备份：数据库没有恢复，没有任何改变。") +
                                 db::takeBackAdvice(beyond));
        tx.commit();
    }
    // A login that may create roles but is no superuser ends this login's sessions
    // and takes away what it owns or was granted as one of its members.
    const db::ResultTable me = master.select(
        QStringLiteral("select rolsuper, cast(rolname as text) from pg_catalog.pg_roles where rolname = session_user"));
    if (!me.value(0, 0).toBool())
        db::executeRoleStatement(master, QStringLiteral("grant ") + db::quotedAnyName(m_name) + QStringLiteral(" to ") +
                                             db::quotedAnyName(me.value(0, 1).toString()));
}

RestoreLogin::~RestoreLogin() {
    if (m_left || m_takenAway) return;
    try {
        takeAway();
    } catch (const db::DbError&) {
        // Left for the next restore of the library, which takes it away.
    }
}

void RestoreLogin::takeAway() {
    const QString name =
        m_master.scalar(QStringLiteral("select cast(rolname as text) from pg_catalog.pg_roles where oid = cast(? as oid)"), {m_oid})
            .toString();
    if (!name.isEmpty()) takeAwayLogin(m_master, m_oid, name, m_owner, true);
    m_takenAway = true;
}

db::ConnectionString RestoreLogin::connection(const db::ConnectionString& cs, const QString& database) const {
    db::ConnectionString out = cs;
    out.database = database;
    out.user = m_name;
    out.password = m_password;
    return out;
}

std::unique_ptr<db::Database> RestoreLogin::open(const db::ConnectionString& cs, const QString& database,
                                                 QString* error) const {
    auto db = db::Database::openForRestore(connection(cs, database), error);
    if (!db) return nullptr;
    // Its session would not come back acting as the owner.
    db->setReopensWhenLost(false);
    try {
        db->execute(QStringLiteral("set role ") + db::quotedAnyName(m_owner));
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
        return nullptr;
    }
    return db;
}

}  // namespace folium::backup
