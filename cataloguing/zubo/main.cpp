// The cataloguing program: started by the launcher with the operator's launch line.

#include "program_forms.h"
#include "cataloguing/zubo/zubo_start.h"

#include "common/dialogs/translations.h"
#include "common/platform/desktop_services.h"
#include "common/platform/graphical_session.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    // The name titles every message box that has no title of its own.
    QApplication::setApplicationName(QStringLiteral("图书编目"));
    folium::platform::useDesktopServices();

    folium::zubo::registerProgramForms();
    folium::zubo::ZuboStart start;
    const int code = start.Main();
    if (code != folium::zubo::ZuboStart::kKeepRunning) return code;
    return app.exec();
}
