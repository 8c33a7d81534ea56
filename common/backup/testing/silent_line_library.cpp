#include "common/backup/testing/silent_line_library.h"

#include "common/db/database.h"
#include "common/db/logins/login_names.h"
#include "common/db/logins/staff_login.h"
#include "common/db/setup/setup.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>
#include <optional>

namespace folium::backup::testing {

bool SilentLineLibrary::make(QString* error) {
    if (!db::testing::testServer(&admin, error)) return false;
    library = admin;
    library.database = QStringLiteral("folium_sl_%1").arg(QCoreApplication::applicationPid());
    if (!db::createServerDatabase(library, error)) return false;
    auto db = db::Database::open(library, error);
    if (!db) return false;
    try {
        db::testing::workOnLibraryTables(*db);
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"),
                    {QStringLiteral("0001"), QStringLiteral("题名"), QStringLiteral("marc")});
        // A login with a password, which the second host needs, that may do all.
        const db::SearchLogin login =
            db::createSearchLogin(*db, db::searchLoginName(library.database, QStringLiteral("sl")));
        m_login = login.name;
        db->execute(QStringLiteral("alter role %1 superuser connection limit -1").arg(db::quotedAnyName(login.name)));
        there = library;
        there.user = login.name;
        there.password = login.password;
        // The library's, as the server utility makes one.
        library = db::testing::handToOwnerLogin(*db, db::staffLoginName(library.database));
    } catch (const db::DbError& e) {
        *error = e.message();
        return false;
    }
    host = db::testing::secondHost();
    there.host = host.serverAddress;
    return true;
}

std::unique_ptr<db::Database> SilentLineLibrary::open(QString* error) const {
    try {
        return db::testing::openAsAdministrator(library);
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
        return nullptr;
    }
}

SilentLineLibrary::~SilentLineLibrary() {
    if (library.database.isEmpty()) return;
    // By the administrator: the sessions a cut restore left on the server may be of
    // any login.
    for (const QString& suffix : {QString(), QStringLiteral("_restoring"), QStringLiteral("_replaced")}) {
        db::ConnectionString other = admin;
        other.database = library.database + suffix;
        QString error;
        if (!db::dropServerDatabase(other, &error)) ADD_FAILURE() << error.toStdString();
    }
    if (m_login.isEmpty()) return;
    if (auto server = db::Database::open(admin)) {
        try {
            server->execute(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity where usename = ?"),
                            {m_login});
            server->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(m_login)));
            server->execute(
                QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(db::staffLoginName(library.database))));
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
}

namespace {

// cutUnder's and cutWhen's run: the line cut `cutAfterMs` after `act` began (before
// it when negative) or, with `ready`, once that says so.
CutRun runCut(const db::testing::SecondHost& host, const std::function<void()>& act, int cutAfterMs,
              const std::function<bool()>& ready) {
    CutRun run;
    std::optional<db::testing::SilentCut> cut;
    QElapsedTimer sinceBeat, clock;
    // Cut from home, before this thread moves to the second host.
    if (cutAfterMs < 0) {
        cut.emplace(host);
        EXPECT_EQ(cut->error(), QString());
        clock.start();
    }
    std::optional<db::testing::FromSecondHost> from(std::in_place, host);
    EXPECT_EQ(from->error(), QString());
    QTimer beat;
    beat.setInterval(20);
    QObject::connect(&beat, &QTimer::timeout, [&] { run.longestHoldMs = qMax(run.longestHoldMs, sinceBeat.restart()); });
    // The work's thread has started from the second host; this one is back home.
    QTimer home, cutting;
    home.setSingleShot(true);
    cutting.setSingleShot(true);
    // Asked at home only: its own connections go to the server's home address.
    QTimer asking;
    asking.setInterval(20);
    QObject::connect(&home, &QTimer::timeout, [&] {
        from.reset();
        if (ready) asking.start();
    });
    const auto cutNow = [&] {
        cut.emplace(host);
        EXPECT_EQ(cut->error(), QString());
        clock.start();
    };
    QObject::connect(&cutting, &QTimer::timeout, cutNow);
    QObject::connect(&asking, &QTimer::timeout, [&] {
        if (!ready()) return;
        asking.stop();
        cutNow();
    });
    home.start(0);
    if (cutAfterMs >= 0 && !ready) cutting.start(cutAfterMs);
    sinceBeat.start();
    beat.start();
    act();
    beat.stop();
    asking.stop();
    if (clock.isValid()) run.toldMs = clock.elapsed();
    else ADD_FAILURE() << "the work ended before the line was cut";
    return run;
}

}  // namespace

CutRun cutUnder(const db::testing::SecondHost& host, const std::function<void()>& act, int cutAfterMs) {
    return runCut(host, act, cutAfterMs, {});
}

CutRun cutWhen(const db::testing::SecondHost& host, const std::function<void()>& act, const std::function<bool()>& ready) {
    return runCut(host, act, 0, ready);
}

}  // namespace folium::backup::testing
