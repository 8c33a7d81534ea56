#include "db/schema/table.h"

namespace folium::db {

QList<TableDef> circulationTables() {
    return {};
}

}  // namespace folium::db
