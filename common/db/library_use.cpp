#include "common/db/library_use.h"

#include "common/db/connection/log_beside.h"
#include "common/platform/system_locks.h"
#include "common/platform/system_reason.h"

#include <QFile>
#include <QHash>
#include <QPair>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <algorithm>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::db {

// One program's lock on one library file: the file held open for writing (never
// closed while a connection of the program to it lives), its slot locked or, during
// a restore, every slot.
class LibraryUse {
public:
    LibraryUse(int fd, pid_t owner, off_t slot, QByteArray name)
        : m_fd(fd), m_owner(owner), m_slot(slot), m_name(std::move(name)) {}
    ~LibraryUse();
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;

    int fd() const { return m_fd; }
    pid_t owner() const { return m_owner; }
    off_t slot() const { return m_slot; }
    void setSlot(off_t slot) { m_slot = slot; }
    int alone = 0;  // the restores of this program holding it exclusively
    // The record of the log beside the file held open with this program's mark on
    // it (holdLogRecord), -1 where none is.
    int record = -1;

private:
    int m_fd;
    pid_t m_owner;
    off_t m_slot;
    QByteArray m_name;  // the file's name, as the program opened it
};

namespace {

// The bytes locked, far beyond SQLite's own (about its first gigabyte) and any
// file's end: each program write-locks one byte of its own, the slot of its process
// id (a write lock needs the file open for writing, so a user who may only read the
// library can hold none); a restore write-locks them all, and the byte before them,
// which earlier versions read-locked.
constexpr off_t kEarlierByte = off_t(1) << 62;
// The byte an opening program and the last one to let go of the file hold
// while they make sure of or take away the record of its log's file.
constexpr off_t kLogRecordByte = kEarlierByte - 1;
constexpr off_t kSlots = kEarlierByte + 1;
constexpr off_t kPids = off_t(1) << 22;  // the system's highest process id
constexpr int kSlotRounds = 2;           // a process id of another pid namespace takes the next round
constexpr off_t kSlotsEnd = kSlots + kPids * kSlotRounds;
constexpr off_t kNoSlot = 0;  // a restoring program that could lock no slot of its own

// Sets (F_WRLCK) or removes (F_UNLCK) the lock of `fd` on `length` bytes from
// `start` without waiting; errno when refused.
bool setLock(int fd, short type, off_t start, off_t length) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool refusedByAnother(int error) { return error == EAGAIN || error == EACCES; }

// What stands in the way of `fd`'s lock on the byte `slot`.
enum class InTheWay { Reader, Program, Restore };
InTheWay inTheWay(int fd, off_t slot) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = slot;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return InTheWay::Restore;
    // A read lock is no program's of ours: a user who may read the file took it.
    if (lock.l_type == F_RDLCK) return InTheWay::Reader;
    return lock.l_start == slot && lock.l_len == 1 ? InTheWay::Program : InTheWay::Restore;
}

// The file, its journal files too, kept from users outside its owner and group:
// it holds the operators' password hashes. Only its owner may change it.
void keepFromOthers(int fd, const QString& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & S_IRWXO) == 0) return;
    ::fchmod(fd, st.st_mode & 07770);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QByteArray side = QFile::encodeName(path + QLatin1String(suffix));
        if (::stat(side.constData(), &st) == 0 && st.st_uid == ::geteuid()) ::chmod(side.constData(), st.st_mode & 07770);
    }
}

// The last of the bytes a restore takes that `lock` covers, or its own last byte
// when it ends before them: a lock to the file's end (whatever its length then)
// ends with the restore's bytes, so that the byte after it is never past the
// largest offset.
off_t lastLockedByte(const platform::SystemLock& lock) {
    return lock.end < 0 || lock.end >= kSlotsEnd ? kSlotsEnd - 1 : off_t(lock.end);
}

// Where the processes run that hold read locks over the slots: users who may only
// read the file, as far as this user may see them (platform::lockHolders).
QStringList readersOfSlots(int fd) {
    QStringList places;
    for (const platform::SystemLock& lock : platform::locksOnFile(fd)) {
        const off_t last = lastLockedByte(lock);
        if ((lock.kind != "OFDLCK" && lock.kind != "POSIX") || lock.type != "READ" || !lock.sameDevice ||
            last < kSlots || lock.start >= kSlotsEnd)
            continue;
        for (const qint64 pid : platform::lockHolders(fd, lock)) {
            const QString place = platform::programPlace(pid);
            if (!places.contains(place)) places << place;
        }
    }
    return places;
}

