/*
 * Tests how sibling programs are located and named. Each case sets or clears the folder override
 * through a BinDir guard for one scope. It then checks programDir, programPath or programName
 * against fixed expectations. The guard restores the variable when the scope ends, so one case's
 * setting never leaks into the next.
 */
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
    // Keeps both the old value and whether the variable existed, because qgetenv gives an empty
    // array both when it is unset and when it is set to empty.
    explicit BinDir(const char* value) : saved_(qgetenv(kBinDirVariable)), had_(qEnvironmentVariableIsSet(kBinDirVariable))
    {
        if (value)
            qputenv(kBinDirVariable, value);
        else
            qunsetenv(kBinDirVariable);
    }
    ~BinDir()
    {
        // Restores the variable exactly: it is re-set, even to an empty value, only if it existed
        // before, and otherwise it is removed.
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
        // With no override the expected folder is the one holding the running executable, found by
        // resolving the /proc/self/exe link to its real path.
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        EXPECT_EQ(programDir(), QFileInfo(exe).absolutePath());
    }
    {
        BinDir set("/opt/folium/bin/");
        // The trailing slash of the override is dropped from the result.
        EXPECT_EQ(programDir(), QStringLiteral("/opt/folium/bin"));
    }
    {
        // Only a non-empty result is checked for an empty override, not which folder is chosen.
        BinDir empty("");
        EXPECT_NE(programDir(), QString());
    }
}

TEST(Programs, ProgramPathNamesTheSiblingInLowerCaseWithoutExe)
{
    BinDir set("/opt/folium/bin");
    // Names are lowercased and a trailing .exe in any case is dropped, so ZUBO.EXE and zubo give
    // the same path; other suffixes such as .chm are kept.
    EXPECT_EQ(programPath(QStringLiteral("zubo")), QStringLiteral("/opt/folium/bin/zubo"));
    EXPECT_EQ(programPath(QStringLiteral("ZUBO.EXE")), QStringLiteral("/opt/folium/bin/zubo"));
    EXPECT_EQ(programPath(QStringLiteral("Config.exe")), QStringLiteral("/opt/folium/bin/config"));
    EXPECT_EQ(programPath(QStringLiteral("folium.chm")), QStringLiteral("/opt/folium/bin/folium.chm"));
}

// The names beyond the launcher's list (its test reads that list's captions): the
// launcher and its tools; a file of no program of ours has none.
TEST(Programs, ProgramNameIsTheLaunchersNameOfTheFile)
{
    // Each file name is paired with the caption expected for it; an empty caption means the name
    // is not recognised.
    const struct {
        const char* file;
        const char16_t* name;
    } cases[] = {
        {"vexa", u"图书流通"},       {"quillset", u"MARC工具"},       {"main", u"主界面程序"},
        {"config", u"客户端配置工具"}, {"kelvra", u"服务器配置工具"}, {"VEXA", u""},
        {"vexa.exe", u""},           {"sqlite3", u""},                {"", u""},
    };
    // The lookup is exact: upper case, an .exe suffix, an unknown program or an empty name all
    // give an empty caption.
    for (const auto& c : cases)
        EXPECT_EQ(programName(QString::fromLatin1(c.file)), QString::fromUtf16(c.name)) << c.file;
}
