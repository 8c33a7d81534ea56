#include "gaxu_start.h"

#include "frm_main.h"

#include "reports/routines/report_routines.h"

#include "common/db/database.h"
#include "common/db/own_connection.h"
#include "common/db/procedures.h"
#include "common/dialogs/dialogs.h"
#include "common/text/describe.h"

namespace folium::gaxu {

GaxuStart::GaxuStart()
    : m_start({QString::fromLatin1(kProgramName), launch::Form::C, launch::SchemaCheck::Upgrade,
               db::openOwnConnection}) {}

GaxuStart::~GaxuStart() {
    m_main.reset();
    gConn.reset();
}

int GaxuStart::Main() {
    if (!ParseCmdLine()) return exitCode();
    gConn = m_start.openDatabase(session.connectString);
    if (!gConn) return exitCode();
    const std::optional<int> userId = m_start.checkOperator(*gConn, session.loginName, session.password);
    if (!userId) return exitCode();
    session.userId = qint16(*userId);
    try {
        session.lengths = reports::readNumberLengths(*gConn);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
        m_start.end(1);
        return exitCode();
    }
    reports::registerReportRoutines(db::ProcedureRegistry::instance());

    m_main = std::make_unique<frm_main>(session, *gConn);
    m_main->Form_Load();
    launch::showOnWholeScreen(*m_main);
    return kKeepRunning;
}

bool GaxuStart::ParseCmdLine() {
    return m_start.claimInstance() && ParseLine(launch::fromEnvironment());
}

bool GaxuStart::ParseLine(const QString& line) {
    if (!m_start.readLine(line)) return false;
    launch::takeLaunchFields(session, m_start.data());
    return true;
}

}  // namespace folium::gaxu
