#include "common/platform/programs.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace folium::platform;

namespace {
// Sets or clears FOLIUM_BIN_DIR for one test and restores it afterwards.
class BinDir {
public:
    explicit BinDir(const char* value) : saved_(qgetenv(kBinDirVariable)), had_(qEnvironmentVariableIsSet(kBinDirVariable))
    {
        if (value)
            qputenv(kBinDirVariable, value);
        else
            qunsetenv(kBinDirVariable);
    }
    ~BinDir()
    {
        if (had_)
            qputenv(kBinDirVariable, saved_);
        else
            qunsetenv(kBinDirVariable);
    }

private:
    QByteArray saved_;
    bool had_;
};
}  // namespace

TEST(Programs, ProgramDirIsTheExecutablesFolderUnlessOverridden)
{
    {
        BinDir unset(nullptr);
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        EXPECT_EQ(programDir(), QFileInfo(exe).absolutePath());
    }
    {
        BinDir set("/opt/folium/bin/");
        EXPECT_EQ(programDir(), QStringLiteral("/opt/folium/bin"));
    }
    {
        BinDir empty("");
        EXPECT_NE(programDir(), QString());
    }
}

TEST(Programs, ProgramPathNamesTheSiblingInLowerCaseWithoutExe)
{
    BinDir set("/opt/folium/bin");
    EXPECT_EQ(programPath(QStringLiteral("zubo")), QStringLiteral("/opt/folium/bin/zubo"));
    EXPECT_EQ(programPath(QStringLiteral("ZUBO.EXE")), QStringLiteral("/opt/folium/bin/zubo"));
    EXPECT_EQ(programPath(QStringLiteral("Config.exe")), QStringLiteral("/opt/folium/bin/config"));
    EXPECT_EQ(programPath(QStringLiteral("folium.chm")), QStringLiteral("/opt/folium/bin/folium.chm"));
}
