#include "common/db/connection/log_beside.h"

#include "common/platform/system_locks.h"

#include <QSet>

#include <sys/stat.h>

namespace folium::db {

namespace {

// SQLite's own bytes: the shared memory's "dead man" byte, and the range of a
// database file's pending, reserved and shared locks.
constexpr qint64 kDeadManByte = 128;
constexpr qint64 kFileLocksFirst = qint64(1) << 30;
constexpr qint64 kFileLocksLast = kFileLocksFirst + 2 + 510 - 1;

bool covers(const platform::SystemLock& lock, qint64 first, qint64 last) {
    return lock.start <= last && (lock.end < 0 || lock.end >= first);
}

// The processes with a lock of SQLite's (a process's own, fcntl's classic lock) on
// `first`..`last` of the file `inode` of `device`. A layered file system may list
// the device of the layer beneath: its locks are taken where none is listed on the
// file's own.
QSet<qint64> holders(quint64 device, quint64 inode, qint64 first, qint64 last) {
    const QList<platform::SystemLock> locks = platform::locksOnFile(device, inode);
    bool onItsDevice = false;
    for (const platform::SystemLock& lock : locks) onItsDevice = onItsDevice || lock.sameDevice;
    QSet<qint64> found;
    for (const platform::SystemLock& lock : locks) {
        if (lock.kind == "POSIX" && lock.pid > 0 && (lock.sameDevice || !onItsDevice) && covers(lock, first, last))
            found.insert(lock.pid);
    }
    return found;
}

}  // namespace

QList<qint64> holdersOfAnotherFilesLog(const QByteArray& name, const FileIdentity& file) {
    struct stat shared {};
    if (::stat((name + "-shm").constData(), &shared) != 0) return {};
    const auto logHolders = [&] { return holders(quint64(shared.st_dev), quint64(shared.st_ino), kDeadManByte, kDeadManByte); };
    QSet<qint64> others = logHolders();
    if (others.isEmpty()) return {};
    const QSet<qint64> fileHolders = holders(file.device, file.inode, kFileLocksFirst, kFileLocksLast);
    // Read again after the file's: a process that closed both meanwhile (the log's
    // first) is no holder, nor one that opened the file just now (the file's first).
    others.intersect(logHolders());
    others.subtract(fileHolders);
    return others.values();
}

}  // namespace folium::db