// What came of a program's try for its slot.
enum class SlotTry { Taken, Restore, Readers, Failed };

// A slot of this process locked through `fd`: *slot, or why there is none. Failed
// (errno set) is no refusal: the file cannot be locked here, or every slot of this
// process id is another program's (of other pid namespaces).
SlotTry takeSlot(int fd, off_t* slot) {
    bool readers = false;
    for (int round = 0; round < kSlotRounds; ++round) {
        *slot = kSlots + kPids * round + (::getpid() % kPids);
        if (setLock(fd, F_WRLCK, *slot, 1)) return SlotTry::Taken;
        if (!refusedByAnother(errno)) return SlotTry::Failed;
        const InTheWay found = inTheWay(fd, *slot);
        if (found == InTheWay::Restore) return SlotTry::Restore;
        // Another program's slot (a process id of another pid namespace), or a
        // reader's lock: the next round's slot.
        readers = readers || found == InTheWay::Reader;
    }
    *slot = kNoSlot;
    errno = EACCES;
    return readers ? SlotTry::Readers : SlotTry::Failed;
}

std::mutex gMutex;
// This program's locks, by the file's device and inode (whatever name it was
// opened by: a restore names it through the folder it holds). A child made by
// fork() inherits the parent's: it is another program and takes its own.
QHash<QString, std::weak_ptr<LibraryUse>>& uses() {
    static QHash<QString, std::weak_ptr<LibraryUse>> kept;
    return kept;
}

// This program's lock on a library file, or why it has none.
struct OwnUse {
    std::shared_ptr<LibraryUse> use;
    SlotTry refused = SlotTry::Taken;  // Restore or Readers: the program is refused
    int error = 0;                     // Failed: why the file cannot be locked (no refusal)
    QStringList readers;               // Readers: where they run
};

// This program's lock on `path`, taken when the program had none. A program whose
// every slot a user who may only read the file has read-locked would hold nothing
// a restore could find: it is refused (Readers) unless it is `restoring`, when it
// holds the file without a slot until the restore is done (and takes a slot at the
// next connection it opens).
OwnUse ownUse(const QString& path, bool restoring) {
    OwnUse own;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        own.refused = SlotTry::Failed;
        own.error = errno;
        return own;
    }
    const auto keyOf = [](const struct stat& file) {
        return QStringLiteral("%1:%2").arg(quint64(file.st_dev)).arg(quint64(file.st_ino));
    };
    QString key = keyOf(st);
    off_t slot = kNoSlot;
    if (auto kept = uses().value(key).lock(); kept && kept->owner() == ::getpid()) {
        if (kept->slot() != kNoSlot || kept->alone > 0) {
            own.use = kept;
            return own;
        }
        const SlotTry tried = takeSlot(kept->fd(), &slot);
        if (tried == SlotTry::Taken) kept->setSlot(slot);
        if (tried == SlotTry::Taken || tried == SlotTry::Failed || (tried == SlotTry::Readers && restoring)) {
            own.use = kept;  // as it was taken at first (a failed slot leaves it as it stands)
            return own;
        }
        own.refused = tried;
        if (tried == SlotTry::Readers) own.readers = readersOfSlots(kept->fd());
        return own;
    }
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        own.refused = SlotTry::Failed;
        own.error = errno == EAGAIN ? EACCES : errno;  // not a lock's refusal
        return own;
    }
    if (::fstat(fd, &st) == 0) key = keyOf(st);  // the file opened, should another have taken the name meanwhile
    keepFromOthers(fd, path);
    const SlotTry tried = takeSlot(fd, &slot);
    if (tried == SlotTry::Taken || (tried == SlotTry::Readers && restoring)) {
        own.use = std::make_shared<LibraryUse>(fd, ::getpid(), slot, name);
        uses().insert(key, own.use);
        return own;
    }
    own.refused = tried;
    own.error = errno;
    if (tried == SlotTry::Readers) own.readers = readersOfSlots(fd);
    // No connection of this program has the file open: closing it drops no lock of SQLite's.
    ::close(fd);
    return own;
}

