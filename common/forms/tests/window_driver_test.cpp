// The every-window test's driver on windows made to fail: it must name the
// command that crashed, threw, opened a message box past the dialogs seam, left
// a window open or would not let its window close, showed a password box
// without "*", laid controls over each other, or whose F1 opens the help at a
// part the help does not have, and go on after a command that closed the
// window under test.

#include "common/forms/testing/child_process.h"
#include "common/forms/testing/first_choice_dialogs.h"
#include "common/forms/testing/window_driver.h"
#include "common/forms/testing/window_registry.h"

#include "common/db/testing/test_database.h"
#include "common/forms/work_window.h"
#include "common/platform/programs.h"
#include "common/widgets/help_file.h"
#include "common/widgets/password_box.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QThread>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>

namespace folium::ui::testing {
namespace {

// A dialog that refuses to close while `stubborn` is set.
class Stubborn : public QDialog {
public:
    // No test here sets this false, so the driver must find each Stubborn window impossible to
    // close and report it.
    bool stubborn = true;

protected:
    // Ignoring the event keeps the dialog shown when close() is called on it.
    void closeEvent(QCloseEvent* event) override {
        if (stubborn) event->ignore();
        else QDialog::closeEvent(event);
    }
    // Skipping QDialog::reject means Escape and reject() never end exec(); accept() is not
    // overridden and still would.
    void reject() override {
        if (!stubborn) QDialog::reject();
    }
};

// A window with one button per command, in the order given.
QWidget* windowWith(const QList<QPair<const char*, std::function<void(QDialog*)>>>& commands, QDialog* window = nullptr) {
    // A caller-given dialog, such as a Stubborn, carries the commands instead of a plain QDialog;
    // its object name is the one the driver's reports show, e.g. "FAIL testWindow 「」 is 11…".
    auto* w = window ? window : new QDialog;
    w->setObjectName(QStringLiteral("testWindow"));
    auto* layout = new QVBoxLayout(w);
    // Each button's text and object name are the command's name, which is why a step reads "STEP
    // button crash 「crash」".
    for (const auto& [name, run] : commands) {
        auto* b = new QPushButton(QString::fromLatin1(name), w);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        // run is copied into the slot because the command list is a temporary in each test; with w
        // as context the connection ends when w is destroyed.
        QObject::connect(b, &QPushButton::clicked, w, [w, run = run] { run(w); });
    }
    return w;
}

class WindowDriverTest : public ::testing::Test {
protected:
    // Each test gets a fresh SQLite database with no tables; if it cannot be made, the ASSERT ends
    // the test and prints the error text.
    void SetUp() override {
        QString error;
        database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::None, &error);
        ASSERT_NE(database, nullptr) << error.toStdString();
    }

    // Drives the entry in a child process; the lines it reported.
    ChildResult drive(const WindowEntry& entry) {
        // The entry is driven in a child process, so a crash or an uncaught exception ends only
        // the child, and the parent reads its lines, exit code and signal.
        return runInChild(
            [&](ChildReport& report) {
                // Dialogs asked through the seam are answered with their first choice and noted,
                // e.g. "NOTE message  「继续吗？」 -> Yes" for the asks command below.
                FirstChoiceDialogs dialogs([&report](const QString& said) { report.line(QStringLiteral("NOTE ") + said); });
                DialogsScope scope(dialogs);
                WindowContext context(database->db(), database->connectionString());
                // The child's exit code is 0 only when driveWindow counted no faults; DONE is
                // written only if driveWindow returned, so it is missing when the child crashed or
                // an exception escaped.
                const int faults = driveWindow(entry, context, report);
                report.line(QStringLiteral("DONE"));
                return faults == 0 ? 0 : 1;
            },
            60000);
    }

    // Lines keep the order the child reported them in, which the tests rely on when they index the
    // list.
    static QStringList linesStarting(const ChildResult& r, const QString& start) {
        QStringList found;
        for (const QString& line : r.lines)
            if (line.startsWith(start)) found << line;
        return found;
    }

