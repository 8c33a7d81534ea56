#pragma once
// The copy of the import wizard: every row of the source table becomes a new
// row of the target table through the column map.
//
//   ImportJob job{ImportTarget::Reader, map, table};
//   job.progress = [](int done) { ... };           // after each row
//   ImportReport r = runImport(db, job);
//   r.failure   -> a value did not fit: nothing was stored
//   r.stored    -> rows the database accepted; r.skipped / r.refused say which were not
//
// Each target value: the source value when the map row has a source field and
// the value is not Null (an ISBN converted with job.isbn, the pool's control
// number always "0"), else the row's default; then turned into the column's
// type. A row left without a value in a required column (or holding the
// required marker) is skipped. All rows are filled before any is written; the
// database then stores each row it accepts and refuses the others.

#include "column_map.h"
#include "import_source.h"

#include <functional>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::import {

struct RowNote {
    int row = 0;     // 1-based number of the source row
    QString reason;  // for the operator
};

struct ImportReport {
    int done = 0;                    // source rows processed
    int stored = 0;                  // rows the database stored
    QList<RowNote> skipped;          // rows left out for a missing required value
    QList<RowNote> refused;          // rows the database refused
    std::optional<QString> failure;  // the run stopped: nothing was stored
};

struct ImportJob {
    ImportTarget target = ImportTarget::Reader;
    ColumnMap map;
    SourceTable source;
    // Turns a source ISBN into the stored form; unchanged when not set.
    std::function<QString(const QString&)> isbn;
    // Called after each row is filled, with the number of rows done.
    std::function<void(int done)> progress;
};

ImportReport runImport(db::Database& db, const ImportJob& job);

// "数据导入完成，共导入[n]条数据！"
QString closingMessage(int stored);
// The rows not imported and why, one line each; empty when every row was stored.
QString notImportedMessage(const ImportReport& report);

}  // namespace folium::import
