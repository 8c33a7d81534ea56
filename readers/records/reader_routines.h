#pragma once
// The database routine of the reader list:
//
//   sel_dzqd(@name varchar(50), @flag int)
//     flag 0: the readers of unit `name`: dzzh, dzxm, sex, dzlx, yxq, bzrq
//     flag 1: the readers of type `name`: dzzh, dzxm, sex, dzdw, yxq, bzrq
//   one row per reader, by card number.
//
// registerReaderRoutines(db::ProcedureRegistry::instance()) at program start.

namespace folium::db {
class ProcedureRegistry;
}

namespace folium::readers {

void registerReaderRoutines(db::ProcedureRegistry& registry);

}  // namespace folium::readers
