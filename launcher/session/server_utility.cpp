/*
 * Backs the server utility: it connects to a SQLite file or a PostgreSQL server and creates a
 * library database with its staff login. It can also hand an existing library to that staff login,
 * and it remembers the last server used. For the daily backup it writes the settings and the cron
 * file, and runScheduledBackup runs the job with a time limit. A PostgreSQL session holds a
 * connection to the server's postgres database in ServerSession::master, and the creation and
 * hand-over checks run through it. connectServer must succeed before any of these are called. A
 * failure of the scheduled backup is written to the library's operation log and to a file that the
 * next start of the utility reads.
 */
#include "server_utility.h"

#include "common/settings/connection_settings.h"

#include "common/backup/backup.h"
#include "common/backup/leftovers.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/library_identity.h"
#include "common/db/open_existing.h"
#include "common/db/setup/library_creation.h"
#include "common/db/setup/library_work.h"
#include "common/db/setup/setup.h"
#include "common/db/logins/staff_login.h"
#include "common/platform/disk_space.h"
#include "common/platform/clock.h"
#include "common/platform/output_file.h"
#include "common/oplog/operation_log.h"
#include "common/platform/programs.h"
#include "common/platform/system_reason.h"
#include "common/settings/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QSysInfo>
#include <QThread>

#include <atomic>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace folium::launcher {

namespace {

// Stores the reason when the caller asked for one and always returns false, so callers can write
// `return fail(...)`.
bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// For SQLite, the only precondition is that nothing exists yet at the path.
bool sqliteMayBeMade(const QString& path, QString* error) {
    if (QFileInfo::exists(path)) return fail(error, QStringLiteral("数据库文件[%1]已经存在。").arg(path));
    return true;
}

bool postgresMayBeMade(const ServerSession& session, QString* error, QString* removed) {
    const db::ConnectionString& cs = session.folium;
    // The names a library may have are the restore's too.
    if (const QString refusal = db::libraryDatabaseNameRefusal(cs.database); !refusal.isEmpty()) return fail(error, refusal);
    try {
        // What killed creations and restores of the library left goes first, while
        // this run holds the library's work, and is said whatever follows.
        {
            QString runner;
            // The work lock is held only inside this block: leftovers are removed while no other
            // creation or restore can run, and the lock is released before the existence checks
            // below. An empty runner gives the message without a holder's name.
            const auto work = db::LibraryWork::take(*session.master, cs.database, &runner);
            if (!work)
                return fail(error, runner.isEmpty()
                                       ? QStringLiteral("另一个程序正在建立或恢复数据库[%1]，请等它结束后再建立。").arg(cs.database)
                                       : QStringLiteral("另一个程序（%2）正在建立或恢复数据库[%1]，请等它结束后再建立。").arg(cs.database, runner));
            backup::takeAwayLeftovers(*session.master, cs.database, backup::NextRun::Creation, removed);
        }
        // Under its name a library is whole: a creation killed midway left it under
        // its working name (library_creation.h).
        if (session.master->scalar(QStringLiteral("select 1 from pg_database where datname=?"), {cs.database}).isValid())
            return fail(error, QStringLiteral("数据库[%1]已经存在。").arg(cs.database));
        const db::LeftCreation left = db::leftCreation(*session.master, cs.database);
        if (left.state == db::LeftCreation::State::Other) return fail(error, db::workingNameTaken(left, cs.database));
        // A staff login left by a killed creation of this same library is reported to
        // staffLoginRefusal, which can then accept it instead of refusing.
        const bool staffLeft = left.state == db::LeftCreation::State::Left && left.ownedByStaff;
        if (const QString refusal = db::staffLoginRefusal(*session.master, db::staffLoginName(cs.database), cs.database, staffLeft);
            !refusal.isEmpty())
            return fail(error, refusal);
    } catch (const db::DbError& e) {
        return fail(error, e.message());
    }
    return true;
}

bool attachSqlite(const QString& path, const QString& libraryName, QString* error) {
    if (!sqliteMayBeMade(path, error)) return false;
    // The file will hold the operators' password hashes: its owner's alone from the first byte.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        return fail(error, QStringLiteral("无法建立数据库文件：%1：%2")
                               .arg(path, platform::writeFailure(QFileInfo(path).absolutePath(), platform::errnoReason(errno))));
    ::close(fd);
    bool ok = false;
    {
        auto db = db::Database::open(db::ConnectionString::sqlite(path), error);
        if (db) {
            try {
                db::createDatabase(*db, libraryName.trimmed());
                db->execute(QStringLiteral("analyze"));
                ok = true;
            } catch (const db::DbError& e) {
                fail(error, e.message());
            }
        }
    }
    // Any failure, including a failed open, removes the file, so a retry does not meet a half-made
    // database.
    if (!ok) QFile::remove(path);
    return ok;
}

