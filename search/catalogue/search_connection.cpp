#include "search_connection.h"

#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/db/logins/staff_login.h"
#include "common/db/session/session_failure.h"
#include "common/db/terminal/login_judgement.h"
#include "common/db/terminal/search_role.h"
#include "common/db/terminal/terminal_session.h"
#include "common/db/setup/setup.h"
#include "common/settings/connection_settings.h"

#include <QElapsedTimer>
#include <QThread>

namespace folium::search {

db::ConnectionString searchConnection(const settings::Settings& stored, QString* error) {
    // The library the launcher reaches, with the search's own login where one is stored.
    db::ConnectionString cs = settings::storedConnection(stored);
    const QString searchUser = stored.value(QString::fromLatin1(settings::kSearchUser));
    if (!searchUser.isEmpty() && cs.isPostgres()) {
        cs.user = searchUser;
        cs.password = stored.value(QString::fromLatin1(settings::kSearchPass));
    }
    const QString bad = settings::applyConnectionOptions(stored, &cs);
    if (error) *error = bad;
    return cs;
}

std::unique_ptr<db::Database> openSearchDatabase(const settings::Settings& stored, QString* error) {
    db::SessionFailure failure;
    return db::toldAsText(openSearchDatabase(stored, &failure), failure, error);
}

std::unique_ptr<db::Database> openSearchDatabase(const settings::Settings& stored, db::SessionFailure* failure) {
    QString bad;
    const db::ConnectionString cs = searchConnection(stored, &bad);
    if (!bad.isEmpty()) {
        if (failure) *failure = db::SessionFailure::ofProgram(bad);
        return nullptr;
    }
    return openSearchDatabase(cs, failure);
}

std::unique_ptr<db::Database> openSearchDatabase(const db::ConnectionString& cs, QString* error) {
    db::SessionFailure failure;
    return db::toldAsText(openSearchDatabase(cs, &failure), failure, error);
}

std::unique_ptr<db::Database> openSearchDatabase(const db::ConnectionString& cs, db::SessionFailure* failure) {
    // A terminal finds a silent line soon: its reader is told within half a minute.
    // Its session keeps the system's catalogue alone on its path: the search's
    // statements name the library's tables by schema, and no operator or routine
    // the library's owner wrote in public stands in for the system's.
    std::unique_ptr<db::Database> db =
        db::Database::openReadOnly(cs, failure, db::kTerminalLine, db::Database::Path::Catalogue);
    // The search opens a session the server ended anew itself (reopenSearchDatabase),
    // with what a terminal's session sets, and keeps its socket for stopping.
    // Held to the library the program first opened, as every connection of the
    // program's: a later page's connection opened after the library was replaced
    // refuses it.
    if (db) db->setReopensWhenLost(false);
    if (db && db->kind() == db::Kind::PostgreSQL) {
        try {
            db::setWhatTheSearchReliesOn(*db);
        } catch (const db::DbError& e) {
            if (failure) *failure = db::SessionFailure::ofStatement(cs, db::SessionFailure::Opening::First, e);
            return nullptr;
        }
    }
    return db;
}

namespace {

// Runs `open` (of a connection to `cs`) until it succeeds, or fails otherwise than
// for the connections' limit (or for a moment: a place let go between the refusal
// and the question of its cause), or kHeldSessionsWaitMs have passed.
template <typename Open>
bool whileSessionsHeld(Open open, QString* error) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        db::SessionFailure failure;
        if (open(&failure)) return true;
        const bool held = failure.atConnectionLimit() || failure.refusedForAMoment();
        if (!held || waited.elapsed() >= kHeldSessionsWaitMs) {
            if (error) *error = failure.text();
            return false;
        }
        QThread::msleep(250);
    }
}

}  // namespace

std::unique_ptr<db::Database> openSearchDatabaseAnew(const db::ConnectionString& cs, QString* error) {
    std::unique_ptr<db::Database> db;
    whileSessionsHeld([&](db::SessionFailure* failure) { return bool(db = openSearchDatabase(cs, failure)); }, error);
    return db;
}

