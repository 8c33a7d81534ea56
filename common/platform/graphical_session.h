#pragma once
// Whether a program with windows can open them here: a graphical session (X11
// or Wayland), or a Qt platform named on purpose (QT_QPA_PLATFORM, "-platform").
// Without one Qt ends the program with its bare English "Could not load the Qt
// platform plugin"; the programs say it in Chinese first.
//
//   int main(int argc, char* argv[]) {
//       if (!platform::graphicalSessionOrSay(argc, argv)) return 1;
//       QApplication app(argc, argv);

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace folium::platform {

// The sentence that tells the user why no window can open; empty when one can.
QString missingGraphicalSession(const QProcessEnvironment& environment, const QStringList& arguments);

// Checks this process's environment and arguments; when no window can open,
// writes the sentence to standard error and returns false.
bool graphicalSessionOrSay(int argc, char* argv[]);

}  // namespace folium::platform
