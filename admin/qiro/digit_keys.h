#pragma once
// Number boxes take the digits 0 to 9 and backspace; any other typed
// character is dropped with a beep (Enter and the moving keys pass).

class QWidget;

namespace folium::qiro {

void digitsOnly(QWidget* box);

}  // namespace folium::qiro
