#include "common/platform/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace folium::platform {

QString SingleInstance::lockPath(const QString& programName)
{
    QString name = programName.trimmed().toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_.-]")), QStringLiteral("_"));
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty())
        return QDir(dir).filePath(QStringLiteral("folium-%1.lock").arg(name));
    // No runtime folder: the shared temporary folder, with the user in the name.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("folium-%1-%2.lock").arg(::getuid()).arg(name));
}

SingleInstance::SingleInstance(const QString& programName)
    : lock_(std::make_unique<QLockFile>(lockPath(programName)))
{
    // A live owner's lock never goes stale, however long the program runs;
    // a dead owner's lock is recognised by its process id and taken over.
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
    running_ = !held_ && lock_->error() == QLockFile::LockFailedError;
}

SingleInstance::~SingleInstance()
{
    if (held_)
        lock_->unlock();
}

}  // namespace folium::platform
