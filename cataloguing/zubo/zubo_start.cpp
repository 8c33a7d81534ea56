#include "zubo_start.h"

#include "cataloguing/zubo/mdi_main.h"
#include "common/widgets/notices.h"
#include "common/db/own_connection.h"

#include "common/db/database.h"

namespace folium::zubo {

ZuboStart::ZuboStart()
    : m_start({QString::fromLatin1(kProgramName), launch::Form::A, launch::SchemaCheck::Upgrade,
               db::openOwnConnection}) {}

ZuboStart::~ZuboStart() {
    m_main.reset();
    gConn.reset();
}

int ZuboStart::Main() {
    if (!ParseCmdLine()) return exitCode();
    session.barcodeStep = 1;
    gConn = m_start.openDatabase(session.connectString);
    if (!gConn) return exitCode();
    const std::optional<int> userId = m_start.checkOperator(*gConn, session.loginName, session.password);
    if (!userId) return exitCode();
    // The id written in the launch line gives way to the one the database holds.
    session.userId = qint16(*userId);

    const Outcome<qint16> lengths = cat::LoadUserParams(*gConn, session);
    if (lengths.notice) ui::showNotice(*lengths.notice);
    session.barcodeLen = lengths.value;

    m_main = std::make_unique<MDI_main>(session, *gConn);
    m_main->Form_Load();
    launch::showOnWholeScreen(*m_main);
    return kKeepRunning;
}

bool ZuboStart::ParseCmdLine() {
    return m_start.claimInstance() && ParseLine(launch::fromEnvironment());
}

bool ZuboStart::ParseLine(const QString& line) {
    if (!m_start.readLine(line)) return false;
    launch::takeLaunchFields(session, m_start.data());
    session.userId = qint16(m_start.data().userId);
    return true;
}

}  // namespace folium::zubo
