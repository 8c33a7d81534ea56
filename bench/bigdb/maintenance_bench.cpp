// 编目系统维护's deletion of the catalogue records without copies, on a copy of the
// kept library whose copies all name no record (kzh empty): every record goes. The
// copy is made anew for each run and dropped afterwards; only the deletion (with
// the listing of what stays) is timed.
//   FOLIUM_PG_DIR=/tmp/pg-big FOLIUM_BIGDB_SIZE=medium build/bench/bigdb_maintenance_bench
// FOLIUM_BIGDB_SIZE as for bigdb_bench (the medium library holds 100,000 records);
// FOLIUM_BIGDB_COPYLESS=n leaves the copies of all but the first n records.
// Reports the records deleted and the milliseconds per 1,000 of them;
// CopylessRecordsByOneStatement the same for one statement deleting them.
#include "bench/bigdb/big_database.h"

#include "admin/maintenance/catalogue_renumbering.h"
#include "common/db/database.h"
#include "common/db/dialect.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <functional>

using namespace folium;
using db::testing::Backend;

namespace {

// The kept library's copy for one run, or an empty name and *error.
bool makeCopy(Backend backend, const db::ConnectionString& kept, db::ConnectionString* copy, QString* error) {
    *copy = kept;
    if (backend == Backend::SQLite) {
        copy->database = kept.database.chopped(7) + QStringLiteral("_maint.sqlite");
        QFile::remove(copy->database);
        if (QFile::copy(kept.database, copy->database)) return true;
        *error = QStringLiteral("cannot copy ") + kept.database;
        return false;
    }
    copy->database = kept.database + QStringLiteral("_maint");
    db::ConnectionString server = bigdb::administratorOf(kept);
    server.database = QStringLiteral("postgres");
    auto db = db::Database::openForRestore(server, error);
    if (!db) return false;
    // Names of the bench's own making, plain lower-case identifiers; the copy the
    // kept library's owner login's, as the library is.
    db->execute(QStringLiteral("drop database if exists \"%1\" with (force)").arg(copy->database));
    db->execute(QStringLiteral("create database \"%1\" owner %3 template \"%2\"")
                    .arg(copy->database, kept.database, db::quotedAnyName(kept.user)));
    return true;
}

void dropCopy(Backend backend, const db::ConnectionString& copy) {
    if (backend == Backend::SQLite) {
        QFile::remove(copy.database);
        return;
    }
    db::ConnectionString server = bigdb::administratorOf(copy);
    server.database = QStringLiteral("postgres");
    if (auto db = db::Database::openForRestore(server))
        db->execute(QStringLiteral("drop database if exists \"%1\" with (force)").arg(copy.database));
}

// What a run times on its copy of the library: `deleteThem` deletes the records
// without copies and gives how many went.
using Deletion = std::function<int(db::Database&)>;

void CopylessRecords(benchmark::State& state, Backend backend, const Deletion& deleteThem) {
    db::ConnectionString kept;
    QString error;
    if (!bigdb::keptDatabase(backend, bigdb::sizeFromEnvironment(), &kept, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    // FOLIUM_BIGDB_COPYLESS=n: only the first n records (by control number) lose their copies.
    const int copyless = qEnvironmentVariableIntValue("FOLIUM_BIGDB_COPYLESS");
    double ms = 0;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        db::ConnectionString copy;
        if (!makeCopy(backend, kept, &copy, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        auto db = db::Database::open(copy, &error);
        if (!db) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        if (copyless > 0)
            db->execute(QStringLiteral("update scxx set kzh=null where kzh in (select kzh from sm order by kzh limit ?)"),
                        {copyless});
        else
            db->execute(QStringLiteral("update scxx set kzh=null where kzh is not null"));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        deleted = deleteThem(*db);
        ms += double(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        db.reset();
        dropCopy(backend, copy);
        state.ResumeTiming();
    }
    if (state.iterations() == 0 || deleted == 0) return;
    state.counters["deleted"] = deleted;
    state.counters["ms_per_1000"] = ms / double(state.iterations()) / (double(deleted) / 1000.0);
}

// 编目系统维护's deletion, as the operator waits for it: its lock, the deletion and
// the listing of the records that stay.
void CopylessRecordsDeleted(benchmark::State& state, Backend backend) {
    CopylessRecords(state, backend, [](db::Database& db) { return admin::CatalogueRenumbering(db).deletedCount(); });
}

// The same records deleted by one statement on the connection already open, the
// yardstick the deletion is held to.
void CopylessRecordsByOneStatement(benchmark::State& state, Backend backend) {
    CopylessRecords(state, backend, [](db::Database& db) {
        return db.execute(QStringLiteral("delete from sm where not exists (select 1 from scxx where scxx.kzh = sm.kzh)"));
    });
}

}  // namespace

BENCHMARK_CAPTURE(CopylessRecordsDeleted, SQLite, Backend::SQLite)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(CopylessRecordsDeleted, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(CopylessRecordsByOneStatement, SQLite, Backend::SQLite)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(CopylessRecordsByOneStatement, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
