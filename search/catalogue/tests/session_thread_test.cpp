// The search window's session thread: requests whose answers come back to the asking
// thread from its event loop, a newer screen dropping the one still waiting.

#include "search/catalogue/session_thread.h"

#include "common/db/database.h"
#include "common/db/db_error.h"
#include "common/db/testing/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

namespace folium::search {
namespace {

class SessionThreadTest : public db::testing::DbTest {
protected:
    // Serves this thread's events until `done`, for at most 30 s.
    static bool served(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
};

// A step runs on the session's thread, never on the asking one, and nothing is
// answered inside the call that asks. While one runs, screens asked one after another
// leave only the newest waiting: the others neither run nor are answered. Requests
// asked with ask() are kept; answers come in the order the steps ran, a failed
// step's with what it threw, and the steps after it run all the same.
TEST_P(SessionThreadTest, ANewerScreenDropsTheOneWaitingAndTheAnswersComeInOrder) {
    db().execute("insert into sm (kzh,sm) values ('1','红楼梦')");
    SessionThread session(db());
    QSemaphore gate;
    QThread* ranOn = nullptr;
    QStringList ran, answered;
    const auto answer = [&answered](const char* name) {
        return [&answered, name](std::exception_ptr error) {
            QString failure;
            try {
                if (error) std::rethrow_exception(error);
            } catch (const db::DbError&) {
                failure = QStringLiteral(" failed");
            }
            answered << QString::fromLatin1(name) + failure;
        };
    };
    session.ask([&](db::Database& d) {
        ranOn = QThread::currentThread();
        gate.acquire();
        ran << d.scalar("select sm from sm").toString();
    }, answer("running"));
    for (const char* name : {"B", "C", "D"})
        session.askNewest([&ran, name](db::Database&) { ran << QString::fromLatin1(name); }, answer(name));
    session.ask([](db::Database& d) { d.scalar("select nothing from no_such_table"); }, answer("bad"));
    session.ask([&ran](db::Database&) { ran << QStringLiteral("kept"); }, answer("kept"));
    session.askNewest([&ran](db::Database&) { ran << QStringLiteral("E"); }, answer("E"));
    EXPECT_TRUE(answered.isEmpty());
    gate.release();
    ASSERT_TRUE(served([&] { return answered.size() == 4; })) << answered.join(' ').toStdString();
    EXPECT_EQ(ran, (QStringList{"红楼梦", "kept", "E"}));
    EXPECT_EQ(answered, (QStringList{"running", "bad failed", "kept", "E"}));
    EXPECT_NE(ranOn, nullptr);
    EXPECT_NE(ranOn, QThread::currentThread());
}

FOLIUM_DB_TEST_BACKENDS(SessionThreadTest);

}  // namespace
}  // namespace folium::search
