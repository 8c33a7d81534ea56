// The server utility and its boxes on a small screen (800×600) with a window
// manager (run through scripts/with-window-manager.sh): a long status keeps the
// window's size and every button on the screen.
//
// FOLIUM_TEST_SCREENS names a folder that receives a picture of the screen.

#include "launcher/kelvra/kelvra.h"
#include "test_support.h"

#include "common/dialogs/testing/front_window.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace folium::launcher {
namespace {

// Where the widget stands on the screen.
QRect onScreen(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

TEST(ServerUtilityOnASmallScreen, ALongStatusKeepsEveryButtonOnTheScreen) {
    testing::ensureApp();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "runs on an X screen with a window manager: scripts/with-window-manager.sh";
    const testing::TestMachine machine;
    kelvra window;
    window.show();
    ASSERT_TRUE(ui::testing::waitFor([&] { return window.isActiveWindow(); }));
    const QRect screen = window.screen()->availableGeometry();
    ASSERT_LE(screen.height(), 600) << "a screen of 800×600 (FOLIUM_TEST_SCREEN_SIZE)";
    const QSize before = window.size();

    // The status after a library was handed to its staff login, its settings not stored.
    window.Label2->setText(
        QStringLiteral("数据库[folium]原来属于账号[postgres]，它在数据库服务器上还有馆员账号不应有的权限；"
                       "现在数据库和其中的数据表、视图和函数都交给了馆员账号[folium_staff]。"
                       "各工作站请用馆员账号[folium_staff]登录。连接设置没有保存。")
            .repeated(3));
    QCoreApplication::sendPostedEvents();
    window.layout()->activate();
    // The window manager's answer to a size asked, if one was.
    ui::testing::waitFor([&] { return window.size() == window.sizeHint(); });
    ui::testing::keepPicture(QStringLiteral("kelvra-long-status-800x600"));

    EXPECT_EQ(window.size(), before);
    EXPECT_TRUE(screen.contains(onScreen(&window))) << window.x() << "," << window.y() << " " << window.width() << "×"
                                                      << window.height();
    for (const QPushButton* button : {window.Command1, window.Command2, window.Command4, window.Command6}) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(screen.contains(onScreen(button)));
    }
}

}  // namespace
}  // namespace folium::launcher
