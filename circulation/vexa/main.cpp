// The circulation program: started by the launcher with the operator's launch line.

#include "vexa_start.h"

#include "common/dialogs/translations.h"
#include "common/platform/desktop_services.h"
#include "common/platform/graphical_session.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("图书流通"));
    folium::platform::useDesktopServices();

    folium::vexa::VexaStart start;
    const int code = start.Main();
    if (code != folium::vexa::VexaStart::kKeepRunning) return code;
    return app.exec();
}
