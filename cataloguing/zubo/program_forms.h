#pragma once
// The forms of the cataloguing editors and the printing tools that the main
// window opens, registered by name before the main window is built.

namespace folium::zubo {

void registerProgramForms();

}  // namespace folium::zubo
