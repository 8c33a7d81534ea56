// A machine without settings: a new library here or the shared server, and the
// settings tool run to its end, after which the start goes on when it saved.

#include "common/firstrun/setup_choice.h"

#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/starter.h"
#include "common/settings/store.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::firstrun {
namespace {

TEST(SetupChoice, OffersANewLibraryOrTheSharedServerThroughTheSettingsTool) {
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath("connect.conf");
    qputenv(settings::kEnvironmentVariable, settingsFile.toUtf8());
    qputenv("FOLIUM_BIN_DIR", dir.path().toUtf8());
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope dialogsScope{dialogs};
    platform::ScriptedStarter starter;
    platform::StarterScope starterScope{starter};

    const struct {
        ui::Button answer;
        SetupChoice choice;
    } answers[] = {{ui::Button::Yes, SetupChoice::NewLibrary},
                   {ui::Button::No, SetupChoice::SharedServer},
                   {ui::Button::Cancel, SetupChoice::Quit}};
    for (const auto& a : answers) {
        dialogs.clear();
        dialogs.answer(a.answer);
        EXPECT_EQ(askSetupChoice("/home/u/folium.db"), a.choice);
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked()[0].buttons, ui::Buttons::YesNoCancel);
        EXPECT_TRUE(dialogs.asked()[0].text.contains("/home/u/folium.db"));
        EXPECT_TRUE(dialogs.asked()[0].text.contains(QStringLiteral("共享数据库服务器")));
    }

    // The tool ends without saving: no settings, the start ends.
    EXPECT_FALSE(runSettingsTool());
    ASSERT_EQ(starter.starts().size(), 1);
    EXPECT_EQ(starter.starts()[0].program, dir.filePath("config"));
    // The server utility's file names no server: ended without saving, the start ends too.
    settings::writeValues({{"ConStr", "driver=postgres;host=localhost;user=postgres;password=pw"}}, settingsFile);
    EXPECT_FALSE(runSettingsTool());
    // It saves before it ends: the start goes on.
    starter.whileRunning([&](const platform::StartRequest&) {
        settings::writeValues({{"server", "db.example.org"}, {"user", "lib"}}, settingsFile);
    });
    EXPECT_TRUE(runSettingsTool());
    // It cannot be started: the user is told.
    starter.whileRunning({});
    starter.answer(false);
    QFile::remove(settingsFile);
    dialogs.clear();
    EXPECT_FALSE(runSettingsTool());
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("无法启动系统配置工具：") + dir.filePath("config")});

    qunsetenv(settings::kEnvironmentVariable);
    qunsetenv("FOLIUM_BIN_DIR");
}

}  // namespace
}  // namespace folium::firstrun
