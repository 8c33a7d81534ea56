// The readers' catalogue search window itself (frm_yjts, offscreen) on the big
// library: after the list of every title (册) is whole, a search for the term; the
// time to its first screen, to the count in the caption, to the last row in the
// grid, the longest event on the window's thread meanwhile, and the resident memory
// after the list of every title; beside the whole list by one statement.
//   FOLIUM_PG_DIR=/tmp/pg-big FOLIUM_BIGDB_DIR=build/bench FOLIUM_BIGDB_SIZE=medium build/bench/bigdb_window_bench
// p50 and max of the rounds in ms. Each term's Window_Before_* times the same window
// with its title list drawn as before (one table item per cell). FirstSearch times a
// fresh window's first search, on connections of its own opened as a terminal's are
// (a terminal just started), beside its second search of the same term; EndedSessions
// the search after the server ended the window's sessions while the reader looked
// at the last one. The first screen is the first page with the first title's details,
// copies and loan; first_screen_cpu the window thread's processor time up to it. These
// two are timed without a tick (timeSearchByEvents): the first screen as the event
// that brought it (or the press) ends, the longest event as the longest one event (or
// the press) held the window's thread.
#include "bench/bigdb/big_database.h"
#include "bench/bigdb/hit_list_rounds.h"
#include "bench/bigdb/item_grid_titles.h"
#include "bench/bigdb/window_rounds.h"

#include "common/db/database.h"
#include "common/db/result_table.h"
#include "search/catalogue/search_connection.h"
#include "common/db/search/text_search.h"
#include "common/widgets/rows_grid.h"
#include "search/catalogue/catalogue_search.h"
#include "search/tiqo/frm_yjts.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGroupBox>
#include <QCoreApplication>
#include <QThread>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLabel>

using namespace folium;
using db::testing::Backend;
using bigdb::Term;
using bigdb::termOf;
using bigdb::WholeList;

namespace {

// The window as the rounds drive and read it: the option and term typed, 检索
// pressed, the caption and the rows of the title list.
bigdb::SearchWindowProbe probeOf(tiqo::frm_yjts& w) {
    return {
        [&w](const Term& t) {
            w.Option[int(t.option) - 1]->setChecked(true);
            w.Text1->setText(t.term);
        },
        [&w] { w.Command3->click(); },
        [&w] { return w.titleFrame->title(); },
        [&w] { return w.mrd->rowCount(); },
        // The screen asked for last has come (the window's details are not cleared
        // for it: the window would draw them cleared meanwhile).
        [&w] { return !w.searching() && !w.Label3[0]->text().isEmpty(); },
    };
}

// `before`: the title list drawn as before, one table item per cell (item_grid_titles.h).
void Window(benchmark::State& state, Backend backend, const char* which, bool before) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    tiqo::frm_yjts w(*db);
    bigdb::SearchWindowProbe probe = probeOf(w);
    if (before) {
        auto* items = new bigdb::ItemGridTitles(w);
        probe.rowsShown = [items] { return items->rowCount(); };
    }
    w.show();
    bigdb::windowRounds(state, probe, termOf(which));
}

