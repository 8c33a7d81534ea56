// Several staff on one machine with the embedded database: the machine's
// database is the staff group's to use, and a user outside the group is told
// which file or folder and which group, run as another user so that the
// permissions are really checked (the tests run as root).

#include "common/db/database.h"
#include "common/db/open_existing.h"
#include "common/firstrun/embedded_setup.h"
#include "common/platform/testing/small_disk.h"
#include "common/settings/tests/other_user.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

#include <grp.h>
#include <sys/stat.h>

using namespace folium;
using folium::testing::runAsOtherUser;

namespace {

struct stat statOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

class SharedMachine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Other users may pass through the test's folder, as through /var/lib.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        path = dir.filePath("folium/folium.db");
        const struct group* g = ::getgrnam("users");
        staff = g ? g->gr_gid : 100;
        staffName = g ? QString::fromLatin1(g->gr_name) : QStringLiteral("100");
    }

    // Opens the database and writes to it, as a program of the suite does.
    QString useDatabase() {
        QString error;
        auto db = db::Database::open(db::ConnectionString::sqlite(path), &error);
        if (!db) return QStringLiteral("refused: ") + error;
        try {
            db->execute(QStringLiteral("update folium_info set value=value where name='marker'"));
            db->execute(QStringLiteral("insert into log (czy, rq, cz) values ('nobody', ?, 'test')"),
                        {QDate(2026, 12, 13)});
        } catch (const std::exception& e) {
            return QStringLiteral("refused: ") + QString::fromUtf8(e.what());
        }
        // The journal files it made are the group's as well.
        const struct stat wal = statOf(path + QStringLiteral("-wal"));
        return QStringLiteral("ok %1 %2").arg(wal.st_gid).arg(wal.st_mode & 07777, 0, 8);
    }

    QTemporaryDir dir;
    QString path;
    gid_t staff = 100;
    QString staffName;
    const firstrun::FirstOperator op{"admin", QString::fromUtf16(u"张三"), "s3cret pw"};
};

TEST_F(SharedMachine, TheMachinesDatabaseIsTheStaffGroups) {
    QString error;
    ASSERT_TRUE(firstrun::createEmbeddedDatabase(path, "L", op, &error, staff)) << error.toStdString();
    const struct stat folder = statOf(QFileInfo(path).absolutePath());
    EXPECT_EQ(folder.st_gid, staff);
    EXPECT_EQ(folder.st_mode & 07777, mode_t(02770));
    const struct stat file = statOf(path);
    EXPECT_EQ(file.st_gid, staff);
    EXPECT_EQ(file.st_mode & 07777, mode_t(0660));

    const auto member = runAsOtherUser({.groups = {staff}}, [&] { return useDatabase(); });
    if (!member) GTEST_SKIP() << "switching users needs root";
    EXPECT_EQ(*member, QStringLiteral("ok %1 660").arg(staff));

    // A user outside the group is told which folder and which group.
    const auto outsider = runAsOtherUser({}, [&] { return useDatabase(); });
    ASSERT_TRUE(outsider);
    EXPECT_TRUE(outsider->startsWith("refused: ")) << outsider->toStdString();
    EXPECT_TRUE(outsider->contains(QFileInfo(path).absolutePath())) << outsider->toStdString();
    EXPECT_TRUE(outsider->contains(QStringLiteral("用户组 %1").arg(staffName))) << outsider->toStdString();
    // So is the launcher, which opens only a file that is there.
    const auto launcher = runAsOtherUser({}, [&] {
        QString why;
        return db::openExisting(db::ConnectionString::sqlite(path), &why) ? QStringLiteral("opened") : why;
    });
    ASSERT_TRUE(launcher);
    EXPECT_FALSE(launcher->contains(QStringLiteral("不存在"))) << launcher->toStdString();
    EXPECT_TRUE(launcher->contains(QStringLiteral("用户组 %1").arg(staffName))) << launcher->toStdString();
}

