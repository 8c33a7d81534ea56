#pragma once
// What the window benchmarks share: a search typed into a real window, timed until
// the count shows in its caption and its grid holds every row, and the rounds of
// "the list of every title, then the term" with their report.

#include "bench/bigdb/hit_list_rounds.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <functional>

namespace folium::bigdb {

// The parts of a search window the timing types into, presses and reads.
struct SearchWindowProbe {
    std::function<void(const Term&)> enter;  // chooses the term's option and types it
    std::function<void()> press;             // starts the search
    std::function<QString()> caption;        // the text that shows the count, "…[n]…"
    std::function<int()> rowsShown;          // the grid's rows, the heading row included
    // Whether the first screen shows, for a window that shows it after the press has
    // returned (none: it shows when the press returns).
    std::function<bool()> firstShown = {};
};

struct WindowTiming {
    double first = 0, count = -1, last = -1, longest = 0;  // ms; longest: the longest event meanwhile
    double firstCpu = 0;  // ms of processor time the window's thread spent up to the first screen
    int rows = 0;
};

// The processor time the calling thread has spent so far, in ms.
double threadCpuMs();

// The process's resident memory now, in MB (-1 where it cannot be read).
double residentMb();

// One search, timed from the press: its first screen, the count, the last row, and the
// longest the window's thread was held (a 1 ms tick late).
WindowTiming timeSearch(const SearchWindowProbe& window, const Term& t);

// The same without a tick, for a window that says when its first screen shows: the
// window is looked at after each event the thread takes (and after the press), so
// that the first screen is seen as the event that brought it ends, and the processor
// time is the window's own, not a tick's; the longest event is the longest any one
// event (the press included) held the thread. Needs runWindowBenchmarks()'s
// application. With FOLIUM_BENCH_HELD_MS=n, each event that held the thread n ms or
// more is told on stderr (its receiver's class and the event's type).
WindowTiming timeSearchByEvents(const SearchWindowProbe& window, const Term& t);

// Each round: the list of every title (册), then `t`; reports the first screen (and
// the window thread's processor time to it), the count, the last row, the longest
// event and the resident memory after every title.
void windowRounds(benchmark::State& state, const SearchWindowProbe& window, const Term& t);

// A window benchmark program's main: the windows offscreen in one application, the
// benchmarks the command line picks.
int runWindowBenchmarks(int argc, char** argv);

}  // namespace folium::bigdb
