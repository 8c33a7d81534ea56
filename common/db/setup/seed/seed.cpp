/*
 * Writes a new database's seed rows in turn: parameters, the report list, CNMARC definitions, then
 * the classification.
 */
#include "common/db/setup/seed/seed.h"

#include "common/db/setup/report_list_rows.h"
#include "common/db/setup/seed/seed_rows.h"

namespace folium::db {

void seedDatabase(Database& db) {
    seed::seedParameters(db);
    addReportList(db);
    seed::seedMarcDefinitions(db);
    seed::seedClassification(db);
}

}  // namespace folium::db
