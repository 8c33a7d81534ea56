#pragma once
// Where a window stands on the screen.

class QWidget;

namespace folium::ui {

// Moves a top-level window into the middle of its screen's free area (the
// primary screen's before it is shown).
void centreOnScreen(QWidget& window);

}  // namespace folium::ui
