/*
 * Opens the operators, log and servers windows from the main window's entries. The log and servers
 * windows live on the stack and run modally. The operators window is a heap child of the main
 * window and is found again by findChild, so at most one exists. It deletes itself on close and is
 * closed by a CloseWithMain filter when the program hides the main window.
 */
#include "user_windows.h"

#include "frm_msrv.h"
#include "frm_xtrz.h"
#include "frm_yhgl.h"

#include "common/widgets/list_reading.h"

#include <QEvent>

namespace folium::qiro {

namespace {

// Closes the operators window when the main window goes (the program ends).
class CloseWithMain : public QObject {
public:
    // Parented to the window, so the filter is destroyed with it; the filter itself is installed
    // on the main window.
    CloseWithMain(QWidget* window, QWidget* main) : QObject(window), m_window(window) { main->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // Only a non-spontaneous Hide counts, that is a hide by the program rather than one from
        // the window system. The filter returns false so the main window still gets the event.
        if (event->type() == QEvent::Hide && !event->spontaneous()) m_window->close();
        return false;
    }

private:
    QWidget* m_window;
};

}  // namespace

bool isUserWindowEntry(const QString& name) {
    return name == u"yhgl" || name == u"xtrz" || name == u"lxfwq";
}

bool openUserWindow(const QString& name, db::Database& db, QWidget* main) {
    if (name == u"yhgl") {
        // Looks only at direct children, which is where the window created below is parented.
        frm_yhgl* window = main->findChild<frm_yhgl*>(QString(), Qt::FindDirectChildrenOnly);
        if (!window) {
            window = new frm_yhgl(db, main);
            window->setAttribute(Qt::WA_DeleteOnClose);
            new CloseWithMain(window, main);
            window->Form_Load();
        }
        ui::showRead(window);
    } else if (name == u"xtrz") {
        frm_xtrz window(db, main);
        window.Form_Load();
        ui::execRead(window);
    } else if (name == u"lxfwq") {
        frm_msrv window(db, main);
        window.Form_Load();
        ui::execRead(window);
    } else {
        return false;
    }
    return true;
}

}  // namespace folium::qiro
