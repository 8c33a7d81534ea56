// The help opens in the program's own window: the file from the programs'
// folder, its links followed inside it, F1 in a main window, and a missing file said.

#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/programs.h"
#include "common/widgets/help_file.h"
#include "common/widgets/help_window.h"
#include "common/widgets/program_window.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

using namespace folium;

namespace {

class HelpTestWindow : public ui::ProgramWindow {
public:
    HelpTestWindow() : ProgramWindow(QStringLiteral("测试"), QIcon(), [] {}, nullptr) {}
};

struct HelpFolder : ::testing::Test {
    QTemporaryDir dir;
    QByteArray before = qgetenv(platform::kBinDirVariable);
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope scope{dialogs};

    void SetUp() override {
        qputenv(platform::kBinDirVariable, dir.path().toUtf8());
        QFile file(dir.filePath(QStringLiteral("folium.html")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<html><body><h2 id=\"contents\">目录</h2><a href=\"#login\">登录</a>"
                                  "<p style=\"margin-top:2000px\"></p><h2 id=\"login\">登录说明</h2>"
                                  "<a href=\"https://example.org/\">外部</a></body></html>")
                       .toUtf8());
    }
    void TearDown() override {
        if (ui::HelpWindow* w = ui::openHelpWindow()) delete w;
        qputenv(platform::kBinDirVariable, before);
    }
};

TEST_F(HelpFolder, OpensTheFileInItsOwnWindowFollowsItsLinksAndFitsTheScreen) {
    ui::showHelpFile();
    ui::HelpWindow* w = ui::openHelpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("系统帮助"));
    EXPECT_EQ(w->txtHelp->source().toLocalFile(), dir.filePath(QStringLiteral("folium.html")));
    EXPECT_TRUE(w->txtHelp->toPlainText().contains(QStringLiteral("登录说明")));
    EXPECT_LE(w->frameGeometry().width(), 1024);
    EXPECT_LE(w->frameGeometry().height(), 768);

    // A contents link goes to its section; 后退 comes back; an outside address is not followed.
    EXPECT_FALSE(w->cmdBack->isEnabled());
    emit w->txtHelp->anchorClicked(QUrl(QStringLiteral("#login")));
    EXPECT_EQ(w->txtHelp->source().fragment(), QStringLiteral("login"));
    EXPECT_TRUE(w->cmdBack->isEnabled());
    w->cmdBack->click();
    EXPECT_TRUE(w->txtHelp->source().fragment().isEmpty());
    emit w->txtHelp->anchorClicked(QUrl(QStringLiteral("https://example.org/")));
    EXPECT_EQ(w->txtHelp->source().scheme(), QStringLiteral("file"));

    // Opening it again keeps the one window, at the part asked for.
    ui::showHelpFile(nullptr, QStringLiteral("login"));
    EXPECT_EQ(ui::openHelpWindow(), w);
    EXPECT_EQ(w->txtHelp->source().fragment(), QStringLiteral("login"));
    w->cmdContents->click();
    EXPECT_EQ(w->txtHelp->source().fragment(), QStringLiteral("contents"));

    w->cmdClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::openHelpWindow(), nullptr);
}

TEST_F(HelpFolder, F1InAMainWindowOpensTheHelp) {
    ui::useHelpKey();
    HelpTestWindow main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_F1);
    ASSERT_NE(ui::openHelpWindow(), nullptr);
    EXPECT_TRUE(ui::openHelpWindow()->isVisible());
    // It goes with the main window, and never holds the program open by itself.
    EXPECT_FALSE(ui::openHelpWindow()->testAttribute(Qt::WA_QuitOnClose));
    main.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ui::openHelpWindow(), nullptr);
}

