// Backups and restores that run out of disk say so (and never call a good backup
// damaged), and what killed runs left behind is gone after the next run.

#include "common/backup/backup.h"
#include "common/backup/scratch.h"
#include "common/db/database.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/test_database.h"
#include "common/platform/testing/killed_run.h"
#include "common/platform/scratch_owner.h"
#include "common/platform/testing/small_disk.h"
#include "common/settings/tests/other_user.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::backup {
namespace {

std::unique_ptr<db::Database> open(const db::ConnectionString& cs) {
    QString error;
    auto db = db::Database::open(cs, &error);
    if (!db) throw std::runtime_error(error.toStdString());
    return db;
}

// A new database of ours with `records` catalogue rows of about 4 KB each.
db::ConnectionString makeDatabase(const QString& path, int records) {
    const db::ConnectionString cs = db::ConnectionString::sqlite(path);
    auto db = open(cs);
    db::createDatabase(*db, QStringLiteral("测试图书馆"));
    db::Transaction tx(*db);
    for (int i = 0; i < records; ++i)
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"),
                    {QString::number(i + 1), QStringLiteral("题名%1").arg(i), QString(2000, QChar(u'书' + i % 50))});
    tx.commit();
    return cs;
}

int recordCount(const db::ConnectionString& cs) {
    return open(cs)->scalar(QStringLiteral("select count(*) from sm")).toInt();
}

QStringList leftovers(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral(".folium-*")}, QDir::Files | QDir::Hidden);
}

// A small file system of its own (tmpfs): mounting needs root, else the tests skip.
class SmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        db::testing::ensureQtApplication();
        if (!small.mounted()) GTEST_SKIP() << small.why();
        disk = small.path();
    }
    // Fills the disk until `free` bytes are left.
    void leaveFree(qint64 free) { ASSERT_TRUE(small.leaveFree(free)) << free; }

    platform::testing::SmallDisk small;
    QString disk;
    struct WorkFolder {
        const platform::testing::SmallDisk& s;
        QString filePath(const QString& name) const { return s.workPath(name); }
    } work{small};
};

TEST_F(SmallDisk, ARestoreWithoutRoomSaysSoAndLeavesTheDatabase) {
    const auto cs = makeDatabase(QDir(disk).filePath(QStringLiteral("folium.db")), 300);
    const QString backup = work.filePath(QStringLiteral("good.bak"));
    QString error;
    ASSERT_TRUE(backupDatabase(cs, backup, &error)) << error.toStdString();
    const qint64 payload = QFileInfo(backup).size();
    ASSERT_GT(payload, 1 << 20);

    // Too little room for the copy, then room for the copy but not for the change.
    for (const qint64 free : {payload / 2, payload + payload / 4}) {
        QFile::remove(QDir(disk).filePath(QStringLiteral("filler")));
        leaveFree(free);
        error.clear();
        FailureCause cause = FailureCause::Database;
        EXPECT_FALSE(restoreDatabase(cs, backup, &error, &cause)) << free;
        EXPECT_TRUE(error.contains(QStringLiteral("磁盘空间不足"))) << free << ": " << error.toStdString();
        EXPECT_EQ(cause, FailureCause::File) << free;
        EXPECT_FALSE(error.contains(QStringLiteral("损坏"))) << error.toStdString();
        EXPECT_TRUE(leftovers(disk).isEmpty()) << leftovers(disk).join(u' ').toStdString();
        QFile::remove(QDir(disk).filePath(QStringLiteral("filler")));
        EXPECT_EQ(recordCount(cs), 300);
    }
    // With room again the same backup restores.
    ASSERT_TRUE(restoreDatabase(cs, backup, &error)) << error.toStdString();
    EXPECT_EQ(recordCount(cs), 300);
}

