#include "common/platform/output_file.h"

#include "common/platform/disk_space.h"
#include "common/platform/scratch_owner.h"
#include "common/platform/system_reason.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace folium::platform {

namespace {

constexpr qint64 kCopyBlock = 1 << 20;

QString systemError() { return errnoReason(errno); }

// Whether `name` is an output file's temporary name whose writer is gone:
// .<target>.<machine>-<pid>-<8 hex digits>.part of an ended process of this
// machine (see writerGone), or .<target>.<8 hex digits>.part (as earlier versions named them)
// untouched for an hour.
bool leftBehind(const QFileInfo& info) {
    static const QRegularExpression owned(QStringLiteral("^\\..+\\.([A-Za-z0-9_]+)-([0-9]+)-[0-9a-f]{8}\\.part$"));
    static const QRegularExpression earlier(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.part$"));
    const QString name = sideFileOwner(info.fileName());
    if (const QRegularExpressionMatch m = owned.match(name); m.hasMatch())
        return writerGone(m.captured(1), m.captured(2).toLongLong(), info.lastModified());
    return earlier.match(name).hasMatch() && info.lastModified() < QDateTime::currentDateTime().addSecs(-3600);
}

// Removes what output files of ended runs left in `folder`.
void removeLeftovers(const QDir& folder) {
    QStringList patterns{QStringLiteral(".*.part")};
    for (const QString& side : databaseSideSuffixes()) patterns << QStringLiteral(".*.part") + side;
    for (const QFileInfo& info : folder.entryInfoList(patterns, QDir::Files | QDir::Hidden | QDir::System))
        if (removableLeftover(info) && leftBehind(info)) QFile::remove(info.absoluteFilePath());
}

// Asks the disk to hold what was written to `path` (a file, or a folder's
// entries); errno tells why it did not.
bool syncToDisk(const QString& path, bool folder) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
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

bool syncFolder(const QString& folder) { return syncToDisk(folder, true); }

QString outputFailure(const QString& target, const QString& systemReason) {
    return QStringLiteral("写入文件[%1]失败：%2").arg(target, writeFailure(QFileInfo(target).absolutePath(), systemReason));
}

void OutputFile::checkTarget(const QString& target) {
    const QFileInfo info(target);
    if (info.exists() && !info.isFile())
        throw OutputError(QStringLiteral("[%1]不是文件，不能写入！").arg(target), QStringLiteral("不是文件"));
    // The folder's permission would let the rename replace a file the operator
    // may not change (another user's, or one made read-only): refused for the
    // reason the backup's file saved whole gives.
    if (info.exists() && !info.isWritable()) {
        const QString reason = errnoReason(EACCES);
        throw OutputError(QStringLiteral("写入文件[%1]失败：%2").arg(target, reason), reason);
    }
}

OutputFile::OutputFile(QString target, Start start) : m_target(std::move(target)) {
    checkTarget(m_target);
    const QFileInfo info(m_target);
    // Hidden beside the target, so that the rename stays in one file system;
    // named for this process, so that the next run here can tell it left behind.
    removeLeftovers(info.absoluteDir());
    for (int attempt = 0; attempt < 100 && !m_file.isOpen(); ++attempt) {
        m_file.setFileName(info.absoluteDir().filePath(QStringLiteral(".%1.%2-%3.part")
                                                           .arg(info.fileName(), ownerTag())
                                                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))));
        if (m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly)) break;
        if (!QFile::exists(m_file.fileName())) break;  // not a name taken: the folder refuses
    }
    if (!m_file.isOpen()) {
        const QString reason = writeFailure(info.absolutePath(), m_file.errorString());
        throw OutputError(QStringLiteral("无法在文件夹[%1]中建立文件：%2").arg(info.absolutePath(), reason), reason);
    }
    if (start == Start::FromTarget && info.exists()) {
        QFile in(m_target);
        if (!in.open(QIODevice::ReadOnly)) {
            const QString reason = fileReason(in);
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
    for (const QString& side : databaseSideSuffixes())
        if (QFile::exists(m_file.fileName() + side))
            fail(QStringLiteral("数据库文件尚未关闭"));
    // An earlier file keeps its permissions; a new one has the usual ones.
    if (QFileInfo::exists(m_target)) m_file.setPermissions(QFileInfo(m_target).permissions());
    // On the disk before it takes the target's name (a file written through its
    // name was never synced here), and the name on the disk before the caller
    // hears of it: a power cut leaves the earlier file or the whole new one.
    if (!syncToDisk(m_file.fileName(), false)) fail(systemError());
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(systemError());
    m_committed = true;
    if (!syncFolder(QFileInfo(m_target).absolutePath()))
        throw OutputError(outputFailure(m_target, systemError()));
}

void OutputFile::fail(const QString& systemReason) {
    // Told before the unfinished file goes: a full disk is still full now.
    const QString reason = writeFailure(QFileInfo(m_target).absolutePath(), systemReason);
    discard();
    throw OutputError(QStringLiteral("写入文件[%1]失败：%2").arg(m_target, reason), reason);
}

void OutputFile::discard() {
    if (m_file.isOpen()) m_file.close();
    const QString name = m_file.fileName();
    if (name.isEmpty()) return;
    QFile::remove(name);
    for (const QString& side : databaseSideSuffixes()) QFile::remove(name + side);
    m_file.setFileName(QString());
}

}  // namespace folium::platform
