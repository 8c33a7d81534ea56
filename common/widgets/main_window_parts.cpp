/*
 * Fills the status-bar labels with the operator and the login moment, and starts the desktop's
 * input-method settings tool by trying each known tool name in turn on the executable search path.
 */
#include "common/widgets/main_window_parts.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/starter.h"

#include <QDateTime>
#include <QLabel>
#include <QStandardPaths>

namespace folium::ui {

namespace {

// The desktop's input-method settings, the first one found on this machine.
const char* const kInputMethodTools[] = {"fcitx5-configtool", "fcitx-configtool", "ibus-setup", "im-config"};

}  // namespace

void showLoginTime(QLabel& date, QLabel& time, const QDateTime& now) {
    date.setText(QStringLiteral("登录日期：") + now.date().toString(QStringLiteral("yyyy-MM-dd")));
    time.setText(QStringLiteral("登录时间：") + now.time().toString(QStringLiteral("HH:mm:ss")));
}

void showOperatorLogin(QLabel& op, QLabel& date, QLabel& time, const QString& operatorName, const QDateTime& now) {
    op.setText(QStringLiteral("操作员：") + operatorName);
    showLoginTime(date, time, now);
}

void openInputMethodSettings() {
    // The first name that resolves ends the loop whether its start succeeds or not, so a tool that
    // fails to start is reported and no later tool is tried; the fallback message shows only when
    // no name resolves.
    for (const char* tool : kInputMethodTools) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (path.isEmpty()) continue;
        platform::StartRequest request;
        request.program = path;
        if (!platform::starter().start(request))
            dialogs().info(QStringLiteral("无法启动输入法设置程序：%1").arg(path));
        return;
    }
    dialogs().info(QStringLiteral("本机没有可以设置输入法的程序，请在桌面的系统设置中设置默认输入法。"));
}

}  // namespace folium::ui
