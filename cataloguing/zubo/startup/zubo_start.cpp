/*
 * Starts the cataloguing program. ParseCmdLine allows only one running instance and reads the
 * launch line into the session. openDatabase opens the program's own connection and checks the
 * schema. checkOperator confirms the operator against the database. Main then loads the user
 * parameters and shows the main window. A failing step shows its message and returns false through
 * end, which records the exit code that Main returns; on success Main returns kKeepRunning.
 */
#include "zubo_start.h"

#include "mdi_main.h"
#include "notices.h"
#include "own_connection.h"

#include "db/database.h"
#include "db/upgrade.h"
#include "dialogs/dialogs.h"
#include "launch/launch_line.h"
#include "launch/operator_lookup.h"
#include "platform/single_instance.h"
#include "platform/starter.h"

#include <QGuiApplication>
#include <QScreen>

namespace folium::zubo {

namespace {

const QString kProgram = QString::fromLatin1(kProgramName);

}  // namespace

ZuboStart::ZuboStart() = default;

ZuboStart::~ZuboStart() {
    // The main window holds a reference to *gConn, so it is destroyed before the connection.
    m_main.reset();
    gConn.reset();
}

// Always returns false, so a failing step can write return end(code).
bool ZuboStart::end(int code) {
    m_exitCode = code;
    return false;
}

int ZuboStart::Main() {
    if (!ParseCmdLine()) return m_exitCode;
    session.barcodeStep = 1;
    if (!openDatabase()) return m_exitCode;
    if (!checkOperator()) return m_exitCode;

    // A notice from loading the parameters is shown but does not stop the start; its value still
    // becomes the barcode length.
    const cat::Outcome<qint16> lengths = cat::LoadUserParams(*gConn, session);
    if (lengths.notice) showNotice(*lengths.notice);
    session.barcodeLen = lengths.value;

    m_main = std::make_unique<MDI_main>(session, *gConn);
    // Form_Load runs before the window is shown; a failing loading step does not stop the start
    // here.
    m_main->Form_Load();
    // Filled to the screen also where no window manager maximises it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) m_main->setGeometry(screen->availableGeometry());
    m_main->showMaximized();
    return kKeepRunning;
}

bool ZuboStart::ParseCmdLine() {
    m_instance = std::make_unique<platform::SingleInstance>(kProgram);
    if (m_instance->alreadyRunning()) {
        m_instance.reset();
        ui::dialogs().info(QString::fromUtf8(kAlreadyRunning));
        // A second copy ends with code 0 after its message.
        return end(0);
    }
    return ParseLine(launch::fromEnvironment());
}

bool ZuboStart::ParseLine(const QString& line) {
    const launch::ReadResult read = launch::readLine(launch::Form::A, line);
    switch (read.status) {
    case launch::ReadStatus::Ok:
        break;
    case launch::ReadStatus::StartLauncher:
        // A launch line that asks for the launcher starts the program "main" and ends this one
        // with code 0.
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
    // Narrowed to qint16; checkOperator later replaces it with the id from the database.
    session.userId = qint16(read.data.userId);
    session.libraryName = read.data.libraryName;
    return true;
}

bool ZuboStart::openDatabase() {
    try {
        // Connection failures and schema-check failures both show the "无法连接数据库：" prefix and end
        // with code 1.
        gConn = openOwnConnection(session.connectString);
    } catch (const std::exception& e) {
        ui::dialogs().error(QStringLiteral("无法连接数据库：") + describe(e));
        return end(1);
    }
    try {
        const db::SchemaState state = db::checkAndUpgradeSchema(*gConn);
        // Any schema state other than Ok ends the start with that state's message.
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

bool ZuboStart::checkOperator() {
    try {
        const std::optional<launch::OperatorRow> row = launch::readOperator(*gConn, session.loginName);
        // The operator's row may be absent; checkOperator receives the optional as it is, with the
        // stored password and the program name.
        const launch::CheckResult check = launch::checkOperator(row, session.password, kProgram);
        if (!check.allowed()) {
            ui::dialogs().info(check.message, QString::fromUtf8(launch::kMessageTitle));
            return end(1);
        }
        // The id written in the launch line gives way to the one the database holds.
        session.userId = qint16(row->id);
    } catch (const std::exception& e) {
        // Errors while reading or checking the operator are shown under the launch message title
        // and end with code 1.
        ui::dialogs().info(describe(e), QString::fromUtf8(launch::kMessageTitle));
        return end(1);
    }
    return true;
}

}  // namespace folium::zubo
