/*
 * Starts the reader program through the shared session start, whose extra read step stores the
 * card length in the session. It then registers the reader routines and shows the main window.
 */
#include "jimu_start.h"

#include "mdi_main.h"

#include "common/db/guard/procedures.h"
#include "readers/records/reader_routines.h"

namespace folium::jimu {

namespace {

launch::SessionStartOptions<JimuSession> jimuStartOptions() {
    launch::SessionStartOptions<JimuSession> o{QString::fromLatin1(kProgramName)};
    o.readValues = [](JimuSession& session, db::Database& db) { session.cardLen = readers::ReadCardLength(db); };
    return o;
}

}  // namespace

JimuStart::JimuStart() : SessionStart(jimuStartOptions()) {}

JimuStart::~JimuStart() = default;

int JimuStart::Main() {
    if (!ParseCmdLine() || !Open()) return exitCode();
    // Registered only after the database opened and before the main window exists, so the forms
    // find these routines in the registry.
    readers::registerReaderRoutines(db::ProcedureRegistry::instance());
    return showMainWindow(m_main, &MDI_main::Form_Load);
}

}  // namespace folium::jimu
