#include "db/schema/table.h"

namespace folium::db {

QList<TableDef> readerTables() {
    return {};
}

}  // namespace folium::db
