// Whether a session's line still holds, asked once something else on its line
// failed: a line that holds answers and keeps the session's own limit on a silent
// line; a line cut a moment ago, before the session's own check could find it, is
// found lost within the question's time, not the line's whole unacknowledged time.
#include "common/backup/line_holds.h"
#include "common/backup/testing/silent_line_library.h"
#include "common/db/connection/line_settings.h"
#include "common/db/database.h"
#include "common/db/server_socket.h"
#include "common/db/testing/test_database.h"

#include <QElapsedTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace folium::backup {
namespace {

// The limit on unacknowledged sending of `session`'s socket, in milliseconds.
unsigned int unacknowledgedLimit(db::Database& session) {
    unsigned int limit = 0;
    socklen_t size = sizeof limit;
    if (::getsockopt(db::serverSocket(session), IPPROTO_TCP, TCP_USER_TIMEOUT, &limit, &size) != 0) return 0;
    return limit;
}

TEST(LineHolds, AHoldingLineAnswersAndACutOneIsFoundWithinTheQuestionsTime) {
    db::testing::ensureQtApplication();
    testing::SilentLineLibrary lib;
    QString error;
    ASSERT_TRUE(lib.make(&error)) << error.toStdString();
    if (!lib.host.missing.isEmpty()) GTEST_SKIP() << "no second host: " << lib.host.missing.toStdString();
    std::unique_ptr<db::Database> session;
    {
        db::testing::FromSecondHost from(lib.host);
        ASSERT_EQ(from.error(), QString());
        session = db::Database::openForRestore(lib.there, &error);
    }
    ASSERT_TRUE(session) << error.toStdString();
    session->setReopensWhenLost(false);
    ASSERT_EQ(unacknowledgedLimit(*session), unsigned(db::kDeskLine.unacknowledgedMs));

    EXPECT_TRUE(lineHolds(*session));
    EXPECT_EQ(unacknowledgedLimit(*session), unsigned(db::kDeskLine.unacknowledgedMs));

    db::testing::SilentCut cut(lib.host);
    ASSERT_EQ(cut.error(), QString());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(lineHolds(*session));
    EXPECT_LT(clock.elapsed(), db::kDeskLine.unacknowledgedMs);
    session->leaveToServer();
}

}  // namespace
}  // namespace folium::backup
