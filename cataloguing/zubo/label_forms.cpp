/*
 * Registers the label routines in the procedure registry, then registers the four label forms
 * under their form names. Each form is built from the context's session, database and parent.
 */
#include "label_forms.h"

#include "cataloguing/labels/label_routines.h"
#include "cataloguing/zubo/form_registry.h"
#include "cataloguing/zubo/frm_bmdy.h"
#include "cataloguing/zubo/frm_prtset.h"
#include "cataloguing/zubo/frm_sbbd.h"
#include "cataloguing/zubo/frm_tmdy.h"
#include "common/db/guard/procedures.h"

namespace folium::zubo {

void registerLabelForms() {
    // The routines are registered first, ahead of the forms that call them.
    labels::registerLabelRoutines(db::ProcedureRegistry::instance());
    registerForm("frm_prtset", [](FormContext& c) { return new frm_prtset(c.session, c.db, c.parent); });
    registerForm("frm_bmdy", [](FormContext& c) { return new frm_bmdy(c.session, c.db, c.parent); });
    registerForm("frm_sbbd", [](FormContext& c) { return new frm_sbbd(c.session, c.db, c.parent); });
    registerForm("frm_tmdy", [](FormContext& c) { return new frm_tmdy(c.session, c.db, c.parent); });
}

}  // namespace folium::zubo
