/*
 * Adds the three holdings list forms and the book-definition tool to the form registry under their
 * form names. Each factory builds its window from the context's session, database and parent.
 */
#include "holdings_forms.h"

#include "cataloguing/zubo/bm_gcml.h"
#include "cataloguing/zubo/bm_gcqd.h"
#include "cataloguing/zubo/bm_pjqd.h"
#include "cataloguing/zubo/form_registry.h"
#include "cataloguing/zubo/frm_tsdy.h"

#include <QPointer>

namespace folium::zubo {

void registerHoldingsForms() {
    registerForm("bm_pjqd", [](FormContext& c) { return new bm_pjqd(c.session, c.db, c.parent); });
    registerForm("bm_gcml", [](FormContext& c) { return new bm_gcml(c.session, c.db, c.parent); });
    registerForm("bm_gcqd", [](FormContext& c) { return new bm_gcqd(c.session, c.db, c.parent); });
    registerForm("frm_tsdy", [](FormContext& c) -> QDialog* {
        // The QPointer turns null once the window is deleted, so a closed tool is built anew; a
        // living but hidden one does not count as open.
        static QPointer<frm_tsdy> open;
        if (open && open->isVisible()) {
            open->raise();
            open->activateWindow();
            return open;
        }
        open = new frm_tsdy(c.session, c.db, c.parent);
        return open;
    });
}

}  // namespace folium::zubo
