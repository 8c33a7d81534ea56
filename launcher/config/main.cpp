// The settings tool: stores this machine's database connection settings.

#include "settings_tool_start.h"

#include "common/dialogs/translations.h"
#include "common/widgets/help_file.h"
#include "common/platform/desktop_services.h"
#include "common/platform/single_instance.h"
#include "common/platform/graphical_session.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    // The name titles every message box that has no title of its own.
    QApplication::setApplicationName(QStringLiteral("客户端配置工具"));
    folium::platform::useDesktopServices();
    folium::ui::useHelpKey();

    std::unique_ptr<folium::platform::SingleInstance> instance;
    std::unique_ptr<folium::launcher::frm_set> form = folium::launcher::openSettingsTool(instance);
    if (!form) return 0;
    form->show();
    return app.exec();
}
