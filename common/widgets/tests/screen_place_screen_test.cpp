// The windows that open over a program's main window, on a real screen of
// 1024×768 with a window manager (run through scripts/with-window-manager.sh):
// below the main window's menu bar and toolbar and whole on the screen, made
// smaller where they are taller than the room below the bars, over the window
// they were opened from; shown again where the operator moved them; a long
// message box in the middle of the room below the bars, its text scrolling.
// Each is placed as it is shown and never moved by the program once it is on
// the screen.
// FOLIUM_TEST_SCREENS names a folder that receives a picture of each.

#include "common/dialogs/testing/front_window.h"
#include "common/dialogs/qt_dialogs.h"
#include "common/forms/testing/settled_frame.h"
#include "common/widgets/screen_place.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace folium;

namespace {

using ui::testing::settledFrame;

QString describe(const QRect& r) {
    return QStringLiteral("%1×%2 at (%3, %4)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// The places and sizes the program gives a window shown on the screen, for as
// long as this lives: a move or resize the window system did not report.
class ProgramMoves final : public QObject {
public:
    explicit ProgramMoves(QWidget& window) { window.installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !event->spontaneous()) ++count;
        return false;
    }
};

// A program's main window as the programs make it: a menu bar and a toolbar
// of keys with captions under their pictures.
class MainWindowOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "runs on an X screen with a window manager: scripts/with-window-manager.sh";
        main.setWindowTitle(QStringLiteral("图书流通"));
        main.menuBar()->addMenu(QStringLiteral("流通(&B)"))->addAction(QStringLiteral("预约借书"));
        QToolBar* bar = main.addToolBar(QStringLiteral("Tlbr"));
        bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        bar->setIconSize(QSize(32, 32));
        QPixmap tile(32, 32);
        tile.fill(Qt::darkGreen);
        for (const char* caption : {"图书流通", "证件处理", "图书处理"}) bar->addAction(QIcon(tile), QString::fromUtf8(caption));
        main.setCentralWidget(new QWidget);
        ui::keepWindowsBelowBars(main);
    }
    void showWhole() {
        ui::showOnWholeScreen(main);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        settledFrame(main);
        const QToolBar* bar = main.findChild<QToolBar*>();
        barsEnd = std::max(main.menuBar()->mapToGlobal(QPoint(0, main.menuBar()->height())).y(),
                           bar->mapToGlobal(QPoint(0, bar->height())).y());
    }
    // Shows `w` and waits for its frame; the program does not move it once shown.
    QRect show(QWidget& w) {
        w.show();
        const ProgramMoves moves(w);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        const QRect frame = settledFrame(w);
        EXPECT_EQ(moves.count, 0) << w.metaObject()->className() << " moved after it was shown";
        return frame;
    }
    void expectBelowBarsWhole(const QRect& frame, const char* what) {
        const QRect area = main.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(frame)) << what << ": " << describe(frame).toStdString();
        EXPECT_GE(frame.top(), barsEnd) << what << ": " << describe(frame).toStdString() << ", the bars end at "
                                        << barsEnd;
    }

    QMainWindow main;
    int barsEnd = 0;  // the first row of the screen below the menu bar and toolbar
};

TEST_F(MainWindowOnScreen, ItsWindowsOpenBelowTheBarsWholeAndOverTheWindowTheyWereOpenedFrom) {
    showWhole();
    // A dialog of the main window (Qt would centre it over the main window,
    // its title bar on the toolbar), one taller than the room below the bars,
    // a window without a parent, and a dialog opened from the first.
    QDialog reservations(&main);
    reservations.resize(900, 480);
    const QRect first = show(reservations);
    expectBelowBarsWhole(first, "dialog");
    ui::testing::keepPicture(QStringLiteral("below_bars_dialog"));

    QDialog picker(&reservations);
    picker.resize(400, 300);
    const QRect nested = show(picker);
    expectBelowBarsWhole(nested, "dialog over a dialog");
    EXPECT_LE(std::abs(nested.center().x() - first.center().x()), 2);
    EXPECT_LE(std::abs(nested.center().y() - first.center().y()), 30);
    picker.close();
    reservations.close();

    QDialog preview(&main);
    preview.resize(980, 700);
    const QRect tall = show(preview);
    expectBelowBarsWhole(tall, "tall dialog");
    EXPECT_EQ(preview.width(), 980);
    EXPECT_LT(preview.height(), 700);
    ui::testing::keepPicture(QStringLiteral("below_bars_tall"));
    preview.close();

    QWidget alone;
    alone.resize(400, 300);
    expectBelowBarsWhole(show(alone), "window without a parent");
    alone.close();
}

