/*
 * Finds the folder the suite's programs lie in, builds a sibling program's path from its name
 * there, and maps a program's file name to its display name through one fixed table.
 */
#include "common/platform/programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace folium::platform {

QString programDir()
{
    // A non-empty override wins over every other source; a variable set to an empty value counts
    // as unset.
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
    // " ZUBO.EXE " trims to "ZUBO.EXE", lowers to "zubo.exe", loses its four-character suffix and
    // ends as programDir() + "/zubo".
    QString file = name.trimmed().toLower();
    if (file.endsWith(QLatin1String(".exe")))
        file.chop(4);
    return QDir(programDir()).filePath(file);
}

QString programName(const QString& file)
{
    static const struct {
        const char* file;
        const char16_t* name;
    } names[] = {
        {"yelk", u"图书采购"},    {"zubo", u"图书编目"},       {"wopa", u"期刊管理"},
        {"jimu", u"读者管理"},    {"vexa", u"图书流通"},       {"gaxu", u"报表中心"},
        {"tiqo", u"检索工具"},    {"quillset", u"MARC工具"},   {"qiro", u"系统管理"},
        {"main", u"主界面程序"},  {"config", u"客户端配置工具"}, {"kelvra", u"服务器配置工具"},
    };
    // The match is exact and case-sensitive, so callers pass the lower-case file name without
    // folder or ".exe".
    for (const auto& each : names)
        if (file == QLatin1String(each.file))
            return QString::fromUtf16(each.name);
    return {};
}

}  // namespace folium::platform
