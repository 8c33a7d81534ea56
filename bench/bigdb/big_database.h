#pragma once
// The generated library kept between benchmark runs: made once per size and
// database kind, reused while it holds the size's titles (a library of an older
// schema version is upgraded first, as a program would); otherwise made again.
//   SQLite:     $FOLIUM_BIGDB_DIR/bigdb_<size>.sqlite (default: the program's folder)
//   PostgreSQL: database bigdb_<size> on the server whose port is in $FOLIUM_PG_DIR/port
// FOLIUM_BIGDB_NAME in place of bigdb_<size> names a copy of its own, for trying a
// change apart from the shared library. A library upgraded by a newer program is
// never made again here: the call fails instead.

#include "bench/bigdb/generator.h"

#include "common/db/connection/connection_string.h"
#include "common/db/testing/test_database.h"

namespace folium::bigdb {

// The test server's administrator's connection to `library` (PostgreSQL): what
// makes and drops libraries; the benchmarks work in one as its owner login.
db::ConnectionString administratorOf(const db::ConnectionString& library);

// The connection string of the kept database (on PostgreSQL as its owner login), made (or made again) first when
// needed; false and *error when it cannot be.
bool keptDatabase(db::testing::Backend backend, const Size& size, db::ConnectionString* cs, QString* error,
                  bool remake = false);

}  // namespace folium::bigdb