bool reopenSearchDatabase(db::Database& db, QString* error) {
    db.disconnect();
    // Opened anew onto the library it first opened or not at all: a library
    // restored or replaced under its name is refused in Chinese until the terminal
    // is started again (Database::reconnect).
    const auto reopened = [&](db::SessionFailure* failure) {
        if (db.reconnect()) return true;
        *failure = db.openingFailure();
        return false;
    };
    if (!whileSessionsHeld(reopened, error)) return false;
    if (db.kind() != db::Kind::PostgreSQL) return true;
    try {
        db::setWhatTheSearchReliesOn(db);
    } catch (const db::DbError& e) {
        db.disconnect();
        if (error) *error = db::SessionFailure::ofStatement(db.connectionString(), db::SessionFailure::Opening::First, e).text();
        return false;
    }
    return true;
}

bool serverRefusesWrites(db::Database& db) {
    return db::judgeLogin(db, db::terminalsRole(db)).beyond == db::LoginBeyond::Nothing;
}

QStringList searchLoginReadsBeyond(db::Database& db) { return db::loginReadsBeyond(db); }

namespace {

// The login whose start of a staff program brings the library up to date, as the
// texts name it: the library's staff login on PostgreSQL (the owner of its tables;
// a login that may do more opens no library), the staff's own on SQLite.
QString ownersLogin(db::Database& db) {
    if (db.kind() != db::Kind::PostgreSQL) return QStringLiteral("工作人员的账号");
    return QStringLiteral("本馆的馆员账号[%1]（数据表的所有者）").arg(db::staffLoginName(db.connectionString().database));
}

}  // namespace

QString searchSchemaProblem(db::Database& db) {
    const int version = db::terminalsSchemaVersion(db);
    // No library at all: the search's own statements say so.
    if (version == db::kSchemaVersion || version < 0) return {};
    if (version > db::kSchemaVersion) return db::schemaStateMessage(db::SchemaState::Newer);
    const QString which = version > 0 ? QStringLiteral("是第%1版").arg(version) : QStringLiteral("是较早的版本");
    return QStringLiteral("图书馆的数据库%1，本程序用的是第%2版：数据库升级以前不能使用图书检索工具。"
                          "请先在工作人员的电脑上用%3启动本系统的程序（例如主界面），"
                          "由它把数据库升级到第%2版，然后再启动图书检索工具。")
        .arg(which, QString::number(db::kSchemaVersion), ownersLogin(db));
}

QString searchConnectionFailure(const db::ConnectionString& cs, const db::SessionFailure& failure) {
    // Refused by the connections' limit: a terminal's login, which may hold a few,
    // meets its own long before the database's or the server's (the server's words
    // after the sentence name which).
    const QString& reason = failure.text();
    if (cs.isSqlite() || !failure.atConnectionLimit()) return reason;
    const int seconds = db::kKeepaliveIdleSeconds + db::kKeepaliveIntervalSeconds * db::kKeepaliveCount;
    return QStringLiteral("检索账号[%3]在数据库服务器[%4]上的连接已经用满：一台检索终端的账号最多同时连接%1次。"
                          "本机断网或断电以后，服务器上还留着图书检索工具原来的连接，服务器在%2秒内发现并清除它们："
                          "请等两分钟后再启动图书检索工具。过后仍然不能启动时，可能另有一台终端在用同一个检索账号"
                          "（每台终端应有自己的检索账号：在那台终端的系统配置工具中清空[检索账号]和[检索密码]后按[保存]，"
                          "为它另建一个），或者请数据库管理员结束这个账号在服务器上的连接。")
               .arg(QString::number(db::kSearchLoginConnections), QString::number(seconds), cs.user, db::serverName(cs)) +
           QLatin1Char('\n') + reason;
}

