#pragma once
// A small file system of its own (tmpfs) for the tests of a full disk: mounting
// needs root, so a test asks mounted() and skips without it.
//
//   platform::testing::SmallDisk disk(QStringLiteral("size=512k"));
//   if (!disk.mounted()) GTEST_SKIP() << disk.why();
//   disk.leaveFree(64 * 1024);          // fills it until that much is left
//   write into disk.path() ...
//   disk.makeReadOnly();                // mounted read-only from now on (EROFS)

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace folium::platform::testing {

class SmallDisk {
public:
    explicit SmallDisk(const QString& options = QStringLiteral("size=8m")) {
        m_path = m_work.filePath(QStringLiteral("disk"));
        if (!m_work.isValid() || !QDir().mkpath(m_path)) {
            m_why = QStringLiteral("no folder for the small file system");
            return;
        }
        const QByteArray opts = (options + QStringLiteral(",mode=0700")).toLatin1();
        if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", 0, opts.constData()) != 0) {
            m_why = QStringLiteral("a small file system cannot be mounted here (%1): the full-disk cases need root")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    std::string why() const { return m_why.toStdString(); }
    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const { return QDir(m_path).filePath(name); }
    // A folder beside the disk, on the ordinary file system.
    QString workPath(const QString& name) const { return m_work.filePath(name); }

    // Fills the disk (file "filler") until about `free` bytes are left; false when
    // it already has less.
    bool leaveFree(qint64 free) {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::Append)) return false;
        const qint64 available = QStorageInfo(m_path).bytesAvailable();
        if (available <= free) return false;
        const QByteArray block(4096, 'x');
        for (qint64 left = available - free; left > 0; left -= block.size())
            if (filler.write(block.left(int(qMin<qint64>(left, block.size())))) < 0) break;
        filler.close();
        QStorageInfo now(m_path);
        now.refresh();
        return now.bytesAvailable() <= free + 8192;
    }
    void emptyFiller() { QFile::remove(filePath(QStringLiteral("filler"))); }

    // Mounts the disk read-only, what is on it kept: every write refused with EROFS.
    bool makeReadOnly() {
        return m_mounted && ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                                    nullptr) == 0;
    }

private:
    QTemporaryDir m_work;
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};

}  // namespace folium::platform::testing
