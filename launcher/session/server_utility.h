#pragma once
// The server utility's rules without windows: the server login, creating the
// system's database, the daily backup job and the scheduled run.
//
// The instance box names the database as the settings tool's server box does
// (connection_settings.h): a SQLite database file, or a PostgreSQL server as
// host[:port]; "(local)" is the PostgreSQL server of this machine.

#include "common/db/connection/connection_string.h"
#include "common/db/database.h"
#include "common/db/terminal/search_role.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace folium::launcher {

inline constexpr char kLocalInstance[] = "(local)";
// The login a PostgreSQL server is installed with.
inline constexpr char kServerAdminLogin[] = "postgres";

// What the form offers in its instance and login boxes: the instance and login
// this user typed last (rememberServer), else this machine's library (an
// embedded library's database file, without login; a server and its login),
// else the local PostgreSQL server and its installation login.
struct OfferedServer {
    QString instance;
    QString login;
};
OfferedServer offeredServer();
// Keeps instance and login (never the password) for the next start, in the
// user's own file kelvra.conf beside his settings file.
void rememberServer(const QString& instance, const QString& login);
QString rememberedServerFile();

// What the daily backup runs on, named in the form's note and messages.
inline constexpr char kSchedulerName[] = "cron定时任务服务";

// The connection to the system's database that the three boxes describe
// (instance and login trimmed, password as given).
db::ConnectionString serverConnection(const QString& instance, const QString& login, const QString& password);

// An open login to the database server: for PostgreSQL a connection to its
// maintenance database "postgres"; for SQLite nothing is opened, the file's
// folder only has to exist.
struct ServerSession {
    db::ConnectionString folium;              // the system's database
    std::unique_ptr<db::Database> master;     // PostgreSQL only
};

// Opens the login; false and the reason in *error when it is refused (what
// failed, then the server's text: db::connectionFailure).
bool connectServer(const db::ConnectionString& folium, ServerSession* session, QString* error);

// Whether the system's database may be made here: false and the reason when it
// is already there (the file, or the server's database of that name), when the
// server's database may not have that name (db::libraryDatabaseNameRefusal, the
// rule a restore holds to too), when the login may not make the library's staff
// login or its name is taken (db::staffLoginRefusal) or the server cannot say.
// PostgreSQL: what killed creations and restores of the library left
// (backup::takeAwayLeftovers) is taken away first of all, while the check holds
// the library's work, and said in *removed (empty when nothing), whether the check
// then passes or not; anything else under the working name is a hindrance.
bool databaseMayBeMade(const ServerSession& session, QString* error, QString* removed = nullptr);

// Creates the system's database from the delivered starting point (every table,
// the seed rows, the library's name) and updates its statistics. Refused when
// the database already exists; nothing is left behind on failure.
// PostgreSQL: with the library's staff login (staffLogin) made with
// `staffPassword`, owning the database and all it holds (db::createStaffLogin);
// whole or not at all as the next creation sees it, what killed runs of the
// library left taken away first (backup::takeAwayLeftovers), said in *removed.
bool attachDatabase(const ServerSession& session, const QString& libraryName, QString* error,
                    const QString& staffPassword = {}, QString* removed = nullptr);

// PostgreSQL: the owner of the library the session names when it is not fit to be
// its owner (db::rightsBeyondStaff, read in the library where the server's login
// opens it, else from the server's own database: a library of an older version,
// or one made by hand), which 配置数据库 hands to the library's staff login
// (handLibraryToStaff) in place of making the library; empty when the library is
// not there, its owner may do no more, the server cannot say, and on SQLite.
QString ownerToHandOver(const ServerSession& session);
// Makes the library's staff login with `staffPassword` and gives it the library
// and all it holds (db::createStaffLogin), as a creation would have; a staff login
// already on the server is given the library and the password anew
// (db::handToStaffLogin). False and why in Chinese when the login may not (a
// superuser, or the owner itself that may create roles, hands it over), the staff
// login may do more than a staff login (staffLoginMayDoMore) or the password is
// refused (staffPasswordRefusal). *passwordSetAnew (may be null): whether the staff
// login was on the server already and so was given `staffPassword` in place of the
// one the workstations that log in with it hold.
bool handLibraryToStaff(const ServerSession& session, const QString& staffPassword, QString* error,
                        bool* passwordSetAnew = nullptr);
// PostgreSQL: where the library's staff login is on the server and is not fit to
// be it (judged in the library where the server's login opens it), why no hand-over
// helps, in Chinese with the statements that take its rights back
// (db::staffRightsFact); empty otherwise. Throws DbError.
QString staffLoginMayDoMore(const ServerSession& session);

