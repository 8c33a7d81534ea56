#include "common/launch/small_program_start.h"

#include "common/db/database.h"
#include "common/db/own_connection.h"

namespace folium::launch {

SmallProgramStart::SmallProgramStart(const QString& program)
    : m_start({program, Form::B, SchemaCheck::Upgrade, db::openOwnConnection}) {}

SmallProgramStart::~SmallProgramStart() = default;

bool SmallProgramStart::ParseCmdLine() {
    return m_start.claimInstance() && ParseLine(fromEnvironment());
}

bool SmallProgramStart::ParseLine(const QString& line) {
    if (!m_start.readLine(line)) return false;
    takeLaunchFields(session, m_start.data());
    return true;
}

bool SmallProgramStart::Open() {
    gConn = m_start.openDatabase(session.connectString);
    if (!gConn) return false;
    const std::optional<int> userId = m_start.checkOperator(*gConn, session.loginName, session.password);
    if (!userId) {
        gConn.reset();
        return false;
    }
    session.userId = qint16(*userId);
    try {
        session.barcodeLen = GetNumberLength(*gConn);
    } catch (const std::exception& e) {
        gConn.reset();
        return m_start.failChecking(e);
    }
    return true;
}

qint16 GetNumberLength(db::Database& db) {
    return db::numberLength(db, db::NumberLength::BookBarcode);
}

}  // namespace folium::launch
