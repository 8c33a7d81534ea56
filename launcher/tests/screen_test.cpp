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
#include "common/dialogs/testing/window_watch.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

namespace folium::launcher {
namespace {

using testing::TestMachine;
using testing::whenWindowShows;

constexpr int kSettleMs = 10000;  // the window manager's time to map, raise and focus

// Serves the window system until `ready` holds or the time is up; says whether it held.
bool waitFor(const std::function<bool()>& ready, int ms = kSettleMs) {
    QDeadlineTimer deadline(ms);
    while (!ready()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// The share of the window's own pixels that the screen shows where the window
// stands: about 1 when nothing covers it, low when another window lies over it.
double shownShare(QWidget* window) {
    const QImage own = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    const QImage screen = window->screen()
                              ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    if (screen.size() != own.size() || own.isNull()) return 0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(own.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < own.width(); ++x) {
            const int d = qAbs(qRed(a[x]) - qRed(b[x])) + qAbs(qGreen(a[x]) - qGreen(b[x])) +
                          qAbs(qBlue(a[x]) - qBlue(b[x]));
            if (d < 48) ++same;
        }
    }
    return double(same) / (qint64(own.width()) * own.height());
}

void keepPicture(const QString& name) {
    const QString folder = qEnvironmentVariable("FOLIUM_TEST_SCREENS");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// What a check saw of a window that should be in front.
struct Front {
    bool splashShown = false;  // the splash window was still on screen
    bool active = false;       // the window manager made it the active window
    QString focus;             // object name of the widget with the keyboard focus
    double shown = 0;          // shownShare
};

Front lookAt(QWidget* window, MainFunction& module, const QString& picture) {
    waitFor([&] { return window->isActiveWindow() && shownShare(window) > 0.97; });
    Front seen;
    seen.splashShown = module.splash() && module.splash()->isVisible();
    seen.active = window->isActiveWindow();
    if (QWidget* focus = QApplication::focusWidget()) seen.focus = focus->objectName();
    seen.shown = shownShare(window);
    keepPicture(picture);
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
    EXPECT_EQ(seen.focus, QStringLiteral("Text1"));
    EXPECT_GT(seen.shown, 0.97) << "the login dialog is covered";
}

TEST_F(LauncherOnScreen, TheStartupErrorIsInFrontOfTheSplash) {
    storeServer(machine.path(QStringLiteral("missing.db")));
    Front seen;
    QString text;
    ui::testing::whenWindow(
        [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
        [&](QWidget* box) {
            seen = lookAt(box, module, QStringLiteral("startup-error"));
            text = static_cast<QMessageBox*>(box)->text();
            static_cast<QMessageBox*>(box)->defaultButton()->click();
        });
    EXPECT_EQ(module.Main(), 1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("系统启动错误："))) << text.toStdString();
    EXPECT_TRUE(seen.splashShown);
    EXPECT_TRUE(seen.active);
    EXPECT_GT(seen.shown, 0.97) << "the message is covered";
}

}  // namespace
}  // namespace folium::launcher
