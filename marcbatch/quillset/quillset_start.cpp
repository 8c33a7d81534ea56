#include "quillset_start.h"

#include "mdi_main.h"

#include "common/db/database.h"
#include "common/db/own_connection.h"

namespace folium::quillset {

QuillsetStart::QuillsetStart()
    : m_start({QString::fromLatin1(kProgramName), launch::Form::C, launch::SchemaCheck::Upgrade,
               db::openOwnConnection}) {}

QuillsetStart::~QuillsetStart() {
    m_main.reset();
    gConn.reset();
}

int QuillsetStart::Main() {
    if (!ParseLine(launch::fromEnvironment())) return exitCode();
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

bool QuillsetStart::ParseLine(const QString& line) {
    if (!m_start.readLine(line)) return false;
    launch::takeLaunchFields(session, m_start.data());
    return true;
}

}  // namespace folium::quillset