// F1 reaches every window of the program, a modal dialog over the main window
// too, through the window system as the operator's key does: the help opens at
// the dialog's part (its own, that of the window it was opened from, else the
// program's), goes over to the dialog so that the modality does not block it,
// and a click on its 关闭 closes it.
TEST_F(HelpFolder, F1InAModalDialogOpensTheHelpAtItsPartAndTheHelpTakesClicks) {
    ui::useHelpKey(QStringLiteral("login"));  // the program's part
    HelpTestWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QTest::keyClick(main.windowHandle(), Qt::Key_F1);
    ui::HelpWindow* before = ui::openHelpWindow();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->txtHelp->source().fragment(), QStringLiteral("login"));

    QDialog outer(&main);
    ui::setHelpSection(outer, QStringLiteral("contents"));
    QDialog inner(&outer);  // no part of its own
    struct Seen {
        QString part;
        bool sameWindow = false, belongs = false, closedByClick = false;
    } seenOuter, seenInner;
    const auto pressF1AndClose = [&](QDialog& dialog, Seen& seen) {
        QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
        ui::HelpWindow* help = ui::openHelpWindow();
        if (!help) return;
        seen.part = help->txtHelp->source().fragment();
        seen.sameWindow = help == before;
        seen.belongs = help->parentWidget() == &dialog;
        if (!QTest::qWaitForWindowExposed(help)) return;
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          help->cmdClose->mapTo(help, help->cmdClose->rect().center()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        seen.closedByClick = ui::openHelpWindow() == nullptr;
        delete ui::openHelpWindow();
    };
    QTimer::singleShot(0, &outer, [&] {
        pressF1AndClose(outer, seenOuter);
        QTimer::singleShot(0, &inner, [&] {
            pressF1AndClose(inner, seenInner);
            inner.reject();
        });
        inner.exec();
        outer.reject();
    });
    outer.exec();

    EXPECT_EQ(seenOuter.part, QStringLiteral("contents"));
    EXPECT_TRUE(seenOuter.sameWindow);  // the one help window, gone over to the dialog
    EXPECT_TRUE(seenOuter.belongs);
    EXPECT_TRUE(seenOuter.closedByClick);
    EXPECT_EQ(seenInner.part, QStringLiteral("contents"));
    EXPECT_TRUE(seenInner.belongs);
    EXPECT_TRUE(seenInner.closedByClick);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Opened over a window in a corner of the screen, or on a screen smaller than
// the window would be, it is placed (and if need be made smaller) whole on the
// screen's free area; Esc closes it.
TEST_F(HelpFolder, ItLiesWholeOnTheScreenOverItsOwnerAndEscClosesIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint corners[] = {area.topLeft(), area.bottomRight() - QPoint(300, 200),
                              QPoint(area.left(), area.bottom() - 200), QPoint(area.right() - 300, area.top())};
    for (const QPoint& corner : corners) {
        SCOPED_TRACE(corner.x());
        SCOPED_TRACE(corner.y());
        QWidget owner;
        owner.setGeometry(QRect(corner, QSize(300, 200)));
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        ui::showHelpFile(&owner);
        ui::HelpWindow* w = ui::openHelpWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_TRUE(area.contains(w->frameGeometry()))
            << w->frameGeometry().x() << "," << w->frameGeometry().y() << " " << w->frameGeometry().width() << "×"
            << w->frameGeometry().height() << " in " << area.width() << "×" << area.height();
        // Over its owner where the screen allows.
        EXPECT_TRUE(w->frameGeometry().intersects(owner.frameGeometry()));
        QTest::keyClick(w->txtHelp, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ui::openHelpWindow(), nullptr);
    }
}

TEST_F(HelpFolder, WaitingForTheHelpEndsWhenItIsClosed) {
    ui::waitForHelpWindow();  // none open: returns at once
    ui::showHelpFile();
    QTimer::singleShot(0, [] { ui::openHelpWindow()->close(); });
    ui::waitForHelpWindow();
    EXPECT_EQ(ui::openHelpWindow(), nullptr);
}

TEST_F(HelpFolder, AMissingFileIsSaid) {
    QFile::remove(dir.filePath(QStringLiteral("folium.html")));
    ui::showHelpFile();
    EXPECT_EQ(ui::openHelpWindow(), nullptr);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("找不到帮助文件：")));
}

}  // namespace
