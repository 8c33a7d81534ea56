// The reader-management program: started by the launcher with the operator's launch line.

#include "jimu_start.h"

#include "common/dialogs/translations.h"
#include "common/platform/desktop_services.h"
#include "common/platform/graphical_session.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    // The name titles every message box that has no title of its own.
    QApplication::setApplicationName(QStringLiteral("读者管理"));
    folium::platform::useDesktopServices();

    folium::jimu::JimuStart start;
    const int code = start.Main();
    if (code != folium::jimu::JimuStart::kKeepRunning) return code;
    return app.exec();
}
