// The server utility: creates, backs up and restores the system's database,
// schedules its daily backup and publishes the web catalogue.
//
//   kelvra                       the form
//   kelvra --scheduled-backup    the daily backup as the scheduler starts it: no
//                                windows; writes the dated backup file, says what
//                                went wrong on stderr (and where the operator sees
//                                it, runScheduledBackup) and ends with code 1

#include "kelvra_start.h"
#include "launcher/session/server_utility.h"

#include "common/dialogs/translations.h"
#include "common/widgets/help_file.h"
#include "common/platform/single_instance.h"
#include "common/platform/graphical_session.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

namespace {

int scheduledBackup(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvra"));
    QString written, error;
    if (!folium::launcher::runScheduledBackup(&written, &error)) {
        std::fprintf(stderr, "kelvra: backup to %s failed: %s\n", qPrintable(written), qPrintable(error));
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], folium::launcher::kScheduledOption) == 0) return scheduledBackup(argc, argv);

    if (!folium::platform::graphicalSessionOrSay(argc, argv)) return 1;
    folium::ui::ChineseApplication app(argc, argv);
    // The name titles every message box that has no title of its own.
    QApplication::setApplicationName(QStringLiteral("服务器配置工具"));
    folium::ui::useHelpKey();

    std::unique_ptr<folium::platform::SingleInstance> instance;
    std::unique_ptr<folium::launcher::kelvra> form = folium::launcher::openServerUtility(instance);
    if (!form) return 0;
    form->show();
    form->tellScheduledBackupFailure();
    return app.exec();
}
