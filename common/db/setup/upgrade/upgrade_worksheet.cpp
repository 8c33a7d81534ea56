/*
 * Two guarded updates on the mrc and mrcsub definition tables, each passed to Database::execute
 * with its values in the order of the "?" marks.
 */
#include "common/db/setup/upgrade/upgrade_worksheet.h"

#include "common/db/database.h"

namespace folium::db {

void openWorksheetForIsbnAndPrice(Database& db) {
    // Matching the old value too makes a second run change nothing.
    db.execute(QStringLiteral("update mrc set fmr=? where fno=? and fmr=?"), {1, QStringLiteral("010"), 0});
    db.execute(QStringLiteral("update mrcsub set sbb=? where fno=? and sno=? and sbb=?"),
               {0, QStringLiteral("100"), QStringLiteral("a"), 1});
}

}  // namespace folium::db
