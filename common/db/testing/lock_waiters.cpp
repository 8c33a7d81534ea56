#include "common/db/testing/lock_waiters.h"

#include "common/db/database.h"

#include <atomic>
#include <sqlite3.h>

namespace folium::db::testing {

namespace {

// SQLite's default file access with its sleeps counted: a connection in its busy
// wait sleeps there between its tries for the lock, nearly all of its wait.
std::atomic<int> g_sleeping{0};
sqlite3_vfs* g_own = nullptr;
sqlite3_vfs g_counting;

int countedSleep(sqlite3_vfs*, int microseconds) {
    ++g_sleeping;
    const int slept = g_own->xSleep(g_own, microseconds);
    --g_sleeping;
    return slept;
}

// Made the default before any connection of the test opens.
const bool g_registered = [] {
    g_own = sqlite3_vfs_find(nullptr);
    if (!g_own) return false;
    g_counting = *g_own;
    g_counting.zName = "folium-test-sleeps";
    g_counting.xSleep = countedSleep;
    return sqlite3_vfs_register(&g_counting, 1) == SQLITE_OK;
}();

}  // namespace

bool aLockIsWaitedFor(Database& observer) {
    if (observer.kind() == Kind::SQLite) return g_registered && g_sleeping.load() > 0;
    return observer
               .scalar(QStringLiteral(
                   "select count(*) from pg_catalog.pg_locks w where not w.granted and exists "
                   "(select 1 from pg_catalog.pg_locks h where h.pid = w.pid and h.database = "
                   "(select oid from pg_catalog.pg_database where datname = current_database()))"))
               .toInt() > 0;
}

bool waitUntilALockIsWaitedFor(Database& observer, std::chrono::milliseconds bound,
                               const std::source_location& where) {
    return folium::testing::waitUntil([&] { return aLockIsWaitedFor(observer); }, bound, where);
}

}  // namespace folium::db::testing
