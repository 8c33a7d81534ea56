/*
 * Registers the statistics database routines with the procedure registry, then the three
 * statistics windows under their form names. Each factory builds its window from the session,
 * database and parent given in the FormContext.
 */
#include "cataloguing/zubo/stats_forms.h"

#include "cataloguing/statistics/class_statistics.h"
#include "cataloguing/zubo/form_registry.h"
#include "cataloguing/zubo/frm_bmtj.h"
#include "cataloguing/zubo/frm_fltj.h"
#include "cataloguing/zubo/frm_lxtj.h"
#include "common/db/guard/procedures.h"

namespace folium::zubo {

void registerStatsForms() {
    stats::registerStatisticsRoutines(db::ProcedureRegistry::instance());
    registerForm("frm_fltj", [](FormContext& c) { return new frm_fltj(c.session, c.db, c.parent); });
    registerForm("frm_lxtj", [](FormContext& c) { return new frm_lxtj(c.session, c.db, c.parent); });
    registerForm("frm_bmtj", [](FormContext& c) { return new frm_bmtj(c.session, c.db, c.parent); });
}

}  // namespace folium::zubo
