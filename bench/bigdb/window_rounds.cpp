/*
 * Times a search typed into a real window in two ways and runs the rounds that report it.
 * timeSearch polls the window from a 1 ms timer inside a local event loop, while
 * timeSearchByEvents is called back through the shared g_eventEnded after each outermost event
 * TimedApplication::notify handles, so it works only under the application runWindowBenchmarks
 * builds. Both leave their loop once the caption shows a bracketed count and the grid holds that
 * many rows beyond its heading. windowRounds alternates the list of every title with the term and
 * hands the per-round figures to reportRounds.
 */
#include "bench/bigdb/window_rounds.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <QMetaObject>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <time.h>

namespace folium::bigdb {

// VmRSS in the proc status file is in kB, so 204800 kB gives 200 MB; -1 when the file cannot be
// opened or the line is missing.
double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
    const auto m = rss.match(QString::fromLatin1(f.readAll()));
    return m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1;
}

// CLOCK_THREAD_CPUTIME_ID counts the calling thread only; 2 s and 500000000 ns give 2500 ms.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// look() runs on each 1 ms tick while loop.exec() serves the window; the widest gap between two
// looks stands for the longest the thread was held, so the figures can be up to a tick late.
WindowTiming timeSearch(const SearchWindowProbe& window, const Term& t) {
    static const QRegularExpression counted(QStringLiteral("\\[(\\d+)\\]"));
    WindowTiming r;
    QElapsedTimer clock;
    double tick = 0;
    int total = -1;
    QEventLoop loop;
    QTimer ticker;
    ticker.setInterval(1);
    double cpuAtPress = 0;
    auto look = [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        r.longest = std::max(r.longest, now - tick);
        tick = now;
        if (r.first < 0 && window.firstShown()) {
            r.first = now;
            r.firstCpu = threadCpuMs() - cpuAtPress;
        }
        if (total < 0 && r.first >= 0) {  // what the caption said before does not count
            const auto m = counted.match(window.caption());
            if (m.hasMatch()) {
                total = m.captured(1).toInt();
                r.count = now;
            }
        }
        // rowsShown counts the heading row: a caption of [120] ends the search once the grid has
        // 121 rows.
        if (total >= 0 && window.rowsShown() - 1 >= total) {
            r.last = now;
            loop.quit();
        }
    };
    QObject::connect(&ticker, &QTimer::timeout, &loop, look);
    window.enter(t);
    cpuAtPress = threadCpuMs();
    clock.start();
    window.press();
    tick = double(clock.nsecsElapsed()) / 1e6;
    // Without a firstShown probe the first screen counts as shown when press() returns; with one,
    // -1 leaves it unseen until look() sees it.
    r.first = window.firstShown ? -1 : tick;
    if (!window.firstShown) r.firstCpu = threadCpuMs() - cpuAtPress;
    r.longest = 0;
    ticker.start();
    look();
    // look() may already have seen every row, and a quit() made before exec() would not stop the
    // loop, so exec() is skipped then.
    if (r.last < 0) loop.exec();
    ticker.stop();
    r.rows = window.rowsShown() - 1;
    return r;
}

namespace {

// Told of each event the thread takes (the outermost only: events sent while one is
// handled are part of it) with the time it held the thread, after it has ended.
std::function<void(QObject* receiver, QEvent::Type type, double ms)> g_eventEnded;

// Reports each outermost event on its own thread, with the wall time its handling held the thread,
// through g_eventEnded.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        // Events on other threads pass straight through and leave m_depth alone, so the depth
        // counts nesting on the application's thread only.
        if (QThread::currentThread() != thread()) return QApplication::notify(receiver, event);
        // Nested events, and any event while nothing listens, only move the depth; the outer
        // event's time already covers them.
        if (!g_eventEnded || m_depth > 0) {
            ++m_depth;
            const bool done = QApplication::notify(receiver, event);
            --m_depth;
            return done;
        }
        const QEvent::Type type = event->type();
        QElapsedTimer held;
        held.start();
        ++m_depth;
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        // The receiver may be gone: only its class name is read, before anything else runs.
        if (g_eventEnded) g_eventEnded(receiver, type, double(held.nsecsElapsed()) / 1e6);
        return done;
    }

