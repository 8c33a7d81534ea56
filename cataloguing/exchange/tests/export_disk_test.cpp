// An export onto a disk without room: the operator is told so, with the folder,
// and no file of that name is there afterwards (nor a piece of one, nor its
// journal), while an earlier file of that name stays as it was.

#include "exchange_fixture.h"

#include "common/platform/testing/small_disk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace folium::exchange {
namespace {

using testing::ExchangeTest;
using testing::kDay1;
using testing::kDay2;

TEST_P(ExchangeTest, AnExportOntoAFullDiskSaysSoAndLeavesNoFile) {
    platform::testing::SmallDisk disk(QStringLiteral("size=768k"));
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    addCatalogue("1", {QStringLiteral("红楼梦"), "7-02-000220-X", 4550, QStringLiteral("李四")});
    const QString target = disk.filePath(QStringLiteral("bm.dat"));
    ASSERT_FALSE(exportCatalogue(db(), target, kDay1).failure);
    const QStringList before = fileRows(target, "sm, bmrq");

    // Far more than the disk holds: each record text about 8 KB.
    db::Transaction tx(db());
    for (int i = 0; i < 200; ++i)
        db().execute("insert into tsm (kzh,sm,isbn,marc) values ('0',?,'',?)",
                     {QStringLiteral("题名%1").arg(i), QString(4000, QChar(u'书' + i % 50))});
    tx.commit();
    for (const QString& name : {QStringLiteral("bm.dat"), QStringLiteral("new.dat")}) {
        const TransferReport r = exportCatalogue(db(), disk.filePath(name), kDay2);
        ASSERT_TRUE(r.failure) << name.toStdString();
        EXPECT_TRUE(r.failure->startsWith(QStringLiteral("写入文件[%1]失败：磁盘空间不足：文件夹[%2]所在磁盘只剩")
                                              .arg(disk.filePath(name), disk.path())))
            << r.failure->toStdString();
        EXPECT_EQ(r.written, 0);
    }
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bm.dat"});
    EXPECT_EQ(fileRows(target, "sm, bmrq"), before);
}

// No room left to open the new file at all: the disk is named as full, with
// its folder, once (the database's own words say no more than that).
TEST_P(ExchangeTest, AnExportWithNoRoomToOpenTheFileSaysTheDiskIsFullOnce) {
    platform::testing::SmallDisk disk(QStringLiteral("size=768k"));
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    addCatalogue("1", {QStringLiteral("红楼梦"), "7-02-000220-X", 4550, QStringLiteral("李四")});
    ASSERT_TRUE(disk.leaveFree(0));
    const QString target = disk.filePath(QStringLiteral("bm.dat"));
    const TransferReport r = exportCatalogue(db(), target, kDay1);
    ASSERT_TRUE(r.failure);
    EXPECT_TRUE(r.failure->startsWith(
        QStringLiteral("打开数据文件[%1]失败：磁盘空间不足：文件夹[%2]所在磁盘只剩").arg(target, disk.path())))
        << r.failure->toStdString();
    EXPECT_EQ(r.failure->count(QStringLiteral("磁盘空间不足")), 1) << r.failure->toStdString();
    EXPECT_FALSE(r.failure->contains(u'\n')) << r.failure->toStdString();
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
}

}  // namespace
}  // namespace folium::exchange
