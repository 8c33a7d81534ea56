#include "common/db/connection/log_beside.h"

#include "common/platform/system_locks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifdef __linux__
#include <sys/sysmacros.h>
#endif

namespace folium::db {

namespace {

// SQLite's own bytes: the shared memory's "dead man" byte, which every connection
// using the log holds read-locked, and the database file's pending, reserved and
// shared bytes, which every connection holds while it has the file open in
// write-ahead mode (a shared lock; an exclusive one in exclusive locking mode).
constexpr off_t kDeadManByte = 128;
constexpr off_t kFileLocksFirst = off_t(1) << 30;
constexpr off_t kFileLocksLength = 2 + 510;

// The log's header and a frame's: the first frame's salts are the header's where
// the log holds changes not yet restarted over.
constexpr int kLogHeader = 32;
constexpr int kFrameHeader = 24;

constexpr char kRecordTag[] = "folium-wal-owner 1";

// A file's identity with its birth time, where the system keeps one: a number of a
// removed file given to a new one is another file.
struct Recorded {
    FileIdentity file;
    qint64 bornSeconds = 0;  // 0: not known
    qint64 bornNanoseconds = 0;
    bool same(const Recorded& other) const {
        const bool bornKnown = bornSeconds != 0 && other.bornSeconds != 0;
        return file == other.file &&
               (!bornKnown || (bornSeconds == other.bornSeconds && bornNanoseconds == other.bornNanoseconds));
    }
};

int openReadOnly(const QByteArray& path) {
    int fd;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

quint32 bigEndian(const unsigned char* at) {
    return (quint32(at[0]) << 24) | (quint32(at[1]) << 16) | (quint32(at[2]) << 8) | quint32(at[3]);
}

// Whether the log `path` holds changes SQLite would read: a header of its own and
// a first frame with the header's salts (a log restarted since its frames, or
// emptied, holds none). A log that cannot be read is taken as one with changes.
bool logHoldsChanges(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return errno != ENOENT;
    if (st.st_size < kLogHeader + kFrameHeader) return false;
    const int fd = openReadOnly(path);
    if (fd < 0) return true;
    unsigned char bytes[kLogHeader + kFrameHeader];
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    ::close(fd);
    if (n != ssize_t(sizeof bytes)) return n >= 0 ? false : true;
    const quint32 magic = bigEndian(bytes);
    if (magic != 0x377f0682 && magic != 0x377f0683) return false;
    const quint32 pageSize = bigEndian(bytes + 8);
    if (st.st_size < kLogHeader + kFrameHeader + qint64(pageSize)) return false;
    return bigEndian(bytes + 16) == bigEndian(bytes + kLogHeader + 8) &&
           bigEndian(bytes + 20) == bigEndian(bytes + kLogHeader + 12);
}

// The file at `path` as the record keeps it; none where there is none.
std::optional<Recorded> identityAt(const QByteArray& path) {
#if defined(__linux__) && defined(STATX_BTIME)
    struct statx sx {};
    if (::statx(AT_FDCWD, path.constData(), 0, STATX_INO | STATX_BTIME, &sx) == 0) {
        Recorded found;
        found.file = FileIdentity{quint64(makedev(sx.stx_dev_major, sx.stx_dev_minor)), quint64(sx.stx_ino)};
        if (sx.stx_mask & STATX_BTIME) {
            found.bornSeconds = sx.stx_btime.tv_sec;
            found.bornNanoseconds = sx.stx_btime.tv_nsec;
        }
        return found;
    }
    if (errno != ENOSYS) return std::nullopt;
#endif
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return std::nullopt;
    return Recorded{FileIdentity{quint64(st.st_dev), quint64(st.st_ino)}, 0, 0};
}

std::optional<Recorded> readRecord(const QByteArray& path) {
    const int fd = openReadOnly(path);
    if (fd < 0) return std::nullopt;
    char text[256];
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    if (n <= 0) return std::nullopt;
    const QList<QByteArray> fields = QByteArray(text, n).simplified().split(' ');
    if (fields.size() != 6 || fields[0] + ' ' + fields[1] != kRecordTag) return std::nullopt;
    bool ok[4] = {};
    Recorded found;
    found.file.device = fields[2].toULongLong(&ok[0]);
    found.file.inode = fields[3].toULongLong(&ok[1]);
    found.bornSeconds = fields[4].toLongLong(&ok[2]);
    found.bornNanoseconds = fields[5].toLongLong(&ok[3]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3]) return std::nullopt;
    return found;
}

QByteArray folderOf(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

// `what` written to `path` whole or not at all: under a temporary name in the same
// folder, synced, renamed into place, the folder synced. False where this user may
// not write there.
bool writeWhole(const QByteArray& path, const QByteArray& what) {
    QByteArray temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // Every program of the library reads it, whichever user runs it; it tells
    // nothing of the library's content.
    bool written = ::fchmod(fd, 0644) == 0;
    for (qsizetype at = 0; written && at < what.size();) {
        const ssize_t n = ::write(fd, what.constData() + at, size_t(what.size() - at));
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) at += n;
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || std::rename(temporary.constData(), path.constData()) != 0) {
        ::unlink(temporary.constData());
        return false;
    }
    if (const int folder = ::open(folderOf(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void writeRecord(const QByteArray& recordName, const Recorded& file) {
    writeWhole(recordName, QByteArray(kRecordTag) + ' ' + QByteArray::number(file.file.device) + ' ' +
                               QByteArray::number(file.file.inode) + ' ' + QByteArray::number(file.bornSeconds) + ' ' +
                               QByteArray::number(file.bornNanoseconds) + '\n');
}

// The path in the name's folder of the file `file`; empty where none there is it.
QByteArray pathInFolder(const QByteArray& name, const Recorded& file) {
    const QByteArray folder = folderOf(name);
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return {};
    QByteArray found;
    while (const dirent* entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") == 0 || qstrcmp(entry->d_name, "..") == 0) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (quint64(st.st_dev) != file.file.device || quint64(st.st_ino) != file.file.inode) continue;
        const QByteArray path = (folder == "/" ? QByteArray() : folder) + '/' + entry->d_name;
        if (const std::optional<Recorded> there = identityAt(path); there && there->same(file)) found = path;
        break;
    }
    ::closedir(dir);
    return found;
}

// A process holding a lock of SQLite's (a process's own, fcntl's classic lock)
// that conflicts with a write lock on `length` bytes from `start` of `path`; 0
// where none does or the file cannot be looked at.
qint64 lockHolder(const QByteArray& path, off_t start, off_t length) {
    const int fd = openReadOnly(path);
    if (fd < 0) return 0;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    return asked && lock.l_type != F_UNLCK && lock.l_pid > 0 ? qint64(lock.l_pid) : 0;
}

// Whether a program of the suite whose process is `pid` holds its mark on the record
// `recordName` (holdLogRecord): a lock on the byte of its process id, which
// nothing else locks.
bool markedOnRecord(const QByteArray& recordName, qint64 pid) {
    if (pid <= 0) return false;
    const int fd = openReadOnly(recordName);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(pid);
    lock.l_len = 1;
    const bool marked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return marked;
}

}  // namespace

QByteArray logRecordName(const QByteArray& name) { return name + "-wal-owner"; }

int holdLogRecord(const QByteArray& name, int held) {
    const QByteArray recordName = logRecordName(name);
    struct stat there {}, kept {};
    const bool stands = ::stat(recordName.constData(), &there) == 0;
    if (held >= 0 && stands && ::fstat(held, &kept) == 0 && kept.st_dev == there.st_dev && kept.st_ino == there.st_ino)
        return held;
    if (held >= 0) ::close(held);
    if (!stands) return -1;
    const int fd = openReadOnly(recordName);
    if (fd < 0) return -1;
    // A read lock (the record is the programs' to read, whichever user wrote it),
    // an open file description's, so that it lasts as long as this descriptor.
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(::getpid());
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

LogBeside checkLogBeside(const QByteArray& name, const FileIdentity& file, const AskHeldFile& askHeldFile) {
    LogBeside found;
    const bool changes = logHoldsChanges(name + "-wal");
    const QByteArray recordName = logRecordName(name);
    const std::optional<Recorded> record = readRecord(recordName);
    std::optional<Recorded> atName = identityAt(name);
    if (!atName || !(atName->file == file)) atName = Recorded{file, 0, 0};
    if (record && record->same(*atName)) return found;
    if (record) {
        // Written for another file: a process still using the log, or that file, may
        // write into it at any moment; a log left with changes is that file's.
        found.ownerPath = pathInFolder(name, *record);
        // Every connection using the log holds SQLite's shared lock on the file it
        // was written for as long as it is open, and its "dead man" byte on the
        // shared memory. A file this program holds is asked through its own
        // descriptor, which finds the program's own connections too: where none of
        // them has the file open, neither has the shared memory here, and it may be
        // looked at.
        const std::optional<qint64> heldHere = askHeldFile(record->file, kFileLocksFirst, kFileLocksLength);
        if (heldHere) found.holder = *heldHere;
        if (!found.holder) found.holder = lockHolder(name + "-shm", kDeadManByte, 1);
        if (!found.holder && !heldHere && !found.ownerPath.isEmpty())
            found.holder = lockHolder(found.ownerPath, kFileLocksFirst, kFileLocksLength);
        if (found.holder) {
            found.verdict = LogBeside::Verdict::HeldByAnother;
            found.holderIsProgram = found.holder == qint64(::getpid()) || markedOnRecord(recordName, found.holder);
            return found;
        }
        if (changes) {
            found.verdict = LogBeside::Verdict::AnotherFiles;
            return found;
        }
        found.ownerPath.clear();
    }
    if (!record && changes && ::access((name + "-shm").constData(), F_OK) != 0 && errno == ENOENT) {
        found.verdict = LogBeside::Verdict::ToolsLog;
        found.holder = lockHolder(name, kFileLocksFirst, kFileLocksLength);
        return found;
    }
    // The log is the file's from now on: it holds nothing of another file, or there
    // was no record (a library no program of this version has opened yet, whose log
    // can only be taken for the file's, as SQLite takes it).
    writeRecord(recordName, *atName);
    return found;
}

void recordLogsFile(const QByteArray& name, const FileIdentity& file) {
    std::optional<Recorded> atName = identityAt(name);
    if (!atName || !(atName->file == file)) return;
    const QByteArray recordName = logRecordName(name);
    if (const std::optional<Recorded> record = readRecord(recordName); record && record->same(*atName)) return;
    writeRecord(recordName, *atName);
}

void forgetLogsFile(const QByteArray& name, const FileIdentity& file) {
    const std::optional<Recorded> atName = identityAt(name);
    if (!atName || !(atName->file == file)) return;
    struct stat st {};
    if (::stat((name + "-wal").constData(), &st) == 0 || errno != ENOENT) return;
    const QByteArray recordName = logRecordName(name);
    if (const std::optional<Recorded> record = readRecord(recordName); record && record->same(*atName))
        ::unlink(recordName.constData());
}

QString placeOfProcess(qint64 pid) {
#ifdef __linux__
    return platform::programPlace(pid);
#else
    return QStringLiteral("进程号 %1").arg(pid);
#endif
}

}  // namespace folium::db
