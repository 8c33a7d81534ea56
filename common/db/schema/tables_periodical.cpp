#include "db/schema/table.h"

namespace folium::db {

QList<TableDef> periodicalTables() {
    return {};
}

}  // namespace folium::db
