#pragma once
// Where a window stands on the screen.

#include <QSize>

class QMainWindow;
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

// Shows a program's main window maximised, filled to the screen also where no
// window manager maximises it.
void showOnWholeScreen(QWidget& window);

// The lower edge, on the screen, of `main`'s menu bar and of its toolbars at
// the top (the top of its window when it has none).
int barsBottom(const QMainWindow& main);

// Every window that opens while `main` (a program's main window) is shown —
// its working windows and dialogs, the message boxes, file dialogs and print
// previews, and what these open in turn — stands below the menu bar and
// toolbar of `main`, whole in the screen's free area. Its place follows one
// rule:
//
//   A window's place and size are settled once each time it is shown, at one
//   moment: after its own show has given it its size (a message box takes its
//   own there, Qt centres a dialog there) and before the window system puts it
//   on the screen. The program never moves it after that; from then on where
//   it stands is the window manager's and the operator's.
//
// Every request that places it thus goes out before the request that shows
// it, so the window manager maps it where it was placed however busy the
// machine is, and nothing the window system reports late (a size or place it
// stood at before) is answered.
//
// Shown for the first time, it is put over the middle of the window it was
// opened from (of the room below the bars, when that is `main` or none), made
// smaller where that room is less than its size and its least size allows (a
// long message box's text then scrolls, its buttons in sight). Shown again, it
// stays where it stands (where the operator moved it) while that lies whole in
// the room, and is placed as the first time otherwise. The frame the window
// manager will draw is taken as the window's own where it has had one, else as
// that of `main`. Where `main` stands lower on the screen (made smaller) and
// leaves less than half the screen below its bars, the room is the whole free
// area. Menus, tool tips and windows that fill the screen are left alone.
void keepWindowsBelowBars(QMainWindow& main);

}  // namespace folium::ui
