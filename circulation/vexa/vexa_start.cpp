#include "vexa_start.h"

#include "mdi_main.h"
#include "own_connection.h"

#include "db/database.h"
#include "db/procedures.h"
#include "db/setup.h"
#include "dialogs/dialogs.h"
#include "launch/launch_line.h"
#include "launch/operator_lookup.h"
#include "circulation_stats.h"
#include "lending_rules.h"
#include "platform/single_instance.h"
#include "platform/starter.h"
#include "routines.h"

#include <QGuiApplication>
#include <QScreen>

namespace folium::vexa {

namespace {

const QString kProgram = QString::fromLatin1(kProgramName);

QString describe(const std::exception& e) {
    if (const auto* dbe = dynamic_cast<const db::DbError*>(&e)) return dbe->message();
    return QString::fromUtf8(e.what());
}

}  // namespace

VexaStart::VexaStart() = default;

VexaStart::~VexaStart() {
    m_main.reset();
    gConn.reset();
}

bool VexaStart::end(int code) {
    m_exitCode = code;
    return false;
}

int VexaStart::Main() {
    if (!ParseCmdLine()) return m_exitCode;
    if (!openDatabase()) return m_exitCode;
    if (!checkOperator()) return m_exitCode;
    try {
        session.barcodeLen = lending::numberLength(*gConn, 1);
        session.cardLen = lending::numberLength(*gConn, 2);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e));
        return m_exitCode = 1;
    }
    lending::registerLendingRoutines(db::ProcedureRegistry::instance());
    circ::registerCirculationQueryRoutines(db::ProcedureRegistry::instance());

    m_main = std::make_unique<MDI_main>(session, *gConn);
    m_main->Form_Load();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
    return kKeepRunning;
}

bool VexaStart::ParseCmdLine() {
    m_instance = std::make_unique<platform::SingleInstance>(kProgram);
    if (m_instance->alreadyRunning()) {
        m_instance.reset();
        ui::dialogs().info(QString::fromUtf8(kAlreadyRunning));
        return end(0);
    }
    return ParseLine(launch::fromEnvironment());
}

bool VexaStart::ParseLine(const QString& line) {
    const launch::ReadResult read = launch::readLine(launch::Form::C, line);
    switch (read.status) {
    case launch::ReadStatus::Ok:
        break;
    case launch::ReadStatus::StartLauncher:
        platform::startProgram(QStringLiteral("main"));
        return end(0);
    case launch::ReadStatus::TooManyFields:
    case launch::ReadStatus::BadUserId:
        ui::dialogs().info(read.message);
        return end(1);
    }
    session.loginName = read.data.loginName;
    session.operatorName = read.data.operatorName;
    session.password = read.data.storedPassword;
    session.connectString = read.data.connectString;
    session.libraryName = read.data.libraryName;
    return true;
}

bool VexaStart::openDatabase() {
    try {
        gConn = zubo::openOwnConnection(session.connectString);
        const db::SchemaState state = db::checkSchema(*gConn);
        if (state != db::SchemaState::Ok) {
            ui::dialogs().error(db::schemaStateMessage(state));
            return end(1);
        }
    } catch (const std::exception& e) {
        ui::dialogs().error(QStringLiteral("无法连接数据库：") + describe(e));
        return end(1);
    }
    return true;
}

bool VexaStart::checkOperator() {
    try {
        const std::optional<launch::OperatorRow> row = launch::readOperator(*gConn, session.loginName);
        const launch::CheckResult check = launch::checkOperator(row, session.password, kProgram);
        if (!check.allowed()) {
            ui::dialogs().info(check.message, QString::fromUtf8(launch::kMessageTitle));
            return end(1);
        }
        session.userId = qint16(row->id);
    } catch (const std::exception& e) {
        ui::dialogs().info(describe(e), QString::fromUtf8(launch::kMessageTitle));
        return end(1);
    }
    return true;
}

}  // namespace folium::vexa
