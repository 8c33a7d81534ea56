/*
 * Waits a fixed time on the platform clock, calling the given serve function on each pass or else
 * processing events for up to 20 ms and sleeping 10 ms.
 */
#include "common/launch/splash_hold.h"

#include "common/platform/clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QThread>

namespace folium::launch {

void holdFor(int milliseconds, const std::function<void()>& serve) {
    const QDateTime start = platform::clock().now();
    while (start.msecsTo(platform::clock().now()) < milliseconds) {
        if (serve) {
            serve();
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    }
}

}  // namespace folium::launch
