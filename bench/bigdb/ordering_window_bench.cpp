// The acquisitions ordering window's catalogue check (frm_tsdg, offscreen) on the big
// library: after the check of every title (册) is whole, a check of the term; the
// time to its first screen of hits, to the count of its hits (known to its list), to
// the last hit in the grid, the longest event on the window's thread meanwhile, and
// the resident memory after the check of every title; beside the whole check by one
// statement.
//   FOLIUM_PG_DIR=/tmp/pg-big FOLIUM_BIGDB_DIR=build/bench FOLIUM_BIGDB_SIZE=medium build/bench/bigdb_ordering_window_bench
// p50 and max of the rounds in ms.
#include "bench/bigdb/hit_list_rounds.h"
#include "bench/bigdb/window_rounds.h"

#include "acquisitions/orders/catalogue_check.h"
#include "acquisitions/yelk/frm_tsdg.h"
#include "common/db/database.h"
#include "common/db/search/paged_rows.h"
#include "common/widgets/rows_grid.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <vector>

using namespace folium;
using db::testing::Backend;
using bigdb::Term;
using bigdb::termOf;

namespace {

// The check's entry for a term: 题名 or 著者.
acq::SearchBy checkOf(const Term& t) {
    return t.option == search::SearchOption::Author ? acq::SearchBy::Author : acq::SearchBy::Title;
}

void OrderingWindow(benchmark::State& state, Backend backend, const char* which) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    yelk::frm_tsdg w(*db, QStringLiteral("基准"));
    const db::PagedRows* hits = w.findChild<db::PagedRows*>();
    const bigdb::SearchWindowProbe probe{
        [&w](const Term& t) {
            w.cmb1->setCurrentIndex(int(checkOf(t)));
            w.Text2->setText(t.term);
        },
        // As its button runs it (the button is enabled only while a line is being typed).
        [&w] { w.Command1_Click(); },
        // The window shows no count: its list's, as soon as it knows it.
        [hits] { return hits->count() < 0 ? QString() : QStringLiteral("[%1]").arg(hits->count()); },
        [&w] { return w.msgrd2->rowCount(); },
        [hits] { return hits->rows().rowCount() > 0; },
    };
    w.show();
    bigdb::windowRounds(state, probe, termOf(which));
}

// The whole check by one statement, as the window read it before it showed anything.
void WholeCheck(benchmark::State& state, Backend backend, const char* which) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    const Term t = termOf(which);
    std::vector<double> whole;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        rows = acq::catalogueHits(*db, checkOf(t), t.term).rowCount();
        whole.push_back(double(c.nsecsElapsed()) / 1e6);
    }
    bigdb::reportRounds(state, "whole_list", whole);
    state.counters["rows"] = rows;
}

}  // namespace

#define TERM(which)                                                                                                          \
    BENCHMARK_CAPTURE(OrderingWindow, which##_PostgreSQL, Backend::PostgreSQL, #which)->Iterations(3)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(WholeCheck, which##_PostgreSQL, Backend::PostgreSQL, #which)->Iterations(3)->Unit(benchmark::kMillisecond);     \
    BENCHMARK_CAPTURE(OrderingWindow, which##_SQLite, Backend::SQLite, #which)->Iterations(3)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(WholeCheck, which##_SQLite, Backend::SQLite, #which)->Iterations(3)->Unit(benchmark::kMillisecond)
TERM(Title);
TERM(OneChar);

int main(int argc, char** argv) { return folium::bigdb::runWindowBenchmarks(argc, argv); }
