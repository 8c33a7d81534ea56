#include "common/db/server_clock.h"

#include "common/db/database.h"

#include <atomic>

namespace folium::db {

namespace {
std::atomic<platform::Clock*> fixedClock{nullptr};
}  // namespace

QDateTime serverNow(Database& db) {
    if (platform::Clock* c = fixedClock.load()) return c->now();
    const QString query = db.dialect().serverClockQuery();
    if (query.isEmpty()) return platform::SystemClock().now();
    // On the connection's own path: a session the server ended is opened anew, a
    // failure worded as every statement's.
    return db.select(query).row(0).dateTime(0);
}

ServerClockScope::ServerClockScope(platform::Clock& clock) : previous_(fixedClock.exchange(&clock)) {}
ServerClockScope::~ServerClockScope() { fixedClock.store(previous_); }

}  // namespace folium::db
