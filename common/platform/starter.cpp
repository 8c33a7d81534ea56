/*
 * Starts the suite's programs and opens URLs through a replaceable ProgramStarter. starter()
 * returns the starter installed by setStarter or StarterScope, else SystemStarter, which runs a
 * QProcess detached or to its end; ScriptedStarter instead records each request and answers from a
 * queue of scripted results. startProgram and runProgram turn a program name into a request
 * through programPath, and the window state reaches the child in an environment variable that
 * startMaximised reads back.
 */
#include "common/platform/starter.h"

#include "common/platform/programs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMimeDatabase>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <atomic>

namespace folium::platform {

namespace {

SystemStarter systemStarter;
// Atomic so starter() may read it from any thread while a scope swaps it; null means
// systemStarter.
std::atomic<ProgramStarter*> currentStarter{nullptr};

QMutex openerMutex;
// Guarded by openerMutex; while it is empty, openExternal falls back to the handler check and
// xdg-open.
std::function<bool(const QUrl&)> desktopOpener;

bool openWithXdg(const QUrl& target)
{
    // A local file is passed as a plain path, any other URL as its full text.
    const QString arg = target.isLocalFile() ? target.toLocalFile() : target.toString();
    return QProcess::startDetached(QStringLiteral("xdg-open"), {arg});
}

}  // namespace

bool desktopHasHandler(const QUrl& target)
{
    // xdg-open and QDesktopServices start the handler detached and say yes even when
    // the desktop has none; ask the desktop's own database first, so a missing
    // browser is reported instead of silently doing nothing.
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    const QString type = target.isLocalFile()
                             ? QMimeDatabase().mimeTypeForFile(target.toLocalFile()).name()
                             : QStringLiteral("x-scheme-handler/") + target.scheme();
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!query.isEmpty()) {
        QProcess process;
        process.start(query, {QStringLiteral("query"), QStringLiteral("default"), type});
        // A handler counts only when the query ends within five seconds and prints a non-empty
        // name.
        if (process.waitForFinished(5000) && !process.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    // Debian's alternative for "the graphical browser" also serves web pages and
    // help files. It exists only while a browser is installed; sensible-browser is
    // there on every system (it only tries the others), and www-browser is a text
    // browser that a program without a terminal cannot show.
    const bool webPage = type == QLatin1String("text/html") || type == QLatin1String("x-scheme-handler/http") ||
                         type == QLatin1String("x-scheme-handler/https");
    return webPage && !QStandardPaths::findExecutable(QStringLiteral("x-www-browser")).isEmpty();
}

namespace {

QProcessEnvironment environmentFor(const StartRequest& request)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables are dropped first so a child never inherits this process's own; the window
    // state is set again only for Maximised, and the request's variables, inserted last, override
    // anything before them.
    env.remove(QString::fromLatin1(kLaunchVariable));
    env.remove(QString::fromLatin1(kWindowStateVariable));
    if (request.windowState == WindowState::Maximised)
        env.insert(QString::fromLatin1(kWindowStateVariable), QStringLiteral("maximised"));
    for (auto it = request.environment.cbegin(); it != request.environment.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

// The process the request describes, not yet started.
void prepare(QProcess& process, const StartRequest& request)
{
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setProcessEnvironment(environmentFor(request));
    // Standard input is the null device, so a child never reads from this process's input.
    process.setStandardInputFile(QProcess::nullDevice());
}

}  // namespace

bool SystemStarter::start(const StartRequest& request)
{
    if (request.program.isEmpty())
        return false;
    QProcess process;
    prepare(process, request);
    return process.startDetached();
}

bool SystemStarter::runToEnd(const StartRequest& request)
{
    if (request.program.isEmpty())
        return false;
    QProcess process;
    prepare(process, request);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a failure to start or a crash ends the loop early; other errors leave it waiting for
    // finished.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart || error == QProcess::Crashed) loop.quit();
    });
    process.start();
    // A program not started within ten seconds counts as a failure.
    if (!process.waitForStarted(10000))
        return false;
    // Without an application there are no events to serve: wait plainly.
    if (!QCoreApplication::instance())
        process.waitForFinished(-1);
    else if (process.state() != QProcess::NotRunning)
        loop.exec();
    // Once started, the run counts as done whatever its exit code.
    return true;
}

bool SystemStarter::openExternal(const QUrl& target)
{
    if (!target.isValid() || target.isEmpty())
        return false;
    std::function<bool(const QUrl&)> opener;
    {
        QMutexLocker lock(&openerMutex);
        // The opener is copied under the lock and called outside it, so it may call
        // setDesktopOpener itself without deadlocking.
        opener = desktopOpener;
    }
    if (opener)
        return opener(target);
    return desktopHasHandler(target) && openWithXdg(target);
}

void setDesktopOpener(std::function<bool(const QUrl&)> opener)
{
    QMutexLocker lock(&openerMutex);
    desktopOpener = std::move(opener);
}

bool ScriptedStarter::next()
{
    // Once the script is used up, every call gets the default answer.
    if (script_.isEmpty())
        return defaultAnswer_;
    return script_.takeFirst();
}

bool ScriptedStarter::start(const StartRequest& request)
{
    QMutexLocker lock(&mutex_);
    starts_.append(request);
    return next();
}

bool ScriptedStarter::runToEnd(const StartRequest& request)
{
    std::function<void(const StartRequest&)> action;
    {
        QMutexLocker lock(&mutex_);
        starts_.append(request);
        // The action is copied and run without the lock held, so it may call answer() or starts()
        // on this same starter.
        action = whileRunning_;
    }
    if (action)
        action(request);
    QMutexLocker lock(&mutex_);
    return next();
}

void ScriptedStarter::whileRunning(std::function<void(const StartRequest&)> action)
{
    QMutexLocker lock(&mutex_);
    whileRunning_ = std::move(action);
}

bool ScriptedStarter::openExternal(const QUrl& target)
{
    QMutexLocker lock(&mutex_);
    opened_.append(target);
    return next();
}

void ScriptedStarter::answer(bool succeeds)
{
    QMutexLocker lock(&mutex_);
    script_.append(succeeds);
}

void ScriptedStarter::setDefaultAnswer(bool succeeds)
{
    QMutexLocker lock(&mutex_);
    defaultAnswer_ = succeeds;
}

QList<StartRequest> ScriptedStarter::starts() const
{
    QMutexLocker lock(&mutex_);
    return starts_;
}

QList<QUrl> ScriptedStarter::opened() const
{
    QMutexLocker lock(&mutex_);
    return opened_;
}

int ScriptedStarter::pendingAnswers() const
{
    QMutexLocker lock(&mutex_);
    return int(script_.size());
}

ProgramStarter& starter()
{
    ProgramStarter* s = currentStarter.load();
    return s ? *s : systemStarter;
}

void setStarter(ProgramStarter* starter) { currentStarter.store(starter); }

// exchange installs the new starter and keeps the one before it, so nested scopes restore in
// reverse order.
StarterScope::StarterScope(ProgramStarter& starter) : previous_(currentStarter.exchange(&starter)) {}
StarterScope::~StarterScope() { currentStarter.store(previous_); }

bool startProgram(const QString& name, const QMap<QString, QString>& environment,
                  WindowState windowState)
{
    StartRequest request;
    request.program = programPath(name);
    request.environment = environment;
    request.windowState = windowState;
    return starter().start(request);
}

bool runProgram(const QString& name)
{
    StartRequest request;
    request.program = programPath(name);
    return starter().runToEnd(request);
}

bool startMaximised()
{
    // Only the exact value that environmentFor sets for Maximised counts.
    return qEnvironmentVariable(kWindowStateVariable) == QLatin1String("maximised");
}

}  // namespace folium::platform
