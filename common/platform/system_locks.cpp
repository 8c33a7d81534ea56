#include "common/platform/system_locks.h"

#include <QFile>

#include <pwd.h>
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

}  // namespace

QList<SystemLock> locksOnFile(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    QList<SystemLock> found;
    // "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF"; a waiter's line has "->"
    // after its number.
    for (const QByteArray& line : readSystemFile(QStringLiteral("/proc/locks")).split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8 || fields[1] == "->") continue;
        const QList<QByteArray> file = fields[5].split(':');
        bool inodeOk = false, pidOk = false, startOk = false, majorOk = false, minorOk = false;
        SystemLock lock;
        lock.kind = fields[1];
        lock.type = fields[3];
        lock.pid = fields[4].toLongLong(&pidOk);
        lock.start = fields[6].toLongLong(&startOk);
        lock.end = fields[7] == "EOF" ? -1 : fields[7].toLongLong();
        if (file.size() != 3 || file[2].toULongLong(&inodeOk) != st.st_ino || !inodeOk || !pidOk || !startOk) continue;
        lock.sameDevice = file[0].toUInt(&majorOk, 16) == major(st.st_dev) &&
                          file[1].toUInt(&minorOk, 16) == minor(st.st_dev) && majorOk && minorOk;
        found << lock;
    }
    return found;
}

QString processPlace(qint64 pid) {
    QString where = QStringLiteral("进程号 %1").arg(pid);
    struct stat st {};
    if (::stat(QFile::encodeName(QStringLiteral("/proc/%1").arg(pid)).constData(), &st) == 0) {
        QByteArray buffer(16384, '\0');
        passwd entry {};
        passwd* found = nullptr;
        if (::getpwuid_r(st.st_uid, &entry, buffer.data(), size_t(buffer.size()), &found) == 0 && found)
            where += QStringLiteral("，用户 %1").arg(QString::fromLocal8Bit(found->pw_name));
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

}  // namespace folium::platform
