#include "common/testing/wait_until.h"

#include <gtest/gtest-spi.h>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace folium::testing {
namespace {

using namespace std::chrono_literals;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "wait_until_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

// A condition that never holds: the wait ends at its bound, not before, with one
// failure at the caller's line naming the condition and the place.
TEST(WaitUntil, AConditionThatNeverHoldsFailsAtItsBoundNamingItAndThePlace) {
    ensureApplication();
    int line = 0;
    ::testing::TestPartResultArray failures;
    QElapsedTimer clock;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(&failures);
        clock.start();
        line = __LINE__ + 1;
        const bool held = waitUntil([] { return QCoreApplication::applicationName() == "never"; }, 300ms);
        EXPECT_FALSE(held);
    }
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 30000);
    ASSERT_EQ(failures.size(), 1);
    const ::testing::TestPartResult& failure = failures.GetTestPartResult(0);
    EXPECT_TRUE(failure.nonfatally_failed());
    EXPECT_EQ(failure.line_number(), line);
    EXPECT_TRUE(QString::fromUtf8(failure.file_name()).endsWith("wait_until_test.cpp")) << failure.file_name();
    const std::string message = failure.message();
    EXPECT_NE(message.find("waited 300 ms"), std::string::npos) << message;
    EXPECT_NE(message.find("wait_until_test.cpp:" + std::to_string(line)), std::string::npos) << message;
    EXPECT_NE(message.find("applicationName() == \"never\""), std::string::npos) << message;
}

// A condition that comes to hold while the event loop turns: true, no failure.
TEST(WaitUntil, AConditionThatComesToHoldEndsTheWaitWithoutAFailure) {
    ensureApplication();
    bool posted = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { posted = true; }, Qt::QueuedConnection);
    ::testing::TestPartResultArray failures;
    bool held = false;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(&failures);
        held = waitUntil([&] { return posted; });
    }
    EXPECT_TRUE(held);
    EXPECT_EQ(failures.size(), 0);
}

}  // namespace
}  // namespace folium::testing
