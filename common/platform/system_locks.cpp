#include "common/platform/system_locks.h"

#include "common/platform/programs.h"
#include "common/platform/system_users.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace folium::platform {

namespace {

// At most this much of a file of the system is read (the list of the system's
// locks, a process's environment).
constexpr qint64 kSystemFileLimit = 4 * 1024 * 1024;

QByteArray readSystemFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(kSystemFileLimit);
}

// One lock of a line of the system's list ("1: FLOCK  ADVISORY  WRITE 1234
// 08:01:5678 0 EOF"), or of an open file's ("lock:\t1: OFDLCK …"), when it is held
// (a waiter's line has "->" after its number) on the file `inode` of `device`.
std::optional<SystemLock> lockOfLine(const QByteArray& line, quint64 device, quint64 inode) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 8 || fields[1] == "->") return std::nullopt;
    const QList<QByteArray> file = fields[5].split(':');
    bool inodeOk = false, pidOk = false, startOk = false, majorOk = false, minorOk = false;
    SystemLock lock;
    lock.kind = fields[1];
    lock.type = fields[3];
    lock.pid = fields[4].toLongLong(&pidOk);
    lock.start = fields[6].toLongLong(&startOk);
    lock.end = fields[7] == "EOF" ? -1 : fields[7].toLongLong();
    if (file.size() != 3 || file[2].toULongLong(&inodeOk) != inode || !inodeOk || !pidOk || !startOk) return std::nullopt;
    lock.sameDevice = file[0].toUInt(&majorOk, 16) == major(device) && file[1].toUInt(&minorOk, 16) == minor(device) &&
                      majorOk && minorOk;
    return lock;
}

bool sameLock(const SystemLock& a, const SystemLock& b) {
    return a.kind == b.kind && a.type == b.type && a.start == b.start && a.end == b.end && a.sameDevice == b.sameDevice;
}

}  // namespace

QList<SystemLock> locksOnFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    return locksOnFile(quint64(st.st_dev), quint64(st.st_ino));
}

QList<SystemLock> locksOnFile(quint64 device, quint64 inode) {
    QList<SystemLock> found;
    for (const QByteArray& line : readSystemFile(QStringLiteral("/proc/locks")).split('\n'))
        if (const auto lock = lockOfLine(line, device, inode)) found << *lock;
    return found;
}

QList<qint64> lockHolders(int fd, const SystemLock& lock) {
    if (lock.pid > 0) return {lock.pid};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    QList<qint64> holders;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& process : processes) {
        bool number = false;
        const qint64 pid = process.toLongLong(&number);
        if (!number) continue;
        // Another user's process: its open files are closed to this user (the folder
        // cannot be read), unless this user is root.
        const QDir files(QStringLiteral("/proc/%1/fdinfo").arg(pid));
        for (const QString& each : files.entryList(QDir::Files)) {
            bool held = false;
            for (const QByteArray& line : readSystemFile(files.filePath(each)).split('\n')) {
                if (!line.startsWith("lock:")) continue;
                const auto listed = lockOfLine(line.mid(5), quint64(st.st_dev), quint64(st.st_ino));
                held = listed && sameLock(*listed, lock);
                if (held) break;
            }
            if (held) {
                holders << pid;
                break;
            }
        }
    }
    return holders;
}

QString processPlace(qint64 pid) {
    QString where = QStringLiteral("进程号 %1").arg(pid);
    struct stat st {};
    if (::stat(QFile::encodeName(QStringLiteral("/proc/%1").arg(pid)).constData(), &st) == 0) {
        if (const std::optional<QString> user = knownUserName(st.st_uid))
            where += QStringLiteral("，用户 %1").arg(*user);
        else
            where += QStringLiteral("，用户号 %1").arg(st.st_uid);
    }
    for (const QByteArray& variable : readSystemFile(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0')) {
        for (const char* name : {"WAYLAND_DISPLAY=", "DISPLAY="})
            if (variable.startsWith(name) && variable.size() > qsizetype(qstrlen(name)))
                return where + QStringLiteral("，显示 %1").arg(QString::fromLocal8Bit(variable.mid(qstrlen(name))));
    }
    return where;
}

QString programPlace(qint64 pid) {
    // The system's name of the program file (its first 15 characters), which every
    // user may read; the suite's files are shorter.
    const QString file = QString::fromLocal8Bit(readSystemFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
    if (file.isEmpty()) return processPlace(pid);
    const QString name = programName(file);
    return (name.isEmpty() ? file : name) + QStringLiteral("，") + processPlace(pid);
}

}  // namespace folium::platform
