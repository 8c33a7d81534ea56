// The readers' catalogue search window itself (frm_yjts, offscreen) on the big
// library: after the list of every title (册) is whole, a search for the term; the
// time to its first screen, to the count in the caption, to the last row in the
// grid, the longest event on the window's thread meanwhile, and the resident memory
// after the list of every title; beside the whole list by one statement.
//   FOLIUM_PG_DIR=/tmp/pg-big FOLIUM_BIGDB_DIR=build/bench FOLIUM_BIGDB_SIZE=medium build/bench/bigdb_window_bench
// p50 and max of the rounds in ms. Each term's Window_Before_* times the same window
// with its title list drawn as before (one table item per cell).
#include "bench/bigdb/big_database.h"
#include "bench/bigdb/hit_list_rounds.h"
#include "bench/bigdb/item_grid_titles.h"
#include "bench/bigdb/window_rounds.h"

#include "common/db/database.h"
#include "common/db/text_search.h"
#include "common/widgets/rows_grid.h"
#include "search/catalogue/catalogue_search.h"
#include "search/tiqo/frm_yjts.h"

#include <benchmark/benchmark.h>

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace folium;
using db::testing::Backend;
using bigdb::Term;
using bigdb::termOf;
using bigdb::WholeList;

namespace {

// `before`: the title list drawn as before, one table item per cell (item_grid_titles.h).
void Window(benchmark::State& state, Backend backend, const char* which, bool before) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    tiqo::frm_yjts w(*db);
    bigdb::SearchWindowProbe probe{
        [&w](const Term& t) {
            w.Option[int(t.option) - 1]->setChecked(true);
            w.Text1->setText(t.term);
        },
        [&w] { w.Command3->click(); },
        [&w] { return w.titleFrame->title(); },
        [&w] { return w.mrd->rowCount(); },
    };
    if (before) {
        auto* items = new bigdb::ItemGridTitles(w);
        probe.rowsShown = [items] { return items->rowCount(); };
    }
    w.show();
    bigdb::windowRounds(state, probe, termOf(which));
}

}  // namespace

// Window (the window as it is), WindowBefore (its title list drawn as before) and
// WholeList (one statement) of each term, in that order, on each database.
#define TERM(which)                                                                                                      \
    BENCHMARK_CAPTURE(Window, which##_PostgreSQL, Backend::PostgreSQL, #which, false)->Iterations(3)->Unit(benchmark::kMillisecond);      \
    BENCHMARK_CAPTURE(Window, Before_##which##_PostgreSQL, Backend::PostgreSQL, #which, true)->Iterations(3)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(WholeList, which##_PostgreSQL, Backend::PostgreSQL, #which)->Iterations(3)->Unit(benchmark::kMillisecond);          \
    BENCHMARK_CAPTURE(Window, which##_SQLite, Backend::SQLite, #which, false)->Iterations(3)->Unit(benchmark::kMillisecond);              \
    BENCHMARK_CAPTURE(Window, Before_##which##_SQLite, Backend::SQLite, #which, true)->Iterations(3)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(WholeList, which##_SQLite, Backend::SQLite, #which)->Iterations(3)->Unit(benchmark::kMillisecond)
TERM(Title);
TERM(Publisher);
TERM(Author);
TERM(OneChar);

int main(int argc, char** argv) { return folium::bigdb::runWindowBenchmarks(argc, argv); }
