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

// The frame once the window is exposed and, under X11, the window manager is done
// with it: a window that takes the keyboard once the window manager made it active
// (it does so after it framed and placed it), one that does not once framed (the
// frame larger than the window); filling the screen's free area when shown
// maximised; and its frame unchanged over a few turns of the event loop.
// A window the window manager draws no frame for is never framed: it settles once
// active. Waits at most `ms`; the frame as it stands then.
inline QRect settledFrame(const QWidget& window, int ms = 10000) {
    const bool managed = QGuiApplication::platformName() == QLatin1String("xcb");
    const Qt::WindowType type = window.windowType();
    const bool takesKeyboard = !window.testAttribute(Qt::WA_ShowWithoutActivating) &&
                               !window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && type != Qt::Popup &&
                               type != Qt::ToolTip && type != Qt::SplashScreen;
    // The frame as the window system gives it now: on a busy machine the widget's own
    // frameGeometry() may keep margins read while the window manager's frame was still
    // being made (a frame of 1×1 at the window's corner), and not read them again.
    auto frameNow = [&] {
        const QWindow* handle = window.windowHandle();
        return handle ? handle->frameGeometry() : window.frameGeometry();
    };
    auto placed = [&] {
        const QWindow* handle = window.windowHandle();
        if (!window.isVisible() || !handle || !handle->isExposed()) return false;
        if (!managed) return true;
        const QRect frame = frameNow();
        // A frame that does not hold the window is not the window manager's yet.
        const bool framed = frame != window.geometry() && frame.contains(window.geometry());
        if (frame != window.geometry() && !framed) return false;
        if (takesKeyboard ? !window.isActiveWindow() : !framed) return false;
        return !window.isMaximized() || !window.screen() || frame == window.screen()->availableGeometry();
    };
    const QDeadlineTimer deadline(ms);
    QRect last;
    for (int still = 0; still < 3 && !deadline.hasExpired();) {
        QTest::qWait(20);
        const QRect frame = frameNow();
        still = placed() && frame == last ? still + 1 : 0;
        last = frame;
    }
    return frameNow();
}

}  // namespace folium::ui::testing
