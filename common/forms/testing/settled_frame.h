#pragma once
// A window's frame as the window manager leaves it. On a screen with a window
// manager (tests run through scripts/with-window-manager.sh) a window is framed,
// placed and, when shown maximised, sized by the window manager a while after it
// shows, in steps of its own; how long that takes depends on how busy the machine
// is. A test reads the frame once those steps are done, not after a pause:
//
//   window.show();
//   const QRect frame = ui::testing::settledFrame(window);

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace folium::ui::testing {

// The frame once the window is exposed and, under X11, framed by the window manager
// (the frame larger than the window), filling the screen's free area when shown
// maximised, and unchanged over a few turns of the event loop. Waits at most
// `ms`; the frame as it stands then.
inline QRect settledFrame(const QWidget& window, int ms = 10000) {
    const bool managed = QGuiApplication::platformName() == QLatin1String("xcb");
    auto placed = [&] {
        const QWindow* handle = window.windowHandle();
        if (!window.isVisible() || !handle || !handle->isExposed()) return false;
        if (!managed) return true;
        const QRect frame = window.frameGeometry();
        // Framed: the frame round the window, larger than it (before the window
        // manager's frame comes, Qt may report one of a pixel).
        if (frame == window.geometry() || !frame.contains(window.geometry())) return false;
        return !window.isMaximized() || !window.screen() || frame == window.screen()->availableGeometry();
    };
    const QDeadlineTimer deadline(ms);
    QRect last;
    for (int still = 0; still < 3 && !deadline.hasExpired();) {
        QTest::qWait(20);
        const QRect frame = window.frameGeometry();
        still = placed() && frame == last ? still + 1 : 0;
        last = frame;
    }
    return window.frameGeometry();
}

}  // namespace folium::ui::testing
