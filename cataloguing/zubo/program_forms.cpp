#include "program_forms.h"

#include "form_registry.h"
#include "frm_mrcedit.h"
#include "import_wizard.h"

#include "frame/catalogue_session.h"

namespace folium::zubo {

// Each form that joins the program adds one line here, for instance
//   registerForm("frm_bmdy", [](FormContext& c) { return new frm_bmdy(c.session, c.db, c.parent); });
// Until then its menu entries and toolbar keys stay disabled.
void registerProgramForms() {
    registerForm("frm_MrcEdit", [](FormContext& c) { return new frm_MrcEdit(c.session, c.db, c.parent); });
    // The data-import wizard's first step, importing into the copy-cataloguing pool.
    registerForm("Frm_import", [](FormContext& c) {
        return import_forms::createCatalogueImport(c.db, c.session.operatorName, c.parent);
    });
}

}  // namespace folium::zubo
