#include "common/widgets/screen_place.h"

#include <QGuiApplication>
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
    if (over) over = over->window();
    const QScreen* screen = over && over->isVisible() ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(over);
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = wanted.boundedTo(room).expandedTo(window.minimumSize()).boundedTo(window.maximumSize());
    window.resize(size);
    const QSize outer = size.grownBy(frame);
    const QPoint middle = over && over->isVisible() ? over->frameGeometry().center() : area.center();
    const int x = std::clamp(middle.x() - outer.width() / 2, area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(middle.y() - outer.height() / 2, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    window.move(x, y);
}

}  // namespace folium::ui
