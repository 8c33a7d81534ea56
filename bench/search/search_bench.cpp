// The duplicate search by title on a catalogue of 1,000,000 records, the readers'
// catalogue search (titles with a barcoded copy) on it, and many small look-ups
// through one connection, on both databases.
//   scripts/pg-test-server.sh start /tmp/pg-bench
//   FOLIUM_PG_DIR=/tmp/pg-bench build/bench/search_bench
//   scripts/pg-test-server.sh stop /tmp/pg-bench
// Filling the catalogue takes a minute or two per database; it is done once.
#include "common/db/search/text_search.h"
#include "search/catalogue/catalogue_search.h"
#include "common/db/testing/test_database.h"

#include <benchmark/benchmark.h>

#include <QSqlError>
#include <QSqlQuery>

#include <map>

using namespace folium::db;
using folium::db::testing::Backend;
using folium::db::testing::Schema;
using folium::db::testing::TestDatabase;

namespace {

constexpr int kRecords = 1000000;
constexpr int kLookups = 2000;

// Two-character words; a title is four of them and a volume number, so that
// most three-character pieces occur in many titles, as in a real catalogue.
const char kWords[] = "图书自动系统研究计算程序设计数据管理历史文学中国现代理论方法教育经济社会";
constexpr int kWordCount = 24;

QString word(const QString& n) {
    return QStringLiteral("substr('%1', 1 + 2 * ((%2) % %3), 2)").arg(QString::fromUtf8(kWords), n).arg(kWordCount);
}

void run(Database& db, const QString& sql) {
    // Our own statement, without values: straight to the driver.
    QSqlQuery q(db.sql());
    if (!q.exec(sql)) throw DbError(q.lastError().text(), sql);
}

// The catalogue: kRecords generated titles, and five copies of one rare title.
void fill(Database& db) {
    const QString title = word("n") + " || " + word("n / 24") + " || " + word("n / 576") + " || " +
                          word("n / 13824") + " || '第' || cast(n % 997 as text) || '册'";
    const QString author = word("n / 7") + " || " + word("n / 11");
    const QString select =
        QStringLiteral("select cast(n as text), %1, %2, '7-' || cast(n % 99999 as text) from ").arg(title, author);
    Transaction tx(db);
    if (db.kind() == Kind::PostgreSQL)
        run(db, QStringLiteral("insert into sm (kzh, sm, zzmc, isbn) %1 generate_series(1, %2) as g(n)")
                    .arg(select)
                    .arg(kRecords));
    else
        run(db, QStringLiteral("insert into sm (kzh, sm, zzmc, isbn) with recursive g(n) as "
                               "(select 1 union all select n + 1 from g where n < %2) %1 g")
                    .arg(select)
                    .arg(kRecords));
    for (int i = 1; i <= 5; ++i)
        db.execute(QStringLiteral("insert into sm (kzh, sm, zzmc) values (?, ?, ?)"),
                   {QString::number(kRecords + i), QStringLiteral("红楼梦研究 第%1辑").arg(i), QStringLiteral("俞平伯")});
    // One barcoded copy of every title (the readers' search finds titles with copies).
    run(db, QStringLiteral("insert into scxx (tmh, kzh, zt) select 'T' || kzh, kzh, '馆藏' from sm"));
    tx.commit();
    run(db, QStringLiteral("analyze"));
}

// The catalogues, made once and removed before the program ends (not at exit:
// Qt's drivers are gone by then).
std::map<Backend, std::unique_ptr<TestDatabase>>& catalogues() {
    static auto* made = new std::map<Backend, std::unique_ptr<TestDatabase>>;
    return *made;
}

Database* catalogue(benchmark::State& state, Backend backend) {
    auto& t = catalogues()[backend];
    if (!t) {
        QString error;
        t = TestDatabase::create(backend, Schema::Tables, &error);
        if (!t) {
            state.SkipWithError(error.toStdString().c_str());
            return nullptr;
        }
        try {
            fill(t->db());
        } catch (const DbError& e) {
            t.reset();
            state.SkipWithError(e.message().toStdString().c_str());
            return nullptr;
        }
    }
    return &t->db();
}

// The MARC editor's duplicate search: the first records whose title holds the text.
void BM_TitleSearch(benchmark::State& state, Backend backend, const char* text, bool indexed) {
    Database* db = catalogue(state, backend);
    if (!db) return;
    const QString pattern = QStringLiteral("%") + QString::fromUtf8(text) + QStringLiteral("%");
    const SqlCondition c = indexed ? likeCondition(db->kind(), "sm", "sm", pattern, "a")
                                   : SqlCondition{QStringLiteral("a.sm like ?"), {pattern}};
    const QString sql = QStringLiteral("select top 5 * from sm a where ") + c.sql;
    qint64 hits = 0;
    for (auto _ : state) {
        const ResultTable t = db->select(sql, c.binds);
        hits = t.rowCount();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

// The readers' catalogue search by title: every title holding the text that has a
// barcoded copy (no row limit), through the trigram index where the term allows;
// `plain` runs the same statement as a plain like, which must give the same rows.
void BM_PublicSearch(benchmark::State& state, Backend backend, const char* text, bool plain) {
    Database* db = catalogue(state, backend);
    if (!db) return;
    const QString term = QString::fromUtf8(text);
    const QString plainSql = QStringLiteral(
        "select distinct a.sm,a.csm,a.zzmc,a.cbn,a.flh || '/' || a.zch as ssh,a.kzh,a.ym from sm a,scxx b "
        "where b.kzh=a.kzh and b.tmh<>'' and a.sm like ? order by a.kzh");
    qint64 hits = 0;
    for (auto _ : state) {
        const ResultTable t = plain ? db->select(plainSql, {QStringLiteral("%") + term + QStringLiteral("%")})
                                    : folium::search::searchTitles(*db, folium::search::SearchOption::Title, term,
                                                                   QString::fromUtf8(folium::search::kAllTypes));
        hits = t.rowCount();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

// kLookups look-ups of one record by its key, one statement each.
void BM_RepeatedLookups(benchmark::State& state, Backend backend) {
    Database* db = catalogue(state, backend);
    if (!db) return;
    for (auto _ : state) {
        for (int i = 1; i <= kLookups; ++i) {
            const QVariant title =
                db->scalar(QStringLiteral("select sm from sm where kzh = ?"), {QString::number(i * 397 % kRecords + 1)});
            benchmark::DoNotOptimize(title);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLookups);
}

}  // namespace

#define FOLIUM_SEARCH(name, text, indexed)                                                                   \
    BENCHMARK_CAPTURE(BM_TitleSearch, name##_SQLite, Backend::SQLite, text, indexed)                          \
        ->Unit(benchmark::kMillisecond);                                                                    \
    BENCHMARK_CAPTURE(BM_TitleSearch, name##_PostgreSQL, Backend::PostgreSQL, text, indexed)                  \
        ->Unit(benchmark::kMillisecond)

FOLIUM_SEARCH(RareTitle, "红楼梦", true);
FOLIUM_SEARCH(NoSuchTitle, "没有这本书", true);
FOLIUM_SEARCH(CommonTitle, "系统研究", true);
FOLIUM_SEARCH(RareTitleWithoutIndex, "红楼梦", false);
#define FOLIUM_PUBLIC_SEARCH(name, text, plain)                                                               \
    BENCHMARK_CAPTURE(BM_PublicSearch, name##_SQLite, Backend::SQLite, text, plain)                            \
        ->Unit(benchmark::kMillisecond);                                                                    \
    BENCHMARK_CAPTURE(BM_PublicSearch, name##_PostgreSQL, Backend::PostgreSQL, text, plain)                    \
        ->Unit(benchmark::kMillisecond)

FOLIUM_PUBLIC_SEARCH(PublicRareTitle, "红楼梦", false);
FOLIUM_PUBLIC_SEARCH(PublicNoSuchTitle, "没有这本书", false);
FOLIUM_PUBLIC_SEARCH(PublicShortTerm, "红楼", false);
FOLIUM_PUBLIC_SEARCH(PublicRareTitlePlainScan, "红楼梦", true);
FOLIUM_PUBLIC_SEARCH(PublicShortTermPlainScan, "红楼", true);
BENCHMARK_CAPTURE(BM_RepeatedLookups, SQLite, Backend::SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RepeatedLookups, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    catalogues().clear();
    benchmark::Shutdown();
    return 0;
}
