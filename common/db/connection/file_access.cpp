#include "common/db/connection/file_access.h"

#include "common/platform/system_reason.h"
#include "common/platform/system_users.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::db {

namespace {

bool allowed(const QString& path, int mode) { return ::access(QFile::encodeName(path).constData(), mode) == 0; }

// A file system mounted read-only refuses every user alike: no group helps.
QString readOnlyProblem(const QString& path) {
    return QStringLiteral("无法打开数据库文件 %1：%2。").arg(path, platform::errnoReason(EROFS));
}

// What the administrator does: join the group when the group may use the file
// or folder, otherwise open it to the staff group first.
QString advice(const struct stat& st, mode_t groupNeeds, const QString& what) {
    const QString group = platform::groupName(st.st_gid);
    if ((st.st_mode & groupNeeds) == groupNeeds)
        return QStringLiteral("只有用户组 %1 的成员可以使用它：请系统管理员把您的账号加入该组"
                              "（adduser 您的登录名 %1），重新登录后再启动本系统。")
            .arg(group);
    return QStringLiteral("%1只有它的所有者 %2 可以使用（属于用户组 %3，但该组没有读写权限）：请系统管理员"
                          "以 root 身份运行一次 scripts/run.sh，本机的数据库随之由用户组 folium 共用，"
                          "再把您的账号加入用户组 folium。")
        .arg(what, platform::userName(st.st_uid), group);
}

QString folderProblem(const QString& path, const QString& folder, const struct stat& st) {
    return QStringLiteral("无法打开数据库文件 %1：您没有使用文件夹 %2 的权限（数据库在其中建立它的日志文件）。")
               .arg(path, folder) +
           advice(st, S_IRWXG, QStringLiteral("该文件夹"));
}

}  // namespace

QString sqliteAccessProblem(const QString& path) {
    if (path.isEmpty() || path == QLatin1String(":memory:") || path.startsWith(QLatin1String("file:"))) return {};
    const QByteArray name = QFile::encodeName(path);
    const QString folder = QFileInfo(path).absolutePath();
    struct stat folderStat {};
    if (::stat(QFile::encodeName(folder).constData(), &folderStat) != 0) return {};  // nothing to say about it

    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno == EACCES || !allowed(folder, X_OK)) return folderProblem(path, folder, folderStat);
        if (errno != ENOENT) return {};
        // Not there yet: creating it needs the folder.
        if (allowed(folder, W_OK | X_OK)) return {};
        return errno == EROFS ? readOnlyProblem(path) : folderProblem(path, folder, folderStat);
    }
    if (!S_ISREG(st.st_mode)) return {};
    if (!allowed(path, R_OK | W_OK)) {
        if (errno == EROFS) return readOnlyProblem(path);
        return QStringLiteral("无法打开数据库文件 %1：您没有读写这个文件的权限。").arg(path) +
               advice(st, S_IRGRP | S_IWGRP, QStringLiteral("该文件"));
    }
    if (!allowed(folder, W_OK | X_OK)) return errno == EROFS ? readOnlyProblem(path) : folderProblem(path, folder, folderStat);
    // The journal files another user left behind must be shared as well.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString journal = path + QLatin1String(suffix);
        struct stat js {};
        if (::stat(QFile::encodeName(journal).constData(), &js) == 0 && !allowed(journal, R_OK | W_OK))
            return QStringLiteral("无法打开数据库文件 %1：您没有读写它的日志文件 %2 的权限。").arg(path, journal) +
                   advice(js, S_IRGRP | S_IWGRP, QStringLiteral("该日志文件"));
    }
    return {};
}

}  // namespace folium::db
