// Look-ups by key, as a desk makes them one after another: a statement the
// connection prepared once and runs again, against one prepared anew for each call.
//   scripts/pg-test-server.sh start /tmp/pg-bench
//   FOLIUM_PG_DIR=/tmp/pg-bench build/bench/db_lookup_bench
//   scripts/pg-test-server.sh stop /tmp/pg-bench
#include "common/db/testing/test_database.h"

#include <benchmark/benchmark.h>

using namespace folium::db;
using folium::db::testing::Backend;
using folium::db::testing::Schema;
using folium::db::testing::TestDatabase;

namespace {

constexpr int kReaders = 2000;
const QString kLookup = QStringLiteral("select dzxm, qkje, yxq from reader where dzzh = ?");

std::unique_ptr<TestDatabase> makeDatabase(benchmark::State& state, Backend backend) {
    QString error;
    auto t = TestDatabase::create(backend, Schema::Tables, &error);
    if (!t) {
        state.SkipWithError(error.toStdString().c_str());
        return t;
    }
    Transaction tx(t->db());
    for (int i = 0; i < kReaders; ++i)
        t->db().execute(QStringLiteral("insert into reader (dzzh, dzxm, yxq) values (?, ?, ?)"),
                        {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("读者%1").arg(i),
                         QDate(2027, 1, 1)});
    tx.commit();
    return t;
}

QString card(int i) { return QStringLiteral("%1").arg(i % kReaders, 6, 10, QLatin1Char('0')); }

// select(): the connection's prepared statement, run again.
void BM_LookupReused(benchmark::State& state, Backend backend) {
    auto t = makeDatabase(state, backend);
    if (!t) return;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(t->db().select(kLookup, {card(i++)}).row(0).text(0));
    state.SetItemsProcessed(state.iterations());
}

// exec(): prepared for this call only (PREPARE, EXECUTE, DEALLOCATE on the server).
void BM_LookupPreparedEachTime(benchmark::State& state, Backend backend) {
    auto t = makeDatabase(state, backend);
    if (!t) return;
    int i = 0;
    for (auto _ : state) {
        QSqlQuery q = t->db().exec(kLookup, {card(i++)});
        q.next();
        benchmark::DoNotOptimize(q.value(0));
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK_CAPTURE(BM_LookupReused, SQLite, Backend::SQLite)->Iterations(kReaders)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LookupReused, PostgreSQL, Backend::PostgreSQL)->Iterations(kReaders)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LookupPreparedEachTime, SQLite, Backend::SQLite)
    ->Iterations(kReaders)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LookupPreparedEachTime, PostgreSQL, Backend::PostgreSQL)
    ->Iterations(kReaders)
    ->Unit(benchmark::kMicrosecond);
