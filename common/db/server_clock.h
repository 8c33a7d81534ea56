#pragma once
// The database server's clock, for the few places that go by the server's date
// and time rather than the workstation's (the circulation program's start-up
// clean-up, the overdue days of the reader-card form): one clock for every
// workstation, however theirs are set.
//
//   QDateTime now = serverNow(db);   PostgreSQL: the server's local date and time;
//                                    SQLite: this machine's own clock (the system
//                                    clock, not platform::clock())
//   ServerClockScope fixed(testClock);   tests: the server's clock stands at the
//                                    given clock's time, as platform::ClockScope
//                                    fixes the workstation's
//
// Asked as any statement on `db` (Database::select): a session the server ended
// is opened anew first; throws DbError, worded as every statement's failure, when
// the server cannot be asked.

#include "common/platform/clock.h"

#include <QDateTime>

namespace folium::db {

class Database;

QDateTime serverNow(Database& db);

// Installs a clock as the server's for the lifetime of the scope, then puts the
// previous one back.
class ServerClockScope {
public:
    explicit ServerClockScope(platform::Clock& clock);
    ~ServerClockScope();
    ServerClockScope(const ServerClockScope&) = delete;
    ServerClockScope& operator=(const ServerClockScope&) = delete;

private:
    platform::Clock* previous_;
};

}  // namespace folium::db
