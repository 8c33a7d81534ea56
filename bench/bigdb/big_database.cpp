#include "big_database.h"

#include "circulation/lending/routines.h"
#include "common/db/database.h"
#include "common/db/guard/procedures.h"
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

}  // namespace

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
        db::dropServerDatabase(*cs);
        if (!db::createServerDatabase(*cs, error)) return false;
    }
    auto db = db::Database::open(*cs, error);
    if (!db) return false;
    try {
        QElapsedTimer timer;
        timer.start();
        lending::registerLendingRoutines(db::ProcedureRegistry::instance());
        db::createDatabase(*db, QStringLiteral("大型图书馆"));
        generateLibrary(*db, size, QDate::currentDate(), &tell);
        std::fprintf(stderr, "made in %.1f s\n", double(timer.elapsed()) / 1000.0);
    } catch (const db::DbError& e) {
        *error = e.message();
        return false;
    }
    return true;
}

}  // namespace folium::bigdb
