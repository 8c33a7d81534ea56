#include "common/backup/restore_rights.h"

#include "common/backup/working_copies.h"
#include "common/db/database.h"
#include "common/db/dialect.h"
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
        return ownerCreationRefusal(rights.login, library, rights.owner);
    if (!me.value(0, 0).toBool()) return createDatabaseRefusal(rights.login, library);
    return {};
}

// Whether the library's staff login is on the server, may log in, and what it
// holds beyond a staff login of the library (db::rightsBeyondStaff, with the
// statements that take each back).
struct StaffLoginFit {
    bool exists = false;
    bool canLogIn = false;
    QList<db::HeldRight> beyond;
};

StaffLoginFit staffLoginFit(db::Database& master, const QString& staff, const QString& library) {
    StaffLoginFit fit;
    const QVariant canLogIn =
        master.scalar(QStringLiteral("select rolcanlogin from pg_catalog.pg_roles where rolname = ?"), {staff});
    fit.exists = canLogIn.isValid() && !canLogIn.isNull();
    if (!fit.exists) return fit;
    fit.canLogIn = canLogIn.toBool();
    fit.beyond = db::rightsBeyondStaff(master, staff, library);
    return fit;
}

// Why the staff login `staff` (`fit`, on the server) is not given the library,
// then that nothing changed, and what the administrator does first: its rights
// taken back (db::staffRightsFact), or its login allowed.
QString staffUnfit(const QString& staff, const StaffLoginFit& fit) {
    const QString unchanged = QStringLiteral("恢复不把图书馆交给这样的账号，数据库没有恢复，没有任何改变。");
    if (!fit.beyond.isEmpty()) return db::staffRightsFact(staff, fit.beyond) + unchanged;
    return QStringLiteral("馆员账号[%1]不能登录。").arg(staff) + unchanged +
           QStringLiteral("请数据库服务器的管理员先允许它登录（alter role %1 login）。").arg(db::quotedAnyName(staff));
}

// Why a library whose owner `owner` is not fit (`beyond`) is not replaced, where
// its staff login `staff` cannot be given it. A staff login on the server needs
// only its cure: the restore then gives it the library itself, its password as it
// was. Without one, the server utility's hand-over makes it first.
QString ownerRefusal(const QString& library, const QString& owner, const QList<db::HeldRight>& beyond,
                     const QString& staff, const StaffLoginFit& fit) {
    const QString why = db::ownerRightsFact(library, owner, beyond) +
                        QStringLiteral("。恢复不把图书馆交给这样的账号，只交给这个图书馆的馆员账号[%1]。").arg(staff);
    if (!fit.exists)
        return why + QStringLiteral("服务器上没有这个账号：数据库没有恢复，没有任何改变。请先在服务器配置工具中按[配置数据库]，"
                                    "把这个图书馆交给它的馆员账号[%1]，再恢复。")
                         .arg(staff);
    return why + staffUnfit(staff, fit) +
           QStringLiteral("然后再恢复：恢复的数据库就归馆员账号[%1]所有，它的密码不变。").arg(staff);
}

}  // namespace

QString createDatabaseRefusal(const QString& login, const QString& library) {
    return QStringLiteral("登录账号[%1]不能在数据库服务器上建立数据库，不能恢复数据库[%2]：恢复要用可以建立数据库的账号"
                          "（数据库服务器的管理员，如 postgres）。请在服务器配置工具（程序 kelvra）的[SQL账号]和[SQL密码]"
                          "中填入这个账号和它的密码，再按[恢复数据库]。")
        .arg(login, library);
}

QString loaderRefusal(const QString& login, const QString& library) {
    return QStringLiteral("登录账号[%1]不能在数据库服务器上建立登录账号，不能恢复数据库[%2]：恢复要另建一个只用于这次恢复、"
                          "只有图书馆所有者的权限的登录账号来载入备份，备份中的程序不在恢复者自己的账号下运行。"
                          "数据库没有恢复，没有任何改变。请用数据库服务器的超级用户（如 postgres），或可以建立登录账号和数据库的账号"
                          "（CREATEROLE、CREATEDB）恢复：在服务器配置工具（程序 kelvra）的[SQL账号]和[SQL密码]中填入这个账号和它的密码，"
                          "再按[恢复数据库]。")
        .arg(login, library);
}

QString restoringLoginRefusal(db::Database& master, const QString& library) {
    const db::ResultTable me = master.select(
        QStringLiteral("select cast(r.rolname as text), r.rolsuper or r.rolcreatedb, r.rolsuper or r.rolcreaterole "
                       "from pg_catalog.pg_roles r where r.rolname operator(pg_catalog.=) session_user"));
    // A login that may create no database is told so by restoreRightsRefusal.
    if (me.value(0, 1).toBool() && !me.value(0, 2).toBool()) return loaderRefusal(me.value(0, 0).toString(), library);
    return {};
}

QString ownerCreationRefusal(const QString& login, const QString& library, const QString& owner) {
    // The owner may do no more than a staff login: it makes no database itself.
    return QStringLiteral("登录账号[%1]不能代数据库[%2]的所有者[%3]建立数据库，不能恢复：请用数据库服务器的超级用户（如 postgres）"
                          "的账号恢复。")
        .arg(login, library, owner);
}

QString restoreRightsRefusal(const db::ConnectionString& cs, db::Database& master, const QString& library,
                             RestoreRights* rights) {
    rights->login = master.scalar(QStringLiteral("select cast(session_user as text)")).toString();
    // No library is left to a login that may do more than a staff login, whatever
    // owned the library it replaces: what the backup holds would run with its
    // rights (the server's own maintenance, a terminal's reading through the
    // owner's routines). The new database belongs to whoever owns the one it
    // replaces where that may do no more, else to the library's staff login where
    // that may log in and do no more; the backup's owners need not be logins of
    // this server. The restore makes no staff login.
    const QString replacedOwner =
        master.scalar(QStringLiteral("select pg_get_userbyid(datdba) from pg_database where datname=?"), {library}).toString();
    const QList<db::HeldRight> replacedBeyond =
        replacedOwner.isEmpty() ? QList<db::HeldRight>() : db::rightsBeyondStaff(master, replacedOwner, library);
    const QString staff = db::staffLoginName(library);
    if (!replacedOwner.isEmpty() && replacedBeyond.isEmpty()) {
        rights->owner = replacedOwner;
    } else {
        const StaffLoginFit fit = staffLoginFit(master, staff, library);
        if (fit.exists && fit.canLogIn && fit.beyond.isEmpty()) {
            rights->owner = staff;
        } else {
            // A login that may make no database is told so first, as before any restore.
            rights->owner = rights->login;
            if (const QString refusal = databaseRefusal(master, library, *rights); !refusal.isEmpty()) return refusal;
            if (!replacedOwner.isEmpty() && replacedOwner != staff)
                return ownerRefusal(library, replacedOwner, replacedBeyond, staff, fit);
            if (!fit.exists)
                return QStringLiteral("数据库服务器上没有图书馆[%1]的馆员账号[%2]，恢复不把图书馆交给登录账号[%3]这样的管理员账号，"
                                      "数据库没有恢复：请先在服务器配置工具中按[配置数据库]建立这个图书馆的数据库（同时建立馆员账号[%2]），"
                                      "再把备份恢复到它上面。")
                    .arg(library, staff, rights->login);
            return QStringLiteral("图书馆[%1]的").arg(library) + staffUnfit(staff, fit) + QStringLiteral("然后再恢复。");
        }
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
