#pragma once
// A program's working window over its main window on a real screen with a
// window manager (tests run through scripts/with-window-manager.sh): the main
// window shown over the whole screen as the program shows it, then the window
// `make` builds over it (with the main window as its parent) shown, or the
// window `open` shows modally (a print preview); the window must lie whole on
// the screen and below the main window's menu bar and toolbar, which stay in
// sight. FOLIUM_SCREENSHOT_DIR names a folder that receives `picture`.png.

#include "common/dialogs/testing/window_watch.h"
#include "common/forms/testing/settled_frame.h"
#include "common/widgets/screen_place.h"

#include <QDir>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace folium::ui::testing {

namespace detail {

struct Bars {
    int menuBottom = 0;
    int toolbarBottom = 0;
};

// The main window over the whole screen, with the window manager's frame;
// where its menu bar and toolbar end.
inline Bars showMainOnWholeScreen(QMainWindow& main) {
    ui::showOnWholeScreen(main);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
    settledFrame(main);  // the window manager's frame and maximised size
    const QToolBar* toolbar = main.findChild<QToolBar*>();
    EXPECT_NE(toolbar, nullptr);
    Bars bars;
    bars.menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
    if (toolbar) bars.toolbarBottom = toolbar->mapToGlobal(QPoint(0, toolbar->height())).y();
    return bars;
}

struct Seen {
    QRect frame;
    QRect area;
};

// The window once the window manager has framed it; its picture kept.
inline Seen look(QWidget& window, const QString& picture) {
    const Seen seen{settledFrame(window), window.screen()->availableGeometry()};
    if (const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR"); !folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(picture + QStringLiteral(".png")));
    return seen;
}

inline void expectBelow(const Seen& seen, const Bars& bars) {
    const QRect& frame = seen.frame;
    EXPECT_TRUE(seen.area.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height();
    EXPECT_GE(frame.top(), bars.menuBottom) << "the menu bar ends at " << bars.menuBottom;
    EXPECT_GE(frame.top(), bars.toolbarBottom) << "the toolbar ends at " << bars.toolbarBottom;
}

}  // namespace detail

inline void expectBelowMenuAndToolbar(QMainWindow& main, const std::function<std::unique_ptr<QWidget>()>& make,
                                      const QString& picture) {
    const detail::Bars bars = detail::showMainOnWholeScreen(main);
    const std::unique_ptr<QWidget> made = make();
    QWidget& window = *made;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const detail::Seen seen = detail::look(window, picture);
    window.close();
    detail::expectBelow(seen, bars);
    main.close();
}

// `open` shows a window modally (and returns once it is closed): the window is
// looked at and closed from inside its loop. `name` is its object name, or,
// when it has none, its class (QPrintPreviewDialog).
inline void expectModalBelowMenuAndToolbar(QMainWindow& main, const std::function<void()>& open, const char* name,
                                           const QString& picture) {
    const detail::Bars bars = detail::showMainOnWholeScreen(main);
    std::optional<detail::Seen> seen;
    whenWindow(
        [name]() -> QWidget* {
            QWidget* modal = activeModal();
            return modal && (modal->objectName() == QLatin1String(name) || modal->inherits(name)) ? modal : nullptr;
        },
        [&](QWidget* modal) {
            seen = detail::look(*modal, picture);
            modal->close();
        });
    open();
    ASSERT_TRUE(seen.has_value()) << name << " did not open";
    detail::expectBelow(*seen, bars);
    main.close();
}

}  // namespace folium::ui::testing
