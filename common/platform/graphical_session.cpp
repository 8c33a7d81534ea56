/*
 * Decides whether a window can open here. Any of the three environment variables being non-empty,
 * or a -platform or --platform argument, counts as yes. Otherwise a Chinese explanation is written
 * to standard error, prefixed with the program's base name.
 */
#include "graphical_session.h"

#include <cstdio>

namespace folium::platform {

QString missingGraphicalSession(const QProcessEnvironment& environment, const QStringList& arguments) {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!environment.value(QString::fromLatin1(name)).isEmpty()) return {};
    // Only an exact argument matches, so "-platform=xcb" written as one word is not recognised.
    if (arguments.contains(QStringLiteral("-platform")) || arguments.contains(QStringLiteral("--platform"))) return {};
    return QStringLiteral("本程序需要图形界面，但当前会话中没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都没有设置）。"
                          "请在桌面会话中启动本程序，或用带图形转发的远程登录（例如 ssh -X）。");
}

bool graphicalSessionOrSay(int argc, char* argv[]) {
    QStringList arguments;
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QString why = missingGraphicalSession(QProcessEnvironment::systemEnvironment(), arguments);
    if (why.isEmpty()) return true;
    // Keeps the text after the last slash, so "/opt/app/editor" gives "editor".
    const QString program = argc > 0 ? QString::fromLocal8Bit(argv[0]).section(QLatin1Char('/'), -1) : QString();
    std::fprintf(stderr, "%s：%s\n", program.toUtf8().constData(), why.toUtf8().constData());
    return false;
}

}  // namespace folium::platform
