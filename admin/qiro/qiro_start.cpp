/*
 * Starts the administration program: the launch line is parsed, then the operator routines are
 * registered, then the database is opened, and last the main window is shown through Form_Load; a
 * failed step returns the exit code.
 */
#include "qiro_start.h"

#include "mdi_main.h"

#include "admin/operators/operator_id.h"
#include "common/db/guard/procedures.h"

namespace folium::qiro {

QiroStart::QiroStart() : SessionStart({QString::fromLatin1(kProgramName)}) {}

QiroStart::~QiroStart() = default;

int QiroStart::Main() {
    if (!ParseCmdLine()) return exitCode();
    admin::registerOperatorRoutines(db::ProcedureRegistry::instance());
    if (!Open()) return exitCode();
    return showMainWindow(m_main, &MDI_main::Form_Load);
}

}  // namespace folium::qiro
