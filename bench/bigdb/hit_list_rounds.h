#pragma once
// What the hit-list benchmarks share: the kept library of each database, the
// terms they search, their report of rounds, and the whole list read by one
// statement that each sets its figures beside.

#include "common/db/testing/test_database.h"
#include "search/catalogue/catalogue_search.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <vector>

namespace folium::bigdb {

// The kept library of `backend`, opened once; nullptr (the benchmark skipped) without one.
db::Database* hitListLibrary(benchmark::State& state, db::testing::Backend backend);

struct Term {
    search::SearchOption option;
    QString column;
    QString term;
};
// Title 历史 (the default), Publisher 书局, Author 蔡, OneChar 册 (every title).
Term termOf(const char* which);

// The median and the longest of `ms` as <name>_p50_ms and <name>_max_ms.
void reportRounds(benchmark::State& state, const char* name, std::vector<double> ms);

// The whole hit list of `which` in one statement, as the window read it before it showed anything.
void WholeList(benchmark::State& state, db::testing::Backend backend, const char* which);

}  // namespace folium::bigdb
