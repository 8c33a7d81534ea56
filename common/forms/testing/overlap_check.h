#pragma once
// No control of a window lies over another: the every-window test asks each
// window, and each window its commands open, for two controls side by side
// (children of one widget, both shown) whose places on the window meet.
//
// What is laid inside another is no overlap: the controls in a group box or a
// frame are its children, and a page of a tab or stacked widget is the one page
// shown. The parts Qt's own controls are made of (a spin box's arrows, a
// combo box's button, a list's scroll bars and cell editors) are not the
// window's controls; the widget a scroll area scrolls is looked into.

#include <QStringList>

class QWidget;

namespace folium::ui::testing {

// One line per two controls of `window` that overlap, naming both, their
// places and the window.
QStringList overlapFaults(const QWidget& window);

}  // namespace folium::ui::testing