// The locks of others on the bytes a restore takes.
struct OthersLocks {
    QStringList programs;  // where the programs that hold the library run: "图书流通，进程号 1234，用户 li" each
    QList<QPair<off_t, off_t>> readers;  // the bytes (first, last) that users who may only read locked
};
OthersLocks othersLocks(const LibraryUse& use) {
    OthersLocks found;
    for (const platform::SystemLock& lock : platform::locksOnFile(use.fd())) {
        const off_t last = lastLockedByte(lock);
        if (!lock.sameDevice || last < kEarlierByte || lock.start >= kSlotsEnd) continue;
        // A reader's lock is either kind, an open file description's or a process's
        // (fcntl's classic lock), and conflicts with ours all the same.
        if (lock.type == "READ" && (lock.kind == "OFDLCK" || lock.kind == "POSIX")) {
            found.readers.append({off_t(lock.start), last});
        } else if (lock.kind == "OFDLCK" && lock.type == "WRITE" && lock.start == lock.end && lock.start >= kSlots &&
                   lock.start != use.slot()) {
            const QString place = platform::programPlace((lock.start - kSlots) % kPids);
            if (!found.programs.contains(place)) found.programs << place;
        }
    }
    return found;
}

// Every byte a restore takes but those that users who may only read locked, which
// keep nothing off: false when one cannot be taken (what was taken is let go).
bool lockAroundReaders(const LibraryUse& use, QList<QPair<off_t, off_t>> readers) {
    std::sort(readers.begin(), readers.end());
    off_t from = kEarlierByte;
    const auto take = [&](off_t to) {  // [from, to)
        return to <= from || setLock(use.fd(), F_WRLCK, from, to - from);
    };
    for (const auto& [first, last] : readers) {
        if (!take(first)) return false;
        from = qMax(from, last + 1);
    }
    return take(kSlotsEnd);
}

// Back to the program's own slot, which stays locked throughout.
void release(const LibraryUse& use) {
    if (use.slot() == kNoSlot) {
        setLock(use.fd(), F_UNLCK, kEarlierByte, kSlotsEnd - kEarlierByte);
        return;
    }
    setLock(use.fd(), F_UNLCK, kEarlierByte, use.slot() - kEarlierByte);
    setLock(use.fd(), F_UNLCK, use.slot() + 1, kSlotsEnd - use.slot() - 1);
}

// The byte of the record of the log's file taken through `fd`, for the short
// while a program makes sure of the record or takes it away: another program's
// turn at it is waited for (two seconds at most); a read lock over it is a
// reader's (a user who may only read the file may lock every byte), which no
// program takes, and is not waited for. False where it was not taken: the record
// is then made sure of all the same, and never taken away.
bool takeLogRecordByte(int fd) {
    for (int tries = 0; tries < 400; ++tries) {
        if (setLock(fd, F_WRLCK, kLogRecordByte, 1)) return true;
        if (!refusedByAnother(errno)) return false;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kLogRecordByte;
        lock.l_len = 1;
        if (::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_RDLCK) return false;
        ::usleep(5000);
    }
    return false;
}

// Whether a lock of another than `fd`'s own stands on the programs' slots or the
// bytes a restore takes: another program holds the file (or a reader's lock).
bool othersOnSlots(int fd) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kEarlierByte;
    lock.l_len = kSlotsEnd - kEarlierByte;
    return ::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type != F_UNLCK;
}

}  // namespace

LibraryUse::~LibraryUse() {
    // The program's last hold of the file: the record of its log's file goes where
    // no other program holds the file and SQLite took the log away.
    struct stat st {};
    if (m_owner == ::getpid() && ::fstat(m_fd, &st) == 0 && takeLogRecordByte(m_fd)) {
        if (!othersOnSlots(m_fd)) forgetLogsFile(m_name, FileIdentity{quint64(st.st_dev), quint64(st.st_ino)});
        setLock(m_fd, F_UNLCK, kLogRecordByte, 1);
    }
    if (record >= 0) ::close(record);
    ::close(m_fd);
}

void keepLogRecord(LibraryUse& use, const QByteArray& name, const FileIdentity& file) {
    const bool taken = takeLogRecordByte(use.fd());
    recordLogsFile(name, file);
    {
        const std::lock_guard<std::mutex> guard(gMutex);
        if (use.owner() == ::getpid()) use.record = holdLogRecord(name, use.record);
    }
    if (taken) setLock(use.fd(), F_UNLCK, kLogRecordByte, 1);
}

