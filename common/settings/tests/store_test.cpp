#include "common/settings/store.h"

#include "common/platform/testing/planted_name.h"
#include "common/settings/tests/other_user.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace folium::settings;
using folium::platform::testing::PlantedName;

namespace {

class SettingsStore : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("etc/folium/connect.conf"); }
    mode_t mode() const {
        struct stat st {};
        ::stat(QFile::encodeName(path()).constData(), &st);
        return st.st_mode & 07777;
    }
};

}  // namespace

TEST(SettingsPath, EnvironmentNamesTheFile) {
    const QByteArray saved = qgetenv(kEnvironmentVariable);
    qputenv(kEnvironmentVariable, "/tmp/elsewhere.conf");
    EXPECT_EQ(filePath(), "/tmp/elsewhere.conf");
    qputenv(kEnvironmentVariable, "");
    EXPECT_EQ(filePath(), choosePath({}, ::geteuid() == 0, kDefaultPath, userFilePath()));
    if (!saved.isNull()) qputenv(kEnvironmentVariable, saved);
}

TEST(SettingsPath, OneRuleForEveryProgram) {
    QTemporaryDir dir;
    const QString system = dir.filePath("etc/folium/connect.conf");
    const QString user = dir.filePath("home/.config/folium/connect.conf");
    auto touch = [](const QString& file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // Nothing there and no system folder: a user saves his own file; root the system one.
    EXPECT_EQ(choosePath("", false, system, user), user);
    EXPECT_EQ(choosePath("", true, system, user), system);
    EXPECT_EQ(choosePath("/x.conf", true, system, user), "/x.conf");
    // A system folder he may write (an administrator's own machine): the system file.
    QDir().mkpath(QFileInfo(system).absolutePath());
    if (::geteuid() != 0) {
        EXPECT_EQ(choosePath("", false, system, user), system);
    }
    QFile::setPermissions(QFileInfo(system).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (::geteuid() != 0) {
        EXPECT_EQ(choosePath("", false, system, user), user);
    }
    QFile::setPermissions(QFileInfo(system).absolutePath(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The machine's file, once there, serves every user without a file of his own.
    touch(system);
    EXPECT_EQ(choosePath("", false, system, user), system);
    touch(user);
    EXPECT_EQ(choosePath("", false, system, user), user);
    EXPECT_EQ(choosePath("", true, system, user), system);
}

TEST(SettingsPath, UserFileFollowsTheConfigurationFolder) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/srv/cfg");
    EXPECT_EQ(userFilePath(), "/srv/cfg/folium/connect.conf");
    qputenv("XDG_CONFIG_HOME", "relative");  // not absolute: ignored, as the standard asks
    EXPECT_EQ(userFilePath(), QDir::homePath() + "/.config/folium/connect.conf");
    if (saved.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_EQ(sharingFor(kDefaultPath), Sharing::FolderGroup);
    EXPECT_EQ(sharingFor(userFilePath()), Sharing::Owner);
}

TEST_F(SettingsStore, NoFileMeansNoSettings) {
    const Settings s = Settings::read(path());
    EXPECT_EQ(s.state(), FileState::Missing);
    EXPECT_FALSE(s.contains(kServer));
    EXPECT_EQ(s.value(kServer), "");
}

TEST_F(SettingsStore, EmptyValueIsStoredAndNotMissing) {
    ASSERT_TRUE(writeValue(kFolium, "", path()));
    const Settings s = Settings::read(path());
    EXPECT_EQ(s.state(), FileState::Present);
    EXPECT_TRUE(s.contains(kFolium));
    EXPECT_EQ(s.stored(kFolium), QString(""));
    EXPECT_FALSE(s.contains(kServer));  // a value never written: empty, but not stored
    EXPECT_EQ(s.stored(kServer), std::nullopt);
    EXPECT_EQ(s.value(kServer), "");
}

TEST_F(SettingsStore, StoresAsGivenAndReadsTrimmedOfBlanks) {
    const QString pass = QString::fromUtf16(u" 密码 x\t ");
    ASSERT_TRUE(writeValues({{kServer, "db1"}, {kUser, "sa"}, {kPass, pass}}, path()));
    const Settings s = Settings::read(path());
    EXPECT_EQ(s.stored(kPass), pass);                               // stored as typed
    EXPECT_EQ(s.value(kPass), QString::fromUtf16(u"密码 x\t"));     // only blanks go
    EXPECT_EQ(s.value("PASS"), s.value(kPass));                     // names match regardless of case
    EXPECT_EQ(s.value(kServer), "db1");
}

TEST_F(SettingsStore, WritingOneValueKeepsTheOthers) {
    ASSERT_TRUE(writeValues({{kConStr, "c"}, {kServer, "a"}, {kPrompt, "0"}}, path()));
    ASSERT_TRUE(writeValue("prompt", "1", path()));
    ASSERT_TRUE(writeValue(kFolium, "http://x/", path()));
    const Settings s = Settings::read(path());
    const QList<QPair<QString, QString>> expected = {
        {"ConStr", "c"}, {"server", "a"}, {"prompt", "1"}, {"folium", "http://x/"}};
    EXPECT_EQ(s.entries(), expected);
}

TEST_F(SettingsStore, FileIsReadableByItsOwnerOnly) {
    ASSERT_TRUE(writeValue(kPass, "secret", path()));
    EXPECT_EQ(mode(), mode_t(0600));
    // An existing file that others could read is replaced by a private one.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0644), 0);
    ASSERT_TRUE(writeValue(kPass, "secret2", path()));
    EXPECT_EQ(mode(), mode_t(0600));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.filePath("etc/folium")).entryList(QDir::Files | QDir::Hidden), QStringList{"connect.conf"});
}

TEST_F(SettingsStore, TheMachinesFileIsReadableByTheGroupOfItsFolder) {
    ASSERT_TRUE(QDir().mkpath(dir.filePath("etc/folium")));
    // A group of this user's other than his primary one, when he has one; else his own.
    gid_t groups[64];
    const int n = ::getgroups(64, groups);
    const gid_t staff = n > 1 && groups[n - 1] != ::getegid() ? groups[n - 1] : ::getegid();
    ASSERT_EQ(::chown(QFile::encodeName(dir.filePath("etc/folium")).constData(), uid_t(-1), staff), 0);
    ASSERT_TRUE(writeValues({{kPass, "secret"}}, path(), Sharing::FolderGroup));
    EXPECT_EQ(mode(), mode_t(0640));
    struct stat st {};
    ::stat(QFile::encodeName(path()).constData(), &st);
    EXPECT_EQ(st.st_gid, staff);
    EXPECT_EQ(Settings::read(path()).value(kPass), "secret");
}

// Replaced only at its name, the machine's file and a user's alike: a symbolic
// link another user put there, or his file, is refused in Chinese and left as it
// was with the file the link points to.
TEST_F(SettingsStore, WhatAnotherUserPutAtTheNameIsRefusedAndKept) {
    PlantedName planted(path());
    for (const Sharing sharing : {Sharing::Owner, Sharing::FolderGroup}) {
        for (const PlantedName::Kind kind : PlantedName::kKinds) {
            SCOPED_TRACE(PlantedName::name(kind));
            if (!planted.plant(kind)) {
                ASSERT_EQ(kind, PlantedName::Kind::OthersFile) << "no link made";
                continue;  // another user's file needs root
            }
            const WriteResult w = writeValues({{kServer, "a"}}, path(), sharing);
            EXPECT_FALSE(w.ok);
            EXPECT_EQ(w.errorText, QStringLiteral("无法写入设置文件 %1：%2").arg(path(), planted.reason()));
            EXPECT_TRUE(planted.unchanged());
        }
    }
}

TEST_F(SettingsStore, UnreadableFileIsReportedNotTakenForMissing) {
    ASSERT_TRUE(QDir().mkpath(path()));  // a folder where the file should be
    const Settings s = Settings::read(path());
    EXPECT_EQ(s.state(), FileState::Unreadable);
    EXPECT_FALSE(s.errorText().isEmpty());
    const WriteResult w = writeValue(kServer, "a", path());
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.errorText.isEmpty());
}

TEST_F(SettingsStore, FolderWeMayNotEnterIsNotTakenForMissing) {
    if (::geteuid() == 0) GTEST_SKIP() << "root may enter every folder";
    ASSERT_TRUE(writeValue(kServer, "a", path()));
    const QByteArray folder = QFile::encodeName(dir.filePath("etc/folium"));
    ASSERT_EQ(::chmod(folder.constData(), 0), 0);
    const FileState state = Settings::read(path()).state();
    ::chmod(folder.constData(), 0755);
    EXPECT_EQ(state, FileState::Unreadable);
}

// A staff member outside the machine's group: he is told which file he may not
// read and which group may, never sent to a settings file of his own (where the
// first start would make him a second, separate library). In the group he reads it.
TEST(SettingsPath, AUserOutsideTheMachinesGroupIsToldWhichFileAndGroup) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString system = dir.filePath("etc/folium/connect.conf");
    const QString user = dir.filePath("home/.config/folium/connect.conf");
    ASSERT_TRUE(writeValues({{kServer, "/var/lib/folium/folium.db"}}, system, Sharing::FolderGroup));
    const QByteArray top = QFile::encodeName(dir.path());
    const QByteArray folder = QFile::encodeName(dir.filePath("etc/folium"));
    ASSERT_EQ(::chmod(top.constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.filePath("etc")).constData(), 0755), 0);
    ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);  // the staff group here: root's group, gid 0
    ASSERT_EQ(::chmod(folder.constData(), 0750), 0);

    auto probe = [&] {
        const QString chosen = choosePath("", false, system, user);
        const Settings s = Settings::read(chosen);
        return QStringLiteral("%1|%2|%3|%4")
            .arg(chosen == system ? "system" : "user")
            .arg(int(s.state()))
            .arg(s.value(kServer), s.errorText());
    };
    const std::optional<QString> outside = folium::testing::runAsOtherUser({}, probe);
    if (!outside) GTEST_SKIP() << "switching users needs root";
    const QStringList parts = outside->split('|');
    ASSERT_EQ(parts.size(), 4) << outside->toStdString();
    EXPECT_EQ(parts[0], "system");
    EXPECT_EQ(parts[1].toInt(), int(FileState::Unreadable));
    EXPECT_TRUE(parts[3].contains(system)) << parts[3].toStdString();
    EXPECT_TRUE(parts[3].contains(QStringLiteral("用户组 root"))) << parts[3].toStdString();

    const std::optional<QString> inside = folium::testing::runAsOtherUser({.groups = {0}}, probe);
    ASSERT_TRUE(inside);
    EXPECT_EQ(*inside, QStringLiteral("system|%1|/var/lib/folium/folium.db|").arg(int(FileState::Present)));

    // The folder open to all, the file to its group only: the file's group is named.
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(system).constData(), 0, 0), 0);
    const std::optional<QString> fileClosed = folium::testing::runAsOtherUser({}, probe);
    ASSERT_TRUE(fileClosed);
    EXPECT_TRUE(fileClosed->startsWith(QStringLiteral("system|%1|").arg(int(FileState::Unreadable))))
        << fileClosed->toStdString();
    EXPECT_TRUE(fileClosed->contains(QStringLiteral("用户组 root"))) << fileClosed->toStdString();
}

