#pragma once
// A test that holds a lock and ends its transaction once the other side waits for
// it: the race the test is named for has then been run, however slow the machine.
//
//   db::Transaction tx(*holder);
//   holder->execute("insert into reader (dzzh) values (?)", {card});   // the lock held
//   ...the other side starts, and waits for it...
//   EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(*holder));
//   tx.commit();
//
// Seen waiting: on PostgreSQL, a session of the observer's database whose lock is
// not granted (pg_locks, which a transaction reads anew at each statement); on
// SQLite, a connection of this program in its busy wait for the file's write lock
// (the file's sleeps are counted by a layer over SQLite's own file access that
// every connection of a test program linking this opens through).

#include "common/testing/wait_until.h"

#include <chrono>
#include <source_location>

namespace folium::db {
class Database;
}

namespace folium::db::testing {

// True once a connection is seen waiting for a lock; false, with a test failure at
// the caller's line, when none is within `bound`.
bool waitUntilALockIsWaitedFor(Database& observer,
                               std::chrono::milliseconds bound = folium::testing::kWaitBound,
                               const std::source_location& where = std::source_location::current());

// Whether a connection is seen waiting for a lock now.
bool aLockIsWaitedFor(Database& observer);

}  // namespace folium::db::testing
