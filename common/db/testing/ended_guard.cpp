/*
 * Ends each session of the connected database that holds a granted ExclusiveLock on
 * folium_whole_catalogue, and counts those ended.
 */
#include "common/db/testing/ended_guard.h"

#include "common/db/database.h"

namespace folium::db::testing {

int endWholeCatalogueLockSession(Database& admin) {
    // Of this database only: the test server holds other tests' libraries too.
    const ResultTable ended = admin.select(QStringLiteral(
        "select pg_terminate_backend(l.pid, 10000) from pg_catalog.pg_locks l "
        "join pg_catalog.pg_class c on c.oid = l.relation "
        "join pg_catalog.pg_database d on d.oid = l.database and d.datname = pg_catalog.current_database() "
        "where c.relname = 'folium_whole_catalogue' and l.mode = 'ExclusiveLock' and l.granted"));
    int count = 0;
    // pg_terminate_backend, given 10000 ms, yields true only for a session that ended within it;
    // no rows give 0.
    for (int r = 0; r < ended.rowCount(); ++r)
        if (ended.value(r, 0).toBool()) ++count;
    return count;
}

}  // namespace folium::db::testing
