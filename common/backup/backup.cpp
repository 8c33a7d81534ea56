#include "common/backup/backup.h"

#include "common/backup/backup_file.h"
#include "common/backup/copy_owners.h"
#include "common/backup/leftovers.h"
#include "common/backup/line_holds.h"
#include "common/backup/load_failure.h"
#include "common/platform/disk_space.h"
#include "common/backup/pg_tools.h"
#include "common/backup/restore_login.h"
#include "common/backup/restore_rights.h"
#include "common/backup/scratch.h"
#include "common/backup/sqlite_copy.h"
#include "common/backup/upgrade_hook.h"
#include "common/backup/working_copies.h"
#include "common/db/connection/connection_failure.h"
#include "common/db/connection/connection_refusal.h"
#include "common/db/connection/held_folder.h"
#include "common/db/database.h"
#include "common/db/library_use.h"
#include "common/db/open_existing.h"
#include "common/db/other_connections.h"
#include "common/db/setup/library_work.h"
#include "common/db/setup/setup.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/db/logins/role_statement.h"
#include "common/db/terminal/search_role.h"
#include "common/platform/clock.h"
#include "common/platform/output_file.h"
#include "common/platform/planted_links.h"
#include "common/platform/system_reason.h"
#include "common/platform/system_users.h"
#include "common/text/describe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <optional>

