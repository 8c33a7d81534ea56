#include "common/db/server_clock.h"

#include "common/db/database.h"
#include "common/db/db_error.h"

#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace folium::db {

namespace {
std::atomic<platform::Clock*> fixedClock{nullptr};
}  // namespace

QDateTime serverNow(Database& db) {
    if (platform::Clock* c = fixedClock.load()) return c->now();
    const QString query = db.dialect().serverClockQuery();
    if (query.isEmpty()) return platform::SystemClock().now();
    // Run as it stands: the translation would bind the workstation's clock.
    QSqlQuery q(db.sql());
    if (!q.exec(query) || !q.next()) throw DbError(q.lastError().text(), query);
    return q.value(0).toDateTime();
}

ServerClockScope::ServerClockScope(platform::Clock& clock) : previous_(fixedClock.exchange(&clock)) {}
ServerClockScope::~ServerClockScope() { fixedClock.store(previous_); }

}  // namespace folium::db