private:
    int m_depth = 0;  // events being handled on the application's thread, one inside another
};

}  // namespace

WindowTiming timeSearchByEvents(const SearchWindowProbe& window, const Term& t) {
    static const QRegularExpression counted(QStringLiteral("\\[(\\d+)\\]"));
    // Read once per process: events held at least this many ms are printed; -1 turns printing off.
    static const double tellFrom = qEnvironmentVariableIsSet("FOLIUM_BENCH_HELD_MS")
                                       ? qEnvironmentVariable("FOLIUM_BENCH_HELD_MS").toDouble()
                                       : -1;
    WindowTiming r;
    // WindowTiming starts first at 0, which look() would take as already shown.
    r.first = -1;
    QElapsedTimer clock;
    int total = -1;
    QEventLoop loop;
    double cpuAtPress = 0;
    auto look = [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        if (r.first < 0 && window.firstShown()) {
            r.first = now;
            r.firstCpu = threadCpuMs() - cpuAtPress;
        }
        if (total < 0 && r.first >= 0) {
            const auto m = counted.match(window.caption());
            if (m.hasMatch()) {
                total = m.captured(1).toInt();
                r.count = now;
            }
        }
        if (total >= 0 && window.rowsShown() - 1 >= total) {
            // look() can run again for events served before exec() returns, so last keeps the
            // first time every row was there.
            if (r.last < 0) r.last = now;
            loop.quit();
        }
    };
    bool pressing = false;
    // Each outermost event after the press widens longest if needed and then looks at the window,
    // so a screen is seen as soon as the event that drew it ends.
    g_eventEnded = [&](QObject* receiver, QEvent::Type type, double ms) {
        if (pressing) return;  // sent inside the press, which is timed whole
        r.longest = std::max(r.longest, ms);
        // A DeferredDelete has just destroyed its receiver, so only other events have their
        // receiver's class name read.
        if (tellFrom >= 0 && ms >= tellFrom)
            std::fprintf(stderr, "held %.1f ms at %.1f: %s, event %d\n", ms, double(clock.nsecsElapsed()) / 1e6,
                         type == QEvent::DeferredDelete ? "(deleted)" : receiver->metaObject()->className(), int(type));
        look();
    };
    window.enter(t);
    cpuAtPress = threadCpuMs();
    clock.start();
    pressing = true;
    window.press();
    pressing = false;
    r.longest = double(clock.nsecsElapsed()) / 1e6;  // the press held the thread so long
    look();
    if (r.last < 0) loop.exec();
    // The callback captures this call's locals by reference; cleared here so events after the
    // return do not reach them.
    g_eventEnded = nullptr;
    r.rows = window.rowsShown() - 1;
    return r;
}

void windowRounds(benchmark::State& state, const SearchWindowProbe& window, const Term& t) {
    // The OneChar term stands for the list of every title; each round lists it first, so the timed
    // search follows a full list, and memory is read between the two.
    const Term every = termOf("OneChar");
    std::vector<double> first, firstCpu, count, last, longest, rss;
    int rows = 0;
    timeSearch(window, every);  // opens the list's own connections
    for (auto _ : state) {
        timeSearch(window, every);
        rss.push_back(residentMb());
        const WindowTiming r = timeSearch(window, t);
        first.push_back(r.first);
        firstCpu.push_back(r.firstCpu);
        count.push_back(r.count);
        last.push_back(r.last);
        longest.push_back(r.longest);
        rows = r.rows;
    }
    reportRounds(state, "first_screen_after_every_title", first);
    reportRounds(state, "first_screen_cpu", firstCpu);
    reportRounds(state, "to_count", count);
    reportRounds(state, "to_last_row", last);
    reportRounds(state, "longest_event", longest);
    std::sort(rss.begin(), rss.end());
    // rss is sorted, so back() is the highest round: rounds of 310, 295 and 302 MB report 310.
    state.counters["rss_after_every_title_mb"] = rss.back();
    state.counters["rows"] = rows;
}

int runWindowBenchmarks(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must be the application for timeSearchByEvents to hear events.
    TimedApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace folium::bigdb
