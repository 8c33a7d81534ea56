#pragma once
// A password box that shows every typed character as "*" (not the style's dot).

class QLineEdit;

namespace folium::ui {

void showAsStars(QLineEdit* box);

}  // namespace folium::ui
