#include "common/widgets/screen_place.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace folium::ui {

namespace {

// The least a window manager's frame is taken to need: a title bar and borders.
constexpr QMargins kLeastFrame{4, 28, 4, 8};

QMargins frameOf(const QWidget* window) {
    if (!window || !window->isVisible()) return kLeastFrame;
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return {std::max(kLeastFrame.left(), inner.left() - frame.left()),
            std::max(kLeastFrame.top(), inner.top() - frame.top()),
            std::max(kLeastFrame.right(), frame.right() - inner.right()),
            std::max(kLeastFrame.bottom(), frame.bottom() - inner.bottom())};
}

}  // namespace

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.isVisible() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    window.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

void placeWithinScreen(QWidget& window, QSize wanted, const QWidget* over) {
    const QWidget* overWindow = over ? over->window() : nullptr;
    const bool overShown = overWindow && overWindow->isVisible();
    const QScreen* screen = overShown ? overWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(overWindow);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = wanted.boundedTo(room).expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    window.resize(size);
    const QSize outer = size.grownBy(frame);
    const QRect target = !overShown          ? area
                         : over == overWindow ? overWindow->frameGeometry()
                                              : QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    // Centred over the target, never above its top (unless the screen's bottom
    // leaves no other room), and whole in the screen's free area.
    const int x = target.center().x() - outer.width() / 2;
    const int y = std::max(target.center().y() - outer.height() / 2, target.top());
    window.move(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
                std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
}

void placeWorkingWindow(QWidget& window, QSize wanted, const QWidget* parent) {
    const auto* main = parent ? qobject_cast<const QMainWindow*>(parent->window()) : nullptr;
    const QWidget* work = main && main->centralWidget() ? main->centralWidget() : nullptr;
    if (work && main->isVisible()) {
        // No taller than the room below the menu bar and toolbar.
        const QRect area = main->screen()->availableGeometry();
        const QMargins frame = frameOf(main);
        const int below = area.bottom() + 1 - work->mapToGlobal(QPoint(0, 0)).y() - frame.top() - frame.bottom();
        if (below > 0) wanted.setHeight(std::min(wanted.height(), below));
    }
    placeWithinScreen(window, wanted, work ? work : parent);
}

}  // namespace folium::ui
