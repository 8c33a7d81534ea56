#include "common/platform/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace folium::platform {

namespace {

QString fileNamePart(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return text;
}

}  // namespace

QString SingleInstance::sessionName()
{
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
        const QString display = qEnvironmentVariable(variable);
        if (!display.isEmpty())
            return display;
    }
    const QString session = qEnvironmentVariable("XDG_SESSION_ID");
    return session.isEmpty() ? QString() : QStringLiteral("session ") + session;
}

QString SingleInstance::lockPath(const QString& programName)
{
    const QString name = fileNamePart(programName.trimmed().toLower());
    const QString session = sessionName();
    const QString file = session.isEmpty() ? QStringLiteral("folium-%1.lock").arg(name)
                                           : QStringLiteral("folium-%1@%2.lock").arg(name, fileNamePart(session));
    // The runtime folder is the user's, but every session of his shares it: the
    // session is in the name.
    const QString dir = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                            ? QString()
                            : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty())
        return QDir(dir).filePath(file);
    // No runtime folder: the shared temporary folder, with the user in the name.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("folium-%1-%2").arg(::getuid()).arg(file));
}

SingleInstance::SingleInstance(const QString& programName)
    : lock_(std::make_unique<QLockFile>(lockPath(programName)))
{
    // A live owner's lock never goes stale, however long the program runs;
    // a dead owner's lock is recognised by its process id and taken over.
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
    running_ = !held_ && lock_->error() == QLockFile::LockFailedError;
}

SingleInstance::~SingleInstance()
{
    if (held_)
        lock_->unlock();
}

QString SingleInstance::whereRunning() const
{
    if (!running_)
        return {};
    qint64 pid = 0;
    QString host, application;
    const bool known = lock_->getLockInfo(&pid, &host, &application);
    const QString session = sessionName();
    QString where = session.isEmpty() ? QStringLiteral("它在本用户的这个会话中运行")
                                      : QStringLiteral("它在本用户的这个会话（显示 %1）中运行").arg(session);
    if (known)
        where += QStringLiteral("，进程号 %1").arg(pid);
    return where + QStringLiteral("；请切换到它的窗口，或关闭它后再启动。");
}

}  // namespace folium::platform