// Serves the window's events until `done` or `ms` have passed.
void serveUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Each round: a connection opened as the search program opens its own, a window on it
// left for a moment as a reader looks at it before typing (its sessions are made
// ready meanwhile, search_session.h), then the term searched twice: the window's
// first search and its second.
void FirstSearch(benchmark::State& state, Backend backend, const char* which) {
    db::Database* kept = bigdb::hitListLibrary(state, backend);
    if (!kept) return;
    const Term t = termOf(which);
    std::vector<double> first, firstCpu, count, last, longest, secondFirst, secondCpu, secondCount, secondLast,
        secondLongest, readyAfter;
    int rows = 0;
    for (auto _ : state) {
        QString error;
        std::unique_ptr<db::Database> db = search::openSearchDatabase(kept->connectionString(), &error);
        if (!db) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        {
            QElapsedTimer opened;
            opened.start();
            tiqo::frm_yjts w(*db);
            const bigdb::SearchWindowProbe probe = probeOf(w);
            w.show();
            serveUntil([&w] { return w.sessionsMadeReady() >= 3; }, 30000);
            readyAfter.push_back(double(opened.nsecsElapsed()) / 1e6);
            serveUntil([] { return false; }, 500);
            const bigdb::WindowTiming r = bigdb::timeSearchByEvents(probe, t);
            first.push_back(r.first);
            firstCpu.push_back(r.firstCpu);
            count.push_back(r.count);
            last.push_back(r.last);
            longest.push_back(r.longest);
            rows = r.rows;
            const bigdb::WindowTiming again = bigdb::timeSearchByEvents(probe, t);
            secondFirst.push_back(again.first);
            secondCpu.push_back(again.firstCpu);
            secondCount.push_back(again.count);
            secondLast.push_back(again.last);
            secondLongest.push_back(again.longest);
        }
    }
    bigdb::reportRounds(state, "first_screen", first);
    bigdb::reportRounds(state, "first_screen_cpu", firstCpu);
    bigdb::reportRounds(state, "to_count", count);
    bigdb::reportRounds(state, "to_last_row", last);
    bigdb::reportRounds(state, "longest_event", longest);
    bigdb::reportRounds(state, "second_first_screen", secondFirst);
    bigdb::reportRounds(state, "second_first_screen_cpu", secondCpu);
    bigdb::reportRounds(state, "second_to_count", secondCount);
    bigdb::reportRounds(state, "second_to_last_row", secondLast);
    bigdb::reportRounds(state, "second_longest_event", secondLongest);
    bigdb::reportRounds(state, "ready_after_opening", readyAfter);
    state.counters["rows"] = rows;
}

// Each round: a window searches the term once, the reader looks at it for a second,
// the server ends every session of the window meanwhile (a restart, an administrator)
// and the reader looks another second; then the term again, timed.
void EndedSessions(benchmark::State& state, const char* which) {
    db::Database* kept = bigdb::hitListLibrary(state, Backend::PostgreSQL);
    if (!kept) return;
    const Term t = termOf(which);
    std::vector<double> first, firstCpu, count, longest;
    for (auto _ : state) {
        QString error;
        std::unique_ptr<db::Database> db = search::openSearchDatabase(kept->connectionString(), &error);
        if (!db) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        {
            tiqo::frm_yjts w(*db);
            const bigdb::SearchWindowProbe probe = probeOf(w);
            w.show();
            serveUntil([&w] { return w.sessionsMadeReady() >= 3; }, 30000);
            bigdb::timeSearch(probe, t);
            serveUntil([] { return false; }, 1000);
            kept->execute("select pg_terminate_backend(pid, 10000) from pg_stat_activity "
                          "where datname = current_database() and pid <> pg_backend_pid()");
            serveUntil([] { return false; }, 1000);
            const bigdb::WindowTiming r = bigdb::timeSearchByEvents(probe, t);
            first.push_back(r.first);
            firstCpu.push_back(r.firstCpu);
            count.push_back(r.count);
            longest.push_back(r.longest);
        }
    }
    bigdb::reportRounds(state, "first_screen", first);
    bigdb::reportRounds(state, "first_screen_cpu", firstCpu);
    bigdb::reportRounds(state, "to_count", count);
    bigdb::reportRounds(state, "longest_event", longest);
}

}  // namespace

// The search after the server ended the window's sessions, on PostgreSQL.
BENCHMARK_CAPTURE(EndedSessions, Title_PostgreSQL, "Title")->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EndedSessions, Author_PostgreSQL, "Author")->Iterations(5)->Unit(benchmark::kMillisecond);

// A fresh window's first search, on each database: titles 历史, publisher 书局 and author
// 蔡 (a short list).
#define FIRST(which)                                                                                          \
    BENCHMARK_CAPTURE(FirstSearch, which##_PostgreSQL, Backend::PostgreSQL, #which)->Iterations(5)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(FirstSearch, which##_SQLite, Backend::SQLite, #which)->Iterations(5)->Unit(benchmark::kMillisecond)
FIRST(Title);
FIRST(Publisher);
FIRST(Author);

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
