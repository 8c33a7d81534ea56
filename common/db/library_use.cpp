#include "common/db/library_use.h"

#include "common/platform/system_reason.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace folium::db {

// One program's lock on one library file: the file held open (never closed while a
// connection of the program to it lives) and locked shared or, during a restore,
// exclusively.
class LibraryUse {
public:
    LibraryUse(int fd, pid_t owner) : m_fd(fd), m_owner(owner) {}
    ~LibraryUse() { ::close(m_fd); }
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;

    int fd() const { return m_fd; }
    pid_t owner() const { return m_owner; }
    int alone = 0;  // the restores of this program holding it exclusively

private:
    int m_fd;
    pid_t m_owner;
};

namespace {

// The byte locked: far beyond SQLite's own (about its first gigabyte) and any file's end.
constexpr off_t kLockedByte = off_t(1) << 62;

// Sets the lock of `fd` (F_RDLCK, F_WRLCK) without waiting; errno when refused.
bool setLock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kLockedByte;
    lock.l_len = 1;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool refusedByAnother(int error) { return error == EAGAIN || error == EACCES; }

std::mutex gMutex;
// This program's locks, by the file's canonical path. A child made by fork()
// inherits the parent's: it is another program and takes its own.
QHash<QString, std::weak_ptr<LibraryUse>>& uses() {
    static QHash<QString, std::weak_ptr<LibraryUse>> kept;
    return kept;
}

// This program's lock on `path`, taken shared when the program had none. nullptr
// with errno when it cannot be taken.
std::shared_ptr<LibraryUse> ownUse(const QString& path) {
    const QString key = QFileInfo(path).canonicalFilePath();
    if (key.isEmpty()) {
        errno = ENOENT;
        return nullptr;
    }
    if (auto kept = uses().value(key).lock(); kept && kept->owner() == ::getpid()) return kept;
    const QByteArray name = QFile::encodeName(key);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return nullptr;
    if (!setLock(fd, F_RDLCK)) {
        const int error = errno;
        // No connection of this program has the file open: closing it drops no lock of SQLite's.
        ::close(fd);
        errno = error;
        return nullptr;
    }
    auto use = std::make_shared<LibraryUse>(fd, ::getpid());
    uses().insert(key, use);
    return use;
}

}  // namespace

std::shared_ptr<LibraryUse> useLibraryFile(const QString& path, QString* error) {
    const std::lock_guard<std::mutex> guard(gMutex);
    auto use = ownUse(path);
    if (!use && refusedByAnother(errno) && error) *error = libraryBeingRestored();
    return use;
}

std::unique_ptr<LibraryToItself> LibraryToItself::take(const QString& path, QString* error) {
    const std::lock_guard<std::mutex> guard(gMutex);
    auto use = ownUse(path);
    if (use && (use->alone > 0 || setLock(use->fd(), F_WRLCK))) {
        ++use->alone;
        return std::unique_ptr<LibraryToItself>(new LibraryToItself(std::move(use)));
    }
    // Either another program holds the file (it has the library open, or restores it)
    // or the file may not be locked for writing here.
    if (error)
        *error = refusedByAnother(errno) ? libraryInUseRefusal()
                                         : QStringLiteral("无法锁定数据库文件[%1]：%2").arg(path, platform::errnoReason(errno));
    return nullptr;
}

LibraryToItself::~LibraryToItself() {
    const std::lock_guard<std::mutex> guard(gMutex);
    // Back to the program's shared lock: turning a lock into a weaker one always succeeds.
    if (--m_use->alone == 0) setLock(m_use->fd(), F_RDLCK);
}

QString libraryInUseRefusal() { return QStringLiteral("还有其它程序正在使用数据库。"); }

QString libraryBeingRestored() { return QStringLiteral("数据库正在恢复，请等恢复结束后再打开。"); }

}  // namespace folium::db
