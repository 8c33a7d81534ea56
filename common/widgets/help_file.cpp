#include "help_file.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/programs.h"
#include "common/widgets/help_window.h"

#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace folium::ui {

QString helpFilePath() {
    return QDir(platform::programDir()).filePath(QStringLiteral("folium.html"));
}

void showHelpFile(QWidget* owner, const QString& anchor) {
    const QString file = helpFilePath();
    if (!QFileInfo(file).isFile()) {
        dialogs().info(QStringLiteral("找不到帮助文件：%1").arg(file));
        return;
    }
    HelpWindow& window = showHelpWindow(file, owner);
    if (!anchor.isEmpty()) window.showSection(anchor);
}

void addHelpKey(QWidget& window) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), &window);
    key->setObjectName(QStringLiteral("helpKey"));
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, &window, [&window] { showHelpFile(&window); });
}

}  // namespace folium::ui
