// Program-starter seam.
//
// Starting another program and handing a file or address to the desktop go
// through platform::starter(), so that tests can see what would have been
// started and make a start fail.
//
//   StartRequest                      program (absolute path), arguments, extra environment, window state
//   starter().start(request)          start detached; false when no process was started
//   starter().openExternal(url)       a file or address opened by the desktop's default handler
//   starter().runToEnd(request)       start and wait until the program has ended
//   startProgram("zubo", env)         start a sibling from programDir() (the usual call)
//   runProgram("config")              run a sibling to its end (the settings tool from a start)
//   startMaximised()                  in the started program: whether it was asked to show maximised
//   SystemStarter                     the real one (QProcess::startDetached; xdg-open, or a
//                                     function installed with setDesktopOpener, e.g.
//                                     useDesktopServices() of platform/desktop_services.h)
//   ScriptedStarter                   test double: records every start and open, answers from a script
//   setStarter(&s) / StarterScope     install a starter process-wide (nullptr: the system one)
//
// Environment: the started program inherits this process's environment, minus
// the variables that belong to one start only (FOLIUM_LAUNCH and
// FOLIUM_WINDOW_STATE), plus the request's own variables. A launch line is
// therefore passed as environment {"FOLIUM_LAUNCH", line}, never as an
// argument, and never leaks on to a program started without one.
#pragma once

#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace folium::platform {

inline constexpr char kLaunchVariable[] = "FOLIUM_LAUNCH";
inline constexpr char kWindowStateVariable[] = "FOLIUM_WINDOW_STATE";

enum class WindowState { Normal, Maximised };

struct StartRequest {
    QString program;                      // absolute path of the executable
    QStringList arguments;                // never secrets: a command line is readable by every user
    QMap<QString, QString> environment;   // added to the inherited environment
    WindowState windowState = WindowState::Normal;
};

class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Starts the program detached (it outlives this one); false when no process was started.
    virtual bool start(const StartRequest& request) = 0;
    // Starts the program and waits until it has ended, serving this program's
    // events meanwhile; false when it could not be started.
    virtual bool runToEnd(const StartRequest& request) = 0;
    // Opens a local file (QUrl::fromLocalFile) or an address with the desktop's
    // default handler; false when that could not be started.
    virtual bool openExternal(const QUrl& target) = 0;
};

// The real starter.
class SystemStarter final : public ProgramStarter {
public:
    bool start(const StartRequest& request) override;
    bool runToEnd(const StartRequest& request) override;
    bool openExternal(const QUrl& target) override;
};

// Replaces how SystemStarter opens files and addresses. A program with a GUI
// may install QDesktopServices::openUrl here; the default runs "xdg-open".
// An empty function restores the default.
void setDesktopOpener(std::function<bool(const QUrl&)> opener);

// Whether the desktop names a program that opens `target` ($BROWSER, the desktop's
// default for its type, or the system's graphical browser, x-www-browser, for web
// pages and help files).
bool desktopHasHandler(const QUrl& target);

// Test double. Each start and open is recorded in order; the answer is taken
// from the front of the script, or is the default answer when the script is empty.
class ScriptedStarter final : public ProgramStarter {
public:
    bool start(const StartRequest& request) override;
    // Recorded among the starts; the action set by whileRunning runs before it answers.
    bool runToEnd(const StartRequest& request) override;
    void whileRunning(std::function<void(const StartRequest&)> action);
    bool openExternal(const QUrl& target) override;

    void answer(bool succeeds);            // queue the answer for the next start or open
    void setDefaultAnswer(bool succeeds);  // answer when the script is empty (initially true)

    QList<StartRequest> starts() const;
    QList<QUrl> opened() const;
    int pendingAnswers() const;

private:
    bool next();
    mutable QMutex mutex_;
    QList<bool> script_;
    bool defaultAnswer_ = true;
    QList<StartRequest> starts_;
    QList<QUrl> opened_;
    std::function<void(const StartRequest&)> whileRunning_;
};

// The process-wide starter. setStarter does not take ownership; nullptr
// restores the system starter.
ProgramStarter& starter();
void setStarter(ProgramStarter* starter);

class StarterScope {
public:
    explicit StarterScope(ProgramStarter& starter);
    ~StarterScope();
    StarterScope(const StarterScope&) = delete;
    StarterScope& operator=(const StarterScope&) = delete;

private:
    ProgramStarter* previous_;
};

// Starts the sibling program `name` (see programPath) through starter().
bool startProgram(const QString& name, const QMap<QString, QString>& environment = {},
                  WindowState windowState = WindowState::Normal);

// Runs the sibling program `name` through starter().runToEnd; false when it
// could not be started.
bool runProgram(const QString& name);

// In a started program: true when its starter asked for a maximised main window.
bool startMaximised();

}  // namespace folium::platform
