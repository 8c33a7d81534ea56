#include "common/platform/output_file.h"

#include "common/platform/disk_space.h"
#include "common/platform/planted_links.h"
#include "common/platform/scratch_owner.h"
#include "common/platform/system_reason.h"
#include "common/platform/system_users.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::platform {

namespace {

constexpr qint64 kCopyBlock = 1 << 20;

QString systemError() { return errnoReason(errno); }

// Whether `name` is an output file's temporary name whose writer is gone:
// .<target>.<machine>-<pid>-<8 hex digits>.part of an ended process of this
// machine (see writerGone), or .<target>.<8 hex digits>.part (as earlier versions named them)
// untouched for an hour.
bool leftBehind(const QString& fileName, const QDateTime& lastModified) {
    static const QRegularExpression owned(QStringLiteral("^\\..+\\.([A-Za-z0-9_]+)-([0-9]+)-[0-9a-f]{8}\\.part$"));
    static const QRegularExpression earlier(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));
    const QString name = sideFileOwner(fileName);
    if (const QRegularExpressionMatch m = owned.match(name); m.hasMatch())
        return writerGone(m.captured(1), m.captured(2).toLongLong(), lastModified);
    return earlier.match(name).hasMatch() && lastModified < QDateTime::currentDateTime().addSecs(-3600);
}

// Removes what output files of ended runs left in the folder `folder` is open on:
// plain files of this user's (no links; see removableLeftover).
void removeLeftovers(int folder) {
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) names << QByteArray(entry->d_name);
    ::closedir(dir);
    for (const QByteArray& name : names) {
        const QString decoded = QFile::decodeName(name);
        struct stat st {};
        if (!decoded.startsWith(QLatin1Char('.')) || !sideFileOwner(decoded).endsWith(QLatin1String(".part")) ||
            ::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::getuid())
            continue;
        const QDateTime modified = QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
        if (leftBehind(decoded, modified)) ::unlinkat(folder, name.constData(), 0);
    }
}

// Asks the disk to hold what was written to `name` in the folder `at` (a file, or
// a folder's entries); errno tells why it did not.
bool syncToDisk(int at, const QByteArray& name, bool folder) {
    const int fd = ::openat(at, name.constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    int rc = ::fsync(fd);
    // A file system that cannot sync a folder says so; there is nothing more to ask of it.
    if (rc != 0 && folder && (errno == EINVAL || errno == ENOTSUP)) rc = 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return rc == 0;
}

}  // namespace

bool syncFolder(const QString& folder) { return syncToDisk(AT_FDCWD, QFile::encodeName(folder), true); }

QString othersFileReason(uid_t owner) {
    return QStringLiteral("这是用户 %1 的文件，本用户（%2）不能替换它").arg(userName(owner), userName(::geteuid()));
}

QString outputFailure(const QString& target, const QString& systemReason) {
    return QStringLiteral("写入文件[%1]失败：%2").arg(target, writeFailure(QFileInfo(target).absolutePath(), systemReason));
}

