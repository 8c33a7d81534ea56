#pragma once
// The system's help file, folium.html in the programs' folder, shown in the
// program's own help window (help_window.h): no browser is needed.

#include <QString>

class QWidget;

namespace folium::ui {

// Full path of the help file (whether it is there or not).
QString helpFilePath();

// Opens the help window on the help file (at the part whose id is `anchor`,
// when given) for the window `owner` (nullptr: a program without a window
// yet); says so (through the dialogs seam) when the file is missing.
void showHelpFile(QWidget* owner = nullptr, const QString& anchor = {});

// F1 in `window` (and in the widgets inside it) opens the help for it.
void addHelpKey(QWidget& window);

}  // namespace folium::ui
