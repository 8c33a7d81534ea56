#pragma once
// Every window fits the smallest screen the suite is used on, 1024×768, with
// all its buttons within reach. The every-window test runs its windows on an
// offscreen screen of that size (useSmallestScreen) and asks each window, and
// each window its commands open, whether it fits.

#include <QSize>
#include <QString>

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

// Empty when the middle of `control` can be seen in `window` (a control in a
// scrolled area: the middle of that area); otherwise what hides it.
QString reachFault(const QWidget& control, const QWidget& window);

}  // namespace folium::ui::testing