namespace folium::backup {

namespace {

bool fail(QString* error, const QString& why) {
    if (error) *error = why;
    return false;
}

// A failure whose cause was decided where it failed (backup.h, FailureCause): the
// one way every refusal and failure is told, `reason` in Chinese.
bool refuse(QString* error, FailureCause* cause, FailureCause why, const QString& reason) {
    *cause = why;
    return fail(error, reason);
}

// A failure the file or its disk caused.
bool failFile(QString* error, FailureCause* cause, const QString& why) {
    return refuse(error, cause, FailureCause::File, why);
}

// What a statement the database refused, or a connection lost under it, was about:
// the connection's own finding (DbError::connectionLoss) and the server's SQLSTATE.
FailureCause causeOf(const db::DbError& e) {
    if (e.connectionLoss() != db::ConnectionLoss::None) return FailureCause::Connection;
    if (e.code() == QLatin1String("42501")) return FailureCause::Rights;  // insufficient_privilege
    return FailureCause::Database;
}

bool failDb(QString* error, FailureCause* cause, const db::DbError& e) {
    return refuse(error, cause, causeOf(e), e.message());
}

// A SQLite copy that failed: a full disk is the file's (its folder named), other
// connections' transactions the other programs', anything else the database's.
bool failCopy(QString* error, FailureCause* cause, const QString& folder, CopyFailure why, const QString& reason) {
    switch (why) {
    case CopyFailure::DiskFull: return failFile(error, cause, platform::writeFailure(folder, reason));
    case CopyFailure::Busy: return refuse(error, cause, FailureCause::InUse, reason);
    case CopyFailure::Other: break;
    }
    return fail(error, reason);
}

// The database of ours that `cs` names, open, with its layout version. A server
// that cannot be connected to is the connection's cause, said as every connection
// says it.
std::unique_ptr<db::Database> openOurs(const db::ConnectionString& cs, int* version, QString* error,
                                       FailureCause* cause) {
    std::unique_ptr<db::Database> db = db::openExisting(cs, error);
    if (!db) {
        if (cs.isPostgres()) refuse(error, cause, FailureCause::Connection, *error);
        return nullptr;
    }
    try {
        // Any version of ours (an older one is backed up as it stands).
        const db::SchemaState state = db::checkSchema(*db, INT_MAX);
        if (state != db::SchemaState::Ok && state != db::SchemaState::Older) {
            fail(error, db::schemaStateMessage(state));
            return nullptr;
        }
        *version = db::storedSchemaVersion(*db);
    } catch (const db::DbError& e) {
        failDb(error, cause, e);
        return nullptr;
    }
    return db;
}

int serverMajor(db::Database& db) {
    return db.scalar(QStringLiteral("show server_version_num")).toInt() / 10000;
}

// Checks a restored copy before it takes the database's place: ours, of the
// version the header gives, and brought up to date.
bool checkRestoredCopy(db::Database& copy, const BackupHeader& header, const QString& file, QString* error,
                       FailureCause* cause) {
    try {
        if (copy.kind() == db::Kind::SQLite &&
            copy.scalar(QStringLiteral("pragma quick_check")).toString() != QLatin1String("ok"))
            return failFile(error, cause, QStringLiteral("备份文件[%1]中的数据库已损坏。").arg(file));
        if (db::checkSchema(copy, header.schemaVersion) != db::SchemaState::Ok)
            return failFile(error, cause, QStringLiteral("文件[%1]不是本系统的数据库备份文件。").arg(file));
    } catch (const db::DbError& e) {
        return failDb(error, cause, e);
    }
    return upgradeRestoredDatabase(copy, header.schemaVersion, error);
}

std::unique_ptr<ScratchFile> scratchBeside(const QString& file, QString* error) {
    return ScratchFile::beside(file, error);
}

bool backupSqlite(const db::ConnectionString& cs, const QString& file, QString* error, FailureCause* cause) {
    BackupHeader header;
    header.kind = db::Kind::SQLite;
    auto source = openOurs(cs, &header.schemaVersion, error, cause);
    if (!source) return false;
    auto scratch = scratchBeside(file, error);
    if (!scratch) return failFile(error, cause, *error);
    QString why;
    CopyFailure copyFailure = CopyFailure::Other;
    if (!copySqliteInto(*source, scratch->fileName(), &why, &copyFailure))
        return failCopy(error, cause, QFileInfo(file).absolutePath(), copyFailure, why);
    source.reset();
    if (stopRequested()) return fail(error, stoppedRun());
    header.created = platform::clock().now();
    if (!writeBackupFile(file, header, scratch->fileName(), error)) return failFile(error, cause, *error);
    return true;
}

// Below this much room left on the disk pg_dump wrote to, the disk is what it ran out of.
constexpr qint64 kDiskAllButFull = 2 * 1024 * 1024;

// Why pg_dump (`run`) failed, decided by what stood where it failed: the disk it
// wrote the backup to without room (the file's cause, our words then its own), a
// server that no connection reaches now (the connection's, as every connection
// says it, then pg_dump's lines), else what the server refused it (its lines).
bool dumpFailed(const db::ConnectionString& cs, const QString& file, const QString& program, const ToolRun& run,
                QString* error, FailureCause* cause) {
    const QString folder = QFileInfo(file).absolutePath();
    const QString name = QFileInfo(program).fileName();
    if (!platform::hasRoomFor(folder, kDiskAllButFull, nullptr))
        return failFile(error, cause, platform::toolWriteFailure(folder, run.said, name));
    QString why;
    if (!db::Database::open(cs, &why)) {
        return refuse(error, cause, FailureCause::Connection,
                      run.said.isEmpty() ? why : why + QLatin1Char('\n') + platform::programSaid(name, run.said));
    }
    return fail(error, toolFailure(program, run));
}

bool backupPostgres(const db::ConnectionString& cs, const QString& file, QString* error, FailureCause* cause) {
    BackupHeader header;
    header.kind = db::Kind::PostgreSQL;
    int major = 0;
    {
        auto source = openOurs(cs, &header.schemaVersion, error, cause);
        if (!source) return false;
        try {
            major = serverMajor(*source);
        } catch (const db::DbError& e) {
            return failDb(error, cause, e);
        }
    }
    const QString program = findPgTool(QStringLiteral("pg_dump"), major, error);
    if (program.isEmpty()) return false;
    header.created = platform::clock().now();
    // The dump is written once, straight into the backup file under its temporary
    // name, which takes the file's name when it is whole (BackupWriter).
    try {
        BackupWriter out(file, header);
        QString notWritten;
        QStringList args{QStringLiteral("--format=custom")};
        args << pgConnectionArgs(cs, cs.database);
        const ToolRun run = runPgToolInto(program, args, cs.password, [&](const QByteArray& piece) {
            try {
                out.write(piece);
                return true;
            } catch (const platform::OutputError& e) {
                notWritten = e.reason();
                return false;
            }
        });
        if (run.sinkFailed) return failFile(error, cause, notWritten);
        switch (run.end) {
        case ToolRun::End::Done: break;
        case ToolRun::End::Stopped: return fail(error, stoppedRun());
        case ToolRun::End::NotStarted: return fail(error, run.notStarted);
        case ToolRun::End::Failed: return dumpFailed(cs, file, program, run, error, cause);
        }
        if (stopRequested()) return fail(error, stoppedRun());
        out.commit();
    } catch (const platform::OutputError& e) {
        return failFile(error, cause, QStringLiteral("无法写入备份文件[%1]：%2").arg(file, e.reason()));
    }
    return true;
}

// What runs of this program that were killed or lost their machine left behind.
void removeEarlierLeftovers(const QString& folder) {
    removeLeftovers(folder);
    removeTempLeftovers();
}

// Why the library's file `path` may not be restored: `why` (a link another user
// planted on its path or at its name, platform/planted_links.h; another user's
// file at its name).
QString plantedRefusal(const QString& path, const QString& why) {
    return QStringLiteral("不能恢复到数据库文件[%1]：%2。").arg(path, why);
}

// What the restore tells when the library's folder or file was put in another's
// place after it was checked.
QString placeChanged(const QString& path) {
    return QStringLiteral("恢复时数据库文件[%1]所在的位置被改动了，数据库没有恢复。请确认存放它的文件夹只有本用户能改动后再恢复。")
        .arg(path);
}

db::FileIdentity identityOf(const struct stat& st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

// Whether the library's file `st`, another user's, is the library its folder's group
// shares (one machine's librarians: a folder and a file of the group, neither
// writable by anyone outside it, the file's owner a member), which any member may
// restore. A file's group alone says nothing: in a folder whose group passes to
// what is made in it (setgid) any user who may write there makes a file of the
// group. Anything else of another user's at the name is refused, as a backup
// refuses it.
bool sharedByFolderGroup(int folder, const struct stat& st) {
    struct stat place {};
    return ::fstat(folder, &place) == 0 && st.st_gid == place.st_gid && (st.st_mode & S_IWOTH) == 0 &&
           (place.st_mode & S_IWOTH) == 0 && platform::memberOfGroup(st.st_uid, st.st_gid);
}

// The backup `file`'s header, when it may be restored into a database of the kind of `cs`.
std::optional<BackupHeader> headerToRestore(const db::ConnectionString& cs, const QString& file, QString* error,
                                            FailureCause* cause) {
    auto header = readBackupHeader(file, error);
    const db::Kind kind = cs.isSqlite() ? db::Kind::SQLite : db::Kind::PostgreSQL;
    if (header && header->kind != kind)
        *error = QStringLiteral("备份文件[%1]是%2数据库的备份，不能恢复到%3数据库。")
                     .arg(file, db::kindName(header->kind), db::kindName(kind));
    else if (header && header->schemaVersion > db::kSchemaVersion)
        *error = QStringLiteral("备份文件[%1]由更新版本的程序生成（数据结构版本%2），请升级本程序后再恢复。")
                     .arg(file)
                     .arg(header->schemaVersion);
    else if (header)
        return header;
    failFile(error, cause, *error);
    return std::nullopt;
}

// The file the walk found at `path` (a link of the operator's own at the name
// followed), as the system names it now; `path` made absolute when nothing is there.
QString walkedFile(const QString& path, int found) {
    if (found < 0) return QFileInfo(path).absoluteFilePath();
    char text[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(db::throughFolder(found)).constData(), text, sizeof text);
    if (length <= 0 || length == ssize_t(sizeof text)) return QFileInfo(path).absoluteFilePath();
    return QFile::decodeName(QByteArray(text, length));
}

// The embedded restore in its steps: find the library's place (its path walked
// once, without following a link another user planted on it, and the folder the
// walk opened held: everything after goes through it, db::throughFolder, whatever
// is renamed or linked in the folder's place meanwhile), take the library (what
// killed runs left taken away, the backup's header read, the library to itself
// and no whole-catalogue operation under way), make the copy (the backup's content
// in a scratch file beside the library, checked and brought up to date) and write
// it in (into the file found at the name, compared with it, device and inode,
// first; a file made for it goes again where that fails). What stands at the name
// must be a plain file of the operator's own, as for a backup file.
class SqliteRestore {
public:
    SqliteRestore(const db::ConnectionString& cs, const QString& file, QString* error, FailureCause* cause)
        : m_cs(cs), m_target(cs.database), m_file(file), m_error(error), m_cause(cause) {}

    bool run() { return findPlace() && takeLibrary() && makeCopy() && writeIn(); }

private:
    bool findPlace();
    bool takeLibrary();
    bool makeCopy();
    bool writeIn();
    // The file the content is written to: the one that stood at the name, or one
    // made now where none did; false where none could be made.
    bool fileToWrite(db::FileIdentity* expected);
    // The library's content replaced by the copy's, in the file `expected`.
    bool replaceContent(const db::FileIdentity& expected);

    // What a step says names the folder as the operator knows it.
    QString said(QString text) const { return text.replace(m_place, m_folderPath); }

    const db::ConnectionString m_cs;
    const QString m_target;  // the library's file as the operator named it
    const QString m_file;    // the backup
    QString* m_error;
    FailureCause* m_cause;

    platform::HeldDescriptor m_walked;  // the file the walk found at the name, where one stood
    platform::HeldDescriptor m_held;    // the library's folder
    QString m_folderPath;
    QString m_place;  // the held folder (db::throughFolder)
    QByteArray m_name;  // the file's name in it
    struct stat m_found {};
    bool m_standing = false;  // a file stood at the name
    db::ConnectionString m_library;  // the library named through the held folder
    std::optional<BackupHeader> m_header;
    std::unique_ptr<db::LibraryToItself> m_alone;
    std::optional<db::WholeCatalogueLock> m_lock;
    std::unique_ptr<ScratchFile> m_scratch;
    std::unique_ptr<db::Database> m_copy;
};

bool SqliteRestore::findPlace() {
    QString planted;
    m_walked.reset(platform::openWithoutPlantedLinks(m_target, false, &planted));
    if (!planted.isEmpty()) return failFile(m_error, m_cause, plantedRefusal(m_target, planted));
    const QString real = walkedFile(m_target, m_walked.fd());
    m_folderPath = QFileInfo(real).absolutePath();
    m_held.reset(platform::openWithoutPlantedLinks(m_folderPath, true, &planted));
    const int folder = m_held.fd();
    if (folder < 0) {
        if (!planted.isEmpty()) return failFile(m_error, m_cause, plantedRefusal(m_target, planted));
        return failFile(m_error, m_cause, QStringLiteral("文件夹[%1]不存在。").arg(m_folderPath));
    }
    m_place = db::throughFolder(folder);
    m_name = QFile::encodeName(QFileInfo(real).fileName());
    m_standing = ::fstatat(folder, m_name.constData(), &m_found, AT_SYMLINK_NOFOLLOW) == 0;
    if (m_walked.fd() >= 0) {
        struct stat walked {};
        if (!m_standing || ::fstat(m_walked.fd(), &walked) != 0 || identityOf(walked) != identityOf(m_found))
            return failFile(m_error, m_cause, placeChanged(m_target));
    }
    // A link pointing nowhere is no library: the restore, which would make the file,
    // never makes it where the link points (nor does anything opened before it).
    if (m_standing && S_ISLNK(m_found.st_mode))
        return failFile(m_error, m_cause, QStringLiteral("无法建立数据库文件：%1").arg(m_target));
    if (m_standing && !S_ISREG(m_found.st_mode))
        return failFile(m_error, m_cause, plantedRefusal(m_target, QStringLiteral("它不是文件")));
    if (m_standing && m_found.st_uid != ::geteuid() && !sharedByFolderGroup(folder, m_found))
        return failFile(m_error, m_cause, plantedRefusal(m_target, platform::othersFileReason(m_found.st_uid)));
    m_library = m_cs;
    m_library.database = db::throughFolder(folder, QFileInfo(real).fileName());
    return true;
}

bool SqliteRestore::takeLibrary() {
    removeEarlierLeftovers(m_place);
    m_header = headerToRestore(m_cs, m_file, m_error, m_cause);
    if (!m_header) return false;
    // Like PostgreSQL's, the restore needs the library to itself: no other program
    // may have it open, nor open it until the restore is done (library_use.h).
    if (m_standing) {
        m_alone = db::LibraryToItself::take(m_library.database, m_error, m_target);
        // Another program holds the file, unless this user may not write it at all.
        if (!m_alone) {
            const bool mayWrite = ::faccessat(m_held.fd(), m_name.constData(), W_OK, AT_EACCESS) == 0;
            return refuse(m_error, m_cause, mayWrite ? FailureCause::InUse : FailureCause::Database, *m_error);
        }
        if (m_alone->file() != identityOf(m_found)) return failFile(m_error, m_cause, placeChanged(m_target));
    }
    // Not between the transactions of another workstation's whole-catalogue operation.
    // (PostgreSQL's restore needs the database to itself, so none runs meanwhile.)
    try {
        m_lock.emplace(m_library, QStringLiteral("恢复"));
    } catch (const db::WholeCatalogueBusy& e) {
        return refuse(m_error, m_cause, FailureCause::InUse, e.message());
    } catch (const db::DbError& e) {
        return refuse(m_error, m_cause, causeOf(e), said(e.message()));
    }
    return true;
}

bool SqliteRestore::makeCopy() {
    m_scratch = scratchBeside(m_library.database, m_error);
    if (!m_scratch || !extractPayload(m_file, *m_header, m_scratch->fileName(), m_error))
        return failFile(m_error, m_cause, said(*m_error));
    m_copy = db::Database::open(db::ConnectionString::sqlite(m_scratch->fileName()), m_error);
    if (!m_copy) return failFile(m_error, m_cause, said(*m_error));
    return checkRestoredCopy(*m_copy, *m_header, m_file, m_error, m_cause);
}

bool SqliteRestore::writeIn() {
    if (stopRequested()) return fail(m_error, stoppedRun());
    db::FileIdentity expected;
    if (!fileToWrite(&expected)) return false;
    const bool ok = replaceContent(expected);
    if (!ok && !m_standing) ::unlinkat(m_held.fd(), m_name.constData(), 0);
    return ok;
}

bool SqliteRestore::fileToWrite(db::FileIdentity* expected) {
    if (m_standing) {
        *expected = identityOf(m_found);
        return true;
    }
    // A new database file holds the operators' password hashes: its owner's alone,
    // made here and now (a name taken meanwhile, a link among them, is refused).
    const int fd = ::openat(m_held.fd(), m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            S_IRUSR | S_IWUSR);
    struct stat made {};
    const bool known = fd >= 0 && ::fstat(fd, &made) == 0;
    if (fd >= 0) ::close(fd);
    if (!known) return failFile(m_error, m_cause, QStringLiteral("无法建立数据库文件：%1").arg(m_target));
    *expected = identityOf(made);
    return true;
}

bool SqliteRestore::replaceContent(const db::FileIdentity& expected) {
    db::openedThroughFolder(m_library.database);  // what an earlier connection opened there is no answer
    auto live = db::Database::open(m_library, m_error);
    if (!live) {
        if (m_error) *m_error = said(*m_error);
        return false;
    }
    // The content goes only into the file found at the name.
    const std::optional<db::FileIdentity> opened = db::openedThroughFolder(m_library.database);
    struct stat now {};
    if (::fstatat(m_held.fd(), m_name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0 || identityOf(now) != expected ||
        (opened && *opened != expected)) {
        live.reset();
        return failFile(m_error, m_cause, placeChanged(m_target));
    }
    QString why;
    CopyFailure copyFailure = CopyFailure::Other;
    if (replaceSqliteContent(*live, *m_copy, &why, &copyFailure)) return true;
    return failCopy(m_error, m_cause, m_folderPath, copyFailure, said(why));
}

bool restoreSqlite(const db::ConnectionString& cs, const QString& file, QString* error, FailureCause* cause) {
    return SqliteRestore(cs, file, error, cause).run();
}

// The extensions the backup `archive` makes that the server offers none of: the
// loading would be refused at the first. None where the archive cannot be listed
// (the loading then says what it could not read).
QStringList unavailableExtensions(db::Database& server, const QString& reader, const QString& archive) {
    QStringList missing;
    for (const QString& name : archiveExtensions(reader, archive).value_or(QStringList())) {
        if (server.scalar(QStringLiteral("select count(*) from pg_catalog.pg_available_extensions where name = ?"), {name})
                .toInt() == 0)
            missing << name;
    }
    return missing;
}

// Why the server refused to make the new database for the restore, in our words.
QString createRefusal(const db::DbError& e, const QString& library, const QString& login, const QString& owner) {
    if (e.code() != QLatin1String("42501")) return e.message();
    if (!owner.isEmpty() && owner != login) return ownerCreationRefusal(login, library, owner);
    return createDatabaseRefusal(login, library);
}

// A line lost before the restored copy took the library's place: nothing of the
// library has changed, whatever the statement under way.
QString lineLostUnchanged(const QString& library) {
    return QStringLiteral("恢复时与数据库服务器的连接中断了，这时还没有做任何改变：数据库[%1]没有改变。请检查网络和服务器后再恢复。")
        .arg(library);
}

// A restore on PostgreSQL in its steps (backup.h): prepare (the login's own rights
// asked, what killed runs of the library left taken away and said, the rights the
// library needs asked, the working copy made and marked, the restore's login made
// as the owner's member), load (the backup into the working copy, as that login
// acting as the owner), finish the copy (checked, brought up to date, its
// terminals' role), take the restore's login away, refuse a copy of which anything
// belongs to another role than the owner (copy_owners.h) and swap it in (in the
// library's place, the replaced library dropped). Every failure goes through
// failed() with its cause: what this run made goes with it, but not once the line
// to the server was lost (the working copy and the restore's login are then the
// next restore's to take away, working_copies.h); a line lost before the swap says
// that nothing changed.
class PostgresRestore {
public:
    PostgresRestore(const db::ConnectionString& cs, const QString& file, const BackupHeader& header, QString* error,
                    FailureCause* cause, QString* removed)
        : m_cs(cs), m_file(file), m_header(header), m_error(error), m_cause(cause), m_removed(removed) {}

    bool run() { return prepare() && load() && finishCopy() && takeAwayLoader() && refuseOthersObjects() && swapIn(); }

private:
    enum class Step { Prepare, Load, Finish, SwapIn };

    bool prepare();
    bool refuseKeptCopies();
    bool makeWorkingCopy();
    bool load();
    bool finishCopy();
    bool takeAwayLoader();
    bool refuseOthersObjects();
    bool swapIn();

    // The one way the restore fails: `reason` in Chinese for `why`; the working
    // copy dropped unless the line was lost.
    bool failed(FailureCause why, const QString& reason, bool lineLost = false) {
        if (lineLost) {
            if (m_loader) m_loader->leaveToNextRestore();
            if (m_work) m_work->leaveToServer();
            // The run's own session is on the same line: let go of without a word,
            // or its statements' letting go would wait for the silence again.
            if (m_master) m_master->leaveToServer();
        } else if (m_scratchOid.isValid()) {
            try {
                dropDatabaseIfStill(*m_master, m_scratchName, m_scratchOid);
            } catch (const db::DbError&) {
            }
        }
        return refuse(m_error, m_cause, why, reason);
    }
    // A statement the server refused, or its line lost: before the swap's commit
    // was sent nothing of the library changed, and the restore says so.
    bool failedOn(const db::DbError& e) {
        const db::ConnectionLoss loss = e.connectionLoss();
        if (loss == db::ConnectionLoss::None) return failed(causeOf(e), e.message());
        const bool maybe = m_step == Step::SwapIn && loss == db::ConnectionLoss::OutcomeUnknown;
        return failed(FailureCause::Connection, maybe ? e.message() : lineLostUnchanged(m_target), true);
    }

    const db::ConnectionString m_cs;
    const QString m_file;
    const BackupHeader& m_header;
    QString* m_error;
    FailureCause* m_cause;
    QString* m_removed;  // what killed runs left, taken away first (leftovers.h)
    Step m_step = Step::Prepare;

    // The connection to the server's maintenance database: the run's session, which
    // its marks name and which holds the library's work (library_work.h).
    std::unique_ptr<db::Database> m_master;
    std::unique_ptr<db::LibraryWork> m_work;
    // The restored copy is made as the scratch database and takes the target's name,
    // the old database goes by the replaced name until it is dropped: each under the
    // first working name free (working_copies.h).
    QString m_target, m_scratchName, m_replacedName;
    QVariant m_scratchOid;
    QString m_program;  // pg_restore
    // The login that restores, and the role the restored library's objects belong
    // to: the owner of the database it replaces, else the library's staff login
    // (restore_rights.h).
    QString m_login, m_owner;
    // The terminals' role the restored library is to have.
    db::RestoredTerminalsRole m_planned;
    // The restore's login (restore_login.h), left to the next restore once the line is lost.
    std::optional<RestoreLogin> m_loader;
};

bool PostgresRestore::prepare() {
    // The one rule for the names a library may have, the server utility's creation's too.
    if (const QString refusal = db::libraryDatabaseNameRefusal(m_cs.database); !refusal.isEmpty())
        return failed(FailureCause::Database, refusal);
    db::ConnectionString masterCs = m_cs;
    masterCs.database = QStringLiteral("postgres");
    QString why;
    m_master = db::Database::openForRestore(masterCs, &why);
    if (!m_master) return failed(FailureCause::Connection, why);
    // Its session is the run's: a session opened anew would hold neither the
    // library's work nor the marks' name.
    m_master->setReopensWhenLost(false);
    try {
        m_target = workingNames(*m_master, m_cs.database).library;
        // A login that may create databases but not the restore's own login
        // (restore_login.h) would run the backup's code as itself: refused before
        // anything changes, before even what killed runs left is taken away.
        if (const QString refusal = restoringLoginRefusal(*m_master, m_target); !refusal.isEmpty())
            return failed(FailureCause::Rights, refusal);
        // One run at a time makes or replaces the library (a creation of it too).
        QString runner;
        m_work = db::LibraryWork::take(*m_master, m_target, &runner);
        if (!m_work) return failed(FailureCause::Database, anotherRestoreRuns(m_target, runner));
        // What killed creations and restores of the library left goes before anything
        // is judged: the owner and terminals' role below are never theirs.
        backup::takeAwayLeftovers(*m_master, m_target, NextRun::Restore, m_removed);
        // Nothing changes unless the login may make all that the restored library
        // needs: its database, its terminals' role, the grants (restore_rights.h).
        // Asked before the count below, which then no longer sees the connection to
        // the library it replaces.
        RestoreRights rights;
        if (const QString refusal = restoreRightsRefusal(m_cs, *m_master, m_target, &rights); !refusal.isEmpty())
            return failed(FailureCause::Rights, refusal);
        m_login = rights.login;
        m_owner = rights.owner;
        m_planned = rights.terminals;
        // The database is replaced whole: no program may be working in it.
        if (const int others = db::otherConnectionsOnceClosed(*m_master, m_target); others > 0)
            return failed(FailureCause::InUse, db::otherConnectionsRefusal(others, db::otherPrograms(*m_master, m_target)));
        m_program = findPgTool(QStringLiteral("pg_restore"), serverMajor(*m_master), &why);
        if (m_program.isEmpty()) return failed(FailureCause::Database, why);
    } catch (const db::DbError& e) {
        return failedOn(e);
    }
    return refuseKeptCopies() && makeWorkingCopy();
}

bool PostgresRestore::refuseKeptCopies() {
    // What an earlier run of a restore of ours left behind is gone (leftovers.h);
    // anything else of this login's side under a working name stays: it may hold
    // the only copy of something. Another login's database is left to it
    // (working_copies.h).
    try {
        for (const WorkingCopy& found : workingCopies(*m_master, m_target)) {
            switch (found.state) {
            case WorkingCopy::State::None: break;
            case WorkingCopy::State::OtherLogin: break;  // its owner's, passed over when the copy is made
            case WorkingCopy::State::LeftBehind: dropDatabaseIfStill(*m_master, found.name, found.oid); break;
            case WorkingCopy::State::AnotherRestore:
                return failed(FailureCause::Database, anotherRestoreRuns(m_target, found.runner));
            case WorkingCopy::State::Kept:
                return failed(FailureCause::WorkingCopy,
                              QStringLiteral("服务器上已有数据库[%1]（可能是以前中断的恢复留下的），不能恢复数据库[%2]："
                                             "请确认其中没有需要的数据后删除它，再恢复。")
                                  .arg(found.name, m_target));
            }
        }
    } catch (const db::DbError& e) {
        return failedOn(e);
    }
    return true;
}

bool PostgresRestore::makeWorkingCopy() {
    QString owned;
    if (m_owner != m_login) owned = QStringLiteral(" owner %1").arg(db::quotedAnyName(m_owner));
    // A working copy is no library to connect to: every login may connect to a
    // new database, a terminal's too, and what the backup grants its terminals'
    // role (or an older backup the role all libraries shared) it would read here.
    // It is made closed to all and marked, then opened to its owner (and the login
    // that made it, a member) only, then to its terminals' role with the grants the
    // library needs (swapIn), and to no other login ever. Made and not yet marked,
    // it is closed: what a run killed then leaves is known by that (working_copies.h).
    try {
        try {
            createRestoredCopy(*m_master, m_target,
                               owned + db::newDatabaseOptions(*m_master) + QStringLiteral(" allow_connections false"),
                               &m_scratchName);
        } catch (const db::DbError& e) {
            if (e.connectionLoss() != db::ConnectionLoss::None) throw;
            // Another restore made it first (the server's unique name, or its own check).
            if (e.code() == QLatin1String("42P04") || e.code() == QLatin1String("23505"))
                return failed(FailureCause::Database, anotherRestoreRuns(m_target, restoreRunner(*m_master, m_scratchName)));
            return failed(causeOf(e), createRefusal(e, m_target, m_login, m_owner));
        }
        m_scratchOid = databaseOid(*m_master, m_scratchName);
        // Marked at once, so that the next restore knows it if this one is killed.
        markWorkingCopy(*m_master, m_scratchName, false, m_scratchOid);
        m_master->execute(QStringLiteral("revoke connect, temporary on database %1 from public").arg(db::quotedAnyName(m_scratchName)));
        m_master->execute(QStringLiteral("alter database %1 allow_connections true").arg(db::quotedAnyName(m_scratchName)));
        // What the backup holds runs as the library's owner, never as the login that
        // restores (restore_login.h), which judges the owner as it takes it.
        m_loader.emplace(*m_master, m_target, m_owner);
        // The terminals' role the owner may not make is made here.
        if (m_planned.made) {
            db::createRoleUnlessThere(*m_master, m_planned.role);
            m_planned.made = false;
        }
    } catch (const RestoreLogin::OwnerMayDoMore& e) {
        return failed(FailureCause::Rights, e.message());
    } catch (const db::DbError& e) {
        return failedOn(e);
    }
    return true;
}

bool PostgresRestore::load() {
    m_step = Step::Load;
    QString why;
    const auto work = privateWorkDir(&why);
    if (!work) return failed(FailureCause::File, why);
    const QString archive = work->filePath(QStringLiteral("archive"));
    if (!extractPayload(m_file, m_header, archive, &why)) return failed(FailureCause::File, why);
    try {
        if (const QStringList missing = unavailableExtensions(*m_master, m_program, archive); !missing.isEmpty())
            return failed(FailureCause::Database,
                          QStringLiteral("数据库服务器上没有安装备份中的数据库所用的扩展（%1，PostgreSQL的contrib组件）。数据库[%2]没有改变。"
                                         "请数据库管理员在服务器上安装后再恢复。")
                              .arg(missing.join(QStringLiteral("、")), m_target));
    } catch (const db::DbError& e) {
        return failedOn(e);
    }
    // Neither the backup's owners nor the roles it granted to need be on this server,
    // and a role of that name here may be another library's: the objects are made
    // as the owner, and the grants the library needs are made anew (finishCopy).
    const QStringList options{QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
                              QStringLiteral("--role=") + m_owner};
    const db::ConnectionString copyCs = m_loader->connection(m_cs, m_scratchName);
    // The loading's login reaches the working copy first: a connection the server
    // or its rules refuse is told as such, not as a backup that did not load.
    if (!db::Database::openForRestore(copyCs, &why))
        return failed(FailureCause::Connection,
                      QStringLiteral("恢复时连接不上服务器上的临时数据库[%1]，备份没有载入。数据库[%2]没有改变。\n").arg(m_scratchName, m_target) +
                          why);
    // pg_restore loads the backup itself, each statement sent to the server as it
    // stands (pg_tools.h): nothing in the backup is read by a client as a command.
    const ToolRun load = loadArchive(m_program, archive, options, pgConnectionArgs(copyCs, m_scratchName), copyCs.password);
    if (load.end == ToolRun::End::Done) return true;
    // The run's own session, idle while it loaded, lost too: the line or the server
    // went under the loading. Asked briefly (line_holds.h): its own check of the
    // line may not have found the silence yet when the loading's did.
    const bool lineLost = load.end == ToolRun::End::Failed && !lineHolds(*m_master);
    const LoadFailure f = loadFailure(load, m_program, lineLost, m_target, m_owner);
    return failed(f.cause, f.reason, f.lineLost);
}

bool PostgresRestore::finishCopy() {
    m_step = Step::Finish;
    QString why;
    // A session of the restore's own, acting as the owner.
    auto copy = m_loader->open(m_cs, m_scratchName, &why);
    if (!copy) return failed(FailureCause::Connection, why);
    // An older backup's upgrade names the library's terminals' role and logins for
    // the library, not for the working copy.
    copy->setLibraryName(m_target);
    FailureCause copyCause = FailureCause::Database;
    if (!checkRestoredCopy(*copy, m_header, m_file, &why, &copyCause)) {
        copy.reset();
        if (copyCause == FailureCause::Connection) return failed(copyCause, lineLostUnchanged(m_target), true);
        return failed(copyCause, why);
    }
    // The library's own terminals' role: the one of the library it replaces, or
    // a new one; never another library's.
    try {
        db::Transaction tx(*copy);
        db::grantRestoredLibrary(*copy, m_planned);
        tx.commit();
    } catch (const db::DbError& e) {
        copy.reset();
        return failedOn(e);
    }
    return true;
}

bool PostgresRestore::takeAwayLoader() {
    // Nothing the restore's login made or was given outlives it (restore_login.h):
    // taken away before the copy takes the library's place, or the library stays.
    try {
        m_loader->takeAway();
    } catch (const db::DbError& e) {
        if (e.connectionLoss() != db::ConnectionLoss::None) return failedOn(e);
        return failed(causeOf(e), QStringLiteral("恢复时所用的登录账号[%1]没能删除，数据库[%2]没有改变。下次恢复时会再删除它。\n")
                                      .arg(m_loader->name(), m_target) +
                                      e.message());
    }
    return true;
}

bool PostgresRestore::refuseOthersObjects() {
    // Asked once the restore's login is gone (what it owned is the owner's now),
    // by the restoring login, which keeps the catalogue alone and runs nothing of
    // the copy's; its session closed before the copy is renamed.
    db::ConnectionString copyCs = m_cs;
    copyCs.database = m_scratchName;
    QString why;
    auto copy = db::Database::openForRestore(copyCs, &why);
    if (!copy)
        return failed(FailureCause::Connection,
                      QStringLiteral("恢复时连接不上服务器上的临时数据库[%1]。数据库[%2]没有改变。\n").arg(m_scratchName, m_target) + why);
    copy->setReopensWhenLost(false);
    QString refusal;
    try {
        refusal = othersObjectsRefusal(*copy, m_owner, m_target);
    } catch (const db::DbError& e) {
        copy.reset();
        return failedOn(e);
    }
    copy.reset();
    if (!refusal.isEmpty()) return failed(FailureCause::Database, refusal);
    return true;
}

bool PostgresRestore::swapIn() {
    // A stop asked for until here leaves the library as it was.
    if (stopRequested()) return failed(FailureCause::Database, stoppedRun());
    m_step = Step::SwapIn;
    // Both names change in one transaction: the database is the old one or the restored one.
    QVariant replacedOid;
    try {
        db::Transaction tx(*m_master);
        replacedOid = databaseOid(*m_master, m_target);
        if (replacedOid.isValid()) {
            m_replacedName = renameReplacedLibrary(*m_master, m_target);
            markWorkingCopy(*m_master, m_replacedName, true, replacedOid);
        }
        // The library's own logins alone connect: its owner (the staff login) as
        // owner, its terminals' role (granted with what it reads, which passes over
        // a grant it may not make: here it fails the restore); another library's
        // are refused at connection.
        if (!m_planned.role.isEmpty())
            m_master->execute(QStringLiteral("grant connect on database %1 to %2")
                                  .arg(db::quotedAnyName(m_scratchName), db::quotedAnyName(m_planned.role)));
        m_master->execute(
            QStringLiteral("alter database %1 rename to %2").arg(db::quotedAnyName(m_scratchName), db::quotedAnyName(m_target)));
        // Only the copy this restore made takes the library's place, and as the
        // library it is a working copy no more.
        if (databaseOid(*m_master, m_target).toString() != m_scratchOid.toString()) {
            tx.rollback();
            return failed(FailureCause::Database, anotherRestoreRuns(m_target, restoreRunner(*m_master, m_target)));
        }
        m_master->execute(QStringLiteral("comment on database %1 is null").arg(db::quotedAnyName(m_target)));
        // The library's terminals' logins go with it to its own role.
        db::moveRestoredLogins(*m_master, m_planned);
        tx.commit();
    } catch (const db::DbError& e) {
        if (e.connectionLoss() != db::ConnectionLoss::None) return failedOn(e);
        // A program that connected meanwhile keeps the database from being renamed.
        int others = 0;
        QStringList programs;
        try {
            others = db::otherConnections(*m_master, m_target);
            programs = db::otherPrograms(*m_master, m_target);
        } catch (const db::DbError&) {
        }
        if (others > 0) return failed(FailureCause::InUse, db::otherConnectionsRefusal(others, programs));
        return failedOn(e);
    }
    // The old database, renamed above.
    try {
        dropDatabaseIfStill(*m_master, m_replacedName, replacedOid);
    } catch (const db::DbError&) {
    }
    return true;
}

bool restorePostgres(const db::ConnectionString& cs, const QString& file, const BackupHeader& header, QString* error,
                     FailureCause* cause, QString* removed) {
    return PostgresRestore(cs, file, header, error, cause, removed).run();
}

bool backupInto(const db::ConnectionString& cs, const QString& file, QString* error, FailureCause* cause) {
    if (file.trimmed().isEmpty()) return failFile(error, cause, QStringLiteral("没有给出备份文件名。"));
    const QFileInfo info(file);
    if (!QFileInfo(info.absolutePath()).isDir())
        return failFile(error, cause, QStringLiteral("文件夹[%1]不存在。").arg(info.absolutePath()));
    if (info.isDir()) return failFile(error, cause, QStringLiteral("[%1]是一个文件夹。").arg(file));
    // Writing the backup over the database file itself would destroy the database.
    if (cs.isSqlite() && info.exists() && info.canonicalFilePath() == QFileInfo(cs.database).canonicalFilePath())
        return failFile(error, cause, QStringLiteral("备份文件不能是数据库文件[%1]本身。").arg(cs.database));
    // A name the file could not be written at (a link, another user's file, another
    // user's link on its folder's path) is refused at once, not after the whole copy
    // was taken, and before anything is removed from the folder.
    if (!backupFileMayBeWritten(file, error)) return failFile(error, cause, *error);
    removeEarlierLeftovers(info.absolutePath());
    if (cs.isSqlite()) return backupSqlite(cs, file, error, cause);
    if (cs.isPostgres()) return backupPostgres(cs, file, error, cause);
    return fail(error, QStringLiteral("unknown database driver: %1").arg(cs.driver));
}

bool restoreFrom(const db::ConnectionString& cs, const QString& file, QString* error, FailureCause* cause,
                 QString* removed) {
    if (!cs.isSqlite() && !cs.isPostgres()) return fail(error, QStringLiteral("unknown database driver: %1").arg(cs.driver));
    if (cs.isSqlite()) return restoreSqlite(cs, file, error, cause);
    removeTempLeftovers();
    const auto header = headerToRestore(cs, file, error, cause);
    if (!header) return false;
    return restorePostgres(cs, file, *header, error, cause, removed);
}

// Runs a backup or restore (`run`) with the caller's outputs, or outputs of its own;
// an exception escaping it is told with its reason, never lost.
bool guarded(QString* errorOut, FailureCause* causeOut,
             const std::function<bool(QString* error, FailureCause* cause)>& run) {
    QString ownError;
    FailureCause ownCause = FailureCause::Database;
    QString* error = errorOut ? errorOut : &ownError;
    FailureCause* cause = causeOut ? causeOut : &ownCause;
    *cause = FailureCause::Database;
    try {
        return run(error, cause);
    } catch (const db::DbError& e) {
        return failDb(error, cause, e);
    } catch (const std::exception& e) {
        return refuse(error, cause, FailureCause::Database, describe(e));
    }
}

}  // namespace

bool backupDatabase(const db::ConnectionString& cs, const QString& file, QString* error, FailureCause* cause) {
    return guarded(error, cause, [&](QString* e, FailureCause* c) { return backupInto(cs, file, e, c); });
}

bool restoreDatabase(const db::ConnectionString& cs, const QString& file, QString* error, FailureCause* cause,
                     QString* removed) {
    if (removed) removed->clear();
    return guarded(error, cause, [&](QString* e, FailureCause* c) { return restoreFrom(cs, file, e, c, removed); });
}

QString operationFailure(const QString& error, FailureCause cause) {
    QString reason = error.trimmed();
    if (reason.isEmpty()) reason = QStringLiteral("操作没有完成，原因不明。");
    const QString text = QStringLiteral("数据库操作错误：") + reason;
    // Closing the other programs helps only where they hold the library.
    if (cause != FailureCause::InUse) return text;
    // On a line of its own after a reason that ends in a program's own line.
    const bool ownLine = !QStringLiteral("。！？!?").contains(reason.back());
    return text + (ownLine ? QStringLiteral("\n") : QString()) + QStringLiteral("请关闭其它客户端程序(包括本机主界面程序)重试!");
}

QString backupStopped() { return QStringLiteral("数据库备份已停止，没有写入备份文件。"); }

QString restoreStopped() { return QStringLiteral("数据库恢复已停止，数据库没有改变。"); }

QString backupStoppedTooLate(const QString& file) {
    return QStringLiteral("停止得太晚：数据库已经备份完毕，备份文件[%1]是完整的。").arg(file);
}

QString restoreStoppedTooLate() { return QStringLiteral("停止得太晚：数据库已经恢复完毕。"); }

}  // namespace folium::backup
