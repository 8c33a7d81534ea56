#include "common/settings/store.h"

#include "common/settings/conf_file.h"

#include "common/platform/output_file.h"
#include "common/platform/system_reason.h"
#include "common/platform/system_users.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtGlobal>

#include <cerrno>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::settings {
namespace {

QString systemError(int err) { return platform::errnoReason(err); }

struct MachineFile {
    QString path = QString::fromLatin1(kDefaultPath);
    QString group = QString::fromLatin1(kStaffGroup);
};

MachineFile& machineFile() {
    static MachineFile file;
    return file;
}

// The staff group's id; the group is made first where root saves and the
// machine has none.
std::optional<gid_t> staffGroupId() {
    const QByteArray name = staffGroupName().toLocal8Bit();
    if (const struct group* g = ::getgrnam(name.constData())) return g->gr_gid;
    if (::geteuid() != 0) return std::nullopt;
    QProcess add;
    add.start(QStringLiteral("groupadd"), {QStringLiteral("--system"), staffGroupName()});
    if (!add.waitForFinished(-1) || add.exitStatus() != QProcess::NormalExit) return std::nullopt;
    if (const struct group* g = ::getgrnam(name.constData())) return g->gr_gid;
    return std::nullopt;
}

// The machine's settings folder where there is none yet, as scripts/setup.sh
// makes it: root's, the staff group's, mode 0750 (so the file, readable by the
// folder's group, is the staff's, and no one else may look in). Without the
// group (it could not be made) the folder is made as any other.
bool makeMachineFolder(const QString& dir) {
    if (QFileInfo(dir).isDir()) return true;
    const std::optional<gid_t> staff = staffGroupId();
    if (!staff) return QDir().mkpath(dir);
    if (!QDir().mkpath(QFileInfo(dir).absolutePath())) return false;
    const QByteArray name = QFile::encodeName(dir);
    if (::mkdir(name.constData(), 0700) != 0) return errno == EEXIST && QFileInfo(dir).isDir();
    return ::chown(name.constData(), uid_t(-1), *staff) == 0 && ::chmod(name.constData(), 0750) == 0;
}


// What is in the settings' place when it is no plain file.
QString notAFile(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("这是一个文件夹");
    if (S_ISFIFO(mode)) return QStringLiteral("这是一个命名管道（FIFO），不是设置文件，请删除它后用系统配置工具重新保存设置");
    if (S_ISSOCK(mode)) return QStringLiteral("这是一个套接字，不是设置文件，请删除它后用系统配置工具重新保存设置");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("这是一个设备文件，不是设置文件");
    return QStringLiteral("这不是一个普通文件");
}

// Why this user may not read the file: the group whose members may (that of
// the file, or of its folder when the file cannot even be looked at).
QString permissionText(const QString& path, int err) {
    struct stat st {};
    const bool file = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (!file && ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &st) != 0)
        return QStringLiteral("无法读取设置文件 %1：%2").arg(path, systemError(err));
    // One's own file: its mode is what shuts him out, not a group.
    if (file && st.st_uid == ::geteuid())
        return QStringLiteral("无法读取设置文件 %1：%2。这是您自己的设置文件，但它的权限不允许您读取，"
                              "请执行 chmod 600 %1 改正后再启动本系统。")
            .arg(path, systemError(err));
    const QString group = platform::groupName(st.st_gid);
    const QString account = platform::userName(::geteuid());
    // A group that may not read the file, or the system's own group: joining it is
    // no answer. Who owns the file, and what the administrator is to change.
    if (file && (!(st.st_mode & S_IRGRP) || st.st_gid == 0)) {
        const QString owned = QStringLiteral("无法读取设置文件 %1：%2。这个文件属于用户 %3（用户组 %4，权限 %5），")
                                  .arg(path, systemError(err), platform::userName(st.st_uid), group,
                                       QString::number(st.st_mode & 07777, 8).rightJustified(4, QLatin1Char('0')));
        struct stat folder {};
        const QString folderPath = QFileInfo(path).absolutePath();
        if (sharingFor(path) == Sharing::FolderGroup &&
            ::stat(QFile::encodeName(folderPath).constData(), &folder) == 0) {
            if (folder.st_gid != 0) {
                const QString staff = platform::groupName(folder.st_gid);
                return owned + QStringLiteral("本机的设置应由用户组 %2 的成员读取：请系统管理员执行 chown root:%2 %1 和 chmod 640 %1，"
                                              "并把您的账号加入该组（adduser %3 %2），重新登录后再启动本系统。")
                                   .arg(path, staff, account);
            }
            // The folder of the system's own group (made before the staff group
            // was): the set-up gives it and the file the staff group.
            return owned + QStringLiteral("本机的设置应由用户组 %2 的成员读取，但设置文件夹 %1 还不属于该组：请系统管理员以 root "
                                          "身份运行本系统的 scripts/setup.sh（它把这个文件夹和其中的设置文件交给用户组 %2），"
                                          "并把您的账号加入该组（adduser %3 %2），重新登录后再启动本系统。")
                               .arg(folderPath, staffGroupName(), account);
        }
        return owned + QStringLiteral("您不能读取它：请系统管理员把它交给您（chown 您的登录名 %1），或者让您另用自己的设置文件。")
                           .arg(path);
    }
    return QStringLiteral("无法读取设置文件 %1：%2。本机的设置只有用户组 %3 的成员可以读取，"
                          "请系统管理员把您的账号加入该组（adduser %4 %3），重新登录后再启动本系统。")
        .arg(path, systemError(err), group, account);
}

