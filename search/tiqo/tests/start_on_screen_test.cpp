// The search program's start on a real screen with a window manager (the test
// runs through scripts/with-window-manager.sh): every refusal of its start
// comes while the splash is on screen, and each box stands in front of the
// splash with the keyboard, the splash behind it.
//
// FOLIUM_TEST_SCREENS names a folder that receives a picture of the screen at each check.

#include "search/tiqo/frm_splash.h"
#include "search/tiqo/tiqo_start.h"

#include "common/db/setup/setup.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/testing/front_window.h"
#include "common/dialogs/testing/window_watch.h"
#include "common/platform/starter.h"
#include "common/settings/testing/test_machine.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace folium::tiqo {
namespace {

QWidget* shownSplash() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<frm_splash*>(window) && window->isVisible()) return window;
    return nullptr;
}

TEST(TiqoStartOnScreen, EveryStartupRefusalIsInFrontOfTheSplashWithTheKeyboard) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "runs on an X screen with a window manager: scripts/with-window-manager.sh";
    settings::testing::TestMachine machine;
    platform::ScriptedStarter starter;  // the settings tool is not really started
    platform::StarterScope starterScope{starter};

    // A terminal on the staff's login, which can write (PostgreSQL).
    db::ConnectionString server, folium;
    QString error;
    ASSERT_TRUE(db::testing::testServer(&server, &error)) << error.toStdString();
    folium = server;
    folium.database = QStringLiteral("folium");

    const struct {
        const char* name;
        std::function<void()> arrange;
        QString text;  // how the box begins (empty: any text)
        bool help;     // the help window opens after it
    } cases[] = {
        {"no-settings", [] {}, QStringLiteral("使用本系统前请先使用[系统配置工具]"), true},
        {"server-utility-settings",
         [&] { machine.storeServerUtilitysSettings(); },
         QStringLiteral("使用本系统前请先使用[系统配置工具]"), true},
        {"unreadable-settings", [&] { ASSERT_TRUE(machine.makeSettingsUnreadable()); },
         QStringLiteral("注册表访问错误，请重新配置系统参数："), false},
        {"no-database",
         [&] { machine.store({{"server", machine.path("missing/folium.db")}, {"user", ""}, {"pass", ""}}); },
         QStringLiteral("系统初始化错误："), false},
        // (its words are checked by the start's own tests)
        {"login-that-can-write",
         [&] {
             db::dropServerDatabase(folium);
             QString why;
             ASSERT_TRUE(db::createServerDatabase(folium, &why)) << why.toStdString();
             machine.store({{"server", QStringLiteral("%1:%2").arg(server.host).arg(server.port)},
                            {"user", server.user},
                            {"pass", server.password}});
         },
         {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ui::testing::Front seen;
        bool splashBehind = false;
        QString text;
        // Each waited for a minute at most, far below the program's time limit.
        ui::testing::waitForWindow(
            QStringLiteral("the start's refusal"),
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
            [&](QWidget* box) {
                seen = ui::testing::lookAtFront(box, QStringLiteral("tiqo-") + QString::fromLatin1(c.name));
                splashBehind = shownSplash() != nullptr;
                text = static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->defaultButton()->click();
            },
            {60000});
        if (c.help)
            ui::testing::waitForWindow(QStringLiteral("the help window"),
                                       [] { return ui::testing::visibleWindowNamed(QStringLiteral("frm_help")); },
                                       [](QWidget* help) { help->close(); }, {60000});
        TiqoStart start;
        start.holdServe = [] {};
        EXPECT_NE(start.Main(), TiqoStart::kKeepRunning);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(text.startsWith(c.text)) << text.toStdString();
        EXPECT_TRUE(splashBehind) << "the splash was gone";
        EXPECT_TRUE(seen.active);
        EXPECT_TRUE(seen.keyboardInside) << "the keyboard is elsewhere";
        EXPECT_GT(seen.shown, 0.97) << "the message is covered";
        EXPECT_EQ(shownSplash(), nullptr);
        machine.removeSettings();
    }
    db::dropServerDatabase(folium);
}

}  // namespace
}  // namespace folium::tiqo
