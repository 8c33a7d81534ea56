// The readers' catalogue search's whole hit list as the window reads it, on the
// big library: the time to its first screen, to the count and to the last row, and
// the longest the window's thread was held after the first screen (`After`), beside
// the list read as before (`Before`: pages of 1,000 one after another on the
// window's thread, the count with the last) and the whole list in one statement
// (`WholeList`), term by term in one run.
//   scripts/pg-test-server.sh start /tmp/pg-big
//   FOLIUM_PG_DIR=/tmp/pg-big build/bench/bigdb_paging_bench --benchmark_filter=PostgreSQL
// FOLIUM_BIGDB_SIZE=medium for the medium library. p50 and max of the rounds in ms.
#include "bench/bigdb/big_database.h"
#include "bench/bigdb/hit_list_rounds.h"

#include "common/db/database.h"
#include "common/db/search/paged_rows.h"
#include "common/db/search/text_search.h"
#include "search/catalogue/catalogue_search.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <map>

using namespace folium;
using db::testing::Backend;
using bigdb::Term;
using bigdb::termOf;
using bigdb::WholeList;

namespace {

db::KeyOrderSearch searchOf(db::Database& db, const Term& t) {
    return search::titleSearch(db.kind(), t.option, t.term, QString::fromUtf8(search::kAllTypes));
}

// The times of each round of reading a hit list, in ms.
struct Rounds {
    std::vector<double> firstScreen, toCount, toLastRow, longestHold;

    void add(double first, double count, double last, double held) {
        firstScreen.push_back(first);
        toCount.push_back(count);
        toLastRow.push_back(last);
        longestHold.push_back(held);
    }
    void report(benchmark::State& state, int rows) const {
        bigdb::reportRounds(state, "first_screen", firstScreen);
        bigdb::reportRounds(state, "to_count", toCount);
        bigdb::reportRounds(state, "to_last_row", toLastRow);
        bigdb::reportRounds(state, "longest_hold", longestHold);
        state.counters["rows"] = rows;
    }
};

// As the window reads it now.
void After(benchmark::State& state, Backend backend, const char* which) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    const db::KeyOrderSearch s = searchOf(*db, termOf(which));
    db::PagedRows rows(*db);
    Rounds rounds;
    int total = 0;
    bool warm = false;
    for (auto _ : state) {
        // The window's thread: a tick every millisecond; a tick late by more than that
        // is the time something held the thread.
        QElapsedTimer t;
        double countMs = -1, lastMs = -1, longest = 0, tick = 0;
        QEventLoop loop;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const double now = double(t.nsecsElapsed()) / 1e6;
            longest = std::max(longest, now - tick);
            tick = now;
        });
        QObject::connect(&rows, &db::PagedRows::counted, &loop, [&] {
            if (countMs < 0) countMs = double(t.nsecsElapsed()) / 1e6;
            if (rows.complete()) loop.quit();
        });
        QObject::connect(&rows, &db::PagedRows::completed, &loop, [&] {
            lastMs = double(t.nsecsElapsed()) / 1e6;
            loop.quit();
        });
        t.start();
        rows.start(s);
        const double firstMs = double(t.nsecsElapsed()) / 1e6;
        tick = firstMs;
        if (!rows.complete()) {
            ticker.start();
            loop.exec();
            ticker.stop();
        }
        if (countMs < 0) countMs = firstMs;
        if (lastMs < 0) lastMs = firstMs;
        total = rows.rows().rowCount();
        QObject::disconnect(&rows, nullptr, &loop, nullptr);
        QObject::disconnect(&ticker, nullptr, nullptr, nullptr);
        if (!warm) {  // the first round opens the list's own connections
            state.counters["first_round_to_count_ms"] = countMs;
            warm = true;
        }
        rounds.add(firstMs, countMs, lastMs, longest);
    }
    rounds.report(state, total);
}

// As the window read it before: the first page, then pages of 1,000 after it from
// the window's thread, the count with the last.
void Before(benchmark::State& state, Backend backend, const char* which) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    db::KeyOrderSearch s = searchOf(*db, termOf(which));
    Rounds rounds;
    int total = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        db::ResultTable page = db::keyOrderPage(*db, s, {}, db::PagedRows::kFirstPage);
        const double firstMs = double(t.nsecsElapsed()) / 1e6;
        total = page.rowCount();
        double longest = 0;
        int size = db::PagedRows::kFirstPage;
        while (page.rowCount() == size) {
            const QVariant after = page.rows.last().value(5);
            size = db::PagedRows::kLaterPage;
            QElapsedTimer p;
            p.start();
            page = db::keyOrderPage(*db, s, after, size);
            longest = std::max(longest, double(p.nsecsElapsed()) / 1e6);
            total += page.rowCount();
        }
        const double lastMs = double(t.nsecsElapsed()) / 1e6;
        rounds.add(firstMs, lastMs, lastMs, longest);  // the count comes with the last page
    }
    rounds.report(state, total);
}

}  // namespace

#define TERM(which)                                                                                              \
    BENCHMARK_CAPTURE(After, which##_PostgreSQL, Backend::PostgreSQL, #which)->Iterations(3)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(Before, which##_PostgreSQL, Backend::PostgreSQL, #which)->Iterations(3)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(WholeList, which##_PostgreSQL, Backend::PostgreSQL, #which)->Iterations(3)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(After, which##_SQLite, Backend::SQLite, #which)->Iterations(3)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(Before, which##_SQLite, Backend::SQLite, #which)->Iterations(3)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(WholeList, which##_SQLite, Backend::SQLite, #which)->Iterations(3)->Unit(benchmark::kMillisecond)
TERM(Title);
TERM(Publisher);
TERM(Author);
TERM(OneChar);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