// Writes `data` to `path` through the output file (common/platform): readers see
// the old file or the new one, never a part, and only a plain file of this user's
// own at the name is replaced, never one a link there points to.
WriteResult replaceFile(const QString& path, const QByteArray& data, Sharing sharing) {
    const QString dir = QFileInfo(path).absolutePath();
    // The machine's own folder is made the staff group's; any other as it comes.
    const bool machines = sharing == Sharing::FolderGroup && sharingFor(path) == Sharing::FolderGroup;
    if (!(machines ? makeMachineFolder(dir) : QDir().mkpath(dir)))
        return {false, QStringLiteral("无法创建设置文件夹 %1").arg(dir)};
    // The folder's group is the staff who may read the machine's settings.
    const auto readers = sharing == Sharing::FolderGroup ? platform::OutputFile::Readers::FolderGroup
                                                         : platform::OutputFile::Readers::OwnerOnly;
    try {
        platform::OutputFile out(path, platform::OutputFile::Start::Empty, readers);
        out.write(data);
        out.commit();
    } catch (const platform::OutputError& e) {
        return {false, QStringLiteral("无法写入设置文件 %1：%2").arg(path, e.reason())};
    }
    return {};
}

}  // namespace

QString userFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QLatin1Char('/') + QString::fromLatin1(kUserFile);
}

QString choosePath(const QString& environment, bool root, const QString& systemPath, const QString& userPath) {
    if (!environment.isEmpty()) return environment;
    if (root) return systemPath;
    if (QFileInfo::exists(userPath)) return userPath;
    if (QFileInfo::exists(systemPath)) return systemPath;
    const QFileInfo folder(QFileInfo(systemPath).absolutePath());
    const QByteArray folderName = QFile::encodeName(folder.absoluteFilePath());
    if (folder.isDir() && ::access(folderName.constData(), W_OK) == 0) return systemPath;
    // A machine's settings folder this user may not look into: the machine has
    // settings he is not allowed to read, and reading them tells him so, instead
    // of his starting a library of his own beside the machine's.
    if (folder.isDir() && ::access(folderName.constData(), X_OK) != 0) return systemPath;
    return userPath;
}

QString filePath() {
    return choosePath(qEnvironmentVariable(kEnvironmentVariable), ::geteuid() == 0,
                      machineFilePath(), userFilePath());
}

QString machineFilePath() { return machineFile().path; }
QString staffGroupName() { return machineFile().group; }

void setMachineFileForTests(const QString& path, const QString& group) {
    machineFile() = {path.isEmpty() ? QString::fromLatin1(kDefaultPath) : path,
                     group.isEmpty() ? QString::fromLatin1(kStaffGroup) : group};
}

