// Bulk writing and reading of catalogue rows on both databases.
//   scripts/pg-test-server.sh start /tmp/pg-bench
//   FOLIUM_PG_DIR=/tmp/pg-bench build/bench/db_bench
//   scripts/pg-test-server.sh stop /tmp/pg-bench
#include "common/db/dates.h"
#include "common/db/guard/recordset.h"
#include "common/db/testing/test_database.h"
#include "common/money/money.h"

#include <benchmark/benchmark.h>

using namespace folium::db;
using folium::db::testing::Backend;
using folium::db::testing::Schema;
using folium::db::testing::TestDatabase;

namespace {

// Rows per insert or select round; items processed are iterations × kRows, so 2 iterations report
// 200000.
constexpr int kRows = 100000;

// 26 columns, matched one by one by smRow's 26 values; a column added here needs a value there in
// the same place.
const QString kInsert = QStringLiteral(
    "insert into sm (kzh,sm,zzmc,isbn,cbd,cbs,cbn,bc,csm,cszz,flh,zch,fzqfh,zzm,lx,kb,yz,jg,ym,fz,fj,ztc,czy,bmrq,marc,bkcnt) "
    "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");

// Values vary with i so rows differ: i = 12345 gives volume 45, ISBN suffix 12345, class TP311.45,
// zch 46, a price of (15 + 10) × 100 + 50 = 2550 cents and a date 345 days after 2004-01-01.
QVariantList smRow(int i) {
    // Built once and shared by every row: a fixed prefix followed by 700 CJK characters, so each
    // row carries a sizeable marc text.
    static const QString marc = QStringLiteral("01234nam0 2200253   450 ") + QString(700, QChar(0x4E2D));
    return {QString::number(i), QStringLiteral("图书馆自动化系统研究 第%1卷").arg(i % 50), QStringLiteral("张三"),
            QStringLiteral("978-7-302-%1").arg(i % 99999, 5, 10, QLatin1Char('0')), QStringLiteral("北京"),
            QStringLiteral("清华大学出版社"), QStringLiteral("2004"), QString(), QStringLiteral("计算机丛书"), QString(),
            QStringLiteral("TP311.%1").arg(i % 100), QString::number(i % 300 + 1), QString(), QStringLiteral("Z12"),
            QStringLiteral("图"), QStringLiteral("26cm"), QStringLiteral("chi"), folium::Money::fromCents((i % 90 + 10) * 100 + 50).toDbValue(),
            QStringLiteral("312页"), QStringLiteral("本书介绍图书馆自动化。"), QString(), QStringLiteral("自动化技术"),
            QStringLiteral("李四"), QDate(2004, 1, 1).addDays(i % 3000), marc, 2};
}

// On failure the benchmark is skipped and the null pointer returned; callers return at once.
std::unique_ptr<TestDatabase> makeDatabase(benchmark::State& state, Backend backend) {
    QString error;
    auto t = TestDatabase::create(backend, Schema::Tables, &error);
    if (!t) state.SkipWithError(error.toStdString().c_str());
    return t;
}

void insertRows(Database& db, int count) {
    // One transaction and one prepared statement for all rows, so each row costs a bind and a run.
    Transaction tx(db);
    QSqlQuery q = db.prepare(kInsert);
    for (int i = 1; i <= count; ++i) {
        Database::bind(q, smRow(i));
        db.run(q);
    }
    tx.commit();
}

void BM_InsertSm(benchmark::State& state, Backend backend) {
    auto t = makeDatabase(state, backend);
    if (!t) return;
    for (auto _ : state) {
        // Emptying the table is left out of the timing, so each iteration times inserts into an
        // empty sm.
        state.PauseTiming();
        t->db().execute(QStringLiteral("delete from sm"));
        state.ResumeTiming();
        insertRows(t->db(), kRows);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_SelectSm(benchmark::State& state, Backend backend) {
    auto t = makeDatabase(state, backend);
    if (!t) return;
    // Loaded once before timing; every iteration reads the same 100000 rows.
    insertRows(t->db(), kRows);
    for (auto _ : state) {
        QSqlQuery q = t->db().exec(QStringLiteral("select * from sm order by kzh"));
        qint64 n = 0;
        while (q.next()) {
            // DoNotOptimize keeps the read of column 1 and the date conversion of column 23 from
            // being dropped.
            benchmark::DoNotOptimize(q.value(1));
            benchmark::DoNotOptimize(readDate(q.value(23)));
            ++n;
        }
        // A short read would make the timing meaningless, so the run is skipped instead.
        if (n != kRows) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// Pending pool rows stored with one batch update (the Z39.50 client's save).
void BM_RecordsetBatchInsert(benchmark::State& state, Backend backend) {
    auto t = makeDatabase(state, backend);
    if (!t) return;
    // The row count comes from Arg, 10000 as registered below.
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        t->db().execute(QStringLiteral("delete from tsm"));
        // select top 0 opens an empty recordset on tsm keyed on id; building its rows stays
        // untimed, so only updateBatch is measured.
        Recordset rs = Recordset::open(t->db(), QStringLiteral("select top 0 * from tsm"), {}, QStringLiteral("tsm"),
                                       {QStringLiteral("id")});
        for (int i = 1; i <= rows; ++i) {
            rs.addNew();
            const QVariantList values = smRow(i);
            for (int c = 0; c < values.size(); ++c) rs.setValue(c, values[c]);
        }
        state.ResumeTiming();
        rs.updateBatch();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

}  // namespace

// Fixed iteration counts keep each large round to two or three runs.
BENCHMARK_CAPTURE(BM_InsertSm, SQLite, Backend::SQLite)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_InsertSm, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_SelectSm, SQLite, Backend::SQLite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_SelectSm, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_RecordsetBatchInsert, SQLite, Backend::SQLite)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_RecordsetBatchInsert, PostgreSQL, Backend::PostgreSQL)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
