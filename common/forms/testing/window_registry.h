#pragma once
// The every-window test: the windows each program registers.
//
// Every window of every program is opened on a small fixture database (SQLite
// and PostgreSQL), each enabled action of its menus, context menus and toolbars
// is triggered and each enabled button pressed once, with the dialogs answering
// the first choice or Cancel. A crash, an uncaught exception, a window left
// open, a window (or one a command opens) larger than a screen of 1024×768 or
// off it or over its program's menu bar or toolbar, a button outside its
// window, two controls lying over each other, or a box hiding its text that is
// not a password box of ui::showAsStars fails the test, naming the window and
// the command (every_window_main.cpp, screen_fit.h, overlap_check.h,
// password_check.h). F1 is pressed in each window, as the operator presses it:
// the help must open at the window's part, over the window even when that one
// is modal, and close again with its 关闭.
//
// A program lists its windows in tests/every_window_list.cpp and adds that file
// to its every-window test (folium_add_every_window_test in cmake/Folium.cmake):
//
//   [[maybe_unused]] const bool registered = ui::testing::addWindows({
//       .program = QStringLiteral("vexa"),
//       .setUp = [] { lending::registerLendingRoutines(db::ProcedureRegistry::instance()); },
//       .fixture = [](db::Database& db) { ... rows only this program needs ... },
//       .windows = {
//           {"MDI_main", [](WindowContext& c) -> QWidget* { ... new MDI_main(...), Form_Load() ... }},
//           {"frm_fkcl", [](WindowContext& c) -> QWidget* { return new frm_fkcl(session(c), c.db); }},
//           ui::testing::modalWindow("FrmLttj", [](WindowContext& c) { showCirculationStats(nullptr, c.db, ...); }),
//       },
//       .mainWindow = QStringLiteral("MDI_main"),
//   });
//
// Make each window as its program makes it (the same factory, Form_Load, the
// function that runs it modally). A new window joins by one line in its
// program's list; set FOLIUM_EVERY_WINDOW_VERBOSE=1 to see every step run, and
// FOLIUM_SCREENSHOT_DIR to a folder for a picture of each window; as on a
// screen of 1024×768 with its frame, one window in this process:
// FOLIUM_EVERY_WINDOW_IN_PROCESS=1, scripts/with-window-manager.sh and a
// --gtest_filter naming one window ('*frmJIMU_SQLite').

#include "common/db/connection/connection_string.h"

#include <QList>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace folium::db {
class Database;
}

namespace folium::ui::testing {

// The operator of the fixture database: every program right, in use.
struct FixtureOperator {
    int id = 4;
    QString login = QStringLiteral("wang");
    QString name = QStringLiteral("王馆员");
    QString password = QStringLiteral("folium");  // typed; the table holds its hash
};

// What a window is made with, in the process that drives it.
class WindowContext {
public:
    WindowContext(db::Database& database, db::ConnectionString connection);

    db::Database& db;                  // this window's own connection to its fixture database
    db::ConnectionString connection;   // for forms that open a connection of their own
    FixtureOperator op;
    QString libraryName;

    // Keeps a value (a session, a frame source) for as long as the window is driven.
    template <class T>
    T& keep(T value) {
        m_kept.push_back(std::make_shared<std::any>(std::move(value)));
        return std::any_cast<T&>(*m_kept.back());
    }

    // What a main window runs to end the program: here every window is closed,
    // as the end of the process would close them.
    static void endProgram();

private:
    std::vector<std::shared_ptr<std::any>> m_kept;
};

struct WindowEntry {
    // Makes the window (not shown); the driver shows it, and deletes it after.
    WindowEntry(const char* name, std::function<QWidget*(WindowContext&)> open);

    QString name;
    std::function<QWidget*(WindowContext&)> open;
    // Or: code that shows the window modally and returns when it closes
    // (a dialog a function builds and runs itself).
    std::function<void(WindowContext&)> run;
};

WindowEntry modalWindow(const char* name, std::function<void(WindowContext&)> run);

struct WindowList {
    QString program;
    // The part of the help (its id in help/folium.html) that F1 opens in a
    // window of the list that names none of its own: the program's, `program`
    // when empty.
    QString helpSection = {};
    // In the window's own process before the window is made: the database
    // routines the program registers at its start, its form factories.
    std::function<void()> setUp;
    // Rows of this program's own on the fixture database, after the common ones.
    std::function<void(db::Database&)> fixture;
    QList<WindowEntry> windows;
    // The entry that makes the program's main window, when it has one with a
    // menu bar and toolbar: it is shown over the whole screen as the program
    // shows it, and every other window of the list opens over it (a window
    // made without a parent is given it). Each window shown meanwhile, and
    // each its commands open, must lie below that menu bar and toolbar.
    QString mainWindow = {};
};

// Adds a program's windows; returns true (for a static initialiser).
bool addWindows(WindowList list);
const QList<WindowList>& registeredWindows();

}  // namespace folium::ui::testing
