#include "jimu_start.h"

#include "mdi_main.h"
#include "common/db/own_connection.h"

#include "common/db/database.h"
#include "common/db/procedures.h"
#include "readers/records/reader_routines.h"

namespace folium::jimu {

JimuStart::JimuStart()
    : m_start({QString::fromLatin1(kProgramName), launch::Form::C, launch::SchemaCheck::Upgrade,
               db::openOwnConnection}) {}

JimuStart::~JimuStart() {
    m_main.reset();
    gConn.reset();
}

int JimuStart::Main() {
    if (!ParseCmdLine()) return exitCode();
    if (!openDatabase()) return exitCode();
    readers::registerReaderRoutines(db::ProcedureRegistry::instance());
    m_main = std::make_unique<MDI_main>(session, *gConn);
    m_main->Form_Load();
    launch::showOnWholeScreen(*m_main);
    return kKeepRunning;
}

bool JimuStart::ParseCmdLine() {
    return m_start.claimInstance() && ParseLine(launch::fromEnvironment());
}

bool JimuStart::ParseLine(const QString& line) {
    if (!m_start.readLine(line)) return false;
    launch::takeLaunchFields(session, m_start.data());
    return true;
}

bool JimuStart::openDatabase() {
    gConn = m_start.openDatabase(session.connectString);
    if (!gConn) return false;
    const std::optional<int> userId = m_start.checkOperator(*gConn, session.loginName, session.password);
    if (!userId) return false;
    session.userId = qint16(*userId);
    try {
        session.cardLen = readers::ReadCardLength(*gConn);
    } catch (const std::exception& e) {
        return m_start.failChecking(e);
    }
    return true;
}

}  // namespace folium::jimu