namespace {

// A terminal's login holds at most the connections of one search, so that its
// password, misused, cannot take the staff's; a login made by hand may have been
// made without. Not asked on a hot standby, which takes any login.
QString connectionLimitProblem(db::Database& db, const settings::Settings& stored) {
    const std::optional<db::LoginConnections> beyond = db::connectionsBeyondTerminal(db);
    if (!beyond) return {};
    const int limit = beyond->limit;
    QString login = stored.value(QString::fromLatin1(settings::kSearchUser));
    if (login.isEmpty()) login = beyond->login;
    const QString why = limit < 0 ? QStringLiteral("检索账号[%1]没有连接数上限：").arg(login)
                                  : QStringLiteral("检索账号[%1]最多可以同时连接%2次：").arg(login, QString::number(limit));
    return why +
           QStringLiteral("检索终端的账号最多同时连接%1次（图书检索工具用的这么多），它的密码即使被人拿去，也占不了工作人员的连接。"
                          "请数据库管理员为这个账号设置上限（alter role %2 connection limit %1）；"
                          "也可以用系统配置工具为本机另建检索账号：清空本机的[检索账号]和[检索密码]（配置文件 %3 中的 %4 和 %5）后按[保存]。")
               .arg(QString::number(db::kSearchLoginConnections), db::quotedAnyName(login), settings::filePath(),
                    QString::fromLatin1(settings::kSearchUser), QString::fromLatin1(settings::kSearchPass));
}

// Why a login outside the library's terminals' role is not the library's: a login
// made by hand for an older version, left in the role all libraries shared (the
// upgrade moves only the logins named for the database), is moved by the
// statements given; one in another role is another library's (or that of a
// library renamed since, whose role kept its name).
QString notThisLibrarys(db::Database& db, const QString& login, const QString& terminals) {
    const db::ResultTable roles = db.select(QStringLiteral(
        "select rolname from pg_roles where pg_has_role(session_user, oid, 'MEMBER') and rolname <> session_user "
        "order by 1"));
    QStringList memberOf;
    for (const QVariantList& row : roles.rows) memberOf << row.value(0).toString();
    const QString shared = QString::fromLatin1(db::kSearchRole);
    if (memberOf.contains(shared))
        return QStringLiteral("它是旧版本各馆共用的检索角色[%1]的成员，是以前手工建立的检索账号（数据库升级只移动按数据库命名的检索账号）。"
                              "请数据库管理员执行下面的语句把它移到本馆检索终端的角色中：\n"
                              "grant %2 to %3;\nrevoke %4 from %3;\nalter role %3 connection limit %5;\n")
            .arg(shared, db::quotedAnyName(terminals), db::quotedAnyName(login), db::quotedAnyName(shared),
                 QString::number(db::kSearchLoginConnections));
    if (!memberOf.isEmpty())
        return QStringLiteral("它是角色[%1]的成员，不是本馆的检索账号，而是另一个图书馆的检索终端账号"
                              "（或者是改名前的图书馆的）。")
            .arg(memberOf.join(QStringLiteral(", ")));
    return {};
}

// Whether the login may read the library's schema version (a library of the
// version before it had none to read).
bool mayReadSchemaVersion(db::Database& db) {
    if (db.kind() != db::Kind::PostgreSQL) return true;
    return db
        .scalar(QStringLiteral("select to_regclass('public.folium_schema_version') is null "
                               "or has_table_privilege(to_regclass('public.folium_schema_version'), 'SELECT')"))
        .toBool();
}

}  // namespace

QString libraryOwnerProblem(db::Database& db) {
    // The session's opening asked whether the owner may do more; only a refusal
    // asks what it may do.
    if (db.kind() != db::Kind::PostgreSQL || !db.libraryOwnerMayDoMore()) return {};
    const QString library = db.connectionString().database;
    const db::LibraryOwnerRights owner = db::libraryOwnerRights(db, library);
    if (owner.rights.isEmpty()) return {};
    const QString staff = db::staffLoginName(library);
    // The staff login itself given a right more owns the library already: no
    // hand-over cures that, only the right taken back.
    if (owner.owner == staff)
        return QStringLiteral("图书检索工具不打开图书馆数据库[%1]：").arg(library) + db::staffRightsFact(staff, owner.rights) +
               QStringLiteral("然后再启动图书检索工具。");
    return db::ownerRightsFact(library, owner.owner, owner.rights) +
           QStringLiteral("：图书检索工具不打开这样的账号所有的图书馆。请数据库服务器的管理员在服务器配置工具（程序 kelvra）中按"
                          "[配置数据库]，把这个图书馆交给它的馆员账号[%1]，再启动图书检索工具。")
               .arg(staff);
}

QString searchStartProblem(db::Database& db, const settings::Settings& stored) {
    // Whatever the login, nothing is searched in a library whose owner may do more
    // than a staff login: the owner's code would run with those rights.
    if (const QString problem = libraryOwnerProblem(db); !problem.isEmpty()) return problem;
    // A login the library's version is closed to is not its terminal's: its own
    // refusal first, not the server's for the version.
    if (!mayReadSchemaVersion(db))
        if (const QString problem = searchLoginProblem(db, stored); !problem.isEmpty()) return problem;
    if (const QString problem = searchSchemaProblem(db); !problem.isEmpty()) return problem;
    return searchLoginProblem(db, stored);
}

