// A stop asked for while the backup file is written, before it is in place, is
// honoured: no file is put in place, and an earlier one of that name stays whole.

#include "common/backup/backup_file.h"
#include "common/backup/pg_tools.h"
#include "common/db/testing/test_database.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace folium::backup {
namespace {

TEST(BackupStop, AStopWhileTheFileIsWrittenPutsNoneInPlace) {
    db::testing::ensureQtApplication();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString payload = dir.filePath(QStringLiteral("payload"));
    {
        QFile f(payload);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 << 20, 'x'));  // a few of the writer's blocks
    }
    const QString file = dir.filePath(QStringLiteral("folium.bak"));
    BackupHeader header;
    header.schemaVersion = 1;
    QString error;
    ASSERT_TRUE(writeBackupFile(file, header, payload, &error)) << error.toStdString();
    const auto earlier = readBackupHeader(file, &error);
    ASSERT_TRUE(earlier) << error.toStdString();

    // The writing thread's stop is asked for once it runs, before it writes.
    QSemaphore asked;
    bool written = true;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        asked.acquire();
        header.schemaVersion = 2;
        written = writeBackupFile(file, header, payload, &error);
    }));
    thread->start();
    thread->requestInterruption();
    asked.release();
    thread->wait();
    EXPECT_FALSE(written);
    EXPECT_EQ(error, stoppedRun());
    const auto after = readBackupHeader(file, &error);
    ASSERT_TRUE(after) << error.toStdString();
    EXPECT_EQ(after->schemaVersion, 1);
    EXPECT_EQ(after->sha256, earlier->sha256);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"folium.bak", "payload"}));
}

}  // namespace
}  // namespace folium::backup
