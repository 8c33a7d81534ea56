#include "program_forms.h"

#include "bm_cs.h"
#include "form_registry.h"
#include "frm_fzfl.h"

#include "catalog_save/catalog_routines.h"
#include "db/procedures.h"
#include "frame/isbn.h"

namespace folium::zubo {

// Each form that joins the program adds one line here, for instance
//   registerForm("frm_bmdy", [](FormContext& c) { return new frm_bmdy(c.session, c.db, c.parent); });
// Until then its menu entries and toolbar keys stay disabled.
void registerProgramForms() {
    // The database routines the forms call.
    cat::registerIsbnRoutines(db::ProcedureRegistry::instance());
    catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());

    registerForm("bm_cs", [](FormContext& c) { return new bm_cs(c.session, c.db, c.parent); });
    registerForm("frm_fzfl", [](FormContext& c) { return new frm_fzfl(c.session, c.db, c.parent); });
}

}  // namespace folium::zubo
