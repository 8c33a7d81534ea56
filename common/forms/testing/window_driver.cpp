#include "common/forms/testing/window_driver.h"

#include "common/forms/testing/overlap_check.h"
#include "common/forms/testing/password_check.h"
#include "common/forms/testing/screen_fit.h"

#include "common/dialogs/qt_dialogs.h"
#include "common/forms/work_window.h"
#include "common/widgets/help_file.h"
#include "common/widgets/help_window.h"
#include "common/widgets/screen_place.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMargins>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>

#include <cstdlib>

namespace folium::ui::testing {

namespace {

constexpr int kTickMs = 5;
constexpr int kSettleTicks = 2;         // ticks after a command before the next one
constexpr int kCloseWithinMs = 5000;    // a window opened by a command closes within this

bool qtInternal(const QObject* o) {
    const QString n = o->objectName();
    return n.startsWith(QLatin1String("qt_")) || n.startsWith(QLatin1String("_q_")) ||
           n.startsWith(QLatin1String("__qt"));
}

// Parts of Qt's own composite widgets (a spin box's arrows, a calendar's
// navigation, a tab bar's scroll buttons, a line edit's clear button) are not
// the window's commands.
bool insideComposite(const QWidget* w, const QWidget* top) {
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p) ||
            qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QTabBar*>(p) ||
            qobject_cast<const QLineEdit*>(p) || qobject_cast<const QScrollBar*>(p))
            return true;
    return false;
}

QString nameOf(const QObject* o) {
    return o->objectName().isEmpty() ? QStringLiteral("(%1)").arg(QString::fromLatin1(o->metaObject()->className()))
                                     : o->objectName();
}

QString caption(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QString describe(QObject* target) {
    if (auto* a = qobject_cast<QAction*>(target))
        return QStringLiteral("action %1 「%2」").arg(nameOf(a), caption(a->text()));
    auto* b = static_cast<QAbstractButton*>(target);
    return QStringLiteral("button %1 「%2」").arg(nameOf(b), caption(b->text()));
}

// The window's commands in a fixed order: the actions of its menu bars (with
// their submenus), its toolbars, its context menus, the actions added to any of
// its widgets (keys), its named actions in none of these; then its buttons.
QList<QPointer<QObject>> commandsOf(QWidget* window) {
    QList<QAction*> actions;
    QList<QMenu*> menus;
    auto add = [&](QAction* a) {
        if (!a || a->isSeparator() || actions.contains(a) || qtInternal(a) || qobject_cast<QWidgetAction*>(a)) return;
        actions << a;
    };
    std::function<void(QMenu*)> addMenu = [&](QMenu* m) {
        if (menus.contains(m)) return;
        menus << m;
        for (QAction* a : m->actions()) {
            if (a->menu()) addMenu(a->menu());
            else add(a);
        }
    };
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        for (QAction* a : bar->actions()) {
            if (a->menu()) addMenu(a->menu());
            else add(a);
        }
    for (QToolBar* bar : window->findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) {
            add(a);
            if (a->menu()) addMenu(a->menu());
        }
    for (QMenu* m : window->findChildren<QMenu*>())
        if (!qtInternal(m) && !insideComposite(m, window)) addMenu(m);
    QList<QWidget*> widgets{window};
    widgets << window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w)) continue;
        if (w != window && insideComposite(w, window)) continue;
        for (QAction* a : w->actions())
            if (!a->menu()) add(a);
    }
    for (QAction* a : window->findChildren<QAction*>())
        if (!a->objectName().isEmpty() && !a->menu()) add(a);

    QList<QPointer<QObject>> commands;
    for (QAction* a : actions) commands << QPointer<QObject>(a);
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (qtInternal(b) || insideComposite(b, window) || b->inherits("QTableCornerButton")) continue;
        if (auto* tool = qobject_cast<QToolButton*>(b); tool && tool->defaultAction()) continue;  // its action runs
        commands << QPointer<QObject>(b);
    }
    return commands;
}

