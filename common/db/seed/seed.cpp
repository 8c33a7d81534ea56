/*
 * Leaves the newly created database unchanged: seedDatabase writes no rows.
 */
#include "db/seed/seed.h"

namespace folium::db {

void seedDatabase(QSqlDatabase&) {}

}  // namespace folium::db