// His own file that its mode keeps from him: the advice is its mode, no group.
TEST_F(SettingsStore, HisOwnUnreadableFileIsToldItsMode) {
    const QString folder = QFileInfo(path()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (QString f = folder; f != QDir::rootPath() && f != QDir::tempPath(); f = QFileInfo(f).absolutePath())
        ::chmod(QFile::encodeName(f).constData(), 0777);
    const QString own = folder + QStringLiteral("/own.conf");
    const std::optional<QString> said = folium::testing::runAsOtherUser({}, [&] {
        if (!writeValue(kServer, "a", own)) return QStringLiteral("not written");
        ::chmod(QFile::encodeName(own).constData(), 0200);
        return Settings::read(own).errorText();
    });
    if (!said) GTEST_SKIP() << "switching users needs root";
    EXPECT_EQ(*said, QStringLiteral("无法读取设置文件 %1：没有访问权限。这是您自己的设置文件，但它的权限不允许您读取，"
                                    "请执行 chmod 600 %1 改正后再启动本系统。")
                         .arg(own));
}

TEST_F(SettingsStore, FailedWriteLeavesTheFileAsItWas) {
    ASSERT_TRUE(writeValue(kServer, "a", path()));
    EXPECT_FALSE(writeValues({{kServer, "b"}, {"bad=name", "x"}}, path()));
    EXPECT_EQ(Settings::read(path()).value(kServer), "a");

    // A folder that cannot be created: nothing stored, and the caller is told.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const WriteResult w = writeValue(kServer, "a", dir.filePath("blocker/connect.conf"));
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.errorText.isEmpty());
}
