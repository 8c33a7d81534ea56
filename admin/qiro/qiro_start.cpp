#include "qiro_start.h"

#include "mdi_main.h"

#include "admin/operators/operator_id.h"
#include "common/db/database.h"
#include "common/db/own_connection.h"
#include "common/db/procedures.h"

namespace folium::qiro {

QiroStart::QiroStart()
    : m_start({QString::fromLatin1(kProgramName), launch::Form::C, launch::SchemaCheck::Upgrade,
               db::openOwnConnection}) {}

QiroStart::~QiroStart() {
    m_main.reset();
    gConn.reset();
}

int QiroStart::Main() {
    if (!ParseCmdLine()) return exitCode();
    admin::registerOperatorRoutines(db::ProcedureRegistry::instance());
    gConn = m_start.openDatabase(session.connectString);
    if (!gConn) return exitCode();
    const std::optional<int> userId = m_start.checkOperator(*gConn, session.loginName, session.password);
    if (!userId) return exitCode();
    session.userId = qint16(*userId);

    m_main = std::make_unique<MDI_main>(session, *gConn);
    m_main->Form_Load();
    launch::showOnWholeScreen(*m_main);
    return kKeepRunning;
}

bool QiroStart::ParseCmdLine() {
    return m_start.claimInstance() && ParseLine(launch::fromEnvironment());
}

bool QiroStart::ParseLine(const QString& line) {
    if (!m_start.readLine(line)) return false;
    launch::takeLaunchFields(session, m_start.data());
    return true;
}

}  // namespace folium::qiro
