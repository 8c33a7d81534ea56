#pragma once
// Test harness: answering the windows the code under test opens.
//
// A test that drives a modal window answers it from a timer, because the code
// under test waits inside the window's event loop. Should the answer leave the
// window open (a slow machine, a widget that was not ready), the test would wait
// for ever; here such a window fails the running test and is closed.
//
//   using folium::ui::testing::whenWindow;
//   whenWindow(folium::ui::testing::activeModal, [](QWidget* w) { ... answer it ... });
//   codeThatOpensTheModalWindow();

#include <QWidget>

#include <functional>
#include <source_location>

namespace folium::ui::testing {

struct WatchLimits {
    int showWithinMs = 30000;   // the window is looked for this long, then the watch ends
    int closeWithinMs = 30000;  // once answered, the window must close within this time
};

// Looks for the window `find` returns (nullptr while there is none) every few
// milliseconds; once there, runs `answer` on it once. A window still visible
// closeWithinMs after its answer fails the running test and is closed (a dialog
// is rejected). When no window turns up within showWithinMs, `missing` runs
// (when given) and the watch ends.
void whenWindow(std::function<QWidget*()> find, std::function<void(QWidget*)> answer,
                WatchLimits limits = {}, std::function<void()> missing = {});

// For a window the test waits for: as whenWindow, but one that does not show
// within showWithinMs fails the running test at the caller's line, naming `what`,
// the bound and what stands in front instead (a message box with its text); that
// window is closed, and so is the one waited for should it show later in the same
// test, so that the code under test, waiting in it, returns and the program's
// later tests run. Keep showWithinMs below the test program's time limit.
//
//   waitForWindow("the login dialog", [] { return visibleWindowNamed("frm_login"); }, answer, {60000});
void waitForWindow(const QString& what, std::function<QWidget*()> find, std::function<void(QWidget*)> answer,
                   WatchLimits limits = {}, std::source_location where = std::source_location::current());

// What stands in front: the active modal window (class, name, title, a message
// box's text) and the other visible windows' names; for failure messages.
QString windowsInFront();

// Runs `open`, a handler that opens a modal window and waits in it; the window is
// closed as soon as it is there. Returns what `describe` says of it (its object
// name unless given), or an empty text when `open` opened none.
//
//   EXPECT_EQ(modalOpenedBy([&] { main.runEntry(entry); }), QStringLiteral("frm_tsdg"));
QString modalOpenedBy(const std::function<void()>& open, const std::function<QString(QWidget&)>& describe = {});
// "object name|title", for modalOpenedBy.
QString nameAndTitle(QWidget& window);

// The application's active modal window, or nullptr.
QWidget* activeModal();

// The first visible top-level window with this object name, or nullptr.
QWidget* visibleWindowNamed(const QString& objectName);

}  // namespace folium::ui::testing