std::shared_ptr<LibraryUse> useLibraryFile(const QString& path, QString* error) {
    const std::lock_guard<std::mutex> guard(gMutex);
    OwnUse own = ownUse(path, false);
    if (error && own.refused == SlotTry::Restore) *error = libraryBeingRestored();
    if (error && own.refused == SlotTry::Readers) *error = libraryLockedByReaders(path, own.readers);
    return own.use;
}

std::unique_ptr<LibraryToItself> LibraryToItself::take(const QString& path, QString* error, const QString& named) {
    const std::lock_guard<std::mutex> guard(gMutex);
    OwnUse own = ownUse(path, true);
    auto use = own.use;
    bool taken = use && (use->alone > 0 || setLock(use->fd(), F_WRLCK, kEarlierByte, kSlotsEnd - kEarlierByte));
    int why = use ? errno : own.refused == SlotTry::Restore ? EAGAIN : own.error;
    QStringList programs;
    if (use && !taken && refusedByAnother(why)) {
        // A user who may only read the file keeps no restore off: his locks are left
        // out (he reads on as the library changes, as SQLite lets him), and no
        // program hides behind them (a program refuses to start without its slot).
        OthersLocks others = othersLocks(*use);
        programs = others.programs;
        if (programs.isEmpty()) {
            taken = lockAroundReaders(*use, others.readers);
            why = taken ? 0 : errno;
        }
        if (!taken) release(*use);
    }
    if (taken) {
        ++use->alone;
        return std::unique_ptr<LibraryToItself>(new LibraryToItself(std::move(use)));
    }
    // Either another program holds the file (it has the library open, or restores it)
    // or the file may not be opened for writing here.
    if (error)
        *error = (use ? refusedByAnother(why) : why == EAGAIN)
                     ? libraryInUseRefusal(programs)
                     : QStringLiteral("无法锁定数据库文件[%1]：%2").arg(named.isEmpty() ? path : named, platform::errnoReason(why));
    return nullptr;
}

FileIdentity LibraryToItself::file() const {
    struct stat st {};
    if (::fstat(m_use->fd(), &st) != 0) return {};
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

LibraryToItself::~LibraryToItself() {
    const std::lock_guard<std::mutex> guard(gMutex);
    if (--m_use->alone > 0) return;
    release(*m_use);
    // A restore that found no slot free of readers' locks: the program's connections
    // opened meanwhile take one now if they can.
    off_t slot = kNoSlot;
    if (m_use->slot() == kNoSlot && takeSlot(m_use->fd(), &slot) == SlotTry::Taken) m_use->setSlot(slot);
}

bool thisProgramHoldsFile(const FileIdentity& file) {
    const std::lock_guard<std::mutex> guard(gMutex);
    const auto kept = uses().value(QStringLiteral("%1:%2").arg(file.device).arg(file.inode)).lock();
    return kept && kept->owner() == ::getpid();
}

std::optional<qint64> lockHolderOfHeldFile(const FileIdentity& file, qint64 start, qint64 length) {
    const std::lock_guard<std::mutex> guard(gMutex);
    const auto kept = uses().value(QStringLiteral("%1:%2").arg(file.device).arg(file.inode)).lock();
    if (!kept || kept->owner() != ::getpid()) return std::nullopt;
    // An open file description's lock conflicts with every process's own locks
    // (fcntl's classic ones, SQLite's), this process's too, which it names.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(start);
    lock.l_len = off_t(length);
    if (::fcntl(kept->fd(), F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK || lock.l_pid <= 0) return 0;
    return qint64(lock.l_pid);
}

QString libraryInUseRefusal(const QStringList& holders) {
    if (holders.isEmpty()) return QStringLiteral("还有其它程序正在使用数据库。");
    return QStringLiteral("还有其它程序正在使用数据库（%1）。").arg(holders.join(QStringLiteral("；")));
}

QString libraryBeingRestored() { return QStringLiteral("数据库正在恢复，请等恢复结束后再打开。"); }

QString libraryLockedByReaders(const QString& path, const QStringList& readers) {
    const QString who = readers.isEmpty() ? QString() : QStringLiteral("（%1）").arg(readers.join(QStringLiteral("；")));
    return QStringLiteral("数据库文件[%1]中供各程序登记使用的位置被只能读取该文件的用户锁住了%2，"
                          "本程序无法登记使用，不能打开数据库（否则恢复数据库时会找不到本程序）。"
                          "请结束锁住它的进程，或由管理员收回该用户读取数据库文件的权限。")
        .arg(path, who);
}

}  // namespace folium::db
