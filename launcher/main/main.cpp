// The launcher: logs an operator in and starts the working programs.

#include "main_function.h"

#include "dialogs/translations.h"
#include "platform/desktop_services.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    folium::ui::installTranslations(app);
    QApplication::setApplicationName(QStringLiteral("main"));
    folium::platform::useDesktopServices();

    folium::launcher::MainFunction module;
    const int code = module.Main();
    if (code != folium::launcher::MainFunction::kKeepRunning) return code;
    return app.exec();
}