bool attachPostgres(const ServerSession& session, const QString& libraryName, const QString& staffPassword,
                    QString* error, QString* removed) {
    const db::ConnectionString& cs = session.folium;
    if (!postgresMayBeMade(session, error, removed)) return false;
    // Keeps the leftovers message from the check, because createLibraryDatabase writes its own
    // message into the same string.
    const QString before = removed ? *removed : QString();
    // Both arguments are the same password, so only the emptiness and length rules can refuse
    // here.
    if (const QString refusal = staffPasswordRefusal(staffPassword, staffPassword); !refusal.isEmpty())
        return fail(error, refusal);
    // Whole or not at all, as the next creation sees it (library_creation.h).
    const bool made = db::createLibraryDatabase(
        cs,
        [&](db::Database& db) {
            db::createDatabase(db, libraryName.trimmed());
            db.execute(QStringLiteral("analyze"));
            // The workstations' login, whose the library is from here on: made last,
            // whole or not at all.
            db::createStaffLogin(db, db::staffLoginName(cs.database), staffPassword);
        },
        error, removed,
        [&](db::Database& master, QString* said) { backup::takeAwayLeftovers(master, cs.database, backup::NextRun::Creation, said); });
    // What the check took away is said with what the creation took away after it.
    if (removed) *removed = backup::bothSaid(before, *removed);
    return made;
}

// A value of a scheduler environment line: taken as it stands, quoted when it
// has blanks at either end. A line break cannot be written.
bool cronValue(const QString& value, QString* out) {
    // Example: " /opt/x" becomes "\" /opt/x\"" and "/opt/x" stays as it is; a value with a double
    // quote cannot be quoted this way and is refused.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('"')))
        return false;
    *out = value.trimmed() == value ? value : QLatin1Char('"') + value + QLatin1Char('"');
    return true;
}

