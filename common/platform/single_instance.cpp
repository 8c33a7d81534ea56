#include "common/platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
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

// The folder every user of the machine shares for locks.
QString machineLockFolder()
{
    const QString chosen = qEnvironmentVariable("FOLIUM_LOCK_DIR");
    if (!chosen.isEmpty())
        return chosen;
    for (const char* folder : {"/run/lock", "/var/lock"}) {
        const QFileInfo info(QString::fromLatin1(folder));
        if (info.isDir() && info.isWritable())
            return info.absoluteFilePath();
    }
    return QStringLiteral("/tmp");
}

// The machine's lock file, opened so that any user may lock it: made readable by
// all, opened for reading only (a lock needs no more). A file another user made
// is opened as it stands, never made anew (in a sticky folder the system refuses
// to create over another's file); a link in its place is not followed. -1 when
// it cannot be opened.
int openMachineLock(const QByteArray& path)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd >= 0)
            return fd;
        if (errno != ENOENT)
            return -1;
        fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            ::fchmod(fd, 0644);  // whatever this user's umask
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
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

QString SingleInstance::lockPath(const QString& programName, InstanceScope scope)
{
    const QString name = fileNamePart(programName.trimmed().toLower());
    if (scope == InstanceScope::Machine)
        return QDir(machineLockFolder()).filePath(QStringLiteral("folium-%1.lock").arg(name));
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

SingleInstance::SingleInstance(const QString& programName, InstanceScope scope)
    : scope_(scope)
{
    if (scope == InstanceScope::Machine) {
        // The system holds the lock for the process and lets it go when the
        // process ends, however it ends: nothing is ever stale.
        machineLock_ = openMachineLock(QFile::encodeName(lockPath(programName, scope)));
        if (machineLock_ < 0)
            return;
        if (::flock(machineLock_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        running_ = errno == EWOULDBLOCK;
        ::close(machineLock_);
        machineLock_ = -1;
        return;
    }
    lock_ = std::make_unique<QLockFile>(lockPath(programName));
    // A live owner's lock never goes stale, however long the program runs;
    // a dead owner's lock is recognised by its process id and taken over.
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
    running_ = !held_ && lock_->error() == QLockFile::LockFailedError;
}

SingleInstance::~SingleInstance()
{
    // The machine's file stays: taking it away would let a guard that has just
    // opened it lock a file no other guard finds.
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
        return QStringLiteral("它在本机运行（可能是另一个用户或另一个显示启动的）；请切换到它的窗口，或关闭它后再启动。");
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
