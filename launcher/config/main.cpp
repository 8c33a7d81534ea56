// The settings tool: stores this machine's database connection settings.

#include "settings_tool_start.h"

#include "dialogs/translations.h"
#include "platform/single_instance.h"
#include "platform/starter.h"

#include <QApplication>
#include <QDesktopServices>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    folium::ui::installTranslations(app);
    QApplication::setApplicationName(QStringLiteral("config"));
    folium::platform::setDesktopOpener([](const QUrl& target) { return QDesktopServices::openUrl(target); });

    std::unique_ptr<folium::platform::SingleInstance> instance;
    std::unique_ptr<folium::launcher::frm_set> form = folium::launcher::openSettingsTool(instance);
    if (!form) return 0;
    form->show();
    return app.exec();
}
