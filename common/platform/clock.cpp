/*
 * Keeps one process-wide clock pointer, falling back to a static system clock while none is
 * installed; ClockScope swaps a clock in and restores the earlier one when it is destroyed.
 */
#include "common/platform/clock.h"

#include <atomic>

namespace folium::platform {

namespace {
SystemClock systemClock;
std::atomic<Clock*> currentClock{nullptr};
}  // namespace

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }

TestClock::TestClock(const QDateTime& start) : now_(start) {}
TestClock::TestClock(QDate date, QTime time) : now_(date, time) {}

QDateTime TestClock::now() const
{
    QMutexLocker lock(&mutex_);
    return now_;
}

void TestClock::set(const QDateTime& when)
{
    QMutexLocker lock(&mutex_);
    now_ = when;
}

void TestClock::advance(qint64 milliseconds)
{
    QMutexLocker lock(&mutex_);
    now_ = now_.addMSecs(milliseconds);
}

Clock& clock()
{
    Clock* c = currentClock.load();
    // A null pointer, whether the initial state or set by setClock(nullptr), yields the system
    // clock.
    return c ? *c : systemClock;
}

void setClock(Clock* clock) { currentClock.store(clock); }

// exchange returns the clock that was installed before, so nested scopes restore clocks in reverse
// order.
ClockScope::ClockScope(Clock& clock) : previous_(currentClock.exchange(&clock)) {}
ClockScope::~ClockScope() { currentClock.store(previous_); }

}  // namespace folium::platform
