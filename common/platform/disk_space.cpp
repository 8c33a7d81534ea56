#include "common/platform/disk_space.h"

#include "common/platform/system_reason.h"

#include <QStorageInfo>

#include <cerrno>

namespace folium::platform {

namespace {

// Below this a write of the next block fails: the disk counts as full.
constexpr qint64 kNearlyFull = 2 * 1024 * 1024;

const QString kDiskFull = QStringLiteral("磁盘空间不足");

QString diskFull(const QString& folder, qint64 available) {
    return QStringLiteral("%1：文件夹[%2]所在磁盘只剩%3 KB可用。").arg(kDiskFull, folder).arg(qMax<qint64>(0, available) / 1024);
}

}  // namespace

bool saysDiskFull(const QString& reason) {
    // In any of the words system_reason.h knows: the C library's, Qt's, SQLite's, ours.
    return reason.contains(QLatin1String("disk is full"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("No space left"), Qt::CaseInsensitive) ||
           platform::systemReason(reason).contains(errnoReason(ENOSPC));
}

QString writeFailure(const QString& folder, const QString& systemReason) {
    const auto available = [&folder] {
        const QStorageInfo disk(folder);
        return disk.isValid() ? disk.bytesAvailable() : qint64(-1);
    };
    if (saysDiskFull(systemReason)) return diskFull(folder, available());
    // The system's own reason stands, whatever room is left.
    const QString reason = platform::systemReason(systemReason);
    if (knowsReason(reason)) return reason;
    // Without one, a disk all but full is the likely cause.
    if (const qint64 left = available(); left >= 0 && left < kNearlyFull) return diskFull(folder, left);
    if (reason == platform::systemReason(QString())) return QStringLiteral("写入失败（原因不明）");
    return reason;
}

QString toolWriteFailure(const QString& folder, const QString& toolText, const QString& program) {
    if (!program.isEmpty()) {
        // Its usual reason in our words, then its own lines after their label.
        const QString words = writeFailure(folder, reasonIn(toolText));
        if (!words.startsWith(kDiskFull)) return programFailure(program, toolText);
        if (toolText.trimmed().isEmpty()) return words;
        return words + QLatin1Char('\n') + programSaid(program, toolText);
    }
    const QString words = writeFailure(folder, toolText);
    const QString own = toolText.trimmed().isEmpty() ? QString() : platform::systemReason(toolText);
    if (own.isEmpty()) return words;
    if (!words.startsWith(kDiskFull)) return own;
    if (own.contains(kDiskFull + QStringLiteral("：文件夹["))) return own;  // ours already
    // The database said no more than that the disk is full: ours alone, with the folder.
    if (saysDiskFull(own) && isBareReason(own)) return words;
    return words + QLatin1Char('\n') + own;
}

bool hasRoomFor(const QString& folder, qint64 bytes, QString* error) {
    const QStorageInfo disk(folder);
    if (!disk.isValid() || disk.bytesAvailable() < 0 || disk.bytesAvailable() >= bytes) return true;
    if (error)
        *error = diskFull(folder, disk.bytesAvailable()) +
                 QStringLiteral("需要约%1 KB。").arg(bytes / 1024);
    return false;
}

}  // namespace folium::platform
