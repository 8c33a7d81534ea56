#include "db/schema/table.h"

namespace folium::db {

QList<TableDef> catalogueTables() {
    return {};
}

}  // namespace folium::db
