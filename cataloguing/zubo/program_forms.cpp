#include "program_forms.h"

#include "form_registry.h"
#include "frm_mrcedit.h"

namespace folium::zubo {

// Each form that joins the program adds one line here, for instance
//   registerForm("frm_bmdy", [](FormContext& c) { return new frm_bmdy(c.session, c.db, c.parent); });
// Until then its menu entries and toolbar keys stay disabled.
void registerProgramForms() {
    registerForm("frm_MrcEdit", [](FormContext& c) { return new frm_MrcEdit(c.session, c.db, c.parent); });
}

}  // namespace folium::zubo
