// The circulation desk's book search window itself (frm_tscl, offscreen) on the big
// library: after the list of every title (册) is whole, a search for the term; the
// time to its first screen, to the count in the caption, to the last row in the
// grid, the longest event on the window's thread meanwhile, and the resident memory
// after the list of every title; beside the whole list by one statement.
//   FOLIUM_PG_DIR=/tmp/pg-big FOLIUM_BIGDB_DIR=build/bench FOLIUM_BIGDB_SIZE=medium build/bench/bigdb_desk_window_bench
// p50 and max of the rounds in ms.
#include "bench/bigdb/big_database.h"
#include "bench/bigdb/hit_list_rounds.h"

#include "circulation/vexa/frm_tscl.h"
#include "common/db/database.h"
#include "common/widgets/rows_grid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

using namespace folium;
using db::testing::Backend;
using bigdb::Term;
using bigdb::termOf;
using bigdb::WholeList;

namespace {

double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
    const auto m = rss.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
}

struct Timing {
    double first = 0, count = -1, last = -1, longest = 0;
    int rows = 0;
};

// The desk's option for a term: 题名 or 著者.
QString optionOf(const Term& t) {
    return t.option == search::SearchOption::Author ? QStringLiteral("Option4") : QStringLiteral("Option1");
}

// One search in the window, timed until the count is shown and the grid holds every row.
Timing searchFor(circ::FrmTscl& w, const Term& t) {
    static const QRegularExpression counted(QStringLiteral("\\[(\\d+)\\]"));
    auto* grid = w.findChild<ui::RowsGrid*>(QStringLiteral("mrd"));
    auto* frame = qobject_cast<QGroupBox*>(grid->parentWidget());
    frame->setTitle(QString());
    Timing r;
    QElapsedTimer clock;
    double tick = 0;
    int total = -1;
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(1);
    auto look = [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        r.longest = std::max(r.longest, now - tick);
        tick = now;
        if (total < 0) {
            const auto m = counted.match(frame->title());
            if (m.hasMatch()) {
                total = m.captured(1).toInt();
                r.count = now;
            }
        }
        if (total >= 0 && grid->rowCount() - 1 >= total) {
            r.last = now;
            loop.quit();
        }
    };
    QObject::connect(&ticker, &QTimer::timeout, &loop, look);
    w.findChild<QRadioButton*>(optionOf(t))->setChecked(true);
    w.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(t.term);
    clock.start();
    w.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    r.first = tick = double(clock.nsecsElapsed()) / 1e6;
    r.longest = 0;
    ticker.start();
    look();
    if (r.last < 0) loop.exec();
    ticker.stop();
    r.rows = grid->rowCount() - 1;
    return r;
}

void DeskWindow(benchmark::State& state, Backend backend, const char* which) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    circ::FrmTscl w(*db);
    w.show();
    const Term every = termOf("OneChar"), t = termOf(which);
    std::vector<double> first, count, last, longest, rss;
    int rows = 0;
    searchFor(w, every);  // opens the list's own connections
    for (auto _ : state) {
        searchFor(w, every);
        rss.push_back(residentMb());
        const Timing r = searchFor(w, t);
        first.push_back(r.first);
        count.push_back(r.count);
        last.push_back(r.last);
        longest.push_back(r.longest);
        rows = r.rows;
    }
    bigdb::reportRounds(state, "first_screen_after_every_title", first);
    bigdb::reportRounds(state, "to_count", count);
    bigdb::reportRounds(state, "to_last_row", last);
    bigdb::reportRounds(state, "longest_event", longest);
    std::sort(rss.begin(), rss.end());
    state.counters["rss_after_every_title_mb"] = rss.back();
    state.counters["rows"] = rows;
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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
