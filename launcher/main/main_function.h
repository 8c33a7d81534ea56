#pragma once
// The launcher's start-up module: the start procedure, the connection with its
// splash hold, the settings reader with the procedure for a machine without
// settings, the settings writer, and the values kept for the logged-in operator.

#include "launcher/session/operator_session.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

namespace folium::db { class Database; }
namespace folium::platform { class SingleInstance; }

namespace folium::launcher {

class frm_splash;
class Frm_main;

// Thrown where the launcher ends: the procedure that raised it has already
// said why. `code` is the process exit code.
struct ProcessEnd {
    int code = 0;
};

class MainFunction {
public:
    MainFunction();
    ~MainFunction();
    MainFunction(const MainFunction&) = delete;
    MainFunction& operator=(const MainFunction&) = delete;

    // Main returns this when the main window is open and the launcher goes on.
    static constexpr int kKeepRunning = -1;

    // The start procedure. Returns kKeepRunning, or the exit code when the
    // launcher ends (second instance, no settings, no connection, first operator
    // or login cancelled).
    int Main();

    // Reads the server, login and password, opens gConn and holds the splash
    // for two seconds. On failure tells the operator and throws ProcessEnd.
    void OpenConnection();

    // Over a database without any operator (one the server utility made), asks
    // for the first operator and stores it, so that someone can log in.
    // Cancelling throws ProcessEnd: the launcher ends and the database stays as it was.
    void AskFirstOperator();

    // One settings value by the readers' rule (trimmed, missing = empty). With
    // no settings stored on this machine runs the settings-missing procedure
    // and throws ProcessEnd.
    QString GetSet(const QString& name);

    // Stores one settings value; the key path is kept for callers' sake (the
    // settings live in one store). Returns the reason when it cannot be written.
    QString savekey(const QString& keyPath, const QString& name, const QString& data);

    // The older password unscrambling (trims first).
    static QString user_pm(QString text);

    // Opens the help file with the desktop; says so when it cannot.
    void show_hlp();

    // Ends the launcher from inside its event loop: closes every window
    // without the closing reminder and leaves the loop with `code`.
    void endProcess(int code);
    bool ended() const { return m_ended; }
    int exitCode() const { return m_exitCode; }

    // The login's closing: releases the connection and removes the splash window.
    void closeConnection();
    void removeSplash();
    // A successful login: the operator's values, then the main window.
    void loggedIn(const OperatorSession& session);

    // What keeps the window system served during the splash hold (tests set a
    // function that also moves the test clock on).
    void setHoldServe(std::function<void()> serve) { m_holdServe = std::move(serve); }

    // Module values.
    QString gRegKey;
    QString server, user, pass;
    QString gConnectString;
    std::unique_ptr<db::Database> gConn;
    OperatorSession session;

    Frm_main* mainWindow() const;
    frm_splash* splash() const;

private:
    // Runs the settings tool; returns when it saved settings, else ends the start.
    void settingsMissing();

    std::unique_ptr<platform::SingleInstance> m_instance;
    QPointer<frm_splash> m_splash;
    QPointer<Frm_main> m_main;
    std::function<void()> m_holdServe;
    bool m_ended = false;
    int m_exitCode = 0;
};

// Runs `action`, a handler of the launcher's windows: a ProcessEnd ends the
// launcher, any other failure shows its description in an information box.
void runHandler(MainFunction& module, const std::function<void()>& action);

}  // namespace folium::launcher
