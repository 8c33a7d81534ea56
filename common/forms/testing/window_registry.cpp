/*
 * Holds the process-wide list that each program's registration appends to, and builds the context
 * and entries windows are made from.
 */
#include "common/forms/testing/window_registry.h"

#include "common/db/testing/test_database.h"

#include <QApplication>
#include <QWidget>

namespace folium::ui::testing {

namespace {

// This is a function-local static, so it is built on first use, even when addWindows runs from
// another file's static initialiser.
QList<WindowList>& lists() {
    static QList<WindowList> all;
    return all;
}

}  // namespace

WindowContext::WindowContext(db::Database& database, db::ConnectionString cs)
    : db(database), connection(std::move(cs)), libraryName(QString::fromUtf8(db::testing::kTestLibraryName)) {}

// Closes only visible top-level widgets, each through its own close handling; hidden ones stay.
void WindowContext::endProgram() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) w->close();
}

WindowEntry::WindowEntry(const char* windowName, std::function<QWidget*(WindowContext&)> factory)
    : name(QString::fromUtf8(windowName)), open(std::move(factory)) {}

WindowEntry modalWindow(const char* name, std::function<void(WindowContext&)> run) {
    WindowEntry entry(name, {});
    entry.run = std::move(run);
    return entry;
}

bool addWindows(WindowList list) {
    lists().append(std::move(list));
    return true;
}

const QList<WindowList>& registeredWindows() {
    return lists();
}

}  // namespace folium::ui::testing
