// The settings tool: stores this machine's database connection settings.

#include "frm_set.h"

#include "dialogs/dialogs.h"
#include "platform/single_instance.h"
#include "platform/starter.h"

#include <QApplication>
#include <QDesktopServices>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("config"));
    folium::platform::setDesktopOpener([](const QUrl& target) { return QDesktopServices::openUrl(target); });

    folium::platform::SingleInstance instance(QStringLiteral("config"));
    if (instance.alreadyRunning()) {
        folium::ui::dialogs().info(QStringLiteral("系统配置工具已经运行!"));
        return 0;
    }
    folium::launcher::frm_set form;
    form.show();
    return app.exec();
}
