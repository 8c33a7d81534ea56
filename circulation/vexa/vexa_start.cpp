/*
 * Starts the circulation program. The session start is built from options whose readValues step
 * copies the book barcode and reader card lengths from the database into the session. Main
 * registers the lending and circulation query routines before the main window is shown.
 */
#include "vexa_start.h"

#include "mdi_main.h"

#include "circulation/lending/lending_rules.h"
#include "circulation/lending/routines.h"
#include "circulation/queries/circulation_stats.h"
#include "common/db/guard/procedures.h"

namespace folium::vexa {

namespace {

launch::SessionStartOptions<VexaSession> vexaStartOptions() {
    launch::SessionStartOptions<VexaSession> o{QString::fromLatin1(kProgramName)};
    o.readValues = [](VexaSession& session, db::Database& db) {
        session.barcodeLen = lending::numberLength(db, db::NumberLength::BookBarcode);
        session.cardLen = lending::numberLength(db, db::NumberLength::ReaderCard);
    };
    o.valuesFailureTitled = false;
    return o;
}

}  // namespace

VexaStart::VexaStart() : SessionStart(vexaStartOptions()) {}

VexaStart::~VexaStart() = default;

int VexaStart::Main() {
    // When parsing fails, Open is skipped; either failure returns exitCode() before any routine is
    // registered or any window is shown.
    if (!ParseCmdLine() || !Open()) return exitCode();
    lending::registerLendingRoutines(db::ProcedureRegistry::instance());
    circ::registerCirculationQueryRoutines(db::ProcedureRegistry::instance());
    return showMainWindow(m_main, &MDI_main::Form_Load);
}

}  // namespace folium::vexa
