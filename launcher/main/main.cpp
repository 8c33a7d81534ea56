// The launcher: logs an operator in and starts the working programs.

#include "launcher/main/main_function.h"

#include "common/dialogs/translations.h"
#include "common/widgets/help_file.h"
#include "common/platform/desktop_services.h"
#include "common/platform/graphical_session.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    // The name titles every message box that has no title of its own.
    QApplication::setApplicationName(QStringLiteral("Kavio图书文献综合管理系统"));
    folium::platform::useDesktopServices();
    folium::ui::useHelpKey();

    folium::launcher::MainFunction module;
    const int code = module.Main();
    if (code != folium::launcher::MainFunction::kKeepRunning) return code;
    return app.exec();
}
