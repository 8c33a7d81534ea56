// The reader editor 读者管理 on a screen of 1024×768 with a window manager (run
// through scripts/with-window-manager.sh), opened from the program's main
// window over the whole screen as the program shows it: whole on the screen,
// and below the main window's menu bar and toolbar, which stay in sight.
// FOLIUM_SCREENSHOT_DIR names a folder that receives a picture of it.

#include "jimu_fixture.h"

#include "readers/jimu/frm_jimu.h"
#include "readers/jimu/mdi_main.h"

#include "common/forms/testing/settled_frame.h"
#include "common/widgets/screen_place.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

namespace folium::jimu::testing {
namespace {

class ReaderWindowOnScreen : public JimuDbTest {};

TEST_P(ReaderWindowOnScreen, OpensBelowTheMainWindowsMenuBarAndToolbar) {
    MDI_main main(session, db());
    main.setEndProcess([] {});
    ui::showOnWholeScreen(main);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ui::testing::settledFrame(main);  // the window manager's frame and maximised size
    const QToolBar* toolbar = main.findChild<QToolBar*>(QStringLiteral("Tlbr"));
    ASSERT_NE(toolbar, nullptr);
    const int menuBottom = main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y();
    const int toolbarBottom = toolbar->mapToGlobal(QPoint(0, toolbar->height())).y();

    QRect frame, area;
    bool seen = false;
    whenModalOpens([&](QWidget* w) {
        seen = w && w->objectName() == QStringLiteral("frmJIMU");
        if (w) {
            frame = ui::testing::settledFrame(*w);
            area = w->screen()->availableGeometry();
            if (const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR"); !folder.isEmpty())
                QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath("frmJIMU_over_main.png"));
            w->close();
        }
    });
    main.entry(QStringLiteral("jimu"))->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "×" << frame.height();
    EXPECT_GE(frame.top(), menuBottom) << "the menu bar ends at " << menuBottom;
    EXPECT_GE(frame.top(), toolbarBottom) << "the toolbar ends at " << toolbarBottom;
    main.close();
}

FOLIUM_DB_TEST_BACKENDS(ReaderWindowOnScreen);

}  // namespace
}  // namespace folium::jimu::testing
