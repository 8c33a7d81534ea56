/*
 * Checks windows against kSmallestScreen. useSmallestScreen writes a one-screen description to a
 * temporary file and points the offscreen platform at it. screenFault tests a frame's size and,
 * when the program moved the window, its place. barsFault tests a window opened over the main
 * window against the top bars. reachFault tests whether a control's middle can be seen through its
 * parents. Each check returns an empty string when nothing is wrong, otherwise a sentence naming
 * the window and its rectangle.
 */
#include "common/forms/testing/screen_fit.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QScreen>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace folium::ui::testing {

namespace {

// The title bar a window manager draws above a window, at the least (openbox
// draws 20 pixels with its own theme).
constexpr int kLeastTitleBar = 20;

// Size before place, as in 300×200 at (10, 20).
QString describeRect(const QRect& r) {
    return QStringLiteral("%1×%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QString nameOf(const QWidget& w) {
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

// The screen's description, this process's own; it goes at exit.
std::string& screenFile() {
    static std::string path;
    return path;
}
// The process that wrote the file. A process forked after the call inherits the exit handler but
// has another pid, so only the writer removes the file.
pid_t screenFileOwner = 0;

void removeScreenFile() {
    if (::getpid() == screenFileOwner) std::remove(screenFile().c_str());
}

}  // namespace

void useSmallestScreen() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Returns when another platform is chosen, and also after this call has already set
    // offscreen:configfile, so a second call writes nothing.
    if (!platform.isEmpty() && platform != "offscreen") return;
    // Of this process alone (the programs it starts read it too), removed when it ends.
    const QString path = QDir::temp().filePath(QStringLiteral("folium-screen-%1x%2-%3.json")
                                                   .arg(kSmallestScreen.width())
                                                   .arg(kSmallestScreen.height())
                                                   .arg(QCoreApplication::applicationPid()));
    QFile file(path);
    // When the file cannot be written, the platform is left as it was.
    if (!file.open(QIODevice::WriteOnly)) return;
    screenFile() = QFile::encodeName(path).toStdString();
    // The exit handler is registered only on the first call that writes the file.
    if (screenFileOwner == 0) std::atexit(removeScreenFile);
    screenFileOwner = ::getpid();
    file.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "small", "x": 0, "y": 0, )"
                              R"("width": %1, "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(kSmallestScreen.width())
                   .arg(kSmallestScreen.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

QString screenFault(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    // Size is tested first. A frame of 1100×700 is reported as too wide, and its place is then not
    // looked at.
    if (frame.width() > kSmallestScreen.width() || frame.height() > kSmallestScreen.height())
        return QStringLiteral("%1 「%2」 is %3, larger than a screen of %4×%5")
            .arg(nameOf(window), window.windowTitle(), describeRect(frame))
            .arg(kSmallestScreen.width())
            .arg(kSmallestScreen.height());
    // Where a window stands is the window manager's choice, unless the program
    // placed it: then it must be on the screen.
    const QScreen* screen = window.screen();
    if (window.testAttribute(Qt::WA_Moved) && screen && !screen->geometry().contains(frame))
        return QStringLiteral("%1 「%2」 (%3) lies off the screen (%4)")
            .arg(nameOf(window), window.windowTitle(), describeRect(frame), describeRect(screen->geometry()));
    return {};
}

QString barsFault(const QWidget& window, const QMainWindow& main) {
    if (!main.isVisible() || &window == &main) return {};
    QRect frame = window.frameGeometry();
    // Puts the frame's top at least kLeastTitleBar above the window's top. A window at y 100 whose
    // frame starts at 99 is taken from 80.
    frame.setTop(std::min(frame.top(), window.geometry().top() - kLeastTitleBar));
    QList<const QWidget*> bars;
    if (main.menuWidget()) bars << main.menuWidget();
    for (const QToolBar* bar : main.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (main.toolBarArea(bar) == Qt::TopToolBarArea) bars << bar;
    for (const QWidget* bar : bars) {
        if (!bar->isVisible()) continue;
        const QRect onScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        // Frame and bar are both in screen coordinates. A frame top at or above the bar's bottom
        // row is a fault, and only the first such bar is named.
        if (frame.top() <= onScreen.bottom())
            return QStringLiteral("%1 「%2」 (%3) opens over its program's %4 (%5)")
                .arg(nameOf(window), window.windowTitle(), describeRect(window.frameGeometry()),
                     qobject_cast<const QToolBar*>(bar) ? QStringLiteral("toolbar") : QStringLiteral("menu bar"),
                     describeRect(onScreen));
    }
    // A dialog Qt centres over its parent forgets the place again (WA_Moved).
    if (!window.testAttribute(Qt::WA_Moved))
        return QStringLiteral("%1 「%2」 (%3) is not placed by its program: the window manager or Qt puts it")
            .arg(nameOf(window), window.windowTitle(), describeRect(window.frameGeometry()));
    return {};
}

QString reachFault(const QWidget& control, const QWidget& window) {
    // A control that scrolls into view counts as its scrolled area.
    const QWidget* target = &control;
    // Each scroll area between the control and the window replaces the target, so the outermost
    // one is what is checked.
    for (const QWidget* p = control.parentWidget(); p && p != &window; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p)) target = p;
    const QPoint middle = target->rect().center();
    // Maps the middle into each ancestor in turn, up to the window, and names the first ancestor
    // whose rectangle does not hold it.
    for (const QWidget* p = target; p; p = p->parentWidget()) {
        if (!p->rect().contains(target->mapTo(p, middle)))
            return QStringLiteral("%1 lies outside %2 (%3 in a window of %4×%5)")
                .arg(nameOf(control), nameOf(*p),
                     describeRect(QRect(target->mapTo(&window, QPoint(0, 0)), target->size())))
                .arg(window.width())
                .arg(window.height());
        if (p == &window) break;
    }
    return {};
}

}  // namespace folium::ui::testing
