// The launcher's start on a real screen with a window manager (run through
// scripts/with-window-manager.sh): what the operator sees in front and where
// the keyboard goes. Offscreen tests cannot show this: there no window manager
// stacks the windows or hands out the focus.
//
// FOLIUM_TEST_SCREENS names a folder that receives a picture of the screen at
// each check.

#include "launcher/main/frm_splash.h"
#include "launcher/main/main_function.h"
#include "test_support.h"

#include "common/db/testing/test_database.h"
#include "common/dialogs/testing/front_window.h"
#include "common/dialogs/testing/window_watch.h"
#include "common/platform/starter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace folium::launcher {
namespace {

using testing::TestMachine;
using testing::whenWindowShows;

// What a check saw of a window that should be in front, and whether the
// splash window was still on screen behind it.
struct Front : ui::testing::Front {
    bool splashShown = false;
};

Front lookAt(QWidget* window, MainFunction& module, const QString& picture) {
    Front seen;
    static_cast<ui::testing::Front&>(seen) = ui::testing::lookAtFront(window, picture);
    seen.splashShown = module.splash() && module.splash()->isVisible();
    return seen;
}

class LauncherOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ensureApp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "runs on an X screen with a window manager: scripts/with-window-manager.sh";
        QString error;
        database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Seeded, &error);
        ASSERT_NE(database, nullptr) << error.toStdString();
        testing::addOperator(database->db(), {7, "zhang", QStringLiteral("张三"), testing::hashOf("abc"), 0});
    }
    void storeServer(const QString& server) {
        machine.store({{"server", server}, {"user", ""}, {"pass", ""}});
    }

    TestMachine machine;
    std::unique_ptr<db::testing::TestDatabase> database;
    MainFunction module;
};

TEST_F(LauncherOnScreen, TheLoginDialogIsInFrontOfTheSplashWithTheKeyboard) {
    storeServer(database->connectionString().database);
    Front seen;
    whenWindowShows(QStringLiteral("frm_login"), [&](QWidget* dialog) {
        seen = lookAt(dialog, module, QStringLiteral("login"));
        dialog->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    EXPECT_EQ(module.Main(), 0);
    EXPECT_TRUE(seen.splashShown);
    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.keyboardInside);
    EXPECT_EQ(seen.focus, QStringLiteral("Text1"));
    EXPECT_GT(seen.shown, 0.97) << "the login dialog is covered";
}

TEST_F(LauncherOnScreen, TheStartupErrorIsInFrontOfTheSplash) {
    storeServer(machine.path(QStringLiteral("missing.db")));
    Front seen;
    QString text;
    ui::testing::waitForWindow(
        QStringLiteral("the start's error box"),
        [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
        [&](QWidget* box) {
            seen = lookAt(box, module, QStringLiteral("startup-error"));
            text = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->defaultButton()->click();
        },
        {testing::kWindowShowsWithinMs});
    EXPECT_EQ(module.Main(), 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("系统启动错误："))) << text.toStdString();
    EXPECT_TRUE(seen.splashShown);
    EXPECT_TRUE(seen.active);
    EXPECT_TRUE(seen.keyboardInside) << "the keyboard is elsewhere";
    EXPECT_GT(seen.shown, 0.97) << "the message is covered";
}

// Every refusal of the start comes while the splash is on screen: each box is
// in front of it with the keyboard, and the splash stays behind it.
TEST_F(LauncherOnScreen, EveryStartupRefusalIsInFrontOfTheSplashWithTheKeyboard) {
    platform::ScriptedStarter starter;  // the settings tool is not really started
    platform::StarterScope starterScope{starter};
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString text;  // how the box begins
        bool help;     // the help window opens after it
    } cases[] = {
        {"no-settings", [] {}, QStringLiteral("使用本系统前请先使用[系统配置工具]"), true},
        {"server-utility-settings",
         [&] { machine.storeServerUtilitysSettings(); },
         QStringLiteral("使用本系统前请先使用[系统配置工具]"), true},
        {"unreadable-settings", [&] { ASSERT_TRUE(machine.makeSettingsUnreadable()); }, QStringLiteral("无法读取配置文件：无法读取设置文件 "),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        MainFunction run;
        Front seen;
        QString text;
        ui::testing::waitForWindow(
            QStringLiteral("the start's refusal"),
            [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
            [&](QWidget* box) {
                seen = lookAt(box, run, QStringLiteral("startup-") + QString::fromLatin1(c.name));
                text = static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->defaultButton()->click();
            },
            {testing::kWindowShowsWithinMs});
        // The help opened beside the settings tool stays until it is closed.
        if (c.help)
            ui::testing::waitForWindow(QStringLiteral("the help window"),
                                       [] { return ui::testing::visibleWindowNamed(QStringLiteral("frm_help")); },
                                       [](QWidget* help) { help->close(); }, {testing::kWindowShowsWithinMs});
        run.Main();
        EXPECT_TRUE(text.startsWith(c.text)) << text.toStdString();
        EXPECT_TRUE(seen.splashShown);
        EXPECT_TRUE(seen.active);
        EXPECT_TRUE(seen.keyboardInside) << "the keyboard is elsewhere";
        EXPECT_GT(seen.shown, 0.97) << "the message is covered";
        machine.removeSettings();
    }
}

}  // namespace
}  // namespace folium::launcher