// PostgreSQL: the staff login of the library the session names
// (db::staffLoginName); empty on SQLite, which has no logins.
QString staffLogin(const ServerSession& session);
// Why the staff login's password as typed twice is refused, in Chinese; empty when
// it is taken: not empty, at least db::kStaffPasswordLength characters, the same twice.
QString staffPasswordRefusal(const QString& password, const QString& again);

// PostgreSQL: makes this machine's readers' terminal login in the new database
// (db::createMachinesSearchLogin with this machine's name and the login its
// settings hold). False and the reason when the server login may not make logins.
bool makeSearchLogin(const ServerSession& session, db::SearchLogin* login, QString* error);

// The daily time box ("##:##", "_" for an unfilled position) as the time
// parameter HHMM00; nothing when it is not a time of day (24:00 and later,
// minutes above 59, an unfilled digit).
std::optional<QString> backupTimeParameter(const QString& boxText);

// The daily backup job.
struct DailyBackup {
    db::ConnectionString folium;
    QString file;  // the backup file as the operator named it; each run writes a dated file beside it
    QString time;  // HHMM00
};

// The connection the daily backup of the library `library` runs with (`library`
// open with `typed`, the server login of the form's boxes): the library's staff
// login as this machine's settings hold it (ConStr), found by the library, not by
// how the server is spelled: it has to reach the same library (db::libraryIdentity)
// and be fit to be its staff login (db::rightsBeyondStaff for that library).
// The login typed is never taken: nothing, and why in Chinese with what to do,
// where the settings hold no such login for the library. SQLite: `typed`, which
// has no login.
std::optional<db::ConnectionString> backupJobConnection(db::Database& library, const db::ConnectionString& typed,
                                                        QString* why);

// Setting names under which the job is kept in this machine's settings file (the
// system-wide one is readable by the staff's group too, settings/store.h: the
// connection it holds is the staff login's, never the server's administrator's).
inline constexpr char kBackupConnection[] = "backup_constr";
inline constexpr char kBackupFile[] = "backup_file";
inline constexpr char kBackupTime[] = "backup_time";

// The scheduler's folder: $FOLIUM_CRON_DIR when set, else /etc/cron.d.
inline constexpr char kCronDirVariable[] = "FOLIUM_CRON_DIR";
QString cronFolder();
inline constexpr char kCronFileName[] = "folium-backup";

// The option with which the scheduler starts the utility.
inline constexpr char kScheduledOption[] = "--scheduled-backup";

// The scheduler entry: runs `program` with kScheduledOption daily at the job's
// time as `user`, reading the job from `settingsFile`. The paths reach the
// command only as environment values, never as text of the command.
QString cronEntry(const QString& time, const QString& program, const QString& settingsFile, const QString& user);

enum class ScheduleResult {
    Ok,
    NoScheduler,  // the scheduler's folder is not there
    Failed,       // *error says why
};

// Stores the job and writes the scheduler entry (replacing an earlier one, 0644,
// only at its name: a symbolic link or another user's file there is refused,
// platform::OutputFile).
ScheduleResult Foliumbackup(const DailyBackup& job, QString* error);

// The file a run on `day` writes: "folium.bak" -> "folium_20261213.bak".
QString datedBackupFile(const QString& file, QDate day);

// How long the scheduled run may take: a run still at work then (a server that
// holds its dump on a lock, say) is stopped, leaving no file, and fails.
inline constexpr std::chrono::hours kScheduledBackupLimit{6};

// The scheduled run: reads the job from the settings file and writes the dated
// backup, within `limit`. Returns false and the reason (without the password) in
// *error, which it has also written where the operator sees it: as an error row of
// 系统管理 in the library's operation log (when the library can be reached; its
// operator "自动备份") and for the utility's next start (scheduledBackupFailure).
// A run that succeeds takes an earlier failure's notice away.
bool runScheduledBackup(QString* writtenFile, QString* error,
                        std::chrono::milliseconds limit = kScheduledBackupLimit);

// The operator of the scheduled run's rows in the operation log.
inline constexpr char kScheduledBackupOperator[] = "自动备份";

// What the last scheduled run that failed said, for the utility's start to tell
// ("数据库自动备份没有完成（2026-12-13 12:00）：…"); empty when none failed since the
// last one told or the last one that succeeded. Reading it does not take it away:
// forgetScheduledBackupFailure() does, once it was told.
QString scheduledBackupFailure();
void forgetScheduledBackupFailure();
// The file that keeps it, beside rememberedServerFile(), its owner's alone.
QString scheduledBackupFailureFile();

}  // namespace folium::launcher
