#include "common/db/connection/held_folder.h"

#include <QByteArray>
#include <QFile>
#include <QHash>

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

#include <sqlite3.h>

namespace folium::db {

namespace {

constexpr char kHeld[] = "/proc/self/fd/";

// What follows the held folder in `path`: its name there, empty for the folder
// itself; nullptr when `path` is no name through a held folder.
const char* nameInHeldFolder(const char* path) {
    if (std::strncmp(path, kHeld, sizeof kHeld - 1) != 0) return nullptr;
    const char* at = path + sizeof kHeld - 1;
    if (*at < '0' || *at > '9') return nullptr;
    while (*at >= '0' && *at <= '9') ++at;
    if (*at == 0) return at;
    return *at == '/' ? at + 1 : nullptr;
}

sqlite3_vfs* gSystem = nullptr;  // SQLite's own default
sqlite3_vfs gKeeping;            // the same, keeping names through a held folder
sqlite3_syscall_ptr gOpen = nullptr;

thread_local QHash<QByteArray, FileIdentity> tOpened;
thread_local OpenedFiles* tNoting = nullptr;  // the innermost on this thread

std::optional<FileIdentity> identityOfDescriptor(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
    return FileIdentity{quint64(st.st_dev), quint64(st.st_ino)};
}

int fullPathname(sqlite3_vfs*, const char* name, int room, char* out) {
    if (!nameInHeldFolder(name)) return gSystem->xFullPathname(gSystem, name, room, out);
    const size_t length = std::strlen(name);
    if (length + 1 > size_t(room)) return SQLITE_CANTOPEN;
    std::memcpy(out, name, length + 1);
    return SQLITE_OK;
}

// SQLite's open of a file: a name in a held folder is never a link followed (the
// folder itself is the link to it), and the file opened there is noted; so is
// every file opened while the thread notes them (OpenedFiles).
int openFile(const char* path, int flags, int mode) {
    const auto systemOpen = reinterpret_cast<int (*)(const char*, int, int)>(gOpen);
    const char* name = nameInHeldFolder(path);
    const bool held = name && *name != 0;
    const int fd = systemOpen(path, held ? flags | O_NOFOLLOW : flags, mode);
    if (!held && !tNoting) return fd;
    if (const std::optional<FileIdentity> opened = identityOfDescriptor(fd)) {
        if (held) tOpened.insert(QByteArray(path), *opened);
        if (tNoting) tNoting->note(path, *opened);
    }
    return fd;
}

}  // namespace

QString throughFolder(int folder, const QString& name) {
    const QString held = QString::fromLatin1(kHeld) + QString::number(folder);
    return name.isEmpty() ? held : held + QLatin1Char('/') + name;
}

void keepNamesThroughFolders() {
    static std::once_flag once;
    std::call_once(once, [] {
        gSystem = sqlite3_vfs_find(nullptr);
        if (!gSystem || gSystem->iVersion < 3 || !gSystem->xGetSystemCall) return;
        gOpen = gSystem->xGetSystemCall(gSystem, "open");
        if (!gOpen) return;
        gKeeping = *gSystem;
        gKeeping.zName = "folium-unix";
        gKeeping.xFullPathname = fullPathname;
        if (gSystem->xSetSystemCall(gSystem, "open", reinterpret_cast<sqlite3_syscall_ptr>(openFile)) != SQLITE_OK) return;
        sqlite3_vfs_register(&gKeeping, 1);
    });
}

OpenedFiles::OpenedFiles() : m_outer(tNoting) { tNoting = this; }

OpenedFiles::~OpenedFiles() { tNoting = m_outer; }

std::optional<FileIdentity> OpenedFiles::identityOf(const char* name) const {
    const auto found = m_opened.constFind(QByteArray(name));
    if (found == m_opened.constEnd()) return std::nullopt;
    return *found;
}

void OpenedFiles::note(const char* name, const FileIdentity& file) { m_opened.insert(QByteArray(name), file); }

std::optional<FileIdentity> openedThroughFolder(const QString& path) {
    const auto found = tOpened.constFind(QFile::encodeName(path));
    if (found == tOpened.constEnd()) return std::nullopt;
    const FileIdentity identity = *found;
    tOpened.erase(found);
    return identity;
}

}  // namespace folium::db
