#include "common/backup/restore_rights.h"

#include "common/backup/working_copies.h"
#include "common/db/database.h"
#include "common/db/logins/staff_login.h"

#include <memory>

namespace folium::backup {

namespace {

// What the login may not do that the library's database needs: create databases,
// and make them for their owner `owner` (act as it).
QString databaseRefusal(db::Database& master, const QString& library, const RestoreRights& rights) {
    const db::ResultTable me = master.select(
        QStringLiteral("select rolsuper or rolcreatedb, pg_has_role(session_user, ?, 'USAGE') and "
                       "case when current_setting('server_version_num')::int >= 160000 "
                       "then pg_has_role(session_user, ?, 'SET') else true end "
                       "from pg_roles where rolname = session_user"),
        {rights.owner, rights.owner});
    if (!me.value(0, 1).toBool())
        return QStringLiteral("登录账号[%1]不能代数据库[%2]的所有者[%3]建立数据库，不能恢复：请用[%3]或超级用户的账号恢复。")
            .arg(rights.login, library, rights.owner);
    if (!me.value(0, 0).toBool()) return createDatabaseRefusal(rights.login, library);
    return {};
}

}  // namespace

QString createDatabaseRefusal(const QString& login, const QString& library) {
    return QStringLiteral("登录账号[%1]不能在数据库服务器上建立数据库，不能恢复数据库[%2]：恢复要用可以建立数据库的账号"
                          "（数据库服务器的管理员，如 postgres）。请在服务器配置工具（程序 kelvra）的[SQL账号]和[SQL密码]"
                          "中填入这个账号和它的密码，再按[恢复数据库]。")
        .arg(login, library);
}

QString restoreRightsRefusal(const db::ConnectionString& cs, db::Database& master, const QString& library,
                             RestoreRights* rights) {
    rights->login = master.scalar(QStringLiteral("select cast(session_user as text)")).toString();
    // The new database belongs to whoever owns the one it replaces, else to the
    // library's staff login: the backup's owners need not be logins of this server.
    rights->owner =
        master.scalar(QStringLiteral("select pg_get_userbyid(datdba) from pg_database where datname=?"), {library}).toString();
    // A library made anew on a server that keeps its staff login (db::staffLoginName)
    // is that login's again.
    const QString staff = db::staffLoginName(library);
    if (rights->owner.isEmpty() &&
        master.scalar(QStringLiteral("select 1 from pg_roles where rolname = ? and rolcanlogin"), {staff}).isValid() &&
        db::serverRightsBeyondStaff(master, staff).isEmpty())
        rights->owner = staff;
    // No library is made a login's that may do more than a staff login: what the
    // backup holds would run with its rights. The restore makes no staff login.
    if (rights->owner.isEmpty()) {
        // A login that may make no database is told so first, as before any restore.
        rights->owner = rights->login;
        if (const QString refusal = databaseRefusal(master, library, *rights); !refusal.isEmpty()) return refusal;
        return QStringLiteral("数据库服务器上没有图书馆[%1]的馆员账号[%2]，恢复不把图书馆交给登录账号[%3]这样的管理员账号，"
                              "数据库没有恢复：请先在服务器配置工具中按[配置数据库]建立这个图书馆的数据库（同时建立馆员账号[%2]），"
                              "再把备份恢复到它上面。")
            .arg(library, staff, rights->login);
    }
    if (const QString refusal = databaseRefusal(master, library, *rights); !refusal.isEmpty()) return refusal;
    // The terminals' role is found in the library it replaces; on the server alone
    // only where no library is replaced. A library that cannot be opened fails the
    // restore: the server's guess could give it another library's role.
    std::unique_ptr<db::Database> replaced;
    if (databaseOid(master, library).isValid()) {
        db::ConnectionString replacedCs = cs;
        replacedCs.database = library;
        QString why;
        replaced = db::Database::openForRestore(replacedCs, &why);
        if (!replaced)
            throw db::DbError(QStringLiteral("连接不上要被替换的数据库[%1]，不能确定它的检索终端角色，数据库没有恢复，没有任何改变。\n").arg(library) + why);
    }
    // A library that is opened but whose role cannot be read fails the restore with
    // the server's reason: the server's guess could give the library another's role.
    if (replaced) replaced->setReopensWhenLost(false);
    rights->terminals = db::restoredTerminalsRole(replaced ? *replaced : master, library);
    return db::restoredRoleRefusal(master, rights->terminals, library);
}

}  // namespace folium::backup
