#pragma once
// The system's help file, folium.html in the programs' folder, opened with the desktop.

#include <QString>

namespace folium::ui {

// Full path of the help file (whether it is there or not).
QString helpFilePath();

// Opens the help file; says so (through the dialogs seam) when it is missing
// or the desktop cannot open it (no browser installed).
void showHelpFile();

}  // namespace folium::ui
