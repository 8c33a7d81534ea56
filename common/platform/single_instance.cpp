#include "common/platform/single_instance.h"

#include "common/platform/system_locks.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// Whether a folder on the way to the machine's guard's file lets in no one who may
// not read that file (`file`): with `openBits` the bits that let a user in
// (reading, for the file's own folder, which is opened; going through, for the
// folders above it). A folder whose owner is not the file's (nor root's) lets its
// owner in; a folder with an access list is not judged, and lets in whom it may.
bool letsInOnlyReaders(const QByteArray& folder, const struct stat& file, mode_t otherBit, mode_t groupBit)
{
    if (file.st_mode & S_IROTH)
        return true;
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (::getxattr(folder.constData(), "system.posix_acl_access", nullptr, 0) >= 0)
        return false;
    if (st.st_mode & otherBit)
        return false;
    if ((st.st_mode & groupBit) && !(st.st_gid == file.st_gid && (file.st_mode & S_IRGRP)))
        return false;
    return st.st_uid == 0 || st.st_uid == file.st_uid;
}

// The folder of the machine's guard's file opened for its lock, where only those who
// may read the file can open it: the folder itself closed to the others, or a folder
// above it they cannot go through. A save writes the file anew and renames it over
// the old one, which a running copy holds; the folder stays. -1 where another user
// could open the folder (and hold its lock).
int openClosedFolder(int fileFd, const QString& path)
{
    struct stat file {};
    if (::fstat(fileFd, &file) != 0)
        return -1;
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return -1;
    bool closed = letsInOnlyReaders(QFile::encodeName(folder), file, S_IROTH, S_IRGRP);
    for (QDir above(folder); !closed && above.cdUp();) {
        closed = letsInOnlyReaders(QFile::encodeName(above.path()), file, S_IXOTH, S_IXGRP);
        if (above.isRoot())
            break;
    }
    if (!closed)
        return -1;
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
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
    // The folder first (it outlasts a save of the file), then the file itself.
    const int folder = openClosedFolder(fd, sharedFile);
    for (const int each : {folder, fd}) {
        if (each < 0 || ::flock(each, LOCK_EX | LOCK_NB) == 0)
            continue;
        guard->running_ = errno == EWOULDBLOCK;
        if (guard->running_)
            if (const qint64 pid = lockHolder(each))
                guard->machineHolder_ = processPlace(pid);
        if (folder >= 0)
            ::close(folder);
        ::close(fd);
        return guard;
    }
    guard->machineLock_ = fd;
    guard->folderLock_ = folder;
    guard->machineFile_ = sharedFile;
    guard->held_ = true;
    if (folder < 0) {
        // A save renames a new file into the folder: that one is locked in turn.
        guard->folderWatch_ = std::make_unique<QFileSystemWatcher>(QStringList{QFileInfo(sharedFile).absolutePath()});
        SingleInstance* self = guard.get();
        QObject::connect(guard->folderWatch_.get(), &QFileSystemWatcher::directoryChanged,
                         guard->folderWatch_.get(), [self] { self->lockFileInPlace(); });
    }
    return guard;
}

bool SingleInstance::holdsFileInPlace() const
{
    if (machineLock_ < 0)
        return false;
    struct stat held {}, inPlace {};
    return ::fstat(machineLock_, &held) == 0 && ::stat(QFile::encodeName(machineFile_).constData(), &inPlace) == 0 &&
           held.st_dev == inPlace.st_dev && held.st_ino == inPlace.st_ino;
}

void SingleInstance::lockFileInPlace()
{
    if (holdsFileInPlace())
        return;
    const int fd = openSharedFile(QFile::encodeName(machineFile_));
    if (fd < 0)
        return;
    // Taken meanwhile by a copy started between the save and now: that one guards.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    ::close(machineLock_);
    machineLock_ = fd;
}

SingleInstance::~SingleInstance()
{
    if (folderLock_ >= 0)
        ::close(folderLock_);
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
