/*
 * Starts the report centre. The options name the program and read the two number lengths into the
 * session, and Main parses the launch line, opens the connection, registers the report routines
 * and shows frm_main with Form_Load.
 */
#include "gaxu_start.h"

#include "frm_main.h"

#include "reports/routines/report_routines.h"

#include "common/db/guard/procedures.h"

namespace folium::gaxu {

namespace {

launch::SessionStartOptions<GaxuSession> gaxuStartOptions() {
    launch::SessionStartOptions<GaxuSession> o{QString::fromLatin1(kProgramName)};
    o.readValues = [](GaxuSession& session, db::Database& db) { session.lengths = reports::readNumberLengths(db); };
    o.valuesFailureTitled = false;
    return o;
}

}  // namespace

GaxuStart::GaxuStart() : SessionStart(gaxuStartOptions()) {}

GaxuStart::~GaxuStart() = default;

int GaxuStart::Main() {
    if (!ParseCmdLine() || !Open()) return exitCode();
    reports::registerReportRoutines(db::ProcedureRegistry::instance());
    return showMainWindow(m_main, &frm_main::Form_Load);
}

}  // namespace folium::gaxu
