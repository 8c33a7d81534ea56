// The MARC tools' export window (frm_out, offscreen) on the big library's catalogue:
// "全部数据" timed from the press to its first screen, to the count in the caption
// and to the last row in the grid, with the longest event on the window's thread
// meanwhile and the resident memory after; 题名 册 (every title) capped at 32767 rows,
// which comes in the same way up to its cap, and beside it 理 (three titles in
// ten), 书原 (some hundreds of titles) and 中国中国中国第1册 (one title) capped
// the same way; and beside them the whole list with its record texts by one
// statement, as the window read it before it showed anything, and each capped
// title search by the one statement the window ran before.
//   FOLIUM_PG_DIR=/tmp/pg-big FOLIUM_BIGDB_DIR=build/bench FOLIUM_BIGDB_SIZE=medium build/bench/bigdb_export_window_bench
// p50 and max of the rounds in ms.
#include "bench/bigdb/hit_list_rounds.h"
#include "bench/bigdb/window_rounds.h"

#include "common/db/database.h"
#include "common/widgets/rows_grid.h"
#include "marcbatch/catexport/record_search.h"
#include "marcbatch/quillset/frm_out.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <vector>

using namespace folium;
using db::testing::Backend;

namespace {

// "全部数据" (key 7) or 题名 (key 0) with `text`, from the catalogue.
void ExportWindow(benchmark::State& state, Backend backend, int key, const char* text) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    quillset::frm_out w(*db);
    const bigdb::SearchWindowProbe probe{
        [&w, key, text](const bigdb::Term&) {
            w.Frame2->setTitle(QString());
            w.Option2->setChecked(true);
            w.Combo1->setCurrentIndex(key);
            w.Text1->setText(QString::fromUtf8(text));
            w.Text2->setText(QStringLiteral("32767"));
        },
        [&w] { w.Command1->click(); },
        [&w] { return w.Frame2->title(); },
        [&w] { return w.mfg->rowCount() + 1; },  // no heading row
    };
    w.show();
    std::vector<double> first, count, last, longest;
    double rss = 0;
    int rows = 0;
    bigdb::timeSearch(probe, {});  // opens the list's own connections
    for (auto _ : state) {
        const bigdb::WindowTiming r = bigdb::timeSearch(probe, {});
        first.push_back(r.first);
        count.push_back(r.count);
        last.push_back(r.last);
        longest.push_back(r.longest);
        rows = r.rows;
        rss = std::max(rss, bigdb::residentMb());
    }
    bigdb::reportRounds(state, "first_screen", first);
    bigdb::reportRounds(state, "to_count", count);
    bigdb::reportRounds(state, "to_last_row", last);
    bigdb::reportRounds(state, "longest_event", longest);
    state.counters["rss_mb"] = rss;
    state.counters["rows"] = rows;
}

// The whole catalogue with its record texts by one statement, as the window read it before.
void ExportWholeList(benchmark::State& state, Backend backend) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    std::vector<double> whole;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        rows = db->select(QStringLiteral("select ") + QString::fromLatin1(marcbatch::kMarcListColumns) +
                          QStringLiteral(",marc from sm where marc is not null order by kzh"))
                   .rowCount();
        whole.push_back(double(c.nsecsElapsed()) / 1e6);
    }
    bigdb::reportRounds(state, "whole_list", whole);
    state.counters["rows"] = rows;
}

// A capped title search by the one statement the window ran before.
void ExportCappedStatement(benchmark::State& state, Backend backend, const char* text) {
    db::Database* db = bigdb::hitListLibrary(state, backend);
    if (!db) return;
    const marcbatch::MarcSearch search{false, marcbatch::MarcSearchKey::Title, QString::fromUtf8(text), QStringLiteral("32767")};
    std::vector<double> one;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        rows = marcbatch::RunMarcSearch(*db, search).rowCount();
        one.push_back(double(c.nsecsElapsed()) / 1e6);
    }
    bigdb::reportRounds(state, "statement", one);
    state.counters["rows"] = rows;
}

}  // namespace

#define CAPPED(name, term, text)                                                                                             \
    BENCHMARK_CAPTURE(ExportWindow, CappedTitle##term##_##name, Backend::name, 0, text)->Iterations(3)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(ExportCappedStatement, CappedTitle##term##_##name, Backend::name, text)->Iterations(3)->Unit(benchmark::kMillisecond)
#define BACKEND(name)                                                                                                   \
    BENCHMARK_CAPTURE(ExportWindow, All_##name, Backend::name, 7, "")->Iterations(3)->Unit(benchmark::kMillisecond);     \
    CAPPED(name, , "册");                                                                                                  \
    CAPPED(name, ThreeInTen, "理");                                                                                        \
    CAPPED(name, Hundreds, "书原");                                                                                        \
    CAPPED(name, OneTitle, "中国中国中国第1册");                                                                          \
    BENCHMARK_CAPTURE(ExportWholeList, name, Backend::name)->Iterations(3)->Unit(benchmark::kMillisecond)
BACKEND(PostgreSQL);
BACKEND(SQLite);

int main(int argc, char** argv) { return folium::bigdb::runWindowBenchmarks(argc, argv); }
