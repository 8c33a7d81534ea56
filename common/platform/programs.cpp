#include "common/platform/programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace folium::platform {

QString programDir()
{
    const QString overridden = qEnvironmentVariable(kBinDirVariable);
    if (!overridden.isEmpty())
        return QDir(overridden).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // No application object yet: ask the kernel where the executable lies.
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

QString programPath(const QString& name)
{
    QString file = name.trimmed().toLower();
    if (file.endsWith(QLatin1String(".exe")))
        file.chop(4);
    return QDir(programDir()).filePath(file);
}

}  // namespace folium::platform
