#pragma once
// The work of each cataloguer (图书编目工作统计) and the copies counted by
// document type (文献分类统计).
//
//   sel_bmtj(rq1, rq2)      a routine of the registry: per cataloguer (czy) the
//     titles he catalogued from the start of rq1 to the end of rq2 (sm rows by
//     their cataloguer and cataloguing date, zls) and the copies he entered in that
//     time (scxx rows by their operator and accession date, zcs). One row per name
//     that has either, ordered by name (character by character); a name missing
//     from a row counts under the empty name. No row: nothing was catalogued.
//
//   countByType(db, "%", start, end)   per document type (sm.lx; titles without a
//     type together in one row, shown first, the others ordered by type):
//     lx, zs the titles (distinct control numbers), cs the copies, je the sum of
//     their prices (Null when no copy of the type has one), of the copies
//     accessioned from the start of `start` to the end of `end` at a location
//     matching the LIKE pattern.
//
// Database failures throw db::DbError.

#include "common/db/result_table.h"

#include <QDate>
#include <QString>

namespace folium::db {
class Database;
class ProcedureRegistry;
}  // namespace folium::db

namespace folium::stats {

// sel_bmtj alone (registerStatisticsRoutines adds it with sel_fltj).
void registerWorkRoutine(db::ProcedureRegistry& registry);

db::ResultTable countByCataloguer(db::Database& db, const QDate& start, const QDate& end);
db::ResultTable countByType(db::Database& db, const QString& locationPattern, const QDate& start, const QDate& end);

}  // namespace folium::stats
