// The circulation desk's book search window itself (frm_tscl, offscreen) on the big
// library: after the list of every title (册) is whole, a search for the term; the
// time to its first screen, to the count in the caption, to the last row in the
// grid, the longest event on the window's thread meanwhile, and the resident memory
// after the list of every title; beside the whole list by one statement.
//   FOLIUM_PG_DIR=/tmp/pg-big FOLIUM_BIGDB_DIR=build/bench FOLIUM_BIGDB_SIZE=medium build/bench/bigdb_desk_window_bench
// p50 and max of the rounds in ms.
#include "bench/bigdb/big_database.h"
#include "bench/bigdb/hit_list_rounds.h"
#include "bench/bigdb/window_rounds.h"

#include "circulation/vexa/frm_tscl.h"
#include "common/db/database.h"
#include "common/widgets/rows_grid.h"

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

// The desk's option for a term: 题名 or 著者.
QString optionOf(const Term& t) {
    return t.option == search::SearchOption::Author ? QStringLiteral("Option4") : QStringLiteral("Option1");
}

void DeskWindow(benchmark::State& state, Backend backend, const char* which) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    circ::FrmTscl w(*db);
    auto* grid = w.findChild<ui::RowsGrid*>(QStringLiteral("mrd"));
    auto* frame = qobject_cast<QGroupBox*>(grid->parentWidget());
    const bigdb::SearchWindowProbe probe{
        [&w, frame](const Term& t) {
            frame->setTitle(QString());
            w.findChild<QRadioButton*>(optionOf(t))->setChecked(true);
            w.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(t.term);
        },
        [&w] { w.findChild<QPushButton*>(QStringLiteral("Command3"))->click(); },
        [frame] { return frame->title(); },
        [grid] { return grid->rowCount(); },
    };
    w.show();
    bigdb::windowRounds(state, probe, termOf(which));
}

}  // namespace

// The desk searches titles and authors; it has no publisher option.
#define TERM(which)                                                                                                         \
    BENCHMARK_CAPTURE(DeskWindow, which##_PostgreSQL, Backend::PostgreSQL, #which)->Iterations(3)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(WholeList, which##_PostgreSQL, Backend::PostgreSQL, #which)->Iterations(3)->Unit(benchmark::kMillisecond);  \
    BENCHMARK_CAPTURE(DeskWindow, which##_SQLite, Backend::SQLite, #which)->Iterations(3)->Unit(benchmark::kMillisecond);         \
    BENCHMARK_CAPTURE(WholeList, which##_SQLite, Backend::SQLite, #which)->Iterations(3)->Unit(benchmark::kMillisecond)
TERM(Title);
TERM(Author);
TERM(OneChar);

int main(int argc, char** argv) { return folium::bigdb::runWindowBenchmarks(argc, argv); }
