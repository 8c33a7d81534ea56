#include "vexa_start.h"

#include "mdi_main.h"
#include "common/db/own_connection.h"

#include "common/db/database.h"
#include "common/db/procedures.h"
#include "common/dialogs/dialogs.h"
#include "circulation/queries/circulation_stats.h"
#include "circulation/lending/lending_rules.h"
#include "circulation/lending/routines.h"
#include "common/text/describe.h"

namespace folium::vexa {

VexaStart::VexaStart()
    : m_start({QString::fromLatin1(kProgramName), launch::Form::C, launch::SchemaCheck::Upgrade,
               db::openOwnConnection}) {}

VexaStart::~VexaStart() {
    m_main.reset();
    gConn.reset();
}

int VexaStart::Main() {
    if (!ParseCmdLine()) return exitCode();
    gConn = m_start.openDatabase(session.connectString);
    if (!gConn) return exitCode();
    const std::optional<int> userId = m_start.checkOperator(*gConn, session.loginName, session.password);
    if (!userId) return exitCode();
    session.userId = qint16(*userId);
    try {
        session.barcodeLen = lending::numberLength(*gConn, db::NumberLength::BookBarcode);
        session.cardLen = lending::numberLength(*gConn, db::NumberLength::ReaderCard);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
        m_start.end(1);
        return exitCode();
    }
    lending::registerLendingRoutines(db::ProcedureRegistry::instance());
    circ::registerCirculationQueryRoutines(db::ProcedureRegistry::instance());

    m_main = std::make_unique<MDI_main>(session, *gConn);
    m_main->Form_Load();
    launch::showOnWholeScreen(*m_main);
    return kKeepRunning;
}

bool VexaStart::ParseCmdLine() {
    return m_start.claimInstance() && ParseLine(launch::fromEnvironment());
}

bool VexaStart::ParseLine(const QString& line) {
    if (!m_start.readLine(line)) return false;
    launch::takeLaunchFields(session, m_start.data());
    return true;
}

}  // namespace folium::vexa
