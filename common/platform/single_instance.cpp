#include "platform/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace folium::platform {

QString SingleInstance::lockPath(const QString& programName)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QString name = programName.trimmed().toLower();
    name.replace(QRegularExpression(QStringLiteral("[^a-z0-9_.-]")), QStringLiteral("_"));
    return QDir(dir).filePath(QStringLiteral("folium-%1.lock").arg(name));
}

SingleInstance::SingleInstance(const QString& programName)
    : lock_(std::make_unique<QLockFile>(lockPath(programName)))
{
    // A live owner's lock never goes stale, however long the program runs;
    // a dead owner's lock is recognised by its process id and taken over.
    lock_->setStaleLockTime(0);
    held_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance()
{
    if (held_)
        lock_->unlock();
}

}  // namespace folium::platform