Sharing sharingFor(const QString& path) {
    return QFileInfo(path).absoluteFilePath() == QFileInfo(machineFilePath()).absoluteFilePath() ? Sharing::FolderGroup
                                                                                              : Sharing::Owner;
}

Settings Settings::read(const QString& path) {
    Settings s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            s.state_ = FileState::Missing;
        } else {  // there may be a file, but we may not look (a folder we cannot enter)
            s.state_ = FileState::Unreadable;
            s.error_ = err == EACCES ? permissionText(path, err)
                                     : QStringLiteral("无法读取设置文件 %1：%2").arg(path, systemError(err));
        }
        return s;
    }
    if (S_ISREG(st.st_mode) && ::access(QFile::encodeName(path).constData(), R_OK) != 0 && errno == EACCES) {
        s.state_ = FileState::Unreadable;
        s.error_ = permissionText(path, EACCES);
        return s;
    }
    if (!S_ISREG(st.st_mode)) {
        s.state_ = FileState::Unreadable;
        s.error_ = QStringLiteral("无法读取设置文件 %1：%2").arg(path, notAFile(st.st_mode));
        return s;
    }
    const auto tooLarge = [&](qint64 size) {
        s.state_ = FileState::Unreadable;
        s.error_ = QStringLiteral("无法读取设置文件 %1：它有 %2 字节，本系统的设置文件不会超过 %3 MB，这不是本系统保存的设置文件。"
                                  "请删除它或换成系统配置工具保存的文件。")
                       .arg(path, QString::number(size), QString::number(kLargestFile / (1024 * 1024)));
    };
    if (st.st_size > kLargestFile) {
        tooLarge(st.st_size);
        return s;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        s.state_ = FileState::Unreadable;
        s.error_ = QStringLiteral("无法读取设置文件 %1：%2").arg(path, platform::fileReason(file));
        return s;
    }
    // Never more than the largest: the file may have grown since it was looked at.
    const QByteArray text = file.read(kLargestFile + 1);
    if (file.error() != QFileDevice::NoError) {
        s.state_ = FileState::Unreadable;
        s.error_ = QStringLiteral("无法读取设置文件 %1：%2").arg(path, platform::fileReason(file));
        return s;
    }
    if (text.size() > kLargestFile) {
        tooLarge(file.size());
        return s;
    }
    s.state_ = FileState::Present;
    s.entries_ = conf::parse(text);
    return s;
}

qsizetype Settings::find(const QString& name) const {
    for (qsizetype i = 0; i < entries_.size(); ++i)
        if (entries_[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

std::optional<QString> Settings::stored(const QString& name) const {
    const qsizetype i = find(name);
    if (i < 0) return std::nullopt;
    return entries_[i].second;
}

QString Settings::value(const QString& name) const {
    const qsizetype i = find(name);
    return i < 0 ? QString() : trimBlanks(entries_[i].second);
}

WriteResult writeValues(const QList<QPair<QString, QString>>& values, const QString& path) {
    return writeValues(values, path, sharingFor(path));
}

WriteResult writeValues(const QList<QPair<QString, QString>>& values, const QString& path, Sharing sharing) {
    for (const auto& v : values)
        if (!conf::isValidName(v.first))
            return {false, QStringLiteral("设置名称无效：%1").arg(v.first)};

    const Settings current = Settings::read(path);
    if (current.state() == FileState::Unreadable) return {false, current.errorText()};

    QList<QPair<QString, QString>> entries = current.entries();
    for (const auto& [name, data] : values) {
        bool replaced = false;
        for (auto& e : entries) {
            if (e.first.compare(name, Qt::CaseInsensitive) == 0) {
                e.second = data;
                replaced = true;
            }
        }
        if (!replaced) entries.append({name, data});
    }
    return replaceFile(path, conf::serialize(entries), sharing);
}

WriteResult writeValue(const QString& name, const QString& data, const QString& path) {
    return writeValues({{name, data}}, path);
}

}  // namespace folium::settings
