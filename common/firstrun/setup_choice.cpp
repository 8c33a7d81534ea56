/*
 * Offers the first-run choice and runs the settings tool. askSetupChoice maps the three-button
 * answer to a SetupChoice; runSettingsTool starts the tool and then reads the settings again to
 * judge whether it saved a server.
 */
#include "common/firstrun/setup_choice.h"

#include "common/dialogs/dialogs.h"
#include "common/platform/programs.h"
#include "common/platform/starter.h"
#include "common/settings/store.h"

namespace folium::firstrun {

SetupChoice askSetupChoice(const QString& databasePath) {
    const ui::Button answer = ui::dialogs().messageBox(
        QStringLiteral("本机还没有配置图书馆数据库。\n\n"
                       "“是”：在本机新建一个图书馆数据库（%1），本机单独使用或作为图书馆的第一台电脑；\n"
                       "“否”：连接图书馆已有的共享数据库服务器，在系统配置工具中填写服务器和账号；\n"
                       "“取消”：退出。")
            .arg(databasePath),
        QStringLiteral("图书馆管理系统"), ui::Icon::Question, ui::Buttons::YesNoCancel, ui::Button::Yes);
    switch (answer) {
    case ui::Button::Yes:
        return SetupChoice::NewLibrary;
    case ui::Button::No:
        return SetupChoice::SharedServer;
    default:
        // Cancel, a closed box or any other answer means quit.
        return SetupChoice::Quit;
    }
}

bool runSettingsTool() {
    if (!platform::runProgram(QStringLiteral("config"))) {
        ui::dialogs().info(QStringLiteral("无法启动系统配置工具：%1").arg(platform::programPath(QStringLiteral("config"))));
        return false;
    }
    // Settings are read fresh after the tool has ended, so only what it saved counts.
    return settings::Settings::read().namesServer();
}

}  // namespace folium::firstrun