namespace {

// The folder `target` is written into, opened without following a link another
// user planted on its path (refused: thrown); -1 with errno set when the system
// refuses it, which the caller tells as a folder that refuses.
int openTargetFolder(const QString& target) {
    QString planted;
    const int fd = openWithoutPlantedLinks(QFileInfo(target).absolutePath(), true, &planted);
    if (fd < 0 && !planted.isEmpty()) throw OutputError(QStringLiteral("写入文件[%1]失败：%2").arg(target, planted), planted);
    return fd;
}

// The target's name in its folder; a name that ends in "/" names a folder.
QString nameIn(const QString& target) {
    const QString name = QFileInfo(target).fileName();
    if (name.isEmpty()) throw OutputError(QStringLiteral("[%1]不是文件，不能写入！").arg(target), QStringLiteral("不是文件"));
    return name;
}

// What stands at `target` (named `name` in the folder `folder`) may be replaced by
// this user's output file: nothing, or a plain file of his own that he may change.
// A symbolic link is refused, not followed (the file written would be its target's
// name's, wherever another user pointed it, and the rename would replace the link
// only), and so is a file of another owner, which the folder's permission (a
// folder every user may write) would let the rename replace all the same. `st`:
// what stands there, when anything.
void checkStanding(int folder, const QString& target, const QString& name, struct stat* st, bool* standing) {
    const QByteArray encoded = QFile::encodeName(name);
    *standing = ::fstatat(folder, encoded.constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
    if (!*standing) return;  // nothing there (or a folder that refuses: told when the file is made)
    if (S_ISLNK(st->st_mode)) {
        const QString reason = QStringLiteral("这是一个符号链接，不是普通文件");
        throw OutputError(QStringLiteral("写入文件[%1]失败：%2").arg(target, reason), reason);
    }
    if (!S_ISREG(st->st_mode))
        throw OutputError(QStringLiteral("[%1]不是文件，不能写入！").arg(target), QStringLiteral("不是文件"));
    if (st->st_uid != ::geteuid()) {
        const QString reason = othersFileReason(st->st_uid);
        throw OutputError(QStringLiteral("写入文件[%1]失败：%2").arg(target, reason), reason);
    }
    // His own file made read-only: the folder's permission would let the rename
    // replace it; refused for the reason the system gives for such a file.
    if (::faccessat(folder, encoded.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 && errno == EACCES) {
        const QString reason = errnoReason(EACCES);
        throw OutputError(QStringLiteral("写入文件[%1]失败：%2").arg(target, reason), reason);
    }
}

// The permissions a file for `readers` is made with.
mode_t modeFor(OutputFile::Readers readers) {
    switch (readers) {
    case OutputFile::Readers::OwnerOnly: return 0600;
    case OutputFile::Readers::FolderGroup: return 0640;
    case OutputFile::Readers::Everyone: return 0644;
    case OutputFile::Readers::Usual: break;
    }
    return 0666;
}

// Gives the new file `fd` in the folder `folder` its readers from the start: the
// group of the folder for FolderGroup, then exactly its mode, whatever the umask
// took away; false, with errno set, when the system refuses.
bool setReaders(int fd, OutputFile::Readers readers, int folder) {
    if (readers == OutputFile::Readers::Usual) return true;
    if (readers == OutputFile::Readers::FolderGroup) {
        struct stat st {};
        if (::fstat(folder, &st) != 0 || ::fchown(fd, uid_t(-1), st.st_gid) != 0) return false;
    }
    return ::fchmod(fd, modeFor(readers)) == 0;
}

}  // namespace

void OutputFile::checkTarget(const QString& target) {
    const QString name = nameIn(target);
    const HeldDescriptor folder(openTargetFolder(target));
    if (folder.fd() < 0) return;  // told when the file is made
    struct stat st {};
    bool standing = false;
    checkStanding(folder.fd(), target, name, &st, &standing);
}

OutputFile::OutputFile(QString target, Start start, Readers readers)
    : m_target(std::move(target)), m_name(nameIn(m_target)), m_readers(readers) {
    const QString folderPath = QFileInfo(m_target).absolutePath();
    m_folder.reset(openTargetFolder(m_target));
    if (m_folder.fd() < 0) {
        const QString reason = writeFailure(folderPath, errnoReason(errno));
        throw OutputError(QStringLiteral("无法在文件夹[%1]中建立文件：%2").arg(folderPath, reason), reason);
    }
    {
        struct stat st {};
        bool standing = false;
        checkStanding(m_folder.fd(), m_target, m_name, &st, &standing);
    }
    // Hidden beside the target, so that the rename stays in one file system;
    // named for this process, so that the next run here can tell it left behind.
    // Made anew, never through a name another user put there first (O_EXCL: not
    // through a link either).
    removeLeftovers(m_folder.fd());
    int error = 0;
    for (int attempt = 0; attempt < 100 && !m_file.isOpen(); ++attempt) {
        m_temporaryName = QStringLiteral(".%1.%2-%3.part")
                              .arg(m_name, ownerTag())
                              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_temporary = QDir(folderPath).filePath(m_temporaryName);
        const QByteArray name = QFile::encodeName(m_temporaryName);
        const int fd = ::openat(m_folder.fd(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                modeFor(readers));
        error = errno;
        if (fd >= 0) {
            if (!setReaders(fd, readers, m_folder.fd())) {
                error = errno;
                ::close(fd);
                ::unlinkat(m_folder.fd(), name.constData(), 0);
                break;
            }
            if (m_file.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) break;
            ::close(fd);
            ::unlinkat(m_folder.fd(), name.constData(), 0);
            error = EIO;
        }
        if (error != EEXIST) break;  // not a name taken: the folder refuses
    }
    if (!m_file.isOpen()) {
        m_temporary.clear();
        m_temporaryName.clear();
        const QString reason = writeFailure(folderPath, errnoReason(error));
        throw OutputError(QStringLiteral("无法在文件夹[%1]中建立文件：%2").arg(folderPath, reason), reason);
    }
    if (start == Start::FromTarget) {
        // The file checked above, opened without following a link put in its place since.
        const int fd = ::openat(m_folder.fd(), QFile::encodeName(m_name).constData(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0 && errno == ENOENT) return;  // no target yet
        struct stat st {};
        QFile in;
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            !in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            const QString reason = errnoReason(fd < 0 ? errno : EACCES);
            if (fd >= 0 && !in.isOpen()) ::close(fd);
            discard();
            throw OutputError(QStringLiteral("无法读取文件[%1]：%2").arg(m_target, reason));
        }
        while (!in.atEnd()) {
            const QByteArray block = in.read(kCopyBlock);
            if (block.isEmpty()) {
                const QString reason = fileReason(in);
                discard();
                throw OutputError(QStringLiteral("无法读取文件[%1]：%2").arg(m_target, reason));
            }
            write(block);
        }
    }
}

OutputFile::~OutputFile() {
    if (!m_committed) discard();
}

void OutputFile::write(QByteArrayView bytes) {
    if (!m_file.isOpen()) fail(QStringLiteral("文件已关闭"));
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size()) fail(m_file.errorString());
}

void OutputFile::closeDevice() {
    if (!m_file.isOpen()) return;
    if (!m_file.flush()) fail(m_file.errorString());
    // A disk that takes the bytes into its cache may still find no room for them.
    if (::fsync(m_file.handle()) != 0) fail(systemError());
    m_file.close();
}

void OutputFile::commit() {
    if (m_committed) return;
    closeDevice();
    const QByteArray temporary = QFile::encodeName(m_temporaryName);
    for (const QString& side : databaseSideSuffixes()) {
        struct stat beside {};
        if (::fstatat(m_folder.fd(), QFile::encodeName(m_temporaryName + side).constData(), &beside, AT_SYMLINK_NOFOLLOW) == 0)
            fail(QStringLiteral("数据库文件尚未关闭"));
    }
    // What stands at the target now (another user may have put something there
    // meanwhile): refused as before; the rename replaces the name itself, never
    // what a link there points to.
    struct stat st {};
    bool standing = false;
    try {
        checkStanding(m_folder.fd(), m_target, m_name, &st, &standing);
    } catch (const OutputError&) {
        discard();
        throw;
    }
    // With the usual readers an earlier file keeps its permissions and a new one has
    // the usual ones; the others' were set when the file was made. On the disk before it takes the target's name (a
    // file written through its name was never synced here), and the name on the
    // disk before the caller hears of it: a power cut leaves the earlier file or the
    // whole new one.
    const int fd = ::openat(m_folder.fd(), temporary.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(systemError());
    if (standing && m_readers == Readers::Usual) ::fchmod(fd, st.st_mode & 07777);
    const bool synced = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (!synced) fail(systemError());
    if (::renameat(m_folder.fd(), temporary.constData(), m_folder.fd(), QFile::encodeName(m_name).constData()) != 0)
        fail(systemError());
    m_committed = true;
    if (!syncToDisk(m_folder.fd(), ".", true)) throw OutputError(outputFailure(m_target, systemError()));
}

void OutputFile::fail(const QString& systemReason) {
    // Told before the unfinished file goes: a full disk is still full now.
    const QString reason = writeFailure(QFileInfo(m_target).absolutePath(), systemReason);
    discard();
    throw OutputError(QStringLiteral("写入文件[%1]失败：%2").arg(m_target, reason), reason);
}

void OutputFile::discard() {
    if (m_file.isOpen()) m_file.close();
    if (m_temporaryName.isEmpty()) return;
    ::unlinkat(m_folder.fd(), QFile::encodeName(m_temporaryName).constData(), 0);
    for (const QString& side : databaseSideSuffixes())
        ::unlinkat(m_folder.fd(), QFile::encodeName(m_temporaryName + side).constData(), 0);
    m_temporary.clear();
    m_temporaryName.clear();
}

}  // namespace folium::platform