    std::unique_ptr<db::testing::TestDatabase> database;
};

// Of three commands only the middle one raises SIGSEGV, which checks both that the signal is
// passed back and where the driving stopped.
TEST_F(WindowDriverTest, ACrashEndsTheProcessAndItsLastStepNamesTheCommand) {
    const ChildResult r = drive({"crashing", [](WindowContext&) {
                                     return windowWith({{"fine", [](QDialog*) {}},
                                                        {"crash", [](QDialog*) { ::raise(SIGSEGV); }},
                                                        {"never", [](QDialog*) {}}});
                                 }});
    // The child was ended by the signal, not by an exit code.
    EXPECT_EQ(r.signal, SIGSEGV);
    const QStringList steps = linesStarting(r, QStringLiteral("STEP "));
    ASSERT_FALSE(steps.isEmpty());
    // Since the crash ends the process, the last STEP line can name the crashing command only if
    // each step is written before its command runs.
    EXPECT_EQ(steps.last(), QStringLiteral("STEP button crash 「crash」"));
    // The command after the crash never ran, which shows the process ended at the crash.
    EXPECT_FALSE(r.lines.contains(QStringLiteral("STEP button never 「never」")));
}

// Of four commands three are faults; asks goes through the dialogs seam, so it leaves only a NOTE
// and no FAIL.
TEST_F(WindowDriverTest, FaultsAreReportedAndTheOtherCommandsStillRun) {
    const ChildResult r = drive({"faulty", [](WindowContext&) {
                                     return windowWith({
                                         {"thrower", [](QDialog*) { throw std::runtime_error("boom"); }},
                                         {"box", [](QDialog* w) { QMessageBox::information(w, "x", "past the seam"); }},
                                         {"leftover",
                                          [](QDialog*) {
                                              // The stray dialog has no parent and is never
                                              // closed, so it is still open when the window under
                                              // test closes.
                                              auto* stray = new QDialog;
                                              stray->setObjectName(QStringLiteral("stray"));
                                              stray->show();
                                          }},
                                         {"asks", [](QDialog*) { dialogs().askYesNo(QStringLiteral("继续吗？")); }},
                                     });
                                 }});
    // The process ended normally, and its exit code is 1 because driveWindow counted faults.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.lines.contains(QStringLiteral("DONE")));
    const QStringList fails = linesStarting(r, QStringLiteral("FAIL "));
    // The three FAIL lines follow the order of the commands; the leftover window is reported only
    // after faulty was closed.
    ASSERT_EQ(fails.size(), 3) << r.lines.join('\n').toStdString();
    EXPECT_EQ(fails[0], QStringLiteral("FAIL exception out of button thrower 「thrower」: boom"));
    EXPECT_TRUE(fails[1].startsWith(QStringLiteral("FAIL QMessageBox 「x」 shown outside the dialogs seam by button box")))
        << fails[1].toStdString();
    EXPECT_TRUE(fails[2].startsWith(QStringLiteral("FAIL window(s) left open after faulty was closed: stray")))
        << fails[2].toStdString();
    EXPECT_TRUE(r.lines.contains(QStringLiteral("NOTE message  「继续吗？」 -> Yes"))) << r.lines.join('\n').toStdString();
}

// The exception is thrown from a timer slot after the button's handler has returned, so
// driveWindow cannot catch it and it passes through the event loop.
TEST_F(WindowDriverTest, AnExceptionLeavingThroughTheEventLoopIsReported) {
    const ChildResult r = drive({"late", [](WindowContext&) {
                                     return windowWith({{"later", [](QDialog* w) {
                                                             QTimer::singleShot(0, w, [] { throw std::runtime_error("later"); });
                                                         }}});
                                 }});
    // The process ended with an exit code other than 0 and never wrote DONE, because driveWindow
    // did not return.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.lines.contains(QStringLiteral("DONE")));
    EXPECT_TRUE(r.lines.contains(QStringLiteral("FAIL uncaught exception: later"))) << r.lines.join('\n').toStdString();
    EXPECT_TRUE(r.lines.contains(QStringLiteral("STEP button later 「later」")));
}

// The window under test is a Stubborn, and its command opens a second Stubborn modally; both must
// be named.
TEST_F(WindowDriverTest, AWindowThatWillNotCloseIsReported) {
    const ChildResult r = drive({"stubborn", [](WindowContext&) {
                                     return windowWith({{"opensStubborn",
                                                         [](QDialog* w) {
                                                             Stubborn inner;
                                                             // The Qt::Dialog flag makes inner its own dialog
                                                             // window owned by w; setParent without the flag
                                                             // would make it a child widget inside w.
                                                             inner.setParent(w, Qt::Dialog);
                                                             inner.setObjectName(QStringLiteral("inner"));
                                                             // exec() does not return while inner refuses to
                                                             // close, so the driver has to notice the window
                                                             // still open from inside this command.
                                                             inner.exec();
                                                         }}},
                                                       new Stubborn);
                                 }});
    // Two faults: first the inner dialog its command left open, then the outer window, which stays
    // open when the driver closes it.
    const QStringList fails = linesStarting(r, QStringLiteral("FAIL "));
    ASSERT_EQ(fails.size(), 2) << r.lines.join('\n').toStdString();
    EXPECT_TRUE(fails[0].startsWith(QStringLiteral("FAIL inner 「」, opened by button opensStubborn"))) << fails[0].toStdString();
    EXPECT_EQ(fails[1], QStringLiteral("FAIL stubborn stays open when it is closed"));
}

// The close command accepts the window partway through the commands; the driver must build the
// window again from the entry and continue with the command after it.
TEST_F(WindowDriverTest, ACommandThatClosesTheWindowIsFollowedByANewOne) {
    int made = 0;
    const ChildResult r = drive({"closing", [&made](WindowContext&) {
                                     ++made;
                                     auto* w = windowWith({{"close", [](QDialog* d) { d->accept(); }},
                                                           {"after", [](QDialog*) {}}});
                                     // A context menu's action, never shown, is run too.
                                     auto* menu = new QMenu(w);
                                     QAction* a = menu->addAction(QStringLiteral("菜单项"));
                                     a->setObjectName(QStringLiteral("item"));
                                     // The disabled action leaves no step, as the expected list
                                     // below shows.
                                     QAction* off = menu->addAction(QStringLiteral("不可用"));
                                     off->setEnabled(false);
                                     return w;
                                 }});
    EXPECT_EQ(r.exitCode, 0) << r.lines.join('\n').toStdString();
    const QStringList steps = linesStarting(r, QStringLiteral("STEP "));
    // The menu action is run before the buttons; after close, the window is opened again and the
    // driver goes on with after rather than repeating close.
    EXPECT_EQ(steps, QStringList({"STEP open closing", "STEP action item 「菜单项」", "STEP button close 「close」",
                                  "STEP open closing again (closed by button close 「close」)",
                                  "STEP button after 「after」", "STEP close closing", "STEP delete closing"}));
}

// A modalWindow entry runs its own exec(), and the driver drives the window while that modal loop
// runs.
TEST_F(WindowDriverTest, AModalWindowOfARunEntryIsDriven) {
    const ChildResult r = drive(modalWindow("modal", [](WindowContext&) {
        // The ok command accepts the dialog, which ends exec(), and unique_ptr then deletes it.
        std::unique_ptr<QWidget> w(windowWith({{"first", [](QDialog*) {}}, {"ok", [](QDialog* d) { d->accept(); }}}));
        static_cast<QDialog*>(w.get())->exec();
    }));
    EXPECT_EQ(r.exitCode, 0) << r.lines.join('\n').toStdString();
    const QStringList steps = linesStarting(r, QStringLiteral("STEP "));
    // The list has no "close modal" step: the ok command already ended the window.
    EXPECT_EQ(steps, QStringList({"STEP open modal", "STEP button first 「first」", "STEP button ok 「ok」",
                                  "STEP delete modal"}));
}

// Work whose end, once 停止 was asked, takes longer than the driver's ticks (a
// tool ended on a busy machine): its window is waited for until it closes.
TEST_F(WindowDriverTest, AWorkWindowToldToStopIsWaitedForUntilItsWorkEnds) {
    // The work loops until an interruption is requested, which clicking Stop causes, and then goes
    // on for 1000 ms more.
    const ChildResult r = drive(modalWindow("WorkWindow", [](WindowContext&) {
        // The owner is shown so the work window has a visible parent, as it has in a program.
        QDialog owner;
        owner.show();
        runBehindWindow(&owner, QStringLiteral("正在工作"), [] {
            while (!QThread::currentThread()->isInterruptionRequested()) QThread::msleep(5);
            QThread::msleep(1000);
            // false marks the work as not done, which the driver is expected to accept without a
            // FAIL.
            return false;
        });
    }));
    EXPECT_EQ(r.exitCode, 0) << r.lines.join('\n').toStdString();
    EXPECT_EQ(linesStarting(r, QStringLiteral("FAIL ")), QStringList()) << r.lines.join('\n').toStdString();
    // The step shows the button's text without its "&" mnemonic marker: "停止(&T)" is reported as
    // "停止(T)".
    EXPECT_TRUE(r.lines.contains(QStringLiteral("STEP button Stop 「停止(T)」"))) << r.lines.join('\n').toStdString();
}

TEST_F(WindowDriverTest, AWindowLargerThanTheScreenOrAButtonOutOfReachIsReported) {
    // 1100 pixels wide, and a command opens a dialog taller than the screen.
    ChildResult r = drive({"wide", [](WindowContext&) {
                               // The command's dialog is 600×800, and 800 is taller than the 768
                               // of the screen the report names.
                               QWidget* w = windowWith({{"tall", [](QDialog* owner) {
                                                             QDialog tall(owner);
                                                             tall.setObjectName(QStringLiteral("tall"));
                                                             tall.resize(600, 800);
                                                             tall.exec();
                                                         }}});
                               // 1100 is wider than the 1024 of that screen, so the FAIL's size
                               // begins with "11".
                               w->resize(1100, 500);
                               return w;
                           }});
    QStringList fails = linesStarting(r, QStringLiteral("FAIL "));
    ASSERT_EQ(fails.size(), 2) << r.lines.join('\n').toStdString();
    EXPECT_TRUE(fails[0].startsWith(QStringLiteral("FAIL testWindow 「」 is 11"))) << fails[0].toStdString();
    EXPECT_TRUE(fails[0].endsWith(QStringLiteral("larger than a screen of 1024×768"))) << fails[0].toStdString();
    // The tall dialog's size begins with "60" because it is 600 wide.
    EXPECT_TRUE(fails[1].startsWith(QStringLiteral("FAIL tall 「」 is 60"))) << fails[1].toStdString();

    // A window the program placed partly off the screen.
    r = drive({"placed", [](WindowContext&) {
                   QWidget* w = windowWith({});
                   // Placed at x 800, a window 400 wide ends at 1200, past the screen's right edge
                   // at 1024.
                   w->resize(400, 300);
                   w->move(800, 100);
                   return w;
               }});
    fails = linesStarting(r, QStringLiteral("FAIL "));
    ASSERT_EQ(fails.size(), 1) << r.lines.join('\n').toStdString();
    EXPECT_TRUE(fails[0].contains(QStringLiteral("lies off the screen (1024×768 at (0, 0))"))) << fails[0].toStdString();

    // A button placed beyond the right edge of its frame, and one in a scrolled
    // area beyond the window's bottom (reached by scrolling).
    r = drive({"cut", [](WindowContext&) {
                   auto* w = new QDialog;
                   w->setObjectName(QStringLiteral("cut"));
                   // The button off spans x 180 to 260 inside a frame only 200 wide, so its right
                   // part is cut off and it cannot be reached.
                   w->setFixedSize(400, 300);
                   auto* frame = new QWidget(w);
                   frame->setGeometry(10, 10, 200, 200);
                   auto* off = new QPushButton(QStringLiteral("关闭(&C)"), frame);
                   off->setObjectName(QStringLiteral("off"));
                   off->setGeometry(180, 20, 80, 30);
                   // low sits at y 800 in a 900-tall widget inside a 200-tall scroll area; it can
                   // be scrolled into view, so it is not reported.
                   auto* area = new QScrollArea(w);
                   area->setGeometry(220, 10, 170, 200);
                   auto* inside = new QWidget;
                   inside->resize(150, 900);
                   auto* low = new QPushButton(QStringLiteral("low"), inside);
                   low->setObjectName(QStringLiteral("low"));
                   low->setGeometry(10, 800, 80, 30);
                   area->setWidget(inside);
                   return w;
               }});
    fails = linesStarting(r, QStringLiteral("FAIL "));
    // Only the cut-off button fails; the scrolled-to button passes.
    ASSERT_EQ(fails.size(), 1) << r.lines.join('\n').toStdString();
    EXPECT_TRUE(fails[0].startsWith(QStringLiteral("FAIL button off 「关闭(C)」 cannot be reached: off lies outside")))
        << fails[0].toStdString();
}

// The expected list is written with the box names the driver reports.
TEST_F(WindowDriverTest, APasswordBoxNotShowingStarsIsReported) {
    // Boxes in a password echo mode in the window and in a dialog its command
    // opens; only the ones of showAsStars pass.
    auto boxes = [](QWidget* owner, const QString& prefix) {
        auto* layout = new QVBoxLayout;
        // Object names use each mode's number: Normal 0, NoEcho 1, Password 2, PasswordEchoOnEdit
        // 3, so out2 is a plain Password box.
        for (auto mode : {QLineEdit::Normal, QLineEdit::Password, QLineEdit::PasswordEchoOnEdit, QLineEdit::NoEcho}) {
            auto* box = new QLineEdit(owner);
            box->setObjectName(prefix + QString::number(int(mode)));
            box->setEchoMode(mode);
            layout->addWidget(box);
        }
        // The box made with showAsStars is the only one in a password mode that is expected to
        // pass; the Normal box is no password box and is not named.
        auto* stars = new QLineEdit(owner);
        stars->setObjectName(prefix + QStringLiteral("stars"));
        ui::showAsStars(stars);
        layout->addWidget(stars);
        return layout;
    };
    // The capture by reference reaches boxes, which both the window and its command use.
    const ChildResult r = drive({"secret", [&](WindowContext&) {
                                     QWidget* w = windowWith({{"opens", [&](QDialog* owner) {
                                                                   QDialog inner(owner);
                                                                   inner.setObjectName(QStringLiteral("inner"));
                                                                   inner.setWindowTitle(QStringLiteral("内层"));
                                                                   inner.setLayout(boxes(&inner, QStringLiteral("in")));
                                                                   inner.exec();
                                                               }}});
                                     // windowWith gave the window a QVBoxLayout, so the cast
                                     // holds.
                                     static_cast<QVBoxLayout*>(w->layout())->addLayout(boxes(w, QStringLiteral("out")));
                                     return w;
                                 }});
    const QStringList fails = linesStarting(r, QStringLiteral("FAIL "));
    const QString end = QStringLiteral(" does not show \"*\" (made without showAsStars)");
    // The order within each window follows the order the boxes were made (2, 3, 1); the outer
    // window's boxes come first because inner exists only once opens runs.
    EXPECT_EQ(fails, QStringList({
                         "FAIL password box out2 of testWindow 「」" + end,
                         "FAIL password box out3 of testWindow 「」" + end,
                         "FAIL password box out1 of testWindow 「」" + end,
                         "FAIL password box in2 of inner 「内层」" + end,
                         "FAIL password box in3 of inner 「内层」" + end,
                         "FAIL password box in1 of inner 「内层」" + end,
                     }))
        << r.lines.join('\n').toStdString();
}

// Two controls side by side that overlap are named, and those inside a scroll
// area's widget too; a control inside a group box, a hidden one, a tab
// widget's pages are no overlap.
TEST_F(WindowDriverTest, ControlsLyingOverEachOtherAreReported) {
    // The window tests which controls count as lying over each other and which do not.
    const ChildResult r = drive({"overlaid", [](WindowContext&) -> QWidget* {
                                     auto* w = new QDialog;
                                     w->setObjectName(QStringLiteral("overlaid"));
                                     w->setFixedSize(440, 300);
                                     const auto put = [](QWidget* c, const char* name, QRect place) {
                                         c->setObjectName(QString::fromLatin1(name));
                                         c->setGeometry(place);
                                         return c;
                                     };
                                     // a spans x 10 to 110 and y 10 to 40, and b spans x 60 to 160
                                     // and y 20 to 44; they intersect, which gives the first FAIL.
                                     put(new QLabel(QStringLiteral("甲"), w), "a", {10, 10, 100, 30});
                                     put(new QLineEdit(w), "b", {60, 20, 100, 24});
                                     // hidden covers exactly the same place as a but is hidden, so
                                     // it causes no report.
                                     put(new QLabel(QStringLiteral("隐"), w), "hidden", {10, 10, 100, 30})->hide();
                                     auto* box = put(new QGroupBox(QStringLiteral("框"), w), "box", {10, 60, 200, 100});
                                     // inside lies within the group box it belongs to, which is
                                     // not an overlap.
                                     put(new QLineEdit(box), "inside", {10, 20, 80, 24});
                                     auto* tabs = static_cast<QTabWidget*>(put(new QTabWidget(w), "tabs", {220, 10, 200, 150}));
                                     // Tab pages share one place but only one shows at a time, so
                                     // they are not reported.
                                     tabs->addTab(new QLineEdit, QStringLiteral("一"));
                                     tabs->addTab(new QLineEdit, QStringLiteral("二"));
                                     auto* scroll = static_cast<QScrollArea*>(put(new QScrollArea(w), "scroll", {220, 170, 200, 100}));
                                     auto* inner = new QWidget;
                                     inner->resize(300, 200);
                                     // x spans 0 to 50 and 0 to 20, and y spans 30 to 80 and 10 to
                                     // 30; they intersect, which gives the second FAIL from inside
                                     // the scroll area's widget.
                                     put(new QLabel(QStringLiteral("x"), inner), "x", {0, 0, 50, 20});
                                     put(new QLabel(QStringLiteral("y"), inner), "y", {30, 10, 50, 20});
                                     scroll->setWidget(inner);
                                     return w;
                                 }});
    const QStringList fails = linesStarting(r, QStringLiteral("FAIL "));
    ASSERT_EQ(fails.size(), 2) << r.lines.join('\n').toStdString();
    EXPECT_TRUE(fails[0].startsWith(QStringLiteral("FAIL a (100×30 at (10, 10)) and b (100×24 at (60, 20)) lie over each other")))
        << fails[0].toStdString();
    EXPECT_TRUE(fails[1].startsWith(QStringLiteral("FAIL x ("))) << fails[1].toStdString();
    EXPECT_TRUE(fails[1].contains(QStringLiteral(") and y ("))) << fails[1].toStdString();
}

// F1 is pressed in the window, a modal one too, and in a window its command
// opens: the help opens and closes with its 关闭; a window whose part the help
// file does not have is named.
TEST_F(WindowDriverTest, F1IsPressedInEachWindowAndAPartTheHelpLacksIsReported) {
    // The help file is written to a temporary folder, and its only part is the id "here".
    QTemporaryDir bin;
    QFile help(bin.filePath(QStringLiteral("folium.html")));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<html><body><h2 id=\"here\">这里</h2></body></html>");
    help.close();
    // The bin folder variable is saved, pointed at the temporary folder before drive so the child
    // process finds the help there, and restored at the end.
    const QByteArray before = qgetenv(platform::kBinDirVariable);
    qputenv(platform::kBinDirVariable, bin.path().toUtf8());
    // The key is the id written above, so testWindow, which sets no section of its own, passes F1
    // without a fault.
    useHelpKey(QStringLiteral("here"));
    const ChildResult r = drive(modalWindow("helped", [](WindowContext&) {
        QDialog* w = static_cast<QDialog*>(windowWith({{"opens", [](QDialog* owner) {
                                                           QDialog inner(owner);
                                                           inner.setObjectName(QStringLiteral("inner"));
                                                           // "nowhere" is not an id in the help file, so F1 in
                                                           // inner is the one reported fault.
                                                           setHelpSection(inner, QStringLiteral("nowhere"));
                                                           inner.exec();
                                                       }}}));
        // The window is run modally and then deleted, because it has no parent.
        w->exec();
        delete w;
    }));
    qputenv(platform::kBinDirVariable, before);
    EXPECT_TRUE(r.lines.contains(QStringLiteral("STEP F1 in testWindow"))) << r.lines.join('\n').toStdString();
    EXPECT_TRUE(r.lines.contains(QStringLiteral("STEP F1 in inner"))) << r.lines.join('\n').toStdString();
    EXPECT_EQ(linesStarting(r, QStringLiteral("FAIL ")),
              QStringList({"FAIL F1 in inner 「」 opens the help at 「nowhere」, a part the help file does not have"}))
        << r.lines.join('\n').toStdString();
}

}  // namespace
}  // namespace folium::ui::testing
