#pragma once
// The cataloguing program's pictures, drawn rather than shipped: the twelve
// toolbar pictures, the program icon and the main window's background.

#include <QIcon>
#include <QRect>

class QPainter;

namespace folium::zubo {

inline constexpr int kToolbarPictureCount = 12;

// Toolbar picture `picture` (1 to 12, in the toolbar's order).
QIcon toolbarPicture(int picture);

// The program's window icon.
QIcon programIcon();

// The main window's background over `area` of its workspace.
void paintBackground(QPainter& painter, const QRect& area);

}  // namespace folium::zubo
