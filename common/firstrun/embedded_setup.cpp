#include "common/firstrun/embedded_setup.h"

#include "common/db/database.h"
#include "common/db/upgrade.h"
#include "common/platform/programs.h"
#include "common/settings/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <fcntl.h>
#include <unistd.h>

namespace folium::firstrun {

QString defaultDatabasePath() {
    if (::geteuid() == 0) return QStringLiteral("/var/lib/folium/folium.db");
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("folium/folium.db"));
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
    if (state == db::SchemaState::Empty) return DatabaseFile::Missing;
    if (why) *why = db::schemaStateMessage(state);
    return DatabaseFile::Unusable;
}

QString validate(const QString& libraryName, const FirstOperator& op, const QString& repeatedPassword) {
    if (libraryName.trimmed().isEmpty()) return QStringLiteral("图书馆名称不能为空！");
    return validateOperator(op, repeatedPassword);
}

bool createEmbeddedDatabase(const QString& path, const QString& libraryName,
                            const FirstOperator& op, QString* error) {
    const bool existed = QFileInfo::exists(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error) *error = QStringLiteral("无法建立文件夹：%1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    if (!existed) {
        // The file holds the operators' password hashes: only its owner may read it,
        // from its first byte on (SQLite gives its journal files the same rights).
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) {
            if (error) *error = QStringLiteral("无法建立数据库文件：%1").arg(path);
            return false;
        }
        ::close(fd);
    }
    bool ok = false;
    {
        auto db = db::Database::open(db::ConnectionString::sqlite(path), error);
        if (db) {
            try {
                db::Transaction tx(*db);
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
    if (ok) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return ok;
}

bool writeEmbeddedSettings(const QString& path, QString* error) {
    using namespace settings;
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