QString currentUser() {
    // Uses the effective user's name and falls back to "root" when the password database has no
    // entry for it.
    if (const passwd* pw = ::getpwuid(::geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("root");
}

}  // namespace

db::ConnectionString serverConnection(const QString& instance, const QString& login, const QString& password) {
    QString server = instance.trimmed();
    // The local-instance keyword is matched case-insensitively and replaced by localhost. The
    // login is trimmed, but the password is kept exactly as typed.
    if (server.compare(QLatin1String(kLocalInstance), Qt::CaseInsensitive) == 0) server = QStringLiteral("localhost");
    return settings::connectionFor({server, login.trimmed(), password});
}

bool connectServer(const db::ConnectionString& folium, ServerSession* session, QString* error) {
    session->folium = folium;
    // The old master connection is dropped first, so a failed connect never leaves a stale server
    // session behind.
    session->master.reset();
    if (folium.isSqlite()) {
        // A SQLite session needs no server connection, only an existing folder for the file.
        const QString folder = QFileInfo(folium.database).absolutePath();
        if (!QFileInfo(folder).isDir()) return fail(error, QStringLiteral("文件夹[%1]不存在。").arg(folder));
        return true;
    }
    db::ConnectionString master = folium;
    // The server is reached through its postgres maintenance database, because the library itself
    // may not exist yet.
    master.database = QStringLiteral("postgres");
    QString reason;
    session->master = db::Database::open(master, &reason);
    if (!session->master) return fail(error, reason);
    return true;
}

bool databaseMayBeMade(const ServerSession& session, QString* error, QString* removed) {
    // The leftovers message is cleared up front, so that it only ever describes this call.
    if (removed) removed->clear();
    if (session.folium.isSqlite()) return sqliteMayBeMade(session.folium.database, error);
    if (!session.master) return fail(error, QStringLiteral("没有连接数据库服务器。"));
    return postgresMayBeMade(session, error, removed);
}

bool attachDatabase(const ServerSession& session, const QString& libraryName, QString* error,
                    const QString& staffPassword, QString* removed) {
    if (removed) removed->clear();
    if (session.folium.isSqlite()) return attachSqlite(session.folium.database, libraryName, error);
    if (!session.master) return fail(error, QStringLiteral("没有连接数据库服务器。"));
    return attachPostgres(session, libraryName, staffPassword, error, removed);
}

QString staffLogin(const ServerSession& session) {
    // Empty for SQLite, which has no logins.
    return session.folium.isPostgres() ? db::staffLoginName(session.folium.database) : QString();
}

namespace {

// The judgement of `login` for the session's library, read in the library itself
// where the server's login may open it (what it holds there is then told with its
// privileges and take-back), else from the server's own database.
QList<db::HeldRight> rightsInLibrary(const ServerSession& session, const QString& login) {
    QString ignored;
    // The open error is ignored on purpose: if the library cannot be opened, its rights are read
    // from the server's database instead. Reopening is turned off so that a lost connection is not
    // opened again here.
    if (const auto library = db::Database::open(session.folium, &ignored)) {
        library->setReopensWhenLost(false);
        return db::rightsBeyondStaff(*library, login, session.folium.database);
    }
    return db::rightsBeyondStaff(*session.master, login, session.folium.database);
}

}  // namespace

QString ownerToHandOver(const ServerSession& session) {
    if (!session.folium.isPostgres() || !session.master) return {};
    try {
        const QString owner = session.master
                                  ->scalar(QStringLiteral("select cast(pg_get_userbyid(datdba) as text) from pg_database "
                                                          "where datname = ?"),
                                           {session.folium.database})
                                  .toString();
        // The owner is offered only when it holds rights beyond a staff login; a missing owner or
        // any database error gives an empty result.
        if (owner.isEmpty() || rightsInLibrary(session, owner).isEmpty()) return {};
        return owner;
    } catch (const db::DbError&) {
        return {};
    }
}

// Returns the text describing the staff login's extra rights, or empty when it has none; a DbError
// from reading the rights reaches the caller.
QString staffLoginMayDoMore(const ServerSession& session) {
    if (!session.folium.isPostgres() || !session.master) return {};
    const QString staff = db::staffLoginName(session.folium.database);
    const QList<db::HeldRight> rights = rightsInLibrary(session, staff);
    return rights.isEmpty() ? QString() : db::staffRightsFact(staff, rights);
}

bool handLibraryToStaff(const ServerSession& session, const QString& staffPassword, QString* error,
                        bool* passwordSetAnew) {
    // Set to false first, so every failure path reports that no password was changed.
    if (passwordSetAnew) *passwordSetAnew = false;
    const db::ConnectionString& cs = session.folium;
    if (!cs.isPostgres() || !session.master) return fail(error, QStringLiteral("没有连接数据库服务器。"));
    const QString staff = db::staffLoginName(cs.database);
    try {
        // A staff login that already holds more than staff rights is refused before the password
        // is even checked.
        if (const QString refusal = staffLoginMayDoMore(session); !refusal.isEmpty())
            return fail(error, QStringLiteral("不能把数据库[%1]交给馆员账号[%2]：").arg(cs.database, staff) + refusal);
    } catch (const db::DbError& e) {
        return fail(error, e.message());
    }
    if (const QString refusal = staffPasswordRefusal(staffPassword, staffPassword); !refusal.isEmpty())
        return fail(error, refusal);
    try {
        // A staff login on the server already (one of an earlier hand-over, or made
        // by hand) that may do no more is given the library and its password anew.
        const bool there =
            session.master->scalar(QStringLiteral("select count(*) from pg_roles where rolname = ?"), {staff}).toInt() > 0;
        if (const QString refusal = db::staffLoginRefusal(*session.master, staff, cs.database, there); !refusal.isEmpty())
            return fail(error, refusal);
        // Giving away another login's objects needs a superuser, or that login itself.
        const db::ResultTable me = session.master->select(
            QStringLiteral("select cast(r.rolname as text), r.rolsuper or r.oid = d.datdba, cast(pg_get_userbyid(d.datdba) as text) "
                           "from pg_roles r, pg_database d where r.rolname = session_user and d.datname = ?"),
            {cs.database});
        // Column 1 is true for a superuser or for the database's owner. Columns 0 and 2 name the
        // current login and the owner in the refusal.
        if (!me.value(0, 1).toBool())
            return fail(error, QStringLiteral("登录账号[%1]不是超级用户，也不是数据库[%2]的所有者[%3]，不能把它交给馆员账号[%4]："
                                              "请用数据库服务器的管理员账号（超级用户，如 postgres）配置数据库。")
                                   .arg(me.value(0, 0).toString(), cs.database, me.value(0, 2).toString(), staff));
        QString reason;
        auto library = db::Database::open(cs, &reason);
        if (!library) return fail(error, reason);
        library->setReopensWhenLost(false);
        // An existing login gets the library and a new password; otherwise a new login is made.
        // passwordSetAnew reports which of the two happened.
        if (there) db::handToStaffLogin(*library, staff, staffPassword);
        else db::createStaffLogin(*library, staff, staffPassword);
        if (passwordSetAnew) *passwordSetAnew = there;
    } catch (const db::DbError& e) {
        return fail(error, e.message());
    }
    return true;
}

QString staffPasswordRefusal(const QString& password, const QString& again) {
    if (password.isEmpty()) return QStringLiteral("馆员账号的密码不能为空！");
    // Example: with a minimum length of 8, "abc1234" is refused even when both entries match; the
    // length is checked before the two entries are compared.
    if (password.size() < db::kStaffPasswordLength)
        return QStringLiteral("馆员账号的密码至少要%1个字符！").arg(db::kStaffPasswordLength);
    if (password != again) return QStringLiteral("两次输入的馆员账号密码不一致！");
    return {};
}

bool makeSearchLogin(const ServerSession& session, db::SearchLogin* login, QString* error) {
    if (!session.folium.isPostgres()) return fail(error, QStringLiteral("嵌入式数据库没有登录账号。"));
    QString reason;
    auto db = db::Database::open(session.folium, &reason);
    if (!db) return fail(error, reason);
    try {
        *login = db::createMachinesSearchLogin(*db, QSysInfo::machineHostName(),
                                               settings::Settings::read().value(QString::fromLatin1(settings::kSearchUser)));
        return true;
    } catch (const db::DbError& e) {
        return fail(error, e.message());
    }
}

QString rememberedServerFile() {
    // Kept next to the user's settings file, so it follows wherever that file lives.
    return QFileInfo(settings::userFilePath()).absoluteDir().filePath(QStringLiteral("kelvra.conf"));
}

OfferedServer offeredServer() {
    const settings::Settings remembered = settings::Settings::read(rememberedServerFile());
    const QString instance = remembered.value(QStringLiteral("instance"));
    // The remembered server comes first; otherwise the server from the library settings is
    // offered, with no login when it names a SQLite file; otherwise the local instance with the
    // administrator login is offered.
    if (!instance.isEmpty()) return {instance, remembered.value(QStringLiteral("login"))};
    const settings::Settings library = settings::Settings::read();
    const QString server = library.value(QString::fromLatin1(settings::kServer));
    if (!server.isEmpty())
        return {server, settings::namesSqliteFile(server) ? QString() : library.value(QString::fromLatin1(settings::kUser))};
    return {QString::fromLatin1(kLocalInstance), QString::fromLatin1(kServerAdminLogin)};
}

void rememberServer(const QString& instance, const QString& login) {
    // Only a help for the next start: a file that cannot be written is no failure.
    settings::writeValues({{QStringLiteral("instance"), instance.trimmed()}, {QStringLiteral("login"), login.trimmed()}},
                          rememberedServerFile(), settings::Sharing::Owner);
}

std::optional<QString> backupTimeParameter(const QString& boxText) {
    // Example: "07:30" gives digits "0730" and returns "073000"; "7:30" fails the length test, and
    // "24:00" fails the range test.
    if (boxText.size() != 5 || boxText.at(2) != QLatin1Char(':')) return std::nullopt;
    const QString digits = boxText.left(2) + boxText.mid(3, 2);
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    if (digits.left(2).toInt() > 23 || digits.mid(2).toInt() > 59) return std::nullopt;
    // Seconds are always "00", so the result is HHMMSS.
    return digits + QStringLiteral("00");
}

QString cronFolder() {
    // An environment variable can point the cron folder elsewhere; otherwise /etc/cron.d is used.
    const QString overridden = qEnvironmentVariable(kCronDirVariable);
    return overridden.isEmpty() ? QStringLiteral("/etc/cron.d") : overridden;
}

QString cronEntry(const QString& time, const QString& program, const QString& settingsFile, const QString& user) {
    QString programValue, settingsValue;
    // An empty entry means a path could not be written into the file; Foliumbackup treats this as
    // a failure.
    if (!cronValue(program, &programValue) || !cronValue(settingsFile, &settingsValue)) return {};
    return QStringLiteral(
               "# Daily backup of the library's database, set up by the server utility.\n"
               "SHELL=/bin/sh\n"
               "FOLIUM_KELVRA=%1\n"
               "FOLIUM_SETTINGS=%2\n"
               "%3 %4 * * * %5 \"$FOLIUM_KELVRA\" %6\n")
        .arg(programValue, settingsValue)
        .arg(time.mid(2, 2).toInt())
        .arg(time.left(2).toInt())
        .arg(user, QLatin1String(kScheduledOption));
}

std::optional<db::ConnectionString> backupJobConnection(db::Database& library, const db::ConnectionString& typed,
                                                        QString* why) {
    // A SQLite connection carries no credentials, so it is used as typed.
    if (!typed.isPostgres()) return typed;
    const auto refuse = [&](const QString& reason) -> std::optional<db::ConnectionString> {
        if (why)
            *why = QStringLiteral("自动备份只用本馆的馆员账号连接数据库，不保存数据库服务器管理员的账号和密码：") + reason +
                   QStringLiteral("请先在本机用系统配置工具填写数据库服务器、馆员账号[%1]和它的密码，按[测试]、[保存]，"
                                  "再配置自动备份。")
                       .arg(db::staffLoginName(typed.database));
        return std::nullopt;
    };
    const settings::Settings stored = settings::Settings::read();
    if (stored.state() == settings::FileState::Unreadable) return refuse(stored.errorText() + QStringLiteral("。"));
    // The library's connection as the launcher reads it.
    const db::ConnectionString workstations = settings::storedConnection(stored);
    // Only a PostgreSQL connection stored with a user can stand in for the typed one.
    if (!workstations.isPostgres() || workstations.user.isEmpty())
        return refuse(QStringLiteral("本机的设置中没有数据库[%1]的馆员账号。").arg(typed.database));
    QString error;
    const auto staff = db::Database::open(workstations, &error);
    if (!staff)
        return refuse(QStringLiteral("本机设置中的账号[%1]不能连接数据库：%2。")
                          .arg(workstations.user, error));
    try {
        // The same library whatever name or address each connection gave the server.
        if (!db::sameLibrary(staff->libraryIdentity(), library.libraryIdentity()))
            return refuse(QStringLiteral("本机设置中的账号[%1]连接的是服务器[%2]上的数据库[%3]，不是要备份的数据库[%4]。")
                              .arg(workstations.user, settings::serverLoginOf(workstations).server, workstations.database,
                                   typed.database));
        if (const QList<db::HeldRight> rights = db::rightsBeyondStaff(*staff, workstations.user, workstations.database);
            !rights.isEmpty())
            return refuse(QStringLiteral("本机设置中的") + db::loginRightsFact(workstations.user, rights) +
                          QStringLiteral("，不是馆员账号。") + db::takeBackAdvice(rights));
    } catch (const db::DbError& e) {
        return refuse(e.message() + QStringLiteral("。"));
    }
    // The job is given the workstations' staff connection, never the typed connection, which may
    // carry the administrator's login.
    return workstations;
}

ScheduleResult Foliumbackup(const DailyBackup& job, QString* error) {
    const QString folder = cronFolder();
    // A missing cron folder is reported as NoScheduler, which is kept apart from the other
    // failures.
    if (!QFileInfo(folder).isDir()) {
        fail(error, QStringLiteral("文件夹[%1]不存在。").arg(folder));
        return ScheduleResult::NoScheduler;
    }
    const QString entry = cronEntry(job.time, platform::programPath(QStringLiteral("kelvra")), settings::filePath(), currentUser());
    if (entry.isEmpty()) {
        fail(error, QStringLiteral("程序或配置文件的路径不能写入计划任务。"));
        return ScheduleResult::Failed;
    }
    // The backup settings are stored before the cron file, so the scheduled run finds them once
    // the entry is in place.
    const settings::WriteResult stored = settings::writeValues({
        {QString::fromLatin1(kBackupConnection), job.folium.toString()},
        {QString::fromLatin1(kBackupFile), QFileInfo(job.file).absoluteFilePath()},
        {QString::fromLatin1(kBackupTime), job.time},
    });
    if (!stored) {
        fail(error, stored.errorText);
        return ScheduleResult::Failed;
    }
    // Read by the scheduler, written by this user alone; only at its name.
    const QString cronFile = QDir(folder).filePath(QString::fromLatin1(kCronFileName));
    try {
        // The file starts empty, so a replaced entry leaves nothing of the old one. Everyone may
        // read it, because the scheduler reads it.
        platform::OutputFile file(cronFile, platform::OutputFile::Start::Empty, platform::OutputFile::Readers::Everyone);
        file.write(entry.toUtf8());
        file.commit();
    } catch (const platform::OutputError& e) {
        fail(error, QStringLiteral("无法写入计划任务文件[%1]：%2").arg(cronFile, e.reason()));
        return ScheduleResult::Failed;
    }
    return ScheduleResult::Ok;
}

QString datedBackupFile(const QString& file, QDate day) {
    const QFileInfo info(file);
    const QString stamp = day.toString(QStringLiteral("yyyyMMdd"));
    // Example: "bk/lib.tar.gz" gives "bk/lib.tar_YYYYMMDD.gz", and "lib" gives "lib_YYYYMMDD".
    const QString name = info.suffix().isEmpty()
                             ? info.fileName() + QLatin1Char('_') + stamp
                             : info.completeBaseName() + QLatin1Char('_') + stamp + QLatin1Char('.') + info.suffix();
    // A bare file name stays bare, while an explicit "./" prefix is kept.
    return info.path() == QLatin1String(".") && !file.startsWith(QLatin1String("./")) ? name
                                                                                       : info.path() + QLatin1Char('/') + name;
}

namespace {

// The dated backup of `cs` into `target`, stopped once `limit` has passed.
bool backUpWithin(const db::ConnectionString& cs, const QString& target, std::chrono::milliseconds limit,
                  QString* error) {
    QString why;
    std::atomic<bool> done{false};
    // The backup on a thread of its own, which a stop reaches (backup.h).
    std::unique_ptr<QThread> run(QThread::create([&] { done = backup::backupDatabase(cs, target, &why); }));
    run->start();
    // When time runs out the thread is asked to stop, then awaited without a limit. A backup that
    // finished anyway still counts as done.
    if (!run->wait(QDeadlineTimer(limit))) {
        run->requestInterruption();
        run->wait();
        if (!done)
            return fail(error, QStringLiteral("数据库备份超过了允许的时间（%1分钟），已经停止，没有写入备份文件。")
                                   .arg(std::chrono::duration_cast<std::chrono::minutes>(limit).count()));
    }
    // Covers a backup that failed on its own within the limit, with the reason it gave.
    if (!done) return fail(error, why);
    return true;
}

// The failure in the library's operation log, where the administration reads it;
// nothing when the library cannot be reached.
void logScheduledFailure(const db::ConnectionString& cs, const QString& text) {
    auto db = db::openExisting(cs);
    if (!db) return;
    try {
        // The text is cut to its first 500 characters before it is written to the log. Database
        // errors are swallowed, because the failure is still kept in the file.
        oplog::WriteLog(*db, oplog::LogProgram::Administration, QString::fromUtf8(kScheduledBackupOperator),
                        oplog::LogAction::Error, text.left(500));
    } catch (const db::DbError&) {
    }
}

// The failure kept for the utility's next start: a whole file or none, its
// owner's alone, only at its name (one that cannot be written is let be: the
// failure is told on stderr and in the operation log all the same).
void keepScheduledFailure(const QString& text) {
    // Makes the folder first, since the failure file may be the first one in it.
    QDir().mkpath(QFileInfo(scheduledBackupFailureFile()).absolutePath());
    try {
        platform::OutputFile file(scheduledBackupFailureFile(), platform::OutputFile::Start::Empty,
                                  platform::OutputFile::Readers::OwnerOnly);
        file.write(text.toUtf8());
        file.commit();
    } catch (const platform::OutputError&) {
    }
}

}  // namespace

bool runScheduledBackup(QString* writtenFile, QString* error, std::chrono::milliseconds limit) {
    const settings::Settings stored = settings::Settings::read();
    // No settings file at all gives the not-configured message, unless reading it produced an
    // error text.
    if (!stored.exists())
        return fail(error, stored.errorText().isEmpty() ? QStringLiteral("没有配置自动备份。") : stored.errorText());
    const auto connection = stored.stored(QString::fromLatin1(kBackupConnection));
    const auto file = stored.stored(QString::fromLatin1(kBackupFile));
    // The schedule is missing if either value is absent or the file path is empty.
    if (!connection || !file || file->isEmpty()) return fail(error, QStringLiteral("没有配置自动备份。"));
    db::ConnectionString cs;
    QString why;
    if (!db::ConnectionString::parse(*connection, &cs, &why)) return fail(error, why);
    const QString target = datedBackupFile(*file, platform::clock().today());
    // The dated name is handed back before the backup starts, so the caller can name it even when
    // the backup fails.
    if (writtenFile) *writtenFile = target;
    const QDateTime started = platform::clock().now();
    if (backUpWithin(cs, target, limit, &why)) {
        // A successful run removes the kept failure, so only the latest outcome is shown.
        forgetScheduledBackupFailure();
        return true;
    }
    const QString text = QStringLiteral("数据库自动备份没有完成（%1，备份文件[%2]）：%3")
                             .arg(started.toString(QStringLiteral("yyyy-MM-dd HH:mm")), target, why);
    logScheduledFailure(cs, text);
    keepScheduledFailure(text);
    return fail(error, why);
}

QString scheduledBackupFailureFile() {
    return QFileInfo(rememberedServerFile()).absoluteDir().filePath(QStringLiteral("kelvra-backup-failed.txt"));
}

QString scheduledBackupFailure() {
    QFile file(scheduledBackupFailureFile());
    if (!file.open(QIODevice::ReadOnly)) return {};
    // At most 64 KiB is read; a missing file gives an empty string.
    return QString::fromUtf8(file.read(64 * 1024)).trimmed();
}

void forgetScheduledBackupFailure() { QFile::remove(scheduledBackupFailureFile()); }

}  // namespace folium::launcher
