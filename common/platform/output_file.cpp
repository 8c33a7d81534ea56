#include "common/platform/output_file.h"

#include "common/platform/disk_space.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace folium::platform {

namespace {

constexpr qint64 kCopyBlock = 1 << 20;

// What a database writes beside its file.
const char* const kSideFiles[] = {"-journal", "-wal", "-shm"};

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

QString outputFailure(const QString& target, const QString& systemReason) {
    return QStringLiteral("写入文件[%1]失败：%2").arg(target, writeFailure(QFileInfo(target).absolutePath(), systemReason));
}

OutputFile::OutputFile(QString target, Start start) : m_target(std::move(target)) {
    const QFileInfo info(m_target);
    if (info.exists() && !info.isFile())
        throw OutputError(QStringLiteral("[%1]不是文件，不能写入！").arg(m_target), QStringLiteral("不是文件"));
    // Hidden beside the target, so that the rename stays in one file system.
    for (int attempt = 0; attempt < 100 && !m_file.isOpen(); ++attempt) {
        m_file.setFileName(info.absoluteDir().filePath(QStringLiteral(".%1.%2.part")
                                                           .arg(info.fileName())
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
            const QString reason = in.errorString();
            discard();
            throw OutputError(QStringLiteral("无法读取文件[%1]：%2").arg(m_target, reason));
        }
        while (!in.atEnd()) {
            const QByteArray block = in.read(kCopyBlock);
            if (block.isEmpty()) {
                const QString reason = in.errorString();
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
    for (const char* side : kSideFiles)
        if (QFile::exists(m_file.fileName() + QLatin1String(side)))
            fail(QStringLiteral("数据库文件尚未关闭"));
    // An earlier file keeps its permissions; a new one has the usual ones.
    if (QFileInfo::exists(m_target)) m_file.setPermissions(QFileInfo(m_target).permissions());
    if (std::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(systemError());
    m_committed = true;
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
    for (const char* side : kSideFiles) QFile::remove(name + QLatin1String(side));
    m_file.setFileName(QString());
}

}  // namespace folium::platform
