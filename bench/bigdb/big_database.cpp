#include "big_database.h"

#include "circulation/lending/routines.h"
#include "common/db/database.h"
#include "common/db/dialect.h"
#include "common/db/guard/procedures.h"
#include "common/db/logins/role_statement.h"
#include "common/db/logins/staff_login.h"
#include "common/db/setup/setup.h"
#include "common/db/setup/upgrade/upgrade.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace folium::bigdb {

namespace {

void tell(const QString& table, int rows) {
    std::fprintf(stderr, "  %s: %d rows\n", qPrintable(table), rows);
}

// A library of the size made before; one of an older schema version is brought
// up to date by the upgrade steps (minutes on the big library) instead of being made again.
bool usable(const db::ConnectionString& cs, const Size& size, bool* newer) {
    auto db = db::Database::open(cs);
    if (!db || !db->tableExists(QStringLiteral("sm"))) return false;
    try {
        const db::SchemaState state = db::checkSchema(*db);
        if (state == db::SchemaState::Newer) {
            *newer = true;  // upgraded by a newer program: kept, never made again here
            return false;
        }
        if (state == db::SchemaState::Older) {
            QElapsedTimer timer;
            timer.start();
            std::fprintf(stderr, "upgrading the kept %s library\n", qPrintable(size.name));
            db::upgradeSchema(*db);
            std::fprintf(stderr, "upgraded in %.1f s\n", double(timer.elapsed()) / 1000.0);
        }
        return db::checkSchema(*db) == db::SchemaState::Ok &&
               db->scalar(QStringLiteral("select count(*) from sm")).toInt() == size.titles &&
               // The programs' starts add rows to the operation log.
               db->scalar(QStringLiteral("select count(*) from log")).toInt() >= size.logRows;
    } catch (const db::DbError&) {
        return false;
    }
}

// On PostgreSQL the kept library belongs to a login of a staff login's rights, as the
// server utility leaves one, and the benchmarks work in it as that login; its password
// is this process's (ownerLoginPassword), set anew at each run. False when the login
// is not there yet (a library kept by an older bench, the administrator's, is made anew).
bool workAsOwner(db::ConnectionString* cs) {
    const QString owner = db::staffLoginName(cs->database);
    db::ConnectionString server = *cs;
    server.database = QStringLiteral("postgres");
    auto admin = db::testing::openAsAdministrator(server);
    if (admin->scalar(QStringLiteral("select count(*) from pg_catalog.pg_roles where rolname = ?"), {owner}).toInt() == 0)
        return false;
    db::executeRoleStatement(*admin, QStringLiteral("alter role ") + db::quotedAnyName(owner) + QStringLiteral(" password ") +
                                         db::verifierLiteral(db::scramVerifier(*admin, owner, db::testing::ownerLoginPassword())));
    cs->user = owner;
    cs->password = db::testing::ownerLoginPassword();
    return true;
}

}  // namespace

db::ConnectionString administratorOf(const db::ConnectionString& library) {
    db::ConnectionString admin = library;
    admin.user = QStringLiteral("postgres");
    admin.password.clear();
    return admin;
}

bool keptDatabase(db::testing::Backend backend, const Size& size, db::ConnectionString* cs, QString* error,
                  bool remake) {
    db::testing::ensureQtApplication();
    // FOLIUM_BIGDB_NAME names a copy of its own (a file of that name, a database of
    // that name), for trying a change on a library kept apart from the shared one.
    QString name = qEnvironmentVariable("FOLIUM_BIGDB_NAME");
    if (name.isEmpty()) name = QStringLiteral("bigdb_") + size.name;
    if (backend == db::testing::Backend::SQLite) {
        QString dir = qEnvironmentVariable("FOLIUM_BIGDB_DIR");
        if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
        *cs = db::ConnectionString::sqlite(QDir(dir).filePath(name + QStringLiteral(".sqlite")));
    } else {
        if (!db::testing::testServer(cs, error)) return false;
        cs->database = name;
    }
    bool newer = false;
    if (backend == db::testing::Backend::PostgreSQL) {
        try {
            if (!workAsOwner(cs)) remake = true;
        } catch (const db::DbError& e) {
            *error = e.message();
            return false;
        }
    }
    if (!remake && usable(*cs, size, &newer)) return true;
    if (newer) {
        *error = QStringLiteral("the kept library %1 was upgraded by a newer program; remake it with --again").arg(name);
        return false;
    }

    std::fprintf(stderr, "making the %s library on %s\n", qPrintable(size.name),
                 qPrintable(QString::fromStdString(db::testing::backendName(backend))));
    if (backend == db::testing::Backend::SQLite) {
        QFile::remove(cs->database);
    } else {
        // Made by the administrator, then given to its owner login with all it holds.
        *cs = administratorOf(*cs);
        db::dropServerDatabase(*cs);
        try {
            db::ConnectionString server = *cs;
            server.database = QStringLiteral("postgres");
            db::testing::openAsAdministrator(server)->execute(
                QStringLiteral("drop role if exists ") + db::quotedAnyName(db::staffLoginName(cs->database)));
        } catch (const db::DbError& e) {
            *error = e.message();
            return false;
        }
        if (!db::createServerDatabase(*cs, error)) return false;
    }
    try {
        auto db = backend == db::testing::Backend::SQLite ? db::Database::open(*cs, error)
                                                          : db::testing::openAsAdministrator(*cs);
        if (!db) return false;
        QElapsedTimer timer;
        timer.start();
        lending::registerLendingRoutines(db::ProcedureRegistry::instance());
        db::createDatabase(*db, QStringLiteral("大型图书馆"));
        generateLibrary(*db, size, QDate::currentDate(), &tell);
        if (backend == db::testing::Backend::PostgreSQL)
            *cs = db::testing::handToOwnerLogin(*db, db::staffLoginName(cs->database));
        std::fprintf(stderr, "made in %.1f s\n", double(timer.elapsed()) / 1000.0);
    } catch (const db::DbError& e) {
        *error = e.message();
        return false;
    }
    return true;
}

}  // namespace folium::bigdb
