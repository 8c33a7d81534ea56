#pragma once
// Test harness for a real screen with a window manager
// (scripts/with-window-manager.sh): whether a window stands in front of the
// others with the keyboard, as the user sees it. Offscreen, no window manager
// stacks the windows or hands out the focus, so only such a screen shows this.
//
//   const ui::testing::Front seen = ui::testing::lookAtFront(box, "startup-error");
//   EXPECT_TRUE(seen.active); EXPECT_TRUE(seen.keyboardInside); EXPECT_GT(seen.shown, 0.97);
//
// $FOLIUM_TEST_SCREENS names a folder that receives a picture of the screen at each look.

#include <QString>
#include <QWidget>

#include <functional>

namespace folium::ui::testing {

// The window manager's time to map, raise and focus a window.
inline constexpr int kSettleMs = 10000;

// Serves the window system until `ready` holds or `ms` have passed; says whether it held.
bool waitFor(const std::function<bool()>& ready, int ms = kSettleMs);

// The share of the window's own pixels that the screen shows where the window
// stands: about 1 when nothing covers it, low when another window lies over it.
double shownShare(QWidget* window);

// Keeps a picture of the whole screen as <name>.png in $FOLIUM_TEST_SCREENS (when set).
void keepPicture(const QString& name);

// What a look at a window that should be in front saw.
struct Front {
    bool active = false;         // the window manager made it the active window
    bool keyboardInside = false;  // the keyboard focus is on a widget of this window
    QString focus;               // object name of the widget with the keyboard focus
    double shown = 0;            // shownShare
};

// Waits until the window is active and shown whole (or kSettleMs pass), then
// looks at it and keeps the picture `picture`.
Front lookAtFront(QWidget* window, const QString& picture);

}  // namespace folium::ui::testing
