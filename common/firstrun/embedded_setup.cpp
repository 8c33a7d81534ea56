/*
 * Prepares the embedded SQLite library on first run: picks the database path, judges what file is
 * already there, creates the file with its schema and first operator, shares it with the staff
 * group when root makes the machine's database, and writes the connection settings that point at
 * it. Creation follows a fixed order: the file is made with owner-only rights before any data,
 * group rights come next, and only then is the schema filled in one transaction. A file this code
 * created is removed again on any failure, while a file that existed before is never deleted.
 */
#include "common/firstrun/embedded_setup.h"

#include "common/db/database.h"
#include "common/db/setup/upgrade/upgrade.h"
#include "common/platform/disk_space.h"
#include "common/platform/programs.h"
#include "common/platform/system_reason.h"
#include "common/settings/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::firstrun {

QString defaultDatabasePath() {
    if (::geteuid() == 0) return QString::fromLatin1(kMachineDatabasePath);
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("folium/folium.db"));
}

std::optional<gid_t> staffGroup() {
    if (const struct group* g = ::getgrnam(kStaffGroup)) return g->gr_gid;
    return std::nullopt;
}

std::optional<gid_t> sharingGroupFor(const QString& path) {
    // The absolute path is compared, so a relative path naming the machine database also
    // qualifies; a non-root user never gets a group.
    if (::geteuid() != 0 || QFileInfo(path).absoluteFilePath() != QLatin1String(kMachineDatabasePath)) return std::nullopt;
    return staffGroup();
}

bool shareWithGroup(const QString& path, gid_t group, QString* error) {
    const auto share = [&](const QString& name, mode_t mode) {
        const QByteArray file = QFile::encodeName(name);
        // uid_t(-1) leaves the owner as it is and changes only the group; chmod runs only after
        // chown succeeded, and the first failure's errno becomes the message.
        if (::chown(file.constData(), uid_t(-1), group) == 0 && ::chmod(file.constData(), mode) == 0) return true;
        if (error) *error = QStringLiteral("无法让用户组共用 %1：%2").arg(name, platform::errnoReason(errno));
        return false;
    };
    // The folder is done first; a failure there stops before any file is touched.
    if (!share(QFileInfo(path).absolutePath(), S_ISGID | S_IRWXU | S_IRWXG)) return false;
    // Only files present are changed: a missing -wal, -shm or -journal file is skipped, not a
    // failure.
    for (const QString& name : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
                                path + QStringLiteral("-journal")})
        if (QFileInfo::exists(name) && !share(name, S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP)) return false;
    return true;
}

DatabaseFile inspectDatabase(const QString& path, QString* why) {
    if (!QFileInfo::exists(path)) return DatabaseFile::Missing;
    QString error;
    auto db = db::Database::open(db::ConnectionString::sqlite(path), &error);
    if (!db) {
        if (why) *why = error;
        return DatabaseFile::Unusable;
    }
    db::SchemaState state;
    try {
        state = db::checkAndUpgradeSchema(*db);
    } catch (const db::DbError& e) {  // a table of that name, but not ours
        if (why) *why = e.message();
        return DatabaseFile::Unusable;
    }
    if (state == db::SchemaState::Ok) return DatabaseFile::Ours;
    // A schema state of Empty is treated like a missing file, so the first run creates the
    // database into it.
    if (state == db::SchemaState::Empty) return DatabaseFile::Missing;
    if (why) *why = db::schemaStateMessage(state);
    return DatabaseFile::Unusable;
}

QString validate(const QString& libraryName, const FirstOperator& op, const QString& repeatedPassword) {
    if (libraryName.trimmed().isEmpty()) return QStringLiteral("图书馆名称不能为空！");
    return validateOperator(op, repeatedPassword);
}

bool createEmbeddedDatabase(const QString& path, const QString& libraryName,
                            const FirstOperator& op, QString* error, std::optional<gid_t> group) {
    const bool existed = QFileInfo::exists(path);
    // Cleared so that a failing mkpath that sets no errno reports only the folder, without a stale
    // reason.
    errno = 0;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        const int why = errno;  // the refused mkdir's
        if (error)
            *error = QStringLiteral("无法建立文件夹：%1").arg(QFileInfo(path).absolutePath()) +
                     (why != 0 ? QStringLiteral("：") + platform::errnoReason(why) : QString());
        return false;
    }
    // Only a new file gets this step; an existing one keeps its rights until shareWithGroup or the
    // final setPermissions.
    if (!existed) {
        // The file holds the operators' password hashes: only its owner (and the
        // staff group of a machine's database) may read it, from its first byte on
        // (SQLite gives its journal files the same rights).
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            // The system's reason (a read-only file system, no permission), a full disk said as such.
            const QString reason = platform::writeFailure(QFileInfo(path).absolutePath(), platform::errnoReason(errno));
            if (error) *error = QStringLiteral("无法建立数据库文件：%1：%2").arg(path, reason);
            return false;
        }
        ::close(fd);
    }
    if (group && !shareWithGroup(path, *group, error)) {
        // Only a file this call created is removed.
        if (!existed) QFile::remove(path);
        return false;
    }
    // ok stays false unless the transaction commits; the braces below close the connection before
    // the file is removed or its rights are changed.
    bool ok = false;
    {
        auto db = db::Database::open(db::ConnectionString::sqlite(path), error);
        if (db) {
            try {
                db::Transaction tx(*db);
                // The name is trimmed, so " 城南图书馆 " is stored without its spaces.
                db::createDatabase(*db, libraryName.trimmed());
                insertFirstOperator(*db, op);
                tx.commit();
                ok = true;
            } catch (const std::exception& e) {
                if (error) *error = QString::fromUtf8(e.what());
            }
        }
    }
    if (!ok && !existed) QFile::remove(path);
    // Without a group the rights are set to owner read and write even for a file that existed
    // before; with a group the rights shareWithGroup set stay.
    if (ok && !group) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ok;
}

bool writeEmbeddedSettings(const QString& path, QString* error) {
    using namespace settings;
    // USER falls back to "folium" when unset; the check below also covers a variable set to an
    // empty value.
    const QString login = qEnvironmentVariable("USER", QStringLiteral("folium"));
    const settings::WriteResult r = writeValues({
        {kConStr, db::ConnectionString::sqlite(path).toString()},
        {kServer, path},
        {kUser, login.isEmpty() ? QStringLiteral("folium") : login},
        {kPass, QString()},
        {kPath, platform::programDir()},
        {kFolium, QString()},
    });
    if (!r && error) *error = r.errorText;
    return bool(r);
}

}  // namespace folium::firstrun
