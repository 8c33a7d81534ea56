/*
 * Creates a working program's application only when a graphical session exists, then names it and
 * turns on desktop services and the F1 help key before returning it.
 */
#include "common/launch/program_main.h"

#include "common/platform/desktop_services.h"
#include "common/platform/graphical_session.h"
#include "common/widgets/help_file.h"

namespace folium::launch {

std::unique_ptr<ui::ChineseApplication> openProgramApplication(int& argc, char* argv[], const char* name) {
    if (!platform::graphicalSessionOrSay(argc, argv)) return nullptr;
    auto app = std::make_unique<ui::ChineseApplication>(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(name));
    platform::useDesktopServices();
    ui::useHelpKey();
    return app;
}

}  // namespace folium::launch
