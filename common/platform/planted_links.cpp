#include "common/platform/planted_links.h"

#include "common/platform/system_users.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::platform {

namespace {

// As many links as the system follows on one path.
constexpr int kMostLinks = 40;

bool rootOrThisUser(uid_t uid) { return uid == 0 || uid == ::geteuid(); }

// Why the link `link` at `linkPath`, in the folder `folder` at `folderPath`, is
// not followed; empty when nobody but root and this user may have put it there
// or may change it.
QString refusalOf(const QString& linkPath, const struct stat& link, const QString& folderPath, const struct stat& folder) {
    if (!rootOrThisUser(link.st_uid))
        return QStringLiteral("路径中的[%1]是用户 %2 建立的符号链接，本程序不跟随其他用户建立的链接写入文件")
            .arg(linkPath, userName(link.st_uid));
    const bool othersWrite = (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (folder.st_mode & S_ISVTX) == 0;
    if (!rootOrThisUser(folder.st_uid) || othersWrite)
        return QStringLiteral("路径中的符号链接[%1]所在的文件夹[%2]其他用户也能改动，本程序不跟随这样的链接写入文件")
            .arg(linkPath, folderPath);
    return {};
}

// Closes what is open and hands back -1 with errno as `error`.
int failWith(int error, int first, int second = -1) {
    if (first >= 0) ::close(first);
    if (second >= 0) ::close(second);
    errno = error;
    return -1;
}

}  // namespace

int openWithoutPlantedLinks(const QString& path, bool folder, QString* planted) {
    planted->clear();
    QStringList rest = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    QString here = QStringLiteral("/");  // the folder `dir` is, as the operator would name it
    int links = 0;
    while (!rest.isEmpty()) {
        const QString name = rest.takeFirst();
        if (name == QLatin1String(".")) continue;
        const bool last = rest.isEmpty();
        const int next = ::openat(dir, QFile::encodeName(name).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat st {};
        if (next < 0 || ::fstat(next, &st) != 0) return failWith(errno, dir, next);
        const QString at = QDir::cleanPath(here + QLatin1Char('/') + name);
        if (S_ISLNK(st.st_mode)) {
            struct stat in {};
            if (::fstat(dir, &in) != 0) return failWith(errno, dir, next);
            *planted = refusalOf(at, st, here, in);
            if (!planted->isEmpty()) return failWith(EPERM, dir, next);
            if (++links > kMostLinks) return failWith(ELOOP, dir, next);
            // The text of the very link checked (not of a link put in its place since).
            char text[PATH_MAX];
            const ssize_t length = ::readlinkat(next, "", text, sizeof text);
            if (length < 0 || length == ssize_t(sizeof text)) return failWith(length < 0 ? errno : ENAMETOOLONG, dir, next);
            ::close(next);
            const QString target = QFile::decodeName(QByteArray(text, length));
            rest = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + rest;
            if (target.startsWith(QLatin1Char('/'))) {
                ::close(dir);
                dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
                if (dir < 0) return -1;
                here = QStringLiteral("/");
            }
            continue;
        }
        if ((folder || !last) && !S_ISDIR(st.st_mode)) return failWith(ENOTDIR, dir, next);
        ::close(dir);
        dir = next;
        here = at;
    }
    return dir;
}

HeldDescriptor::~HeldDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
}

void HeldDescriptor::reset(int fd) {
    if (m_fd >= 0 && m_fd != fd) ::close(m_fd);
    m_fd = fd;
}

}  // namespace folium::platform
