// Clock seam.
//
// Every reading of the wall clock in the suite goes through platform::clock(),
// so that tests can set the time of day (a reminder at 16:30:00, a due date
// at midnight) instead of waiting for it.
//
//   platform::clock().now()      current local date and time (always qualify: an
//                                unqualified clock() meets the C library's clock())
//   platform::clock().today()    current local date
//   platform::clock().time()     current local time of day
//   SystemClock                  the real clock (the default)
//   TestClock                    a clock that stands still until set or advanced
//   setClock(&c) / ClockScope    install a clock process-wide (nullptr: the system clock)
#pragma once

#include <QDate>
#include <QDateTime>
#include <QMutex>
#include <QTime>

namespace folium::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    QTime time() const { return now().time(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override;
};

// Stands still at the time it was given; thread-safe.
class TestClock final : public Clock {
public:
    explicit TestClock(const QDateTime& start);
    TestClock(QDate date, QTime time);
    QDateTime now() const override;
    void set(const QDateTime& when);
    void advance(qint64 milliseconds);

private:
    mutable QMutex mutex_;
    QDateTime now_;
};

// The process-wide clock. setClock does not take ownership; nullptr restores
// the system clock.
Clock& clock();
void setClock(Clock* clock);

// Installs a clock for the lifetime of the scope, then puts the previous one back.
class ClockScope {
public:
    explicit ClockScope(Clock& clock);
    ~ClockScope();
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

private:
    Clock* previous_;
};

}  // namespace folium::platform
