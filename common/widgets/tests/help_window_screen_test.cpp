// The help window on a real screen of 1024×768 with a window manager (run
// through scripts/with-window-manager.sh): opened by F1 from the kinds of
// window the programs have, it lies whole on the screen, and Esc closes it.
// FOLIUM_TEST_SCREENS names a folder that receives a picture of each.

#include "common/dialogs/testing/front_window.h"
#include "common/forms/testing/settled_frame.h"
#include "common/widgets/help_file.h"
#include "common/widgets/help_window.h"
#include "common/widgets/screen_place.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <functional>

using namespace folium;

namespace {

using ui::testing::settledFrame;

struct Owner {
    const char* name;
    std::function<void(QWidget&)> show;  // sizes, places and shows the window F1 is pressed in
};

TEST(HelpWindowOnScreen, OpensWholeOnTheScreenFromEveryKindOfWindowAndEscClosesIt) {
    ASSERT_TRUE(QFileInfo::exists(ui::helpFilePath())) << ui::helpFilePath().toStdString();
    const Owner owners[] = {
        // A fixed window in the middle of the screen, as the public search's.
        {"fixed_centred", [](QWidget& w) { w.setFixedSize(1000, 680); ui::centreOnScreen(w); w.show(); }},
        // A main window over the whole screen, as the working programs'.
        {"whole_screen", [](QWidget& w) {
             w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
             w.showMaximized();
         }},
        // A small window in a corner, as a user may have moved one.
        {"small_in_corner", [](QWidget& w) { w.resize(420, 300); w.move(590, 430); w.show(); }},
        {"top_left", [](QWidget& w) { w.resize(500, 400); w.move(0, 0); w.show(); }},
    };
    for (const Owner& o : owners) {
        SCOPED_TRACE(o.name);
        QWidget owner;
        owner.setWindowTitle(QString::fromLatin1(o.name));
        ui::useHelpKey();
        o.show(owner);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        settledFrame(owner);

        QTest::keyClick(&owner, Qt::Key_F1);
        ui::HelpWindow* help = ui::openHelpWindow();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        const QRect frame = settledFrame(*help);
        const QRect area = help->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(frame)) << frame.width() << "×" << frame.height() << " at " << frame.x() << ","
                                          << frame.y();
        ui::testing::keepPicture(QStringLiteral("help_over_%1").arg(QLatin1String(o.name)));

        help->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(help));
        QTest::keyClick(help->txtHelp, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui::openHelpWindow(), nullptr);
        delete ui::openHelpWindow();
    }
}

}  // namespace
