/*
 * Gives the hit-list benchmarks one open connection to each backend's kept library, the column and
 * text each named term searches, and the median and longest of a benchmark's round times as
 * counters. WholeList reads a term's whole hit list in a single statement each round, so the paged
 * readers can be set beside it.
 */
#include "hit_list_rounds.h"

#include "bench/bigdb/big_database.h"
#include "common/db/database.h"
#include "common/db/search/text_search.h"

#include <QElapsedTimer>

#include <algorithm>
#include <map>
#include <memory>

namespace folium::bigdb {

db::Database* hitListLibrary(benchmark::State& state, db::testing::Backend backend) {
    // Kept for the whole process, so every benchmark after the first on a backend reuses the open
    // connection instead of reopening the library.
    static auto* opened = new std::map<db::testing::Backend, std::unique_ptr<db::Database>>;
    std::unique_ptr<db::Database>& db = (*opened)[backend];
    // A failed open leaves the entry null, so the next benchmark on that backend tries again.
    if (!db) {
        QString error;
        db::ConnectionString cs;
        if (!keptDatabase(backend, sizeFromEnvironment(), &cs, &error) || !(db = db::Database::open(cs, &error))) {
            state.SkipWithError(error.toStdString().c_str());
            return nullptr;
        }
    }
    return db.get();
}

Term termOf(const char* which) {
    const QString w = QString::fromUtf8(which);
    if (w == QLatin1String("Publisher")) return {search::SearchOption::Publisher, QStringLiteral("cbs"), QStringLiteral("书局")};
    if (w == QLatin1String("Author")) return {search::SearchOption::Author, QStringLiteral("zzmc"), QStringLiteral("蔡")};
    if (w == QLatin1String("OneChar")) return {search::SearchOption::Title, QStringLiteral("sm"), QStringLiteral("册")};
    // Any other name, "Title" included, searches titles for 历史.
    return {search::SearchOption::Title, QStringLiteral("sm"), QStringLiteral("历史")};
}

void reportRounds(benchmark::State& state, const char* name, std::vector<double> ms) {
    if (ms.empty()) return;
    // Sorted so that the middle element is the median; with three rounds that is ms[1], and with
    // an even count the upper of the two middle ones.
    std::sort(ms.begin(), ms.end());
    state.counters[std::string(name) + "_p50_ms"] = ms[ms.size() / 2];
    state.counters[std::string(name) + "_max_ms"] = ms.back();
}

void WholeList(benchmark::State& state, db::testing::Backend backend, const char* which) {
    db::Database* db = hitListLibrary(state, backend);
    if (!db) return;
    const Term t = termOf(which);
    // The term is wrapped in % so that it matches anywhere in the column; "a" is the alias of sm
    // in the statement below.
    const db::SqlCondition like = db::likeCondition(db->kind(), QStringLiteral("sm"), t.column,
                                                    QLatin1Char('%') + t.term + QLatin1Char('%'), QStringLiteral("a"));
    std::vector<double> whole;
    int total = 0;
    for (auto _ : state) {
        QElapsedTimer c;
        c.start();
        // Only titles with at least one copy whose barcode is not empty are listed; distinct keeps
        // a title with several copies to one row.
        total = db->select(QStringLiteral("select distinct a.sm,a.csm,a.zzmc,a.cbn,a.flh || '/' || a.zch as ssh,a.kzh,a.ym "
                                          "from sm a,scxx b where b.kzh=a.kzh and b.tmh<>'' and ") +
                               like.sql + QStringLiteral(" order by a.kzh"),
                           like.binds)
                    .rowCount();
        whole.push_back(double(c.nsecsElapsed()) / 1e6);
    }
    reportRounds(state, "whole_list", whole);
    // The count from the last round.
    state.counters["rows"] = total;
}

}  // namespace folium::bigdb
