// The search window on the screen it is shown on (the test runs through
// scripts/with-window-manager.sh, at the size FOLIUM_TEST_SCREEN_SIZE gives: a
// terminal's 800×600 and the staff's 1024×768): its frame whole in the screen's
// free area, and every control reachable, scrolled to where the window is smaller
// than its body; on a screen with room, 1000×680 with nothing to scroll. On SQLite
// and PostgreSQL.
//
// FOLIUM_TEST_SCREENS names a folder that receives a picture of the screen.

#include "search/tiqo/frm_yjts.h"
#include "search/tiqo/search_grid.h"

#include "cataloguing/forms/frm_fzfl.h"

#include "common/dialogs/testing/front_window.h"
#include "common/forms/testing/settled_frame.h"
#include "common/forms/tests/forms_fixture.h"
#include "common/widgets/rows_grid.h"
#include "common/testing/wait_until.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace folium::tiqo {
namespace {

QString describe(const QRect& r) {
    return QStringLiteral("%1×%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

QRect onScreen(const QWidget& w) { return QRect(w.mapToGlobal(QPoint(0, 0)), w.size()); }

class SearchWindowOnScreenTest : public forms::testing::FormsDbTest {};

TEST_P(SearchWindowOnScreenTest, TheWindowFitsTheScreenWithEveryControlReachable) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "runs on an X screen with a window manager: scripts/with-window-manager.sh";
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const bool roomy = area.width() >= 1024 && area.height() >= 740;
    SCOPED_TRACE(describe(screen->geometry()).toStdString());

    frm_yjts w(db());
    w.show();
    const QRect frame = ui::testing::settledFrame(w);
    ui::testing::keepPicture(QStringLiteral("tiqo-search-%1x%2").arg(screen->size().width()).arg(screen->size().height()));
    EXPECT_TRUE(area.contains(frame)) << "frame " << describe(frame).toStdString() << " on a free area of "
                                      << describe(area).toStdString();

    auto* scroll = w.findChild<QScrollArea*>(QStringLiteral("bodyScroll"));
    ASSERT_NE(scroll, nullptr);
    if (roomy) {
        // As it always was: nothing to scroll.
        EXPECT_EQ(w.size(), QSize(1000, 680));
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    }

    QGroupBox* details = nullptr;
    for (QGroupBox* box : w.findChildren<QGroupBox*>())
        if (box->title() == QStringLiteral("文献信息")) details = box;
    ASSERT_NE(details, nullptr);

    // Each control scrolled to (as the keyboard's focus scrolls to it): seen whole,
    // or for a list and a frame larger than the window's view, a usable part of it
    // from its top left (a frame's caption, a list's headings and rows).
    struct Control {
        QWidget* widget;
        QSize least;  // empty: whole
    };
    QList<Control> controls;
    for (QRadioButton* option : w.Option) controls << Control{option, {}};
    for (QWidget* c : std::initializer_list<QWidget*>{w.CmbLx, w.Text1, w.Command3, w.Command1, w.Command2})
        controls << Control{c, {}};
    for (QLabel* value : w.Label3) controls << Control{value, {}};
    controls << Control{details, {140, 60}} << Control{w.mrd, {150, 100}} << Control{w.srd, {150, 60}}
             << Control{w.grd, {150, 60}};
    for (const Control& c : controls) {
        SCOPED_TRACE(c.widget->objectName().isEmpty() ? c.widget->metaObject()->className()
                                                      : c.widget->objectName().toStdString());
        scroll->ensureWidgetVisible(c.widget, 0, 0);
        ASSERT_TRUE(c.widget->isVisible());
        const QRect view = onScreen(*scroll->viewport()).intersected(area).intersected(onScreen(w));
        const QRect control = onScreen(*c.widget);
        const QSize least = c.least.isEmpty() ? control.size() : c.least.boundedTo(control.size());
        const QRect wanted(control.topLeft(), least);
        EXPECT_TRUE(view.contains(wanted)) << describe(wanted).toStdString() << " in a view of "
                                           << describe(view).toStdString();
    }
    scroll->ensureWidgetVisible(w.Command2);
    w.repaint();  // drawn before the picture (nothing is checked on it)
    ui::testing::keepPicture(
        QStringLiteral("tiqo-search-%1x%2-scrolled").arg(screen->size().width()).arg(screen->size().height()));

    // What the window opens fits as well: the classification picker, over it.
    w.Command1->click();
    catforms::frm_fzfl* picker = nullptr;
    ASSERT_TRUE(folium::testing::waitUntil([&] {
        picker = w.findChild<catforms::frm_fzfl*>();
        return picker && picker->isVisible();
    }));
    const QRect pickerFrame = ui::testing::settledFrame(*picker);
    ui::testing::keepPicture(
        QStringLiteral("tiqo-class-picker-%1x%2").arg(screen->size().width()).arg(screen->size().height()));
    EXPECT_TRUE(area.contains(pickerFrame)) << "the picker's frame " << describe(pickerFrame).toStdString()
                                            << " on a free area of " << describe(area).toStdString();
    picker->close();
}

FOLIUM_DB_TEST_BACKENDS(SearchWindowOnScreenTest);

}  // namespace
}  // namespace folium::tiqo
