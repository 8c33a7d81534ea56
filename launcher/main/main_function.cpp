/*
 * Runs the launcher's start-up and holds the state its windows share. Main refuses a second
 * instance, shows the splash and opens the connection. It then asks for a first operator when none
 * exists and runs the login dialog modally. Failures travel as ProcessEnd: during Main they reach
 * its catch, and from running windows they go through runHandler to endProcess. Each of these
 * paths closes the connection and removes the splash.
 */
#include "main_function.h"

#include "common/settings/connection_settings.h"
#include "frm_login.h"
#include "frm_main.h"
#include "frm_splash.h"
#include "common/launch/splash_hold.h"

#include "common/auth/scramble.h"
#include "common/db/database.h"
#include "common/dialogs/dialogs.h"
#include "common/firstrun/first_operator_dialog.h"
#include "common/firstrun/setup_choice.h"
#include "common/firstrun/unreadable_settings.h"
#include "common/platform/programs.h"
#include "common/platform/single_instance.h"
#include "common/platform/starter.h"
#include "common/settings/store.h"
#include "common/widgets/help_file.h"
#include "common/widgets/help_window.h"

#include <QApplication>
#include <QThread>

namespace folium::launcher {

namespace {

const QString kProgramName = QStringLiteral("main");

// How long the launcher's splash window stands.
constexpr int kSplashHoldMs = 2000;

}  // namespace

MainFunction::MainFunction() = default;

// Both are QPointers, so a window Qt has already deleted reads as null here and is not deleted
// twice.
MainFunction::~MainFunction() {
    delete m_main.data();
    delete m_splash.data();
}

int MainFunction::Main() {
    try {
        m_instance = std::make_unique<platform::SingleInstance>(kProgramName);
        if (m_instance->alreadyRunning()) {
            ui::dialogs().info(QStringLiteral("本系统已经运行！\n") + m_instance->whereRunning());
            m_instance.reset();
            return 0;
        }
        gRegKey = QStringLiteral("Software\\folium\\connect");

        m_splash = new frm_splash;
        m_splash->show();
        // Lets the splash paint before the blocking connection and settings work starts.
        QCoreApplication::processEvents();

        OpenConnection();
        AskFirstOperator();

        frm_login login(*this);
        login.exec();
        // Only loggedIn sets m_main, so a login dialog closed without a successful login ends the
        // launcher with 0.
        return m_main ? kKeepRunning : 0;
    } catch (const ProcessEnd& end) {
        closeConnection();
        removeSplash();
        return end.code;
    } catch (const std::exception& e) {
        ui::dialogs().info(QString::fromStdString(e.what()));
        closeConnection();
        removeSplash();
        return 1;
    }
}

void MainFunction::OpenConnection() {
    try {
        server = GetSet(QString::fromLatin1(settings::kServer));
        user = GetSet(QString::fromLatin1(settings::kUser));
        pass = GetSet(QString::fromLatin1(settings::kPass));
        // The library the file names, read as every program reads it.
        const settings::Settings stored = settings::Settings::read();
        db::ConnectionString cs = settings::storedConnection(stored);
        const QString badOption = settings::applyConnectionOptions(stored, &cs);
        // An option the connection string cannot take is reported through the same start-up error
        // as a failed open.
        if (!badOption.isEmpty()) throw db::DbError(badOption);
        gConnectString = cs.toString();

        gConn.reset();
        QString error;
        gConn = settings::openLauncherDatabase(cs, &error);
        if (!gConn) throw db::DbError(error);

        launch::holdFor(kSplashHoldMs, m_holdServe);
    } catch (const ProcessEnd&) {
        // A ProcessEnd from GetSet has already told the user why, so it passes on unchanged
        // instead of getting the start-up error box.
        throw;
    } catch (const std::exception& e) {
        gConn.reset();
        // After the server's own lines the pointer to the help stands on a line of its own.
        const QString description = QString::fromStdString(e.what());
        ui::dialogs().error(QStringLiteral("系统启动错误：") + description +
                            (description.contains(QLatin1Char('\n')) ? QStringLiteral("\n") : QStringLiteral(" ")) +
                            QStringLiteral("请参考帮助文件中的文档《常见故障及处理》。"));
        throw ProcessEnd{1};
    }
}

void MainFunction::AskFirstOperator() {
    // When any operator exists this returns at once, so the dialog appears only over a database
    // without operators.
    if (!firstrun::hasNoOperator(*gConn)) return;
    firstrun::FirstOperatorDialog dialog(*gConn);
    if (dialog.exec() != QDialog::Accepted) throw ProcessEnd{0};
}

QString MainFunction::GetSet(const QString& name) {
    settings::Settings stored = settings::Settings::read();
    // A file without a server (the server utility's) cannot be connected with either.
    if (stored.state() == settings::FileState::Missing ||
        (stored.state() == settings::FileState::Present && !stored.namesServer())) {
        settingsMissing();
        // Reads again after the settings tool saved, so the switch below sees the new file. A file
        // that is still missing ends the start.
        stored = settings::Settings::read();
    }
    switch (stored.state()) {
    case settings::FileState::Missing:
        ui::dialogs().info(stored.errorText());
        throw ProcessEnd{1};
    case settings::FileState::Unreadable:
        // Which file and which group: there is nothing to connect with.
        firstrun::tellUnreadableSettings(stored);
        throw ProcessEnd{1};
    case settings::FileState::Present:
        break;
    }
    return stored.value(name);
}

void MainFunction::settingsMissing() {
    ui::dialogs().info(QStringLiteral(
        "使用本系统前请先使用[系统配置工具]配置本系统；如果您不清楚如何配置本系统请参考[系统帮助]或与技术支持人员联系！"));
    ui::showHelpFile(nullptr, QStringLiteral("settings"));
    // The start goes on once the settings tool has saved; otherwise the help,
    // this program's own window, stays until the user closes it.
    if (!firstrun::runSettingsTool()) {
        ui::waitForHelpWindow();
        throw ProcessEnd{0};
    }
}

// The key path is ignored because every value goes to the one settings store. An empty result
// means the write succeeded.
QString MainFunction::savekey(const QString&, const QString& name, const QString& data) {
    const settings::WriteResult result = settings::writeValue(name, data);
    return result.ok ? QString() : result.errorText;
}

QString MainFunction::user_pm(QString text) {
    return auth::user_pm(text);
}

void MainFunction::show_hlp() {
    ui::showHelpFile(m_main);
}

void MainFunction::endProcess(int code) {
    m_ended = true;
    // Kept for exitCode(), because the exit call below happens only while an event loop runs.
    m_exitCode = code;
    closeConnection();
    removeSplash();
    if (m_main) m_main->close();
    // With loopLevel 0 there is no loop for exit to leave, so the call is skipped.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(code);
}

void MainFunction::closeConnection() {
    gConn.reset();
}

void MainFunction::removeSplash() {
    if (m_splash) {
        m_splash->hide();
        // deleteLater leaves the splash alive until control returns to the event loop. Clearing
        // the pointer makes a second call do nothing.
        m_splash->deleteLater();
        m_splash = nullptr;
    }
}

void MainFunction::loggedIn(const OperatorSession& newSession) {
    session = newSession;
    // A later login reuses the existing main window and only refreshes its status bar.
    if (!m_main) m_main = new Frm_main(*this);
    m_main->show();
    m_main->ShowStatus();
}

Frm_main* MainFunction::mainWindow() const {
    return m_main.data();
}

frm_splash* MainFunction::splash() const {
    return m_splash.data();
}

// Window slots call this so that no exception reaches Qt's event loop. A ProcessEnd becomes
// endProcess, and any other error becomes an information box; either way the handler stops where
// it failed.
void runHandler(MainFunction& module, const std::function<void()>& action) {
    try {
        action();
    } catch (const ProcessEnd& end) {
        module.endProcess(end.code);
    } catch (const std::exception& e) {
        ui::dialogs().info(QString::fromStdString(e.what()));
    }
}

}  // namespace folium::launcher
