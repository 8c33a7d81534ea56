#include "common/db/library_use.h"

#include "common/platform/system_locks.h"
#include "common/platform/system_reason.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::db {

// One program's lock on one library file: the file held open for writing (never
// closed while a connection of the program to it lives), its slot locked or, during
// a restore, every slot.
class LibraryUse {
public:
    LibraryUse(int fd, pid_t owner, off_t slot) : m_fd(fd), m_owner(owner), m_slot(slot) {}
    ~LibraryUse() { ::close(m_fd); }
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;

    int fd() const { return m_fd; }
    pid_t owner() const { return m_owner; }
    off_t slot() const { return m_slot; }
    int alone = 0;  // the restores of this program holding it exclusively

private:
    int m_fd;
    pid_t m_owner;
    off_t m_slot;
};

namespace {

// The bytes locked, far beyond SQLite's own (about its first gigabyte) and any
// file's end: each program write-locks one byte of its own, the slot of its process
// id (a write lock needs the file open for writing, so a user who may only read the
// library can hold none); a restore write-locks them all, and the byte before them,
// which earlier versions read-locked.
constexpr off_t kEarlierByte = off_t(1) << 62;
constexpr off_t kSlots = kEarlierByte + 1;
constexpr off_t kPids = off_t(1) << 22;  // the system's highest process id
constexpr int kSlotRounds = 2;           // a process id of another pid namespace takes the next round
constexpr off_t kSlotsEnd = kSlots + kPids * kSlotRounds;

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

// Whether the lock in the way of `fd`'s lock on the byte `slot` is a restore's
// (more than one byte) rather than another program's on the same slot.
bool restoreHolds(int fd, off_t slot) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = slot;
    lock.l_len = 1;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return true;
    return lock.l_type != F_UNLCK && !(lock.l_start == slot && lock.l_len == 1);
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

std::mutex gMutex;
// This program's locks, by the file's canonical path. A child made by fork()
// inherits the parent's: it is another program and takes its own.
QHash<QString, std::weak_ptr<LibraryUse>>& uses() {
    static QHash<QString, std::weak_ptr<LibraryUse>> kept;
    return kept;
}

// This program's lock on `path`, taken when the program had none. nullptr with
// errno when it cannot be taken: EAGAIN when a restore holds the library, another
// error when the file cannot be opened for writing (no lock, no refusal).
std::shared_ptr<LibraryUse> ownUse(const QString& path) {
    const QString key = QFileInfo(path).canonicalFilePath();
    if (key.isEmpty()) {
        errno = ENOENT;
        return nullptr;
    }
    if (auto kept = uses().value(key).lock(); kept && kept->owner() == ::getpid()) return kept;
    const QByteArray name = QFile::encodeName(key);
    const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (errno == EAGAIN) errno = EACCES;  // not a lock's refusal
        return nullptr;
    }
    keepFromOthers(fd, key);
    for (int round = 0; round < kSlotRounds; ++round) {
        const off_t slot = kSlots + kPids * round + (::getpid() % kPids);
        if (setLock(fd, F_WRLCK, slot, 1)) {
            auto use = std::make_shared<LibraryUse>(fd, ::getpid(), slot);
            uses().insert(key, use);
            return use;
        }
        if (!refusedByAnother(errno) || restoreHolds(fd, slot)) break;
    }
    const int error = refusedByAnother(errno) ? EAGAIN : errno;
    // No connection of this program has the file open: closing it drops no lock of SQLite's.
    ::close(fd);
    errno = error;
    return nullptr;
}

// Where the other programs that hold the library run: "进程号 1234，用户 li" each.
QStringList holders(const LibraryUse& use) {
    QStringList found;
    for (const platform::SystemLock& lock : platform::locksOnFile(use.fd())) {
        if (lock.kind != "OFDLCK" || !lock.sameDevice || lock.start != lock.end || lock.start == use.slot() ||
            lock.start < kSlots || lock.start >= kSlotsEnd)
            continue;
        const QString place = platform::processPlace((lock.start - kSlots) % kPids);
        if (!found.contains(place)) found << place;
    }
    return found;
}

}  // namespace

std::shared_ptr<LibraryUse> useLibraryFile(const QString& path, QString* error) {
    const std::lock_guard<std::mutex> guard(gMutex);
    auto use = ownUse(path);
    if (!use && errno == EAGAIN && error) *error = libraryBeingRestored();
    return use;
}

std::unique_ptr<LibraryToItself> LibraryToItself::take(const QString& path, QString* error) {
    const std::lock_guard<std::mutex> guard(gMutex);
    auto use = ownUse(path);
    if (use && (use->alone > 0 || setLock(use->fd(), F_WRLCK, kEarlierByte, kSlotsEnd - kEarlierByte))) {
        ++use->alone;
        return std::unique_ptr<LibraryToItself>(new LibraryToItself(std::move(use)));
    }
    // Either another program holds the file (it has the library open, or restores it)
    // or the file may not be opened for writing here.
    const int why = errno;
    if (error)
        *error = refusedByAnother(why) ? libraryInUseRefusal(use ? holders(*use) : QStringList())
                                       : QStringLiteral("无法锁定数据库文件[%1]：%2").arg(path, platform::errnoReason(why));
    return nullptr;
}

LibraryToItself::~LibraryToItself() {
    const std::lock_guard<std::mutex> guard(gMutex);
    // Back to the program's own slot, which stays locked throughout.
    if (--m_use->alone == 0) {
        setLock(m_use->fd(), F_UNLCK, kEarlierByte, m_use->slot() - kEarlierByte);
        setLock(m_use->fd(), F_UNLCK, m_use->slot() + 1, kSlotsEnd - m_use->slot() - 1);
    }
}

QString libraryInUseRefusal(const QStringList& holders) {
    if (holders.isEmpty()) return QStringLiteral("还有其它程序正在使用数据库。");
    return QStringLiteral("还有其它程序正在使用数据库（%1）。").arg(holders.join(QStringLiteral("；")));
}

QString libraryBeingRestored() { return QStringLiteral("数据库正在恢复，请等恢复结束后再打开。"); }

}  // namespace folium::db
