#pragma once
// Tests of backups and restores on a silent line: a library on the PostgreSQL test
// server with a login of its own that the server's second host may use
// (common/db/testing/second_host.h), and the line cut under work a window starts.
//
//   SilentLineLibrary lib;
//   ASSERT_TRUE(lib.make(&error)) << ...;
//   if (!lib.host.missing.isEmpty()) GTEST_SKIP() << ...;
//   const CutRun run = cutUnder(lib.host, [&] { window.Command2->click(); }, 2000);
//   EXPECT_LT(run.toldMs, 60000);
//   EXPECT_LT(run.longestHoldMs, 1000);

#include "common/db/connection/connection_string.h"
#include "common/db/database.h"
#include "common/db/testing/second_host.h"

#include <QString>

#include <functional>
#include <memory>

namespace folium::backup::testing {

class SilentLineLibrary {
public:
    SilentLineLibrary() = default;
    // Drops the library, a restore's working copies of it and its login.
    ~SilentLineLibrary();
    SilentLineLibrary(const SilentLineLibrary&) = delete;
    SilentLineLibrary& operator=(const SilentLineLibrary&) = delete;

    // Makes the library (one title, 0001) and a login with a password that may do
    // all, and takes the second host (its `missing` says why there is none).
    bool make(QString* error);

    db::ConnectionString admin;    // the test server's own login
    db::ConnectionString library;  // the library, as the admin login, its owner, reaches it
    db::ConnectionString there;    // the library from the second host, by its login
    db::testing::SecondHost host;

    // The admin login's connection to the library, working on its tables (a session
    // of a login that may do more keeps the catalogue alone otherwise).
    std::unique_ptr<db::Database> open(QString* error = nullptr) const;

private:
    QString m_login;
};

struct CutRun {
    qint64 toldMs = -1;        // from the cut until `act` returned
    qint64 longestHoldMs = 0;  // the longest this thread went without an event meanwhile
};

// Runs `act` on this thread (the window's): work it starts on a thread of its own
// at once connects from the second host, while this thread is back home; the line
// is cut `cutAfterMs` after (before `act`, when negative: the work starts on a line
// already silent), and `act` returns once the operator has been told how the work
// ended.
CutRun cutUnder(const db::testing::SecondHost& host, const std::function<void()>& act, int cutAfterMs);
// The same, the line cut once `ready` says so: it is asked on this thread every
// 20 ms while `act` runs, from home (its connections reach the server at its home
// address, which the cut leaves alone).
CutRun cutWhen(const db::testing::SecondHost& host, const std::function<void()>& act, const std::function<bool()>& ready);

}  // namespace folium::backup::testing
