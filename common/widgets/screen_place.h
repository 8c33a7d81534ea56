#pragma once
// Where a window stands on the screen.

#include <QSize>

class QWidget;

namespace folium::ui {

// Moves a top-level window into the middle of its screen's free area (the
// primary screen's before it is shown).
void centreOnScreen(QWidget& window);

// Sizes a top-level window not yet shown to `wanted`, or less where the free
// area of the screen `over` stands on (the primary screen without one) is
// smaller, and places it over the middle of `over` (a window, or a part of one
// such as a main window's work area below its menu bar and toolbar; the free
// area without one), never above the top of `over` unless the screen's bottom
// leaves no other room, and always with its whole frame in the free area. The
// window manager's frame is not known before the window shows: it is taken as
// that of `over`'s window, at least a title bar and thin borders.
void placeWithinScreen(QWidget& window, QSize wanted, const QWidget* over = nullptr);

// A program's working window opened from its main window (`parent` or a window
// within it): placeWithinScreen over the main window's work area, so that the
// menu bar and toolbar stay in sight (no taller than the room below them, where
// the window may be so small); over `parent` when it is no main window.
void placeWorkingWindow(QWidget& window, QSize wanted, const QWidget* parent);

}  // namespace folium::ui