TEST_F(SmallDisk, ABackupOntoAFullDiskSaysSo) {
    const auto cs = makeDatabase(work.filePath(QStringLiteral("folium.db")), 300);
    leaveFree(256 * 1024);
    QString error;
    FailureCause cause = FailureCause::Database;
    EXPECT_FALSE(backupDatabase(cs, QDir(disk).filePath(QStringLiteral("folium.bak")), &error, &cause));
    EXPECT_TRUE(error.contains(QStringLiteral("磁盘空间不足"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("Unknown error"))) << error.toStdString();
    // The window names the disk and does not ask for the other programs to be closed.
    EXPECT_EQ(cause, FailureCause::File);
    EXPECT_EQ(operationFailure(error, cause), QStringLiteral("数据库操作错误：") + error);
    EXPECT_FALSE(QFile::exists(QDir(disk).filePath(QStringLiteral("folium.bak"))));
    EXPECT_TRUE(leftovers(disk).isEmpty()) << leftovers(disk).join(u' ').toStdString();
}

// pg_dump's output without room (the backup writes it as it comes, straight into
// the file's temporary name): our words for a full disk, once, no advice to close
// the other programs after it, no file and nothing left beside it.
TEST_F(SmallDisk, APostgresBackupOntoAFullDiskSaysSo) {
    db::ConnectionString cs;
    QString error;
    ASSERT_TRUE(db::testing::testServer(&cs, &error)) << error.toStdString();
    cs.database = QStringLiteral("folium_bkdisk_%1").arg(::getpid());
    ASSERT_TRUE(db::createServerDatabase(cs, &error)) << error.toStdString();
    struct Drop {
        db::ConnectionString cs;
        ~Drop() { db::dropServerDatabase(cs); }
    } drop{cs};
    {
        auto db = open(cs);
        db::testing::workOnLibraryTables(*db);  // the administrator's own library
        db::createDatabase(*db, QStringLiteral("测试图书馆"));
        // Text pg_dump cannot squeeze into the room left.
        QString noise;
        for (int i = 0; i < 200 * 1024; ++i) noise += QChar(u'a' + QRandomGenerator::global()->bounded(26));
        db->execute(QStringLiteral("insert into sm (kzh, sm, marc) values (?, ?, ?)"), {QStringLiteral("1"), QStringLiteral("题名"), noise});
    }
    leaveFree(32 * 1024);
    const QString file = QDir(disk).filePath(QStringLiteral("folium.bak"));
    FailureCause cause = FailureCause::Database;
    EXPECT_FALSE(backupDatabase(cs, file, &error, &cause));
    EXPECT_TRUE(error.startsWith(QStringLiteral("磁盘空间不足：文件夹[%1]所在磁盘只剩").arg(disk))) << error.toStdString();
    EXPECT_EQ(error.count(QStringLiteral("磁盘空间不足")), 1) << error.toStdString();
    EXPECT_EQ(cause, FailureCause::File);
    EXPECT_EQ(operationFailure(error, cause), QStringLiteral("数据库操作错误：") + error);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(leftovers(disk).isEmpty()) << leftovers(disk).join(u' ').toStdString();
}

// Into a folder the operator may not write (as another user: root may write
// everything): refused with the reason, and nothing on standard error.
TEST(ReadOnlyFolder, ABackupIsRefusedWithoutAWarning) {
    db::testing::ensureQtApplication();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The database his to use, the folder beside it not his to write.
    ASSERT_EQ(::chmod(QFile::encodeName(work.path()).constData(), 0777), 0);
    const auto cs = makeDatabase(work.filePath(QStringLiteral("folium.db")), 3);
    ASSERT_EQ(::chmod(QFile::encodeName(cs.database).constData(), 0666), 0);
    const QString closed = work.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);

    static QStringList warnings;
    const auto said = folium::testing::runAsOtherUser({}, [&] {
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
        QString error;
        const bool ok = backupDatabase(cs, QDir(closed).filePath(QStringLiteral("folium.bak")), &error);
        return (ok ? QStringLiteral("done") : error) + QChar(0x1f) + warnings.join(u'|');
    });
    if (!said) GTEST_SKIP() << "switching users needs root";
    const QStringList parts = said->split(QChar(0x1f));
    ASSERT_EQ(parts.size(), 2) << said->toStdString();
    EXPECT_TRUE(parts[0].startsWith(QStringLiteral("无法在文件夹[%1]中建立临时文件：").arg(closed))) << parts[0].toStdString();
    EXPECT_EQ(parts[1], QString());
    EXPECT_TRUE(QDir(closed).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A run killed in the middle (here: right after making its scratch copy, its journal
// and the folder of a password file) leaves them; the next run removes them, whether
// the killed process was reaped or still waits for its parent (a program started
// detached whose new parent reaps nothing), and nothing that is not an ended run's
// of this machine.
TEST(KilledRuns, TheNextRunRemovesWhatTheyLeft) {
    db::testing::ensureQtApplication();
    for (const bool reaped : {true, false}) {
        SCOPED_TRACE(reaped ? "reaped" : "not reaped");
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const QString temp = work.filePath(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(temp));
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp));
        const auto cs = makeDatabase(work.filePath(QStringLiteral("folium.db")), 3);

        platform::testing::KilledRun run(
            [&] {
                // Both still there at the kill.
                ScratchFile* scratch = ScratchFile::beside(cs.database, nullptr).release();
                QFile journal(scratch->fileName() + QStringLiteral("-journal"));
                journal.open(QIODevice::WriteOnly);
                journal.close();
                QTemporaryDir* dir = privateWorkDir(nullptr).release();
                QFile pass(dir->filePath(QStringLiteral("pgpass")));
                pass.open(QIODevice::WriteOnly);
                pass.write("*:*:*:*:secret\n");
                pass.close();
            },
            reaped);
        ASSERT_TRUE(run.killed());
        const pid_t child = run.pid();
        const QString dead = QStringLiteral("-%1-").arg(child);
        const QStringList left = leftovers(work.path()).filter(dead);
        ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
        ASSERT_EQ(QDir(temp).entryList({QStringLiteral("folium-pg-*")}, QDir::Dirs).filter(dead).size(), 1);

        // Not ours to remove: another file, a run still going on, another machine's
        // run, and one named by this host name as earlier versions did (another
        // machine may give the same name) that is not an hour old.
        const QString live = QString(left.first()).replace(dead, QStringLiteral("-%1-").arg(::getppid()));
        const QStringList keep{QStringLiteral(".folium-notes.txt"), live,
                               QStringLiteral(".folium-othermachine%1abc123").arg(dead),
                               QStringLiteral(".folium-%1%2abc123").arg(platform::hostNameTag(QSysInfo::machineHostName()), dead)};
        for (const QString& name : keep) {
            QFile f(work.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }

        QString error;
        ASSERT_TRUE(backupDatabase(cs, work.filePath(QStringLiteral("folium.bak")), &error)) << error.toStdString();
        QStringList after = leftovers(work.path()), expected = keep;
        after.sort();
        expected.sort();
        EXPECT_EQ(after, expected);
        EXPECT_TRUE(QDir(temp).entryList({QStringLiteral("folium-pg-*")}, QDir::Dirs).isEmpty());

        ASSERT_TRUE(run.reap());
        if (oldTemp.isNull()) qunsetenv("TMPDIR");
        else qputenv("TMPDIR", oldTemp);
    }
}

}  // namespace
}  // namespace folium::backup
