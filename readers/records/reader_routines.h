#pragma once
// The database routine of the reader list:
//
//   sel_dzqd(@name varchar(50), @flag int)
//     flag 0: the readers of unit `name`: dzzh, dzxm, sex, dzlx, yxq, bzrq
//     flag 1: the readers of type `name`: dzzh, dzxm, sex, dzdw, yxq, bzrq
//   one row per reader, by card number.
//
//   sel_dzz(@flag int, @name varchar(50), @endno varchar(50))  the cards to print
//     flag 0: the readers of unit `name`; flag 1: of type `name`;
//     flag 2: card numbers from `name` to `endno`, compared as text
//     dzzh, dzxm, sex, dzlx, dzdw, yxq, zp (the photo's bytes), by card number.
//
// CardRows(db, rows): the same columns for the readers of a re-issue list, in
// its order (their photos from table reader).
//
// registerReaderRoutines(db::ProcedureRegistry::instance()) at program start.

#include "common/db/result_table.h"
#include "readers/records/reissue.h"

namespace folium::db {
class ProcedureRegistry;
}

namespace folium::readers {

void registerReaderRoutines(db::ProcedureRegistry& registry);

db::ResultTable CardRows(db::Database& db, const QList<ReissueRow>& rows);

}  // namespace folium::readers
