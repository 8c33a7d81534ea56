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

// F1 in every window and dialog of the program, a modal one too, opens the
// help at the part that tells of that window (setHelpSection) or, for a window
// without one, at the program's own part `programSection` (by default the
// program's file name: the help file's parts of the programs are named so).
// The help window then belongs to the window F1 was pressed in, so that a
// modal window does not keep it from the operator. Installed once, at the
// program's start, before its first window.
void useHelpKey(const QString& programSection = {});

// The part of the help file (its id) that tells of `window` and of the
// windows opened over it.
void setHelpSection(QWidget& window, const QString& anchor);

// The part F1 in `window` opens: its own, that of the window it was opened
// from, or the program's.
QString helpSectionOf(const QWidget& window);

}  // namespace folium::ui
