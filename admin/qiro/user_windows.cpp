#include "user_windows.h"

#include "frm_msrv.h"
#include "frm_xtrz.h"
#include "frm_yhgl.h"

namespace folium::qiro {

bool isUserWindowEntry(const QString& name) {
    return name == u"yhgl" || name == u"xtrz" || name == u"lxfwq";
}

bool openUserWindow(const QString& name, db::Database& db, QWidget* main) {
    if (name == u"yhgl") {
        frm_yhgl* window = main->findChild<frm_yhgl*>(QString(), Qt::FindDirectChildrenOnly);
        if (!window) {
            window = new frm_yhgl(db, main);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->Form_Load();
        }
        window->show();
        window->raise();
        window->activateWindow();
    } else if (name == u"xtrz") {
        frm_xtrz window(db, main);
        window.Form_Load();
        window.exec();
    } else if (name == u"lxfwq") {
        frm_msrv window(db, main);
        window.Form_Load();
        window.exec();
    } else {
        return false;
    }
    return true;
}

}  // namespace folium::qiro
