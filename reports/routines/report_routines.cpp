/*
 * Registers every report routine under its sel_ name, all with the same five declared parameters
 * from reportParams().
 */
#include "report_routines.h"

#include "report_filter.h"
#include "report_routine_list.h"

namespace folium::reports {

void registerReportRoutines(db::ProcedureRegistry& registry) {
    const QList<db::ParamSpec> params = reportParams();
    const struct {
        const char* name;
        db::Routine routine;
    } routines[] = {
        {"sel_jsqd", sel_jsqd},   {"sel_hsqd", sel_hsqd},   {"sel_jylb", sel_jylb},   {"sel_dzchd", sel_dzchd},
        {"sel_dzbz", sel_dzbz},   {"sel_dzphb", sel_dzphb}, {"sel_dzls", sel_dzls},   {"sel_wxls", sel_wxls},
        {"sel_wxphb", sel_wxphb}, {"sel_ccqd", sel_ccqd},   {"sel_fktj", sel_fktj},   {"sel_qktj", sel_qktj},
        {"sel_dssh", sel_dssh},   {"sel_dzgs", sel_dzgs},
    };
    // The params list is built once above and passed to every entry; each name is converted from
    // Latin-1.
    for (const auto& r : routines) registry.add(QString::fromLatin1(r.name), params, r.routine);
}

}  // namespace folium::reports
