#include "settings_tool.h"

#include "common/db/connection_failure.h"
#include "common/db/database.h"
#include "common/db/open_existing.h"
#include "common/platform/programs.h"
#include "common/settings/store.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace folium::launcher {

SettingsForm storedForm(const settings::Settings& stored) {
    const auto value = [&](const char* name) { return stored.value(QString::fromLatin1(name)); };
    SettingsForm form{value(settings::kServer), value(settings::kUser),   value(settings::kPass),
                      value(settings::kFolium), value(settings::kSearchUser), value(settings::kSearchPass)};
    db::ConnectionString cs;
    if (form.server.isEmpty() && db::ConnectionString::parse(value(settings::kConStr), &cs)) {
        const ServerLogin login = serverLoginOf(cs);
        form.server = login.server;
        form.user = login.user;
        form.pass = login.pass;
    }
    return form;
}

QList<QPair<QString, QString>> valuesToSave(const SettingsForm& form, const QString& programFolder) {
    const QString server = form.server.trimmed();
    const QString user = form.user.trimmed();
    const QString conStr = connectionOf(form).toString();
    return {
        {QString::fromLatin1(settings::kConStr), conStr},
        {QString::fromLatin1(settings::kServer), server},
        {QString::fromLatin1(settings::kUser), user},
        {QString::fromLatin1(settings::kPass), form.pass},
        {QString::fromLatin1(settings::kPath), programFolder},
        {QString::fromLatin1(settings::kFolium), form.webAddress.trimmed()},
        {QString::fromLatin1(settings::kSearchUser), form.searchUser.trimmed()},
        {QString::fromLatin1(settings::kSearchPass), form.searchPass},
    };
}

db::ConnectionString connectionOf(const SettingsForm& form) {
    db::ConnectionString cs = connectionFor({form.server.trimmed(), form.user.trimmed(), form.pass});
    applyConnectionOptions(settings::Settings::read(), &cs);  // the launcher reports a bad one
    return cs;
}

QString tryConnection(const db::ConnectionString& cs) {
    QString error;
    std::unique_ptr<db::Database> db = db::openExisting(cs, &error);
    if (!db) return error.isEmpty() ? QStringLiteral("无法连接数据库") : db::connectionFailure(cs, error);
    return {};
}

std::optional<db::SearchLogin> terminalsLogin(const db::ConnectionString& cs) {
    if (!cs.isPostgres()) return std::nullopt;
    std::unique_ptr<db::Database> db = db::Database::open(cs);
    if (!db) return std::nullopt;
    try {
        if (!db::mayCreateLogins(*db)) return std::nullopt;
        const QString database = db->scalar(QStringLiteral("select current_database()")).toString();
        return db::createSearchLogin(*db, db::searchLoginName(database, QSysInfo::machineHostName()));
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

QString findBarcodeFont() {
    QStringList folders{platform::programDir()};
    folders << QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QDir::homePath() + QStringLiteral("/.fonts") << QStringLiteral("/usr/local/share/fonts")
            << QStringLiteral("/usr/share/fonts");
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir()) continue;
        const QFileInfo direct(QDir(folder), kBarcodeFontFile);
        if (direct.isFile()) return direct.absoluteFilePath();
        if (folder == platform::programDir()) continue;  // the program folder is not searched deeply
        QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).fileName().compare(kBarcodeFontFile, Qt::CaseInsensitive) == 0) return path;
        }
    }
    return {};
}

}  // namespace folium::launcher
