#include "common/platform/disk_space.h"

#include <QStorageInfo>

#include <cstring>
#include <cerrno>

namespace folium::platform {

namespace {

// Below this a write of the next block fails: the disk counts as full.
constexpr qint64 kNearlyFull = 2 * 1024 * 1024;

QString diskFull(const QString& folder, qint64 available) {
    return QStringLiteral("磁盘空间不足：文件夹[%1]所在磁盘只剩%2 KB可用。").arg(folder).arg(qMax<qint64>(0, available) / 1024);
}

}  // namespace

bool saysDiskFull(const QString& reason) {
    static const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));
    return reason.contains(QLatin1String("disk is full"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("No space left"), Qt::CaseInsensitive) ||
           (!noSpace.isEmpty() && reason.contains(noSpace)) || reason.contains(u"磁盘空间不足");
}

QString writeFailure(const QString& folder, const QString& systemReason) {
    const QStorageInfo disk(folder);
    const qint64 available = disk.isValid() ? disk.bytesAvailable() : -1;
    if (saysDiskFull(systemReason) || (available >= 0 && available < kNearlyFull)) return diskFull(folder, available);
    const QString reason = systemReason.trimmed();
    if (reason.isEmpty() || reason == QLatin1String("Unknown error")) return QStringLiteral("写入失败（原因不明）");
    return reason;
}

QString toolWriteFailure(const QString& folder, const QString& toolText) {
    const QString words = writeFailure(folder, toolText);
    const QString own = toolText.trimmed();
    if (!words.startsWith(u"磁盘空间不足") || own.isEmpty() || own.contains(u"磁盘空间不足"))
        return own.isEmpty() ? words : own;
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