QString searchLoginProblem(db::Database& db, const settings::Settings& stored) {
    const QString terminals = db::terminalsRole(db);
    // A role another library's terminals hold too would let either's logins read
    // both: not until the library has its own.
    if (const QString shared = db::terminalsRoleOfAnother(db); !shared.isEmpty())
        return QStringLiteral("本馆检索终端的角色[%1]也是服务器上另一个数据库的检索终端角色（例如用较早版本的程序以别的名字恢复的图书馆），"
                              "它的检索账号也能读取本馆的数据：图书检索工具不能使用这个角色。请先在工作人员的电脑上用%2"
                              "启动本系统的程序（例如主界面），由它为本馆建立自己的检索终端角色，"
                              "再用系统配置工具为本机另建检索账号（清空[检索账号]和[检索密码]后按[保存]），然后再启动图书检索工具。")
            .arg(shared, ownersLogin(db));
    const db::LoginJudgement judged = db::judgeLogin(db, terminals);
    const QStringList readsBeyond = judged.beyond == db::LoginBeyond::Nothing ? searchLoginReadsBeyond(db) : QStringList();
    if (judged.beyond == db::LoginBeyond::Nothing && readsBeyond.isEmpty()) return connectionLimitProblem(db, stored);
    const QString searchUser = stored.value(QString::fromLatin1(settings::kSearchUser));
    const QString fill = QStringLiteral("请用系统配置工具填写本机的[检索账号]和[检索密码]（配置文件 %1 中的 %2 和 %3），"
                                        "即这台终端自己的只读检索账号（两项留空按[保存]时系统配置工具为本机建立；本机的账号是馆员账号时，"
                                        "它请您输入一次数据库服务器管理员的账号（如 postgres）和密码来建立，不保存）")
                             .arg(settings::filePath(), QString::fromLatin1(settings::kSearchUser),
                                  QString::fromLatin1(settings::kSearchPass));
    const QString where = fill + QStringLiteral("；也可以把检索终端连接到只读的备用服务器。");
    if (judged.beyond == db::LoginBeyond::Nothing) {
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
    case db::LoginBeyond::Nothing:
    case db::LoginBeyond::Writes:
        why = QStringLiteral("检索账号[%1]可以修改数据库：图书检索工具只用只读的账号连接数据库。").arg(searchUser);
        break;
    case db::LoginBeyond::NotTheTerminalsRole:
        why = QStringLiteral("检索账号[%1]不属于本馆检索终端的角色[%2]：").arg(searchUser, terminals) +
              notThisLibrarys(db, searchUser, terminals) + QStringLiteral("图书检索工具只用这个角色的账号连接数据库。");
        break;
    case db::LoginBeyond::OtherRoles:
        why = QStringLiteral("检索账号[%1]除本馆检索终端的角色[%3]以外还属于角色[%2]："
                             "图书检索工具只用仅属于本馆检索终端角色的账号连接数据库。")
                  .arg(searchUser, judged.detail, terminals);
        break;
    case db::LoginBeyond::Attributes:
        why = QStringLiteral("检索账号[%1]有登录以外的属性[%2]：图书检索工具只用仅能登录的账号连接数据库。")
                  .arg(searchUser, judged.detail);
        break;
    case db::LoginBeyond::PassesOn:
        why = QStringLiteral("检索账号[%1]可以把权限转授给别的账号：图书检索工具只用不能转授权限的账号连接数据库。")
                  .arg(searchUser);
        break;
    case db::LoginBeyond::Owns:
        why = QStringLiteral("检索账号[%1]是数据库对象的所有者：图书检索工具只用不拥有任何对象的账号连接数据库。")
                  .arg(searchUser);
        break;
    case db::LoginBeyond::OwnGrants:
        why = QStringLiteral("检索账号[%1]自己被授予了权限[%2]：检索终端的账号只能经由本馆检索终端的角色[%3]取得权限。")
                  .arg(searchUser, judged.detail, terminals);
        break;
    }
    return why + where;
}

}  // namespace folium::search