TEST_F(MainWindowOnScreen, AWindowShownAgainStaysWhereTheOperatorMovedItWhileThatIsBelowTheBars) {
    showWhole();
    QDialog dialog(&main);
    dialog.resize(300, 200);
    show(dialog);
    const QPoint moved(600, 450);
    dialog.move(moved);
    const QRect there = settledFrame(dialog);
    dialog.hide();
    EXPECT_EQ(show(dialog).topLeft(), there.topLeft());

    dialog.move(100, 5);  // over the menu bar
    settledFrame(dialog);
    dialog.hide();
    expectBelowBarsWhole(show(dialog), "shown again after a move over the bars");
}

// A message box takes its size as it shows: it is placed once it has it, in
// the middle of the room below the bars; one taller than that room is made
// shorter, its text scrolling, its buttons on the screen.
TEST_F(MainWindowOnScreen, ALongMessageBoxIsCentredBelowTheBarsWholeOnTheScreenWithItsButtonsInSight) {
    showWhole();
    const QRect area = main.screen()->availableGeometry();
    const QRect room(QPoint(area.left(), barsEnd), area.bottomRight());
    for (const int lines : {30, 60}) {
        SCOPED_TRACE(lines);
        QStringList text;
        for (int i = 1; i <= lines; ++i) text << QStringLiteral("第%1行：读者证[0000123]已经[过期]").arg(i);
        bool seen = false;
        QTimer::singleShot(0, &main, [&] {
            QMessageBox* box = nullptr;
            for (int i = 0; i < 200 && !box; ++i) {
                QTest::qWait(20);
                box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            }
            if (!box) return;
            seen = true;
            const ProgramMoves moves(*box);
            // The frame the window manager gives it is guessed before it maps
            // (that of the main window): a few pixels of its title bar.
            constexpr int kFrameGuess = 10;
            const QRect frame = settledFrame(*box);
            EXPECT_EQ(moves.count, 0) << "the box moved after it was shown";
            expectBelowBarsWhole(frame, "message box");
            EXPECT_LE(std::abs(frame.center().y() - room.center().y()), kFrameGuess)
                << describe(frame).toStdString() << " in the room " << describe(room).toStdString();
            EXPECT_LE(std::abs(frame.center().x() - room.center().x()), kFrameGuess) << describe(frame).toStdString();
            QAbstractButton* ok = box->buttons().value(0);
            ASSERT_NE(ok, nullptr);
            const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            EXPECT_TRUE(frame.contains(button) && area.contains(button)) << describe(button).toStdString();
            // Its last line can be scrolled to where the box is shorter than its text.
            if (auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("textScroll"));
                scroll && scroll->verticalScrollBar()->maximum() > 0) {
                EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
                EXPECT_GT(box->width(), scroll->widget()->width());
            } else {
                EXPECT_EQ(lines, 30) << "a box of 60 lines is taller than the room: its text must scroll";
            }
            ui::testing::keepPicture(QStringLiteral("below_bars_message_box_%1_lines").arg(lines));
            ok->click();
        });
        ui::QtDialogs().messageBox(text.join(QLatin1Char('\n')), QStringLiteral("图书流通"), ui::Icon::Information);
        EXPECT_TRUE(seen);
    }
}

TEST_F(MainWindowOnScreen, UnderAMainWindowMadeSmallLowOnTheScreenAWindowIsWholeOnTheScreen) {
    main.resize(600, 250);
    main.move(200, 480);
    ASSERT_LT(show(main).bottom(), 768);
    QDialog dialog(&main);
    dialog.resize(500, 400);
    const QRect frame = show(dialog);
    EXPECT_TRUE(main.screen()->availableGeometry().contains(frame)) << describe(frame).toStdString();
    EXPECT_EQ(dialog.size(), QSize(500, 400));
}

}  // namespace
