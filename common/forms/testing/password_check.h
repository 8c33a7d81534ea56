#pragma once
// Every password box of a window shows "*" for each typed character: the
// every-window test asks each window, and each window its commands open, for
// boxes in a password echo mode that common/widgets/password_box.h did not make.

#include <QStringList>

class QWidget;

namespace folium::ui::testing {

// One line per box of `window` (and its children) that hides its text without
// being a password box of showAsStars, naming the box and the window.
QStringList passwordBoxFaults(const QWidget& window);

}  // namespace folium::ui::testing
