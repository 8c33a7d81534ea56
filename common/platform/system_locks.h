#pragma once
// Who holds a lock on a file, from the system's list of locks (/proc/locks, which
// every user may read): what a program refused by another's lock tells the user.
//
//   for (const SystemLock& lock : locksOnFile(fd))
//       if (lock.kind == "FLOCK") say(processPlace(lock.pid));
//
// The list names no process for an open-file-description lock (OFDLCK): the
// processes that hold one are found through the locks each of their open files
// lists (/proc/<pid>/fdinfo), as far as this user may look into them (his own
// processes; root's, every process).

#include <QByteArray>
#include <QList>
#include <QString>

namespace folium::platform {

struct SystemLock {
    QByteArray kind;          // "FLOCK", "POSIX", "OFDLCK"
    QByteArray type;          // "READ", "WRITE"
    qint64 pid = 0;           // its process; -1 where the system names none (OFDLCK)
    qint64 start = 0;         // the first byte locked
    qint64 end = -1;          // the last; -1 to the file's end
    bool sameDevice = false;  // listed on the device of the file (see locksOnFile)
};

// The locks held (not waited for) on the file `fd` is open on. A layered file
// system may list the device of the layer beneath: a lock on a file of the same
// number on another device is listed too, with sameDevice false.
QList<SystemLock> locksOnFile(int fd);
// The same for the file `inode` of `device` (a stat's st_dev and st_ino), which
// needs no descriptor: closing one of its own would drop the locks this process
// holds on the file through its others.
QList<SystemLock> locksOnFile(quint64 device, quint64 inode);

// The processes with a descriptor on the file `fd` is open on that holds `lock`
// (one of locksOnFile(fd)), among those this user may look into; the lock's own
// process where the list names one.
QList<qint64> lockHolders(int fd, const SystemLock& lock);

// Where the process `pid` runs, as far as this user may see: "进程号 1234，用户 li，
// 显示 :0" (its user and its display; another user's environment stays closed).
QString processPlace(qint64 pid);

// processPlace(pid) after the program the process runs: its name when it is one of
// the suite's (programName, "图书流通，进程号 1234，用户 li，显示 :0"), else the
// system's name of its program file ("sqlite3，进程号 …"); processPlace alone when
// the system names none.
QString programPlace(qint64 pid);

}  // namespace folium::platform
