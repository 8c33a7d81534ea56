#include "common/widgets/screen_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace folium::ui {

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.isVisible() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.frameGeometry().size();
    window.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

}  // namespace folium::ui
