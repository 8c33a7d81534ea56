/*
 * Turns the stored server, login and password into a connection string and back, reads the file's
 * one connection and its options, and opens the launcher's database. connectionFor and
 * serverLoginOf read and write the server text the same way, so connectionValues can write a
 * ConStr and server/user/pass lines that name one connection. storedConnection prefers the server
 * values and takes only the PostgreSQL database from ConStr. openLauncherDatabase opens an
 * existing database, swaps a refusal of the staff login for the owner's reason read in the
 * server's postgres database, then checks and upgrades the schema.
 */
#include "common/settings/connection_settings.h"

#include "common/db/connection/connection_failure.h"
#include "common/db/connection/refused_access.h"
#include "common/db/database.h"
#include "common/db/logins/staff_login.h"
#include "common/db/open_existing.h"
#include "common/db/session/session_failure.h"
#include "common/db/setup/upgrade/upgrade.h"

namespace folium::settings {

bool namesSqliteFile(const QString& server) {
    // A slash anywhere makes it a path, so "./lib" is SQLite even without a suffix; the suffixes
    // match in any case, e.g. "Lib.DB".
    if (server.contains(QLatin1Char('/'))) return true;
    for (const char* suffix : {".db", ".sqlite", ".sqlite3"}) {
        if (server.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) return true;
    }
    return false;
}

db::ConnectionString connectionFor(const ServerLogin& login) {
    if (namesSqliteFile(login.server)) return db::ConnectionString::sqlite(login.server);

    // Without a valid port the text stays whole: "db:5433" gives host "db" and port 5433, while
    // "db:0" or "db:x" keeps the host "db:0" and port 5432.
    QString host = login.server;
    int port = 5432;
    const auto takePort = [&](qsizetype colon) {
        bool ok = false;
        const int number = host.mid(colon + 1).toInt(&ok);
        if (ok && number > 0 && number < 65536) {
            port = number;
            host.truncate(colon);
        }
    };
    // Bracketed IPv6: "[::1]:5433" finds ']' at 4, takes port 5433 and cuts at 5, then the
    // brackets are stripped to "::1"; a bare IPv6 address has several colons and is kept whole as
    // the host.
    if (host.startsWith(QLatin1Char('['))) {
        const qsizetype close = host.indexOf(QLatin1Char(']'));
        if (close > 0) {
            if (close + 1 < host.size() && host.at(close + 1) == QLatin1Char(':')) takePort(close + 1);
            host = host.mid(1, close - 1);
        }
    } else if (host.count(QLatin1Char(':')) == 1) {
        takePort(host.indexOf(QLatin1Char(':')));
    }
    return db::ConnectionString::postgres(host, port, login.user, login.pass);
}

ServerLogin serverLoginOf(const db::ConnectionString& cs) {
    if (cs.isSqlite()) return {cs.database, {}, {}};
    // An IPv6 host is bracketed again so that connectionFor reads it back; the default port is
    // left out because connectionFor assumes 5432 when none is given.
    QString server = cs.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + cs.host + QLatin1Char(']') : cs.host;
    if (cs.port != 5432) server += QLatin1Char(':') + QString::number(cs.port);
    return {server, cs.user, cs.password};
}

db::ConnectionString storedConnection(const Settings& stored) {
    db::ConnectionString named;
    const bool parsed = db::ConnectionString::parse(stored.value(QString::fromLatin1(kConStr)), &named);
    // ConStr alone is used only when the file names no server.
    if (!stored.namesServer() && parsed) return named;
    db::ConnectionString cs = connectionFor({stored.value(QString::fromLatin1(kServer)),
                                             stored.value(QString::fromLatin1(kUser)),
                                             stored.value(QString::fromLatin1(kPass))});
    // The server values cannot name a database, so a PostgreSQL ConStr supplies it; for SQLite the
    // server text is already the file.
    if (parsed && cs.isPostgres() && named.isPostgres()) cs.database = named.database;
    return cs;
}

QList<QPair<QString, QString>> connectionValues(const db::ConnectionString& cs) {
    const ServerLogin login = serverLoginOf(cs);
    return {
        {QString::fromLatin1(kConStr), cs.toString()},
        {QString::fromLatin1(kServer), login.server},
        {QString::fromLatin1(kUser), login.user},
        {QString::fromLatin1(kPass), login.pass},
    };
}

QString applyConnectionOptions(const settings::Settings& stored, db::ConnectionString* cs) {
    QString problem;
    // Both options are checked even after one fails, so every valid one still reaches *cs, while
    // problem keeps only the first reason.
    const QString mode = stored.value(QString::fromLatin1(settings::kSslMode)).toLower();
    if (!mode.isEmpty()) {
        // sslmode belongs to PostgreSQL, so any value given with a SQLite connection is reported
        // as invalid.
        if (!cs->isPostgres() || !db::ConnectionString::isSslMode(mode))
            problem = QStringLiteral("设置项 sslmode 的值无效：%1").arg(mode);
        else
            cs->sslMode = mode;
    }
    const QString wait = stored.value(QString::fromLatin1(settings::kLockWait));
    if (!wait.isEmpty()) {
        bool ok = false;
        const int seconds = wait.toInt(&ok);
        if (!ok || !db::ConnectionString::isLockWait(seconds)) {
            if (problem.isEmpty()) problem = QStringLiteral("设置项 lockwait 的值无效：%1（1 到 3600 秒）").arg(wait);
        } else {
            cs->lockWait = seconds;
        }
    }
    return problem;
}

namespace {

// db::libraryOwnerRefusal of the library `cs` names, read in the server's own
// database as the login of `cs`; empty where that does not open or says nothing.
QString ownerRefusalSeenFromServer(const db::ConnectionString& cs) {
    // The same host and login are used with the server's own postgres database, because the
    // library's database refused this login.
    db::ConnectionString server = cs;
    server.database = QStringLiteral("postgres");
    std::unique_ptr<db::Database> db = db::Database::open(server, static_cast<QString*>(nullptr));
    if (!db) return {};
    try {
        return db::libraryOwnerRefusal(*db, cs.database);
    } catch (const db::DbError&) {
        return {};
    }
}

}  // namespace

std::unique_ptr<db::Database> openLauncherDatabase(const db::ConnectionString& cs, QString* error) {
    QString reason;
    db::SessionFailure failure;
    std::unique_ptr<db::Database> db = db::openExisting(cs, &reason, &failure);
    // Only a PostgreSQL refusal at connection time, for the library's own staff login, is looked
    // into further.
    if (!db && cs.isPostgres() && failure.cause() == db::SessionFailure::Cause::Connection &&
        db::isRefusedAccess(failure.code()) && cs.user == db::staffLoginName(cs.database)) {
        // A library that takes no connection of its own staff login may be one a
        // login that may do more owns (an older version's, a restore's over such a
        // library), which gave the staff login no right to connect: that cause is
        // told, with its cure, as the programs tell it to whoever gets in.
        if (const QString owner = ownerRefusalSeenFromServer(cs); !owner.isEmpty()) reason = owner;
    }
    if (!db) {
        if (error) *error = reason.isEmpty() ? QStringLiteral("无法连接数据库") : reason;
        return nullptr;
    }
    // Opening is not enough: the schema must be this program's or upgradable to it, otherwise the
    // database is dropped and the state's message returned.
    try {
        const db::SchemaState state = db::checkAndUpgradeSchema(*db);
        if (state != db::SchemaState::Ok) {
            if (error) *error = db::schemaStateMessage(state);
            return nullptr;
        }
    } catch (const std::exception& e) {
        if (error) *error = QString::fromStdString(e.what());
        return nullptr;
    }
    return db;
}

}  // namespace folium::settings