// A button on a page of a tab or stacked widget is reached by turning to its page.
void reveal(QWidget* w, QWidget* top) {
    for (QWidget* p = w; p && p != top; p = p->parentWidget()) {
        QWidget* holder = p->parentWidget();
        if (auto* stack = qobject_cast<QStackedWidget*>(holder)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(p);
            else
                stack->setCurrentWidget(p);
        }
    }
}

// Message boxes and the standard dialogs belong behind the dialogs seam.
bool standardDialog(const QWidget* w) {
    for (const char* c : {"QMessageBox", "QFileDialog", "QInputDialog", "QFontDialog", "QColorDialog", "QPrintDialog",
                          "QPageSetupDialog", "QPrintPreviewDialog", "QProgressDialog", "QErrorMessage"})
        if (w->inherits(c)) return true;
    return false;
}

bool transient(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return type == Qt::ToolTip || type == Qt::Popup || w->inherits("QTipLabel");
}

// A work window told to stop closes once its work has ended, which a busy
// machine may make long: it is waited for, the test's own time limit the bound.
bool endingItsWork(const QWidget* w) {
    const auto* work = qobject_cast<const WorkWindow*>(w);
    return work && work->stopAsked();
}

void forceClose(QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->done(QDialog::Rejected);
    else w->close();
    if (w->isVisible()) w->hide();
}

class Driver : public QObject {
public:
    Driver(const WindowEntry& entry, WindowContext& context, const ChildReport& report, const WindowEntry* mainWindow)
        : m_entry(entry), m_context(context), m_report(report),
          m_mainEntry(mainWindow && mainWindow->name != entry.name ? mainWindow : nullptr),
          m_isMain(mainWindow && mainWindow->name == entry.name) {}

    int run() {
        m_clock.start();
        // Steps run one at a time, each from a timer of its own (a timer does
        // not fire again while its own handler waits in a window's loop); the
        // closing of windows a step opens runs from a timer beside them.
        connect(&m_nestedTimer, &QTimer::timeout, this, [this] {
            if (m_busy) serveNested();
            lookAtNewWindows();
        });
        m_nestedTimer.start(kTickMs);
        schedule();
        // The application's own loop: a command that ends the program
        // (QCoreApplication::exit) leaves it, and it is entered again for the
        // commands still to come.
        const bool quitOnClose = QApplication::quitOnLastWindowClosed();
        QApplication::setQuitOnLastWindowClosed(false);
        while (m_phase != Phase::Done) {
            QApplication::exec();
            if (m_phase != Phase::Done) {
                note(QStringLiteral("the program was ended by ") + m_step);
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w == m_main) w->hide();
                    else if (w->isVisible() && !transient(w)) forceClose(w);
                if (!m_pending) schedule();
            }
        }
        m_nestedTimer.stop();
        QApplication::setQuitOnLastWindowClosed(quitOnClose);
        stepLine(QStringLiteral("delete ") + m_entry.name);
        for (const QPointer<QWidget>& w : m_made) delete w.data();
        delete m_main.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_faults;
    }

