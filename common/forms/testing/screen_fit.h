#pragma once
// Every window fits the smallest screen the suite is used on, 1024×768, with
// all its buttons within reach. The every-window test runs its windows on an
// offscreen screen of that size (useSmallestScreen) and asks each window, and
// each window its commands open, whether it fits.

#include <QSize>
#include <QString>

class QMainWindow;
class QWidget;

namespace folium::ui::testing {

inline constexpr QSize kSmallestScreen{1024, 768};

// Before the QApplication: an offscreen platform (unless another one is
// chosen) whose one screen is kSmallestScreen, its windows drawn with frames.
void useSmallestScreen();

// Empty when the window's frame fits kSmallestScreen and, when the program
// placed the window itself, lies on its screen; otherwise what is wrong,
// naming the frame's place and size.
QString screenFault(const QWidget& window);

// Empty when `window`, opened while `main` (its program's main window) is
// shown, was placed by the program and its frame lies below the menu bar and
// the toolbars at the top of `main`; otherwise what is wrong. A window left to
// Qt's centring or to the window manager stands where their guess of the
// frames puts it, over the toolbar on some desktops: that is a fault on every
// screen. The frame is taken with a window manager's title bar above the
// window also where the screen draws a thinner one (the offscreen screen).
QString barsFault(const QWidget& window, const QMainWindow& main);

// Empty when the middle of `control` can be seen in `window` (a control in a
// scrolled area: the middle of that area); otherwise what hides it.
QString reachFault(const QWidget& control, const QWidget& window);

}  // namespace folium::ui::testing
