/*
 * Records each control's geometry at the container's first size. On every resize of the container,
 * it recomputes that geometry from the first one plus shares of the gained width and height.
 * Positions never accumulate, so the same container size always gives the same placement.
 */
#include "common/widgets/grow_layout.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace folium::ui {

// The first size is taken when the layout is made, while each control's first place is taken when
// it is added.
GrowLayout::GrowLayout(QWidget* container) : QObject(container), m_container(container), m_first(container->size()) {
    container->installEventFilter(this);
}

void GrowLayout::add(QWidget* control, Growth growth) {
    m_items.append({control, control->geometry(), growth});
}

void GrowLayout::apply() {
    // The gain is clamped at zero, so a smaller container leaves controls at their first place.
    const int dx = std::max(0, m_container->width() - m_first.width());
    const int dy = std::max(0, m_container->height() - m_first.height());
    // Example: a gain of 101 pixels with share 0.6 gives lround(60.6) = 61.
    auto part = [](int gained, double share) { return int(std::lround(gained * share)); };
    for (const Item& item : m_items) {
        const int left = item.first.left() + part(dx, item.growth.move.x);
        const int top = item.first.top() + part(dy, item.growth.move.y);
        // The right and bottom edges are placed from the first size too, so that
        // neighbours sharing an edge keep sharing it whatever the rounding.
        const int right = item.first.left() + item.first.width() + part(dx, item.growth.move.x + item.growth.grow.x);
        const int bottom = item.first.top() + item.first.height() + part(dy, item.growth.move.y + item.growth.grow.y);
        item.control->setGeometry(left, top, right - left, bottom - top);
    }
}

bool GrowLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_container && event->type() == QEvent::Resize) apply();
    // The event is never consumed; the container still resizes normally.
    return QObject::eventFilter(watched, event);
}

}  // namespace folium::ui
