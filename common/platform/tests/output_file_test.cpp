// A file put in place whole: the target appears only at commit, a failure or an
// object gone without commit leaves an earlier file as it was and nothing beside
// it, and a full disk is named as such.

#include "common/platform/output_file.h"
#include "common/platform/testing/small_disk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::platform {
namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QStringList namesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files | QDir::Hidden); }

TEST(OutputFile, TheTargetChangesOnlyAtCommit) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out.iso"));
    writeFile(target, "old\r\n");
    {
        OutputFile out(target);
        out.write("new\r\n");
        EXPECT_EQ(contents(target), "old\r\n");
        // Given up (an exception on the way): the old file stays, nothing beside it.
    }
    EXPECT_EQ(contents(target), "old\r\n");
    EXPECT_EQ(namesIn(dir.path()), QStringList{"out.iso"});
    {
        OutputFile out(target, OutputFile::Start::FromTarget);
        out.write("more\r\n");
        out.commit();
    }
    EXPECT_EQ(contents(target), "old\r\nmore\r\n");
    OutputFile fresh(dir.filePath(QStringLiteral("new.iso")), OutputFile::Start::FromTarget);  // no target yet
    fresh.write("x");
    fresh.commit();
    EXPECT_EQ(contents(dir.filePath(QStringLiteral("new.iso"))), "x");
    EXPECT_EQ(namesIn(dir.path()), (QStringList{"new.iso", "out.iso"}));
}

TEST(OutputFile, ADatabaseStillOpenBesideItIsRefused) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("bm.dat"));
    OutputFile out(target);
    out.closeDevice();
    writeFile(out.temporaryName() + QStringLiteral("-wal"), "pages");
    try {
        out.commit();
        ADD_FAILURE() << "committed";
    } catch (const OutputError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("写入文件[%1]失败：").arg(target))) << e.message().toStdString();
    }
    EXPECT_TRUE(namesIn(dir.path()).isEmpty()) << namesIn(dir.path()).join(u' ').toStdString();
}

TEST(OutputFile, AFullDiskIsNamedAndLeavesNothing) {
    testing::SmallDisk disk(QStringLiteral("size=256k"));
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const QString target = disk.filePath(QStringLiteral("out.iso"));
    writeFile(target, "old");
    try {
        OutputFile out(target);
        const QByteArray block(64 * 1024, 'r');
        for (int i = 0; i < 8; ++i) out.write(block);
        out.commit();
        ADD_FAILURE() << "written";
    } catch (const OutputError& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("写入文件[%1]失败：磁盘空间不足：文件夹[%2]所在磁盘只剩").arg(target, disk.path())))
            << e.message().toStdString();
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("磁盘空间不足"))) << e.reason().toStdString();
    }
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(namesIn(disk.path()), QStringList{"out.iso"});
}

}  // namespace
}  // namespace folium::platform
