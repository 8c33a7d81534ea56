// The report centre: started by the launcher with the operator's launch line.

#include "gaxu_start.h"

#include "common/dialogs/translations.h"
#include "common/platform/desktop_services.h"
#include "common/platform/graphical_session.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("报表中心"));
    folium::platform::useDesktopServices();

    folium::gaxu::GaxuStart start;
    const int code = start.Main();
    if (code != folium::gaxu::GaxuStart::kKeepRunning) return code;
    return app.exec();
}
