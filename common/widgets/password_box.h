#pragma once
// A password box: every typed character shown as "*" (not the style's dot).
// Every password box of the suite is made one through showAsStars.

class QLineEdit;

namespace folium::ui {

// Makes `box` a password box that shows "*" for each character.
void showAsStars(QLineEdit* box);

// Whether `box` was made a password box by showAsStars and shows "*" for each
// character (a box put into a password echo mode otherwise shows the style's dot).
bool showsAsStars(const QLineEdit& box);

}  // namespace folium::ui
