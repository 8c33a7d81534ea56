/*
 * Turns the settings tool's form into the values stored in the settings file and back, and asks
 * the database what a login may do. storedForm reads the stored lines into the form, falling back
 * on the connection string; valuesToSave and connectionOf go the other way through
 * settings::connectionFor and the stored connection options. Each PostgreSQL helper opens its own
 * session with db::openExisting, catches db::DbError and returns an empty result or a Chinese
 * reason instead of throwing, and closes the session when its unique_ptr leaves scope.
 * findBarcodeFont only looks at folders on disk and needs no database.
 */
#include "settings_tool.h"

#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/db/logins/staff_login.h"
#include "common/db/open_existing.h"
#include "common/platform/programs.h"
#include "common/settings/store.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

namespace folium::launcher {

// `value` reads a setting by its Latin-1 name; the six values fill the form's first six fields in
// declaration order, so `terminal` and `database` keep their defaults until they are set below.
SettingsForm storedForm(const settings::Settings& stored) {
    const auto value = [&](const char* name) { return stored.value(QString::fromLatin1(name)); };
    SettingsForm form{value(settings::kServer), value(settings::kUser),   value(settings::kPass),
                      value(settings::kFolium), value(settings::kSearchUser), value(settings::kSearchPass)};
    // The connection the launcher reaches: shown as the file holds it where a server
    // is stored, as the connection string names it otherwise.
    const db::ConnectionString cs = settings::storedConnection(stored);
    // Only where no server line is stored and the connection string yielded a driver: a file
    // holding just a ConStr for host db, port 5433 gives server "db:5433" with that string's login
    // and password. A stored server keeps all three lines as stored.
    if (form.server.isEmpty() && !cs.driver.isEmpty()) {
        const settings::ServerLogin login = settings::serverLoginOf(cs);
        form.server = login.server;
        form.user = login.user;
        form.pass = login.pass;
    }
    // The default database stays empty in the form, so connectionOf keeps connectionFor's default;
    // only another name, such as "liba", is carried over.
    if (cs.isPostgres() && cs.database != QLatin1String(db::ConnectionString::kDefaultDatabase)) form.database = cs.database;
    // Taken as a terminal only for a server that is not a SQLite file, stored with a search login
    // and no staff login; a server with both logins is a staff workstation.
    form.terminal = !form.server.isEmpty() && !settings::namesSqliteFile(form.server) && form.user.isEmpty() &&
                    !form.searchUser.isEmpty();
    return form;
}

QList<QPair<QString, QString>> valuesToSave(const SettingsForm& form, const QString& programFolder) {
    const QString server = form.server.trimmed();
    // A terminal keeps no staff login: whoever may start the public search may read
    // its settings.
    SettingsForm stored = form;
    // Blanking them in the copy keeps them out of ConStr as well, while server and search login
    // are still taken from the untouched form.
    if (form.terminal) stored.user = stored.pass = QString();
    // Built from the copy, so ConStr carries the trimmed server and login, the password as typed
    // and the stored SSL mode and lock wait.
    const QString conStr = connectionOf(stored).toString();
    return {
        {QString::fromLatin1(settings::kConStr), conStr},
        {QString::fromLatin1(settings::kServer), server},
        {QString::fromLatin1(settings::kUser), stored.user.trimmed()},
        {QString::fromLatin1(settings::kPass), stored.pass},
        {QString::fromLatin1(settings::kPath), programFolder},
        {QString::fromLatin1(settings::kFolium), form.webAddress.trimmed()},
        {QString::fromLatin1(settings::kSearchUser), form.searchUser.trimmed()},
        {QString::fromLatin1(settings::kSearchPass), form.searchPass},
    };
}

db::ConnectionString connectionOf(const SettingsForm& form) {
    db::ConnectionString cs = settings::connectionFor({form.server.trimmed(), form.user.trimmed(), form.pass});
    if (cs.isPostgres() && !form.database.isEmpty()) cs.database = form.database;
    // The problem text is dropped here; an option the file holds wrongly leaves the default, e.g.
    // a lock wait of 10.
    settings::applyConnectionOptions(settings::Settings::read(), &cs);  // the launcher reports a bad one
    return cs;
}

QString loginRefusal(const db::ConnectionString& cs) {
    // SQLite and a connection without a login are never refused.
    if (!cs.isPostgres() || cs.user.isEmpty()) return {};
    QString notOpened;
    // `notOpened` keeps the library's refusal, which becomes the reason when no session at all can
    // be had.
    std::unique_ptr<db::Database> db = db::openExisting(cs, &notOpened);
    const bool libraryOpened = db != nullptr;
    // What the login may do is asked where the library does not let it in as well:
    // that refusal names the login to type.
    if (!db) {
        // Same host, login and options, only the maintenance database, so the login's rights can
        // still be asked when the library shuts it out.
        db::ConnectionString server = cs;
        server.database = QStringLiteral("postgres");
        db = db::Database::open(server);
    }
    const QString notStored =
        QStringLiteral("设置没有保存：") + (notOpened.isEmpty() ? QStringLiteral("无法连接数据库") : notOpened);
    if (!db) return notStored;
    QList<db::HeldRight> rights;
    try {
        // Judged for the library the settings name, wherever the session is.
        rights = db::rightsBeyondStaff(*db, cs.user, cs.database);
    } catch (const db::DbError&) {
        // When the server cannot say, the login is refused only where the library itself did not
        // open.
        return libraryOpened ? QString() : notStored;
    }
    // No rights beyond staff but the library shut: still not stored, because the login cannot
    // reach the library.
    if (rights.isEmpty()) return libraryOpened ? QString() : notStored;
    const QString takeBack = db::takeBackAdvice(rights);
    // The message: the login's rights, the staff login to type for the library `cs.database`, then
    // the statements that take the rights back when there are any.
    return db::loginRightsFact(cs.user, rights) +
           QStringLiteral("，不是馆员账号：本机的设置不保存这样的账号和它的密码。请填写图书馆的馆员账号[%1]和它的密码。")
               .arg(db::staffLoginName(cs.database)) +
           (takeBack.isEmpty() ? QString() : QStringLiteral("要保存这个账号，") + takeBack);
}

QStringList machinesSearchLogins(const db::ConnectionString& cs) {
    if (!cs.isPostgres()) return {};
    std::unique_ptr<db::Database> db = db::openExisting(cs);
    if (!db) return {};
    try {
        return db::machinesSearchLogins(*db, QSysInfo::machineHostName());
    } catch (const db::DbError&) {
        return {};
    }
}

QStringList machinesSearchLoginsBeforeMaking(const db::ConnectionString& cs) {
    if (!cs.isPostgres()) return {};
    std::unique_ptr<db::Database> db = db::openExisting(cs);
    if (!db) return {};
    try {
        // Asked first: a login that may make no logins gets an empty list, as nothing is to be
        // made.
        if (!db::mayCreateLogins(*db)) return {};
        return db::machinesSearchLogins(*db, QSysInfo::machineHostName());
    } catch (const db::DbError&) {
        return {};
    }
}

QString dropSearchLogins(const db::ConnectionString& cs, const QStringList& logins) {
    QString error;
    std::unique_ptr<db::Database> db = db::openExisting(cs, &error);
    if (!db) return QStringLiteral("检索账号没有删除：") + (error.isEmpty() ? QStringLiteral("无法连接数据库") : error);
    // Stops at the first login that fails: those before it are already dropped, those after it are
    // not tried.
    for (const QString& login : logins) {
        try {
            db::dropSearchLogin(*db, login);
        } catch (const db::DbError& e) {
            return QStringLiteral("检索账号[%1]没有删除：").arg(login) + e.message();
        }
    }
    return {};
}

QString tryConnection(const db::ConnectionString& cs) {
    QString error;
    std::unique_ptr<db::Database> db = db::openExisting(cs, &error);
    if (!db) return error.isEmpty() ? QStringLiteral("无法连接数据库") : error;
    return {};
}

std::optional<db::SearchLogin> terminalsLogin(const db::ConnectionString& cs, QString* whyNot, bool* mayMakeNone) {
    // Reset first, so the caller sees true only for the mayCreateLogins refusal.
    if (mayMakeNone) *mayMakeNone = false;
    const auto fail = [whyNot](const QString& reason) {
        if (whyNot) *whyNot = QStringLiteral("没有建立检索账号：") + reason;
        return std::nullopt;
    };
    // SQLite returns nothing and leaves *whyNot untouched.
    if (!cs.isPostgres()) return std::nullopt;
    QString error;
    std::unique_ptr<db::Database> db = db::openExisting(cs, &error);
    if (!db) return fail(error.isEmpty() ? QStringLiteral("无法连接数据库") : error);
    try {
        if (!db::mayCreateLogins(*db)) {
            if (mayMakeNone) *mayMakeNone = true;
            return fail(QStringLiteral("账号[%1]不能建立登录账号。请用可以建立账号的服务器账号保存，"
                                       "或填入数据库管理员建立的检索账号和检索密码。")
                            .arg(cs.user));
        }
        // This machine's host name and the search login the settings file holds are handed on;
        // createMachinesSearchLogin picks the login's name.
        return db::createMachinesSearchLogin(*db, QSysInfo::machineHostName(),
                                             settings::Settings::read().value(QString::fromLatin1(settings::kSearchUser)));
    } catch (const db::DbError& e) {
        return fail(e.message());
    }
}

QString findBarcodeFont() {
    // Folders in order: the program folder, Qt's font locations, ~/.fonts, /usr/local/share/fonts,
    // /usr/share/fonts; the first hit wins.
    QStringList folders{platform::programDir()};
    folders << QStandardPaths::standardLocations(QStandardPaths::FontsLocation);
    folders << QDir::homePath() + QStringLiteral("/.fonts") << QStringLiteral("/usr/local/share/fonts")
            << QStringLiteral("/usr/share/fonts");
    for (const QString& folder : folders) {
        if (!QFileInfo(folder).isDir()) continue;
        // A file directly in the folder is looked up by its exact name; the deep walk below
        // compares names case-insensitively.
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
