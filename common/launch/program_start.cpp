/*
 * Carries out the start steps of a working program, each reporting failure by showing a dialog,
 * recording an exit code through end() and returning false or nothing. The options choose the
 * instance name, line form, schema handling and connection opener; readLine keeps the line's data
 * for the later steps.
 */
#include "common/launch/program_start.h"

#include "common/db/database.h"
#include "common/db/setup/setup.h"
#include "common/db/setup/upgrade/upgrade.h"
#include "common/dialogs/dialogs.h"
#include "common/launch/operator_lookup.h"
#include "common/platform/single_instance.h"
#include "common/platform/starter.h"
#include "common/text/describe.h"


namespace folium::launch {

ProgramStart::ProgramStart(ProgramStartOptions options) : m_options(std::move(options)) {}

ProgramStart::~ProgramStart() = default;

// Returning false lets each step end with return end(code).
bool ProgramStart::end(int code) {
    m_exitCode = code;
    return false;
}

bool ProgramStart::claimInstance() {
    m_instance = std::make_unique<platform::SingleInstance>(m_options.program);
    if (m_instance->alreadyRunning()) {
        // The instance object is dropped before the message, so m_instance stays null when another
        // copy runs.
        m_instance.reset();
        ui::dialogs().info(QString::fromUtf8(kAlreadyRunning));
        return end(0);
    }
    return true;
}

bool ProgramStart::readLine(const QString& line) {
    const ReadResult read = launch::readLine(m_options.form, line);
    switch (read.status) {
    case ReadStatus::Ok:
        break;
    case ReadStatus::StartLauncher:
        // A line that only lacks data is not an error: the launcher starts and the exit code is 0.
        platform::startProgram(QStringLiteral("main"));
        return end(0);
    case ReadStatus::TooManyFields:
    case ReadStatus::BadUserId:
        ui::dialogs().info(read.message);
        return end(1);
    }
    m_data = read.data;
    return true;
}

std::unique_ptr<db::Database> ProgramStart::openDatabase(const QString& connectString) {
    try {
        std::unique_ptr<db::Database> conn = m_options.openConnection(connectString);
        const db::SchemaState state = m_options.schema == SchemaCheck::Upgrade ? db::checkAndUpgradeSchema(*conn)
                                                                               : db::checkSchema(*conn);
        if (state != db::SchemaState::Ok) {
            ui::dialogs().error(db::schemaStateMessage(state));
            end(1);
            return nullptr;
        }
        return conn;
    } catch (const std::exception& e) {
        ui::dialogs().error(QString::fromUtf8(kCannotConnect) + describe(e));
        end(1);
        return nullptr;
    }
}

std::optional<int> ProgramStart::checkOperator(db::Database& db, const QString& loginName,
                                               const QString& storedPassword) {
    try {
        const std::optional<OperatorRow> row = readOperator(db, loginName);
        const CheckResult check = launch::checkOperator(row, storedPassword, m_options.program);
        if (!check.allowed()) {
            ui::dialogs().info(check.message, QString::fromUtf8(kMessageTitle));
            end(1);
            return std::nullopt;
        }
        // An allowed result means a row was found, since checkOperator refuses a missing row
        // first, so row holds a value here.
        return row->id;
    } catch (const std::exception& e) {
        failChecking(e);
        return std::nullopt;
    }
}

bool ProgramStart::failChecking(const std::exception& e) { return fail(e, QString::fromUtf8(kMessageTitle)); }

bool ProgramStart::fail(const std::exception& e, const QString& title) {
    ui::dialogs().info(describe(e), title);
    return end(1);
}

}  // namespace folium::launch
