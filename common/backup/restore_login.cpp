#include "common/backup/restore_login.h"

#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"
#include "common/db/terminal/search_role.h"

namespace folium::backup {

QString restoreLoginName(const QString& library) { return db::libraryRoleName(library, QStringLiteral("_restorer")); }

bool RestoreLogin::mayBeMade(db::Database& master) { return db::mayCreateLogins(master); }

bool RestoreLogin::ownerMayDoNoMore(db::Database& master, const QString& owner) {
    return db::serverRightsBeyondStaff(master, owner).isEmpty();
}

RestoreLogin::RestoreLogin(db::Database& master, const QString& library, const QString& owner)
    : m_master(master), m_name(restoreLoginName(library)), m_owner(owner),
      m_password(db::newPassword()), m_actsAsOwner(ownerMayDoNoMore(master, owner)) {
    // One restore of a library runs at a time (working_copies.h): a login of this
    // name is a killed run's, which owns nothing (its working copy was dropped).
    if (db::roleExists(master, m_name)) db::executeRoleStatement(master, QStringLiteral("drop role ") + db::quotedAnyName(m_name));
    QString statement = QStringLiteral("create role ") + db::quotedAnyName(m_name) +
                        QStringLiteral(" login inherit nosuperuser nocreatedb nocreaterole noreplication nobypassrls "
                                       "connection limit 3 password ") +
                        db::verifierLiteral(db::scramVerifier(master, m_name, m_password));
    if (m_actsAsOwner) statement += QStringLiteral(" in role ") + db::quotedAnyName(owner);
    db::executeRoleStatement(master, statement);
    // A login that may create roles but is no superuser gives its working copy to
    // this login, and takes it back, as one of its members.
    if (m_actsAsOwner) return;
    const db::ResultTable me = master.select(
        QStringLiteral("select rolsuper, cast(rolname as text) from pg_catalog.pg_roles where rolname = session_user"));
    if (!me.value(0, 0).toBool())
        db::executeRoleStatement(master, QStringLiteral("grant ") + db::quotedAnyName(m_name) + QStringLiteral(" to ") +
                                             db::quotedAnyName(me.value(0, 1).toString()));
}

RestoreLogin::~RestoreLogin() {
    if (m_left) return;
    try {
        if (db::roleExists(m_master, m_name))
            db::executeRoleStatement(m_master, QStringLiteral("drop role ") + db::quotedAnyName(m_name));
    } catch (const db::DbError&) {
        // Left for the next restore of the library, which drops it.
    }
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
    auto db = db::Database::open(connection(cs, database), error);
    if (!db) return nullptr;
    // Its session would not come back acting as the owner.
    db->setReopensWhenLost(false);
    if (!m_actsAsOwner) return db;
    try {
        db->execute(QStringLiteral("set role ") + db::quotedAnyName(m_owner));
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
        return nullptr;
    }
    return db;
}

void RestoreLogin::handOver(db::Database& copy) const {
    if (m_actsAsOwner) return;
    // Routines that run as their owner would run as an administrator from now on:
    // only the system's own is one (the borrowers', db::borrowerRoutine).
    const db::ResultTable foreign = copy.select(
        QStringLiteral("select cast(cast(p.oid as pg_catalog.regprocedure) as pg_catalog.text) from pg_catalog.pg_proc p "
                       "join pg_catalog.pg_namespace n on n.oid = p.pronamespace "
                       "where p.prosecdef and p.proowner = (select r.oid from pg_catalog.pg_roles r where r.rolname = ?) "
                       "and p.oid is distinct from cast(pg_catalog.to_regprocedure(?) as pg_catalog.oid) order by 1"),
        {m_name, db::borrowerRoutine().signature});
    if (foreign.rowCount() > 0) {
        QStringList names;
        for (const QVariantList& row : foreign.rows) names << row.value(0).toString();
        throw db::DbError(
            QStringLiteral("备份中有不是本系统建立的、以所有者的权限运行的函数（%1）：恢复为账号[%2]的数据库后，它们将以该账号的权限运行，"
                           "数据库没有恢复。请先用服务器配置工具建立这个图书馆的数据库（同时建立馆员账号），再把备份恢复到它上面。")
                .arg(names.join(QStringLiteral("、")), m_owner));
    }
    // Catalogue work only: no statement of the backup's runs.
    db::executeRoleStatement(copy, QStringLiteral("reassign owned by ") + db::quotedAnyName(m_name) + QStringLiteral(" to ") +
                                       db::quotedAnyName(m_owner));
}

}  // namespace folium::backup
