#pragma once
// The launcher's pictures, drawn rather than shipped: the window backdrop, the
// program icons of the list and the toolbar images.

#include <QIcon>
#include <QRect>
#include <QString>

class QPainter;

namespace folium::launcher {

// The background of the splash and main windows.
void paintBackdrop(QPainter& painter, const QRect& area);

// The large icon of program list item `index` (1 to 10).
QIcon programIcon(int index, const QString& caption);

// Toolbar image 1 (change user), 2 (help) or 3 (exit).
QIcon toolbarIcon(int image);

// The launcher's window icon.
QIcon launcherIcon();

}  // namespace folium::launcher
