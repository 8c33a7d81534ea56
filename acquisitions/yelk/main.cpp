// The acquisitions program: started by the launcher with the operator's launch line.

#include "yelk_start.h"

#include "common/dialogs/translations.h"
#include "common/platform/desktop_services.h"
#include "common/platform/graphical_session.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("图书采购"));
    folium::platform::useDesktopServices();

    folium::yelk::YelkStart start;
    const int code = start.Main();
    if (code != folium::yelk::YelkStart::kKeepRunning) return code;
    return app.exec();
}
