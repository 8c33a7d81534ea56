/*
 * Contributes no table definitions: frameTables returns an empty list.
 */
#include "db/schema/table.h"

namespace folium::db {

QList<TableDef> frameTables() {
    return {};
}

}  // namespace folium::db
