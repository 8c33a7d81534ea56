#include "db/schema/table.h"

namespace folium::db {

QList<TableDef> acquisitionTables() {
    return {};
}

}  // namespace folium::db
