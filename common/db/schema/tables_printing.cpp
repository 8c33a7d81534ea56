#include "db/schema/table.h"

namespace folium::db {

QList<TableDef> printingTables() {
    return {};
}

}  // namespace folium::db
