#include "common/platform/single_instance.h"

#include "common/platform/system_locks.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::platform {

namespace {

QString fileNamePart(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return text;
}

// The machine's guard's file opened for its lock: for reading only (a lock needs
// no more), never waiting (a named pipe waits for a writer on opening), and only
// when it is a plain file. -1 when it cannot be.
int openSharedFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The process that holds a whole-file lock (flock) on the file `fd` is open on; 0
// when the system's list does not show it. A layered file system may list the
// device of the layer beneath: then the one lock on a file of that number is taken.
qint64 lockHolder(int fd)
{
    QList<qint64> sameNumber;
    for (const SystemLock& lock : locksOnFile(fd)) {
        if (lock.kind != "FLOCK" || lock.pid <= 0)
            continue;
        if (lock.sameDevice)
            return lock.pid;
        sameNumber << lock.pid;
    }
    return sameNumber.size() == 1 ? sameNumber.first() : 0;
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
    : scope_(InstanceScope::Session)
{
    lock_ = std::make_unique<QLockFile>(lockPath(programName));
    // A live owner's lock never goes stale, however long the program runs;
    // a dead owner's lock is recognised by its process id and taken over.
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
    running_ = !held_ && lock_->error() == QLockFile::LockFailedError;
}

std::unique_ptr<SingleInstance> SingleInstance::onSharedFile(const QString& sharedFile)
{
    std::unique_ptr<SingleInstance> guard(new SingleInstance);
    // The system holds the lock for the process and lets it go when the process
    // ends, however it ends: nothing is ever stale.
    const int fd = openSharedFile(QFile::encodeName(sharedFile));
    if (fd < 0)
        return guard;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        guard->machineLock_ = fd;
        guard->held_ = true;
        return guard;
    }
    guard->running_ = errno == EWOULDBLOCK;
    if (guard->running_)
        if (const qint64 pid = lockHolder(fd))
            guard->machineHolder_ = processPlace(pid);
    ::close(fd);
    return guard;
}

SingleInstance::~SingleInstance()
{
    if (machineLock_ >= 0)
        ::close(machineLock_);
    else if (held_)
        lock_->unlock();
}

QString SingleInstance::whereRunning() const
{
    if (!running_)
        return {};
    if (scope_ == InstanceScope::Machine)
        return (machineHolder_.isEmpty() ? QStringLiteral("它在本机运行（可能是另一个用户或另一个显示启动的）")
                                         : QStringLiteral("它在本机运行（%1）").arg(machineHolder_)) +
               QStringLiteral("；请切换到它的窗口，或关闭它后再启动。");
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
