#pragma once
// A program's working window over its main window on a real screen with a
// window manager (tests run through scripts/with-window-manager.sh): the main
// window shown over the whole screen as the program shows it, then the window
// `make` builds over it (with the main window as its parent) shown; the window must lie whole on
// the screen and below the main window's menu bar and toolbar, which stay in
// sight. FOLIUM_SCREENSHOT_DIR names a folder that receives `picture`.png.

#include "common/launch/program_start.h"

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

namespace folium::ui::testing {

inline void expectBelowMenuAndToolbar(QMainWindow& main, const std::function<std::unique_ptr<QWidget>()>& make,
                                      const QString& picture) {
    launch::showOnWholeScreen(main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QTest::qWait(500);  // the window manager's frame and maximised size
    const QToolBar* toolbar = main.findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    const int menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
    const int toolbarBottom = toolbar->mapToGlobal(QPoint(0, toolbar->height())).y();

    const std::unique_ptr<QWidget> made = make();
    QWidget& window = *made;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(500);
    const QRect frame = window.frameGeometry();
    const QRect area = window.screen()->availableGeometry();
    if (const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR"); !folder.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(picture + QStringLiteral(".png")));
    window.close();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height();
    EXPECT_GE(frame.top(), menuBottom) << "the menu bar ends at " << menuBottom;
    EXPECT_GE(frame.top(), toolbarBottom) << "the toolbar ends at " << toolbarBottom;
    main.close();
}

}  // namespace folium::ui::testing
