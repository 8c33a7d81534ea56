// folium-start: brings the suite up on its embedded default.
//
// With connection settings on this machine it hands over to the launcher at
// once. Without them it adopts an embedded database file already there, or asks
// whether to make a new library here (the database file, the library's name and
// the first operator) or to join the library's shared server (the settings
// tool), and then starts the launcher.

#include "common/dialogs/dialogs.h"
#include "common/dialogs/translations.h"
#include "common/widgets/help_file.h"
#include "common/firstrun/embedded_setup.h"
#include "common/firstrun/first_run_dialog.h"
#include "common/firstrun/setup_choice.h"
#include "common/firstrun/unreadable_settings.h"
#include "common/platform/programs.h"
#include "common/settings/store.h"
#include "common/platform/graphical_session.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <unistd.h>

using namespace folium;

namespace {

int handOver() {
    const QString launcher = platform::programPath("main");
    if (QFileInfo(launcher).isExecutable()) {
        const QByteArray file = QFile::encodeName(launcher);
        char* argv[] = {const_cast<char*>(file.constData()), nullptr};
        ::execv(file.constData(), argv);
        ui::dialogs().error(QStringLiteral("无法启动主程序：%1").arg(launcher));
        return 1;
    }
    // The launcher is not built: show that the database is reachable.
    const settings::Settings s = settings::Settings::read();
    QLabel window(QStringLiteral("已连接数据库：%1").arg(s.value(settings::kServer)));
    window.setWindowTitle(QStringLiteral("图书馆管理系统"));
    window.setMargin(24);
    window.show();
    return qApp->exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("图书馆管理系统"));
    folium::ui::useHelpKey();

    // The machine's database, made by an earlier version for its owner alone, is
    // handed to the staff group when root starts the suite.
    const QString machineDatabase = QString::fromLatin1(firstrun::kMachineDatabasePath);
    if (const auto group = firstrun::sharingGroupFor(machineDatabase); group && QFileInfo::exists(machineDatabase)) {
        QString why;
        if (!firstrun::shareWithGroup(machineDatabase, *group, &why)) ui::dialogs().info(why);
    }

    // Settings this user may not read end the start with the reason (which file,
    // which group): he is never offered a library of his own instead.
    const settings::Settings current = settings::Settings::read();
    if (firstrun::tellUnreadableSettings(current)) return 1;
    if (!current.exists()) {
        const QString path = firstrun::defaultDatabasePath();
        QString why;
        switch (firstrun::inspectDatabase(path, &why)) {
        case firstrun::DatabaseFile::Unusable:
            ui::dialogs().error(QStringLiteral("无法使用数据库文件 %1：%2").arg(path, why));
            return 1;
        case firstrun::DatabaseFile::Ours:
            if (!firstrun::writeEmbeddedSettings(path, &why)) {
                ui::dialogs().error(QStringLiteral("保存配置错误：") + why);
                return 1;
            }
            break;
        case firstrun::DatabaseFile::Missing:
            // A new library here, or a workstation of a library that has its server.
            switch (firstrun::askSetupChoice(path)) {
            case firstrun::SetupChoice::NewLibrary: {
                firstrun::FirstRunDialog dialog(path);
                if (dialog.exec() != QDialog::Accepted) return 0;
                break;
            }
            case firstrun::SetupChoice::SharedServer:
                if (!firstrun::runSettingsTool()) return 0;
                break;
            case firstrun::SetupChoice::Quit:
                return 0;
            }
            break;
        }
    }
    return handOver();
}
