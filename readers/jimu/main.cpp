// The reader-management program: started by the launcher with the operator's launch line.

#include "jimu_start.h"

#include "dialogs/translations.h"
#include "platform/desktop_services.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    folium::ui::installTranslations(app);
    QApplication::setApplicationName(QStringLiteral("jimu"));
    folium::platform::useDesktopServices();

    folium::jimu::JimuStart start;
    const int code = start.Main();
    if (code != folium::jimu::JimuStart::kKeepRunning) return code;
    return app.exec();
}