// A database an earlier version made for root alone: a staff member is told
// that only its owner may use it and what the administrator does, and sharing
// it with the group (as root's start does) lets him in.
TEST_F(SharedMachine, AnOwnerOnlyDatabaseSaysWhoMayUseItUntilItIsShared) {
    QString error;
    ASSERT_TRUE(firstrun::createEmbeddedDatabase(path, "L", op, &error)) << error.toStdString();
    EXPECT_EQ(statOf(path).st_mode & 07777, mode_t(0600));
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 0755), 0);

    const auto before = runAsOtherUser({.groups = {staff}}, [&] { return useDatabase(); });
    if (!before) GTEST_SKIP() << "switching users needs root";
    EXPECT_TRUE(before->startsWith("refused: ")) << before->toStdString();
    EXPECT_TRUE(before->contains(path)) << before->toStdString();
    EXPECT_TRUE(before->contains(QStringLiteral("所有者 root"))) << before->toStdString();
    EXPECT_TRUE(before->contains(QStringLiteral("scripts/run.sh"))) << before->toStdString();

    ASSERT_TRUE(firstrun::shareWithGroup(path, staff, &error)) << error.toStdString();
    const auto after = runAsOtherUser({.groups = {staff}}, [&] { return useDatabase(); });
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, QStringLiteral("ok %1 660").arg(staff));
}

// A folder the user may not write: he is told why the file could not be made.
TEST_F(SharedMachine, ADatabaseInAFolderHeMayNotWriteSaysWhy) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const auto said = runAsOtherUser({}, [&] {
        QString error;
        return firstrun::createEmbeddedDatabase(path, "L", op, &error) ? QStringLiteral("made") : error;
    });
    if (!said) GTEST_SKIP() << "switching users needs root";
    EXPECT_EQ(*said, QStringLiteral("无法建立数据库文件：%1：没有访问权限").arg(path));
    EXPECT_FALSE(QFileInfo::exists(path));
}

// A database folder on a file system mounted read-only, 1 MB left on it: the
// library is not made there, and the reason is that, in Chinese, not a full
// disk nor a permission a group could give; a library already there is told
// the same when it is opened. SQLite's own refusal of a write reads in Chinese too.
TEST(ReadOnlyDatabaseFolder, SaysTheFileSystemIsReadOnly) {
    platform::testing::SmallDisk disk(QStringLiteral("size=4m"));
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const firstrun::FirstOperator op{"admin", QString::fromUtf16(u"张三"), "s3cret pw"};
    const QString made = disk.filePath(QStringLiteral("made/folium.db"));
    QString error;
    ASSERT_TRUE(firstrun::createEmbeddedDatabase(made, "L", op, &error)) << error.toStdString();
    const QString other = disk.filePath(QStringLiteral("made/other.db"));
    ASSERT_TRUE(firstrun::createEmbeddedDatabase(other, "L", op, &error)) << error.toStdString();
    {
        // SQLite's own words for a write it refuses, in Chinese.
        auto reading = db::Database::openReadOnly(db::ConnectionString::sqlite(other), &error);
        ASSERT_TRUE(reading) << error.toStdString();
        try {
            reading->execute(QStringLiteral("update folium_info set value = value"));
            ADD_FAILURE() << "written";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("数据库文件只读，不能写入"));
        }
    }
    ASSERT_TRUE(disk.leaveFree(1024 * 1024));
    ASSERT_TRUE(disk.makeReadOnly());

    const QString path = disk.filePath(QStringLiteral("made/new.db"));
    EXPECT_FALSE(firstrun::createEmbeddedDatabase(path, "L", op, &error));
    EXPECT_EQ(error, QStringLiteral("无法建立数据库文件：%1：文件系统只读，不能写入").arg(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    const QString folder = disk.filePath(QStringLiteral("library"));
    EXPECT_FALSE(firstrun::createEmbeddedDatabase(folder + QStringLiteral("/folium.db"), "L", op, &error));
    EXPECT_EQ(error, QStringLiteral("无法建立文件夹：%1：文件系统只读，不能写入").arg(folder));

    EXPECT_FALSE(db::openExisting(db::ConnectionString::sqlite(made), &error));
    EXPECT_EQ(error, QStringLiteral("无法打开数据库文件 %1：文件系统只读，不能写入。").arg(made));
}

TEST(SharingGroup, OnlyRootsMachineDatabaseIsShared) {
    EXPECT_FALSE(firstrun::sharingGroupFor(QStringLiteral("/home/li/.local/share/folium/folium.db")));
    if (::geteuid() == 0) {
        EXPECT_EQ(firstrun::sharingGroupFor(QString::fromLatin1(firstrun::kMachineDatabasePath)),
                  firstrun::staffGroup());
    }
}

}  // namespace
