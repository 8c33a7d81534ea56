#pragma once
// The main() of a working program: without a graphical session it says so and
// ends with 1; otherwise the application in Chinese under the program's name
// (the title of every message box that has none of its own), the desktop's
// services, F1 opening the help in every window (ui::useHelpKey), what the program prepares before its start, then the start
// (`Start::Main()`), and the event loop as long as the main window is open.
//
//   int main(int argc, char* argv[]) {
//       return folium::launch::runProgram<folium::vexa::VexaStart>(argc, argv, "图书流通");
//   }

#include "common/dialogs/translations.h"

#include <QString>

#include <memory>

namespace folium::launch {

// The application of a working program named `name`; nothing when no window
// can open here (the reason is on standard error). `argc` must outlive it.
std::unique_ptr<ui::ChineseApplication> openProgramApplication(int& argc, char* argv[], const char* name);

template <class Start>
int runProgram(int argc, char* argv[], const char* name, void (*prepare)() = nullptr) {
    const std::unique_ptr<ui::ChineseApplication> app = openProgramApplication(argc, argv, name);
    if (!app) return 1;
    if (prepare) prepare();
    Start start;  // ends before the application
    const int code = start.Main();
    if (code != Start::kKeepRunning) return code;
    return app->exec();
}

}  // namespace folium::launch
