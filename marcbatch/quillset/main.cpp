// The MARC tools: started by the launcher with the operator's launch line.

#include "quillset_start.h"

#include "common/dialogs/translations.h"
#include "common/platform/desktop_services.h"
#include "common/platform/graphical_session.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marc工具"));
    folium::platform::useDesktopServices();

    folium::quillset::QuillsetStart start;
    const int code = start.Main();
    if (code != folium::quillset::QuillsetStart::kKeepRunning) return code;
    return app.exec();
}
