#include "help_file.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/programs.h"
#include "common/platform/starter.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace folium::ui {

QString helpFilePath() {
    return QDir(platform::programDir()).filePath(QStringLiteral("folium.html"));
}

void showHelpFile() {
    const QString file = helpFilePath();
    if (!QFileInfo(file).isFile()) {
        dialogs().info(QStringLiteral("找不到帮助文件：%1").arg(file));
        return;
    }
    if (!platform::starter().openExternal(QUrl::fromLocalFile(file)))
        dialogs().info(QStringLiteral("无法打开帮助文件：%1\n本机没有可以打开它的网页浏览器。请安装一个浏览器"
                                      "（例如 firefox-esr），或在其他电脑上用浏览器打开这个文件。")
                           .arg(file));
}

}  // namespace folium::ui
