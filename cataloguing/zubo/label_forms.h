#pragma once
// The label forms of the program (settings, spine labels, reprint, barcode
// labels) and the routines they call, registered for the main window.

namespace folium::zubo {

void registerLabelForms();

}  // namespace folium::zubo
