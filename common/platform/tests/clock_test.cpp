/*
 * Tests the process-wide clock. By default it follows the wall clock. A ClockScope installs a test
 * clock for its lifetime and puts back whichever clock was current before, even when scopes nest.
 * setClock(nullptr) returns to the system clock.
 */
#include "common/platform/clock.h"

#include <gtest/gtest.h>

using namespace folium::platform;
namespace platform = folium::platform;

TEST(Clock, SystemClockIsTheDefaultAndFollowsTheWallClock)
{
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = platform::clock().now();
    EXPECT_LE(before, now);
    EXPECT_LE(now, QDateTime::currentDateTime());
}

TEST(Clock, ScopeInstallsATestClockAndRestoresThePreviousOne)
{
    TestClock outer(QDate(2024, 3, 1), QTime(16, 29, 59));
    {
        ClockScope scope(outer);
        EXPECT_EQ(platform::clock().time(), QTime(16, 29, 59));
        // advance counts milliseconds, so 16:29:59 plus 1000 reads 16:30:00.
        outer.advance(1000);
        EXPECT_EQ(platform::clock().time(), QTime(16, 30, 0));

        TestClock inner(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)));
        {
            ClockScope nested(inner);
            // One millisecond past 23:59:59.999 on 2023-12-31 crosses both the day and the year,
            // so today() must read 2024-01-01.
            inner.advance(1);
            EXPECT_EQ(platform::clock().today(), QDate(2024, 1, 1));
            EXPECT_EQ(platform::clock().time(), QTime(0, 0));
        }
        EXPECT_EQ(&platform::clock(), &outer);
        outer.set(QDateTime(QDate(2025, 2, 3), QTime(8, 0)));
        EXPECT_EQ(platform::clock().today(), QDate(2025, 2, 3));
    }
    EXPECT_NE(&platform::clock(), &outer);
    EXPECT_EQ(platform::clock().today(), QDate::currentDate());
}

TEST(Clock, SetClockNullRestoresTheSystemClock)
{
    TestClock fixed(QDate(2000, 1, 1), QTime(12, 0));
    setClock(&fixed);
    EXPECT_EQ(platform::clock().today(), QDate(2000, 1, 1));
    setClock(nullptr);
    EXPECT_EQ(platform::clock().today(), QDate::currentDate());
}
