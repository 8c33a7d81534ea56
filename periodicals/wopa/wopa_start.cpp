/*
 * Runs the wopa program: Main reads the launch line, then openAndShow opens the session, registers
 * the periodical routines and shows frm_MDI, returning the start's exit code when a step fails.
 */
#include "wopa_start.h"

#include "frm_mdi.h"

#include "periodicals/records/periodical_routines.h"

#include "common/db/database.h"
#include "common/db/guard/procedures.h"

namespace folium::wopa {

WopaStart::WopaStart() : start(QString::fromLatin1(kProgramName)) {}

WopaStart::~WopaStart() = default;

int WopaStart::Main() {
    if (!start.ParseCmdLine()) return start.exitCode();
    return openAndShow();
}

int WopaStart::openAndShow() {
    if (!start.Open()) return start.exitCode();
    periodicals::registerPeriodicalRoutines(db::ProcedureRegistry::instance());
    return start.showMainWindow(m_main, &frm_MDI::MDIForm_Load);
}

}  // namespace folium::wopa
