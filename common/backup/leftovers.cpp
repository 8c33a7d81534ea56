#include "common/backup/leftovers.h"

#include "common/backup/restore_login.h"
#include "common/backup/working_copies.h"
#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/logins/login_names.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"
#include "common/db/setup/library_creation.h"
#include "common/db/terminal/search_role.h"

#include <QStringList>

namespace folium::backup {

namespace {

// The lines said, and whether anything was taken away; each line also handed on
// at once in *out, so that a failure after it leaves it said.
struct Said {
    QStringList lines;
    bool tookAway = false;
    bool staffLeft = false;  // a database taken away was the staff login's
    // One of them was a creation's working database: that creation made the staff
    // login (a creation makes none where one is there already). Otherwise only a
    // restore's copy was: a restore makes no staff login, so the login was there
    // before it, left by a library no longer on the server.
    bool staffOfCreation = false;
    QString* out = nullptr;
    void say(const QString& line) {
        lines << line;
        if (out) *out = lines.join(QLatin1Char('\n'));
    }
    void took(const QString& line) {
        say(line);
        tookAway = true;
    }
};

QString ownerOf(db::Database& master, const QString& database) {
    return master.scalar(QStringLiteral("select cast(pg_get_userbyid(datdba) as text) from pg_database where datname = ?"), {database})
        .toString();
}

// Whether the database `oid` holds a grant to the library's terminals' role: made
// for this library by a run that named the role for it.
bool grantsTerminalsRole(db::Database& master, const QVariant& oid, const QString& library) {
    return master
        .scalar(QStringLiteral("select 1 from pg_shdepend s join pg_roles r on r.oid = s.refobjid "
                               "where s.refclassid = 'pg_authid'::regclass and s.dbid = cast(? as oid) and r.rolname = ? limit 1"),
                {oid, db::terminalsRoleName(library)})
        .isValid();
}

// The creation's working databases: under today's name, and under the name an
// older version cut for a long name, where it is this library's.
void creationLeftovers(db::Database& master, const QString& library, Said* said) {
    const QString now = db::creatingName(library);
    const QString older = db::olderCreatingName(library);
    for (const QString& name : older == now ? QStringList{now} : QStringList{now, older}) {
        const db::LeftCreation left = db::leftCreation(master, library, name);
        // Another login's database under today's name is named by the creation's
        // refusal; a creation at work is left to it.
        if (left.state == db::LeftCreation::State::None || left.state == db::LeftCreation::State::Working) continue;
        if (name == now && left.state == db::LeftCreation::State::Other) continue;
        if (name != now && (left.state == db::LeftCreation::State::Other ||
                            (!left.ownedByStaff && !grantsTerminalsRole(master, left.oid, library)))) {
            said->say(QStringLiteral("服务器上有旧版本的程序中断建立时留下的临时数据库[%1]，它也可能是名称开头相同的另一个图书馆的，"
                                     "没有删除：请确认其中没有需要的数据后删除它。")
                          .arg(name));
            continue;
        }
        dropDatabaseIfStill(master, left.name, left.oid);
        said->took(name == now ? QStringLiteral("已删除以前中断的建立留下的临时数据库[%1]。").arg(name)
                               : QStringLiteral("已删除旧版本的程序以前中断的建立留下的临时数据库[%1]。").arg(name));
        said->staffLeft = said->staffLeft || left.ownedByStaff;
        said->staffOfCreation = said->staffOfCreation || left.ownedByStaff;
    }
}

// The staff login a killed creation made, once the databases it owned that killed
// runs left are gone and it owns no other; the library's own where it stands.
void leftStaffLogin(db::Database& master, const QString& library, NextRun next, bool libraryStands, Said* said) {
    const QString staff = db::staffLoginName(library);
    if (!said->staffLeft || libraryStands || !db::roleExists(master, staff)) return;
    if (master.scalar(QStringLiteral("select 1 from pg_database d join pg_roles r on r.oid = d.datdba where r.rolname = ? limit 1"),
                      {staff})
            .isValid())
        return;
    if (next == NextRun::Creation) {
        db::executeRoleStatement(master, QStringLiteral("drop role ") + db::quotedAnyName(staff));
        said->took(said->staffOfCreation
                       ? QStringLiteral("已删除以前中断的建立留下的馆员账号[%1]，建立数据库时重新建立它。").arg(staff)
                       : QStringLiteral("已删除馆员账号[%1]：它的图书馆数据库[%2]已经不在服务器上，建立数据库时重新建立它。")
                             .arg(staff, library));
    } else {
        said->say(said->staffOfCreation
                      ? QStringLiteral("以前中断的建立留下的馆员账号[%1]保留了下来：恢复的数据库归它所有，它的密码是那次建立时输入的。")
                            .arg(staff)
                      : QStringLiteral("馆员账号[%1]保留了下来（它的图书馆数据库[%2]已经不在服务器上）：恢复的数据库归它所有，"
                                       "它的密码没有改变。")
                            .arg(staff, library));
    }
}

// A restore's working copies its killed run left.
void restoreLeftovers(db::Database& master, const QString& library, NextRun next, bool libraryStands, Said* said) {
    const QString staff = db::staffLoginName(library);
    for (const WorkingCopy& found : workingCopies(master, library)) {
        if (found.state != WorkingCopy::State::LeftBehind) continue;
        if (!found.replaced) {
            dropDatabaseIfStill(master, found.name, found.oid);
            said->took(QStringLiteral("已删除以前中断的恢复留下的临时数据库[%1]。").arg(found.name));
        } else if (libraryStands) {
            dropDatabaseIfStill(master, found.name, found.oid);
            said->took(QStringLiteral("已删除以前中断的恢复换下来的旧数据库[%1]：那次恢复已经完成，数据库[%2]是恢复的数据库，"
                                      "[%1]是恢复以前的数据库。")
                           .arg(found.name, library));
        } else if (next == NextRun::Restore) {
            dropDatabaseIfStill(master, found.name, found.oid);
            said->took(QStringLiteral("已删除以前中断的恢复换下来的旧数据库[%1]（恢复以前的数据库[%2]），现在恢复的数据库取代它。")
                           .arg(found.name, library));
        } else {
            said->say(QStringLiteral("服务器上有以前中断的恢复换下来的旧数据库[%1]（恢复以前的数据库[%2]），而数据库[%2]已经不在了："
                                     "它没有删除，请确认其中没有需要的数据后删除它。")
                          .arg(found.name, library));
            continue;
        }
        // A restore that followed a killed creation gave its copy the staff login that
        // creation made.
        said->staffLeft = said->staffLeft || found.owner == staff;
    }
}

// The library's terminals' roles (the name and its numbers) left holding nothing.
void orphanedRoles(db::Database& master, const QString& library, Said* said) {
    const QString named = db::terminalsRoleName(library);
    const db::ResultTable roles = master.select(
        QStringLiteral("select cast(r.rolname as text) from pg_roles r where not r.rolcanlogin and starts_with(cast(r.rolname as text), ?) "
                       "and not exists (select 1 from pg_shdepend s where s.refclassid = 'pg_authid'::regclass and s.refobjid = r.oid) "
                       "and not exists (select 1 from pg_auth_members m where m.member = r.oid or (m.roleid = r.oid "
                       "and m.member <> (select u.oid from pg_roles u where u.rolname = session_user))) order by 1"),
        {db::nameCutToBytes(named, db::kServerNameBytes - 4)});
    for (const QVariantList& row : roles.rows) {
        const QString role = row.value(0).toString();
        if (!db::isNameOrNumbered(role, named)) continue;
        db::executeRoleStatement(master, QStringLiteral("drop role ") + db::quotedAnyName(role));
        said->took(QStringLiteral("已删除检索终端角色[%1]：它已经不属于任何数据库，也没有账号属于它，建立或恢复数据库时重新建立图书馆的检索终端角色。")
                       .arg(role));
    }
}

}  // namespace

void takeAwayLeftovers(db::Database& master, const QString& library, NextRun next, QString* said) {
    Said done;
    done.out = said;
    if (said) said->clear();
    try {
        const bool libraryStands = databaseOid(master, library).isValid();
        creationLeftovers(master, library, &done);
        restoreLeftovers(master, library, next, libraryStands, &done);
        QString owner = libraryStands ? ownerOf(master, library) : db::staffLoginName(library);
        if (const QString login = takeAwayLeftRestoreLogin(master, library, owner); !login.isEmpty())
            done.took(QStringLiteral("已删除以前中断的恢复留下的登录账号[%1]。").arg(login));
        leftStaffLogin(master, library, next, libraryStands, &done);
        // A role made for what went here, holding nothing now.
        if (done.tookAway) orphanedRoles(master, library, &done);
    } catch (const db::DbError& e) {
        if (e.code() != QLatin1String("42501")) throw;
        const QString login = master.scalar(QStringLiteral("select cast(session_user as text)")).toString();
        throw db::DbError(QStringLiteral("服务器上有以前中断的建立或恢复数据库[%1]时留下的数据库或账号，登录账号[%2]不能删除它们："
                                         "请用数据库服务器的管理员账号（如 postgres）再做一次。\n")
                                  .arg(library, login) +
                              e.message(),
                          {}, e.code());
    }
}

QString bothSaid(const QString& first, const QString& then) {
    QStringList lines = first.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : then.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!lines.contains(line)) lines << line;
    return lines.join(QLatin1Char('\n'));
}

}  // namespace folium::backup