private:
    enum class Phase { Open, WaitForModal, Commands, Close, Check, Done };

    void stepLine(const QString& what) {
        m_step = what;
        m_report.line(QStringLiteral("STEP ") + what);
    }
    void note(const QString& what) { m_report.line(QStringLiteral("NOTE ") + what); }
    void fail(const QString& what) {
        ++m_faults;
        m_report.line(QStringLiteral("FAIL ") + what);
    }
    bool alive() const { return m_window && m_window->isVisible(); }
    qint64 now() const { return m_clock.elapsed(); }

    void schedule(int ticks = 1) {
        m_pending = true;
        QTimer::singleShot(ticks * kTickMs, this, &Driver::tick);
    }

    void tick() {
        m_pending = false;
        if (m_phase == Phase::Done) return;
        m_busy = true;
        bool acted = false;
        try {
            acted = step();
        } catch (const std::exception& e) {
            fail(QStringLiteral("exception out of %1: %2").arg(m_step, QString::fromUtf8(e.what())));
        } catch (...) {
            fail(QStringLiteral("exception out of %1").arg(m_step));
        }
        m_busy = false;
        // A run entry's steps go on from inside its window's loop, on their own timers.
        if (m_phase != Phase::Done && !m_pending) schedule(acted ? 1 + kSettleTicks : 1);
    }

    bool step() {
        switch (m_phase) {
        case Phase::Open:
            open();
            return true;
        case Phase::WaitForModal:
            return waitForModal();
        case Phase::Commands:
            return command();
        case Phase::Close:
            closeWindow();
            return true;
        case Phase::Check:
            check();
            return true;
        case Phase::Done:
            return false;
        }
        return false;
    }

    void open() {
        const bool again = m_opens++ > 0;
        if (m_mainEntry && !showMain()) {
            finish();
            return;
        }
        stepLine(again ? QStringLiteral("open %1 again (closed by %2)").arg(m_entry.name, m_lastCommand)
                       : QStringLiteral("open ") + m_entry.name);
        if (m_entry.open) {
            QWidget* w = m_entry.open(m_context);
            if (!w) {
                fail(m_entry.name + QStringLiteral(" made no window"));
                finish();
                return;
            }
            m_made << QPointer<QWidget>(w);
            m_window = w;
            // Opened from the program's main window, as the program opens it.
            if (m_main && !w->parentWidget()) w->setParent(m_main, w->windowFlags());
            if (m_isMain) {
                ui::showOnWholeScreen(*w);
                settle(*w);
            } else {
                w->show();
            }
            found(w, again);
            return;
        }
        // The entry shows its window modally: commands are driven from inside
        // its event loop, and `run` returns once the window has closed.
        m_phase = Phase::WaitForModal;
        m_busy = false;
        schedule();
        m_entry.run(m_context);
        if (m_phase == Phase::WaitForModal) {
            fail(m_entry.name + QStringLiteral(" showed no window"));
            finish();
        }
    }

    // The program's main window, made once and shown over the whole screen.
    bool showMain() {
        if (!m_main) {
            stepLine(QStringLiteral("open the main window ") + m_mainEntry->name);
            QWidget* w = m_mainEntry->open(m_context);
            m_main = qobject_cast<QMainWindow*>(w);
            if (!m_main) {
                fail(m_mainEntry->name + QStringLiteral(" made no main window"));
                delete w;
                return false;
            }
            m_seen << QPointer<QWidget>(w);
        }
        if (!m_main->isVisible()) {
            ui::showOnWholeScreen(*m_main);
            settle(*m_main);
        }
        return true;
    }

    // Until the window is on the screen (and, with a window manager, has its
    // frame and size).
    static void settle(QWidget& w) {
        QElapsedTimer since;
        since.start();
        const bool managed = QGuiApplication::platformName() != QLatin1String("offscreen");
        while (since.elapsed() < 5000 && !(w.windowHandle() && w.windowHandle()->isExposed()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        while (managed && since.elapsed() < 5500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // However long a busy machine makes it: a run entry that neither shows its
    // window nor returns is the child's time limit's (every_window_main.cpp).
    bool waitForModal() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return false;
        m_window = modal;
        found(modal, m_opens > 1);
        return true;
    }

    void found(QWidget* w, bool again) {
        if (!again) {
            look(*w);
            checkControls(*w);
            photograph(*w);
            checkHelpKey(*w);
            if (m_isMain)
                if (auto* main = qobject_cast<QMainWindow*>(w)) checkLongBox(*main);
        }
        if (!m_seen.contains(w)) m_seen << QPointer<QWidget>(w);
        m_commands = commandsOf(w);
        if (!again) note(QStringLiteral("%1: %2 commands").arg(nameOf(w)).arg(m_commands.size()));
        m_phase = Phase::Commands;
    }

    bool command() {
        if (!alive()) {
            m_phase = m_next < m_commands.size() ? Phase::Open : Phase::Check;
            return false;
        }
        while (m_next < m_commands.size()) {
            QObject* target = m_commands[m_next++];
            if (!target) continue;
            if (auto* a = qobject_cast<QAction*>(target)) {
                if (!a->isEnabled() || !a->isVisible()) continue;
                stepLine(describe(a));
                m_lastCommand = m_step;
                a->trigger();
                return true;
            }
            auto* b = static_cast<QAbstractButton*>(target);
            if (!b->isEnabled()) continue;
            reveal(b, m_window);
            if (!b->isVisibleTo(m_window)) continue;
            if (const QString fault = reachFault(*b, *m_window); !fault.isEmpty())
                fail(QStringLiteral("%1 cannot be reached: %2").arg(describe(b), fault));
            stepLine(describe(b));
            m_lastCommand = m_step;
            b->click();
            return true;
        }
        m_phase = Phase::Close;
        return false;
    }

    void closeWindow() {
        m_phase = Phase::Check;
        if (!alive()) return;
        if (!endingItsWork(m_window)) {
            checkControls(*m_window);  // with what its commands opened inside it
            stepLine(QStringLiteral("close ") + m_entry.name);
            m_window->close();
            if (!alive()) return;
            if (!endingItsWork(m_window)) {
                fail(QStringLiteral("%1 stays open when it is closed").arg(m_entry.name));
                forceClose(m_window);
                return;
            }
        }
        m_phase = Phase::Close;  // looked at again on the next tick
    }

    void check() {
        QStringList left;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || transient(w) || w == m_main) continue;
            left << QStringLiteral("%1 「%2」").arg(nameOf(w), w->windowTitle());
            forceClose(w);
        }
        if (m_main) m_main->hide();
        if (!left.isEmpty())
            fail(QStringLiteral("window(s) left open after %1 was closed: %2").arg(m_entry.name, left.join(QStringLiteral(", "))));
        finish();
    }

    // FOLIUM_SCREENSHOT_DIR names a folder: the window, once shown, is
    // photographed there with the screen around it (on a screen with a window
    // manager, scripts/with-window-manager.sh, its frame too).
    void photograph(QWidget& w) { photograph(w, m_entry.name); }
    void photograph(QWidget& w, const QString& name) {
        const QString folder = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 700) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QPixmap shot;
        if (QScreen* screen = w.screen(); screen && QGuiApplication::platformName() != QLatin1String("offscreen"))
            shot = screen->grabWindow(0);
        if (shot.isNull()) shot = w.grab();
        shot.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    void checkScreen(const QWidget& w) {
        if (const QString fault = screenFault(w); !fault.isEmpty()) fail(fault);
        const QMainWindow* main = m_isMain ? qobject_cast<const QMainWindow*>(m_window.data()) : m_main.data();
        if (main && &w != main)
            if (const QString fault = barsFault(w, *main); !fault.isEmpty()) fail(fault);
    }

    // Each window once, when it is first seen; with a window manager, once it
    // has its frame.
    void look(QWidget& w) {
        if (m_seen.contains(&w)) return;
        m_seen << QPointer<QWidget>(&w);
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            QElapsedTimer since;
            since.start();
            while (since.elapsed() < 2000 && w.isVisible() && w.frameGeometry() == w.geometry())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (w.isVisible()) checkScreen(w);
    }

    // A window a command opened beside the others (not modal) is checked as
    // a modal one is.
    void lookAtNewWindows() {
        if (m_phase == Phase::Open || m_phase == Phase::WaitForModal || m_phase == Phase::Done || m_longBox) return;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !transient(w) && w != m_window && !m_seen.contains(w)) {
                note(QStringLiteral("%1 「%2」 opened").arg(nameOf(w), w->windowTitle()));
                look(*w);
            }
    }

    // Its password boxes and controls over others, each fault once however
    // often its window is met.
    void checkControls(const QWidget& w) {
        for (const QString& fault : passwordBoxFaults(w) + overlapFaults(w))
            if (!m_controlFaults.contains(fault)) {
                m_controlFaults << fault;
                fail(fault);
            }
    }

    // F1 in the window, through the window system as the operator's key comes
    // (a window a modal one blocks would not get it): the help opens at the
    // window's part of the help file, takes a click on its 关闭 (which it would
    // not, were it blocked by the window) and is gone.
    void checkHelpKey(QWidget& w) {
        // The help window itself, and a splash that takes no keys.
        if (!w.isVisible() || !w.windowHandle() || dynamic_cast<HelpWindow*>(&w) ||
            w.windowType() == Qt::SplashScreen)
            return;
        // Only where the program has F1 (useHelpKey: the every-window test's
        // process, which gives every window a part) and its folder the help.
        if (helpSectionOf(w).isEmpty() || !QFile::exists(helpFilePath())) return;
        const QString command = m_step;  // what opened the window, for what is said after
        stepLine(QStringLiteral("F1 in ") + nameOf(&w));
        delete openHelpWindow();
        QTest::keyClick(w.windowHandle(), Qt::Key_F1);
        HelpWindow* help = openHelpWindow();
        if (!help || !help->isVisible()) {
            fail(QStringLiteral("F1 in %1 「%2」 opens no help").arg(nameOf(&w), w.windowTitle()));
            m_step = command;
            return;
        }
        const QString section = helpSectionOf(w);
        const QString shown = help->txtHelp->source().fragment();
        if (section.isEmpty() || shown != section)
            fail(QStringLiteral("F1 in %1 「%2」 opens the help at 「%3」, not at the window's part 「%4」")
                     .arg(nameOf(&w), w.windowTitle(), shown, section));
        else if (!helpHasPart(section))
            fail(QStringLiteral("F1 in %1 「%2」 opens the help at 「%3」, a part the help file does not have")
                     .arg(nameOf(&w), w.windowTitle(), section));
        if (const QString fault = screenFault(*help); !fault.isEmpty()) fail(fault);
        photograph(*help, m_entry.name + QStringLiteral("_F1"));
        const QPoint close = help->cmdClose->mapTo(help, help->cmdClose->rect().center());
        QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier, close);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (HelpWindow* left = openHelpWindow()) {
            fail(QStringLiteral("the help opened by F1 in %1 「%2」 does not close with its 关闭")
                     .arg(nameOf(&w), w.windowTitle()));
            delete left;
        }
        if (w.isVisible() && !w.isActiveWindow()) w.activateWindow();
        m_step = command;
    }

    // A message box of 60 lines over the main window, as the dialogs seam
    // shows one: placed once it has its size, whole on the screen in the
    // middle of the room below the bars, shorter than its text with its
    // buttons in sight.
    void checkLongBox(QMainWindow& main) {
        stepLine(QStringLiteral("a message box of 60 lines over ") + m_entry.name);
        QStringList lines;
        for (int i = 1; i <= 60; ++i) lines << QStringLiteral("第%1行").arg(i);
        m_longBox = true;
        QTimer::singleShot(0, this, [this, &main] {
            QWidget* box = nullptr;
            while (!box) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->inherits("QMessageBox"))
                    box = modal;
            }
            look(*box);
            const QRect area = main.screen()->availableGeometry();
            const QRect room(QPoint(area.left(), barsBottom(main)), area.bottomRight());
            // Its frame with a window manager's title bar and borders, also where
            // the screen draws thinner ones (the offscreen screen); the middle
            // within the few pixels a guess of that frame may miss.
            const QRect frame = box->frameGeometry().united(box->geometry().marginsAdded(QMargins(4, 28, 4, 8)));
            constexpr int kFrameGuess = 10;
            if (!room.contains(frame) || std::abs(frame.center().y() - room.center().y()) > kFrameGuess ||
                std::abs(frame.center().x() - room.center().x()) > kFrameGuess)
                fail(QStringLiteral("a message box of 60 lines over %1 stands at %2×%3 (%4, %5), not in the middle of "
                                    "the room below the bars (%6×%7 at (%8, %9))")
                         .arg(m_entry.name)
                         .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())
                         .arg(room.width()).arg(room.height()).arg(room.x()).arg(room.y()));
            QAbstractButton* first = nullptr;
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) {
                if (!b->isVisible() || insideComposite(b, box)) continue;
                if (!first) first = b;
                const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
                if (const QString fault = reachFault(*b, *box); !fault.isEmpty() || !area.contains(onScreen))
                    fail(QStringLiteral("button 「%1」 of a message box of 60 lines over %2 is off the screen %3")
                             .arg(caption(b->text()), m_entry.name, fault));
            }
            photograph(*box, m_entry.name + QStringLiteral("_long_box"));
            if (first) first->click();
            else forceClose(box);
        });
        QtDialogs().messageBox(lines.join(QLatin1Char('\n')), QStringLiteral("提示"), Icon::Information);
        m_longBox = false;
    }

    static bool helpHasPart(const QString& section) {
        QFile file(helpFilePath());
        if (!file.open(QIODevice::ReadOnly)) return false;
        return QString::fromUtf8(file.readAll()).contains(QStringLiteral("id=\"%1\"").arg(section));
    }

    void finish() {
        m_phase = Phase::Done;
        QCoreApplication::exit(0);
    }

    // While a command waits in a window it opened modally (or a menu it popped
    // up), that window is closed as the operator would close it.
    void serveNested() {
        if (m_longBox) return;  // checkLongBox closes its own box
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_window) return;
        m_nested.removeIf([](const auto& n) { return n.first.isNull(); });
        for (const auto& n : m_nested) {
            if (n.first != modal) continue;
            if (now() - n.second > kCloseWithinMs && !endingItsWork(modal)) {
                fail(QStringLiteral("%1 「%2」, opened by %3, does not close")
                         .arg(nameOf(modal), modal->windowTitle(), m_step));
                forceClose(modal);
            }
            return;
        }
        m_nested.append({QPointer<QWidget>(modal), now()});
        note(QStringLiteral("%1 「%2」 opened and closed").arg(nameOf(modal), modal->windowTitle()));
        look(*modal);
        checkControls(*modal);
        if (standardDialog(modal))
            fail(QStringLiteral("%1 「%2」 shown outside the dialogs seam by %3")
                     .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(), m_step));
        checkHelpKey(*modal);
        modal->close();
    }

    const WindowEntry& m_entry;
    WindowContext& m_context;
    const ChildReport& m_report;
    const WindowEntry* m_mainEntry;  // the program's main window, opened first
    bool m_isMain;                   // the entry is the program's main window
    QPointer<QMainWindow> m_main;
    QList<QPointer<QWidget>> m_seen;
    QTimer m_nestedTimer;
    bool m_pending = false;
    QElapsedTimer m_clock;
    Phase m_phase = Phase::Open;
    bool m_busy = false;
    bool m_longBox = false;  // a box of checkLongBox is shown
    int m_faults = 0;
    int m_opens = 0;
    QString m_step;
    QString m_lastCommand;
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_made;
    QList<QPointer<QObject>> m_commands;
    int m_next = 0;
    QList<QPair<QPointer<QWidget>, qint64>> m_nested;
    QStringList m_controlFaults;
};

}  // namespace

int driveWindow(const WindowEntry& entry, WindowContext& context, const ChildReport& report,
                const WindowEntry* mainWindow) {
    Driver driver(entry, context, report, mainWindow);
    return driver.run();
}

}  // namespace folium::ui::testing
