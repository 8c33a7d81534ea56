/*
 * On PostgreSQL, raises work_mem to 256MB; the third set_config argument, true, limits this to the
 * open transaction.
 */
#include "common/db/report_memory.h"

#include "common/db/database.h"

namespace folium::db {

void useReportMemory(Database& db) {
    if (db.transactionDepth() == 0) throw DbError(QStringLiteral("useReportMemory: needs an open transaction"));
    if (db.kind() == Kind::PostgreSQL)
        db.scalar(QStringLiteral("select set_config('work_mem', ?, true)"), {QStringLiteral("256MB")});
}

}  // namespace folium::db
