// A file put in place whole: the target appears only at commit, a failure or an
// object gone without commit leaves an earlier file as it was and nothing beside
// it, and a full disk is named as such.

#include "common/platform/output_file.h"
#include "common/platform/scratch_owner.h"
#include "common/platform/testing/killed_run.h"
#include "common/platform/testing/small_disk.h"
#include "common/settings/tests/other_user.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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

// A file the operator may not change in a folder he may write: the rename
// would replace it all the same. Refused, adding to it as well, in the words a
// file saved whole (the backup) gets; run as another user, since root may
// write everything.
TEST(OutputFile, AFileTheOperatorMayNotChangeIsRefusedAndKept) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString target = folder + QStringLiteral("/out.iso");
    writeFile(target, "root's\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);

    const auto answer = folium::testing::runAsOtherUser({}, [&] {
        QStringList said;
        for (const auto start : {OutputFile::Start::Empty, OutputFile::Start::FromTarget}) {
            try {
                OutputFile out(target, start);
                out.write("mine");
                out.commit();
                said << QStringLiteral("replaced");
            } catch (const OutputError& e) {
                said << e.message() << e.reason();
            }
        }
        QSaveFile backup(target);
        said << (backup.open(QIODevice::WriteOnly) ? QStringLiteral("opened") : backup.errorString());
        return said.join(u'\n');
    });
    if (!answer) GTEST_SKIP() << "switching users needs root";
    const QStringList said = answer->split(u'\n');
    ASSERT_EQ(said.size(), 5) << answer->toStdString();
    const QString backupReason = said.last();
    EXPECT_NE(backupReason, QStringLiteral("opened"));
    for (const int i : {0, 2}) {
        EXPECT_EQ(said[i], QStringLiteral("写入文件[%1]失败：%2").arg(target, backupReason));
        EXPECT_EQ(said[i + 1], backupReason);
    }
    EXPECT_EQ(contents(target), "root's\r\n");
    EXPECT_EQ(namesIn(folder), QStringList{"out.iso"});

    // A file he may change is replaced as before.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    const auto allowed = folium::testing::runAsOtherUser({}, [&] {
        try {
            OutputFile out(target);
            out.write("mine");
            out.commit();
            return QStringLiteral("replaced");
        } catch (const OutputError& e) {
            return e.message();
        }
    });
    ASSERT_TRUE(allowed);
    EXPECT_EQ(*allowed, QStringLiteral("replaced"));
    EXPECT_EQ(contents(target), "mine");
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

// A run killed while it writes (here a child killed with what it wrote still
// open, a database journal beside it) leaves its temporary file; the next
// output file made in that folder removes it, whether the killed process was
// reaped or still waits for its parent, and nothing that is not surely left
// behind.
TEST(OutputFile, WhatAKilledRunLeftGoesWithTheNextOneAndNothingElse) {
    for (const bool reaped : {true, false}) {
        SCOPED_TRACE(reaped ? "reaped" : "not reaped");
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("merged.iso"));
        writeFile(target, "old");
        testing::KilledRun run(
            [&] {
                auto* out = new OutputFile(target);  // still open at the kill
                out->write(QByteArray(1 << 20, 'r'));
                QFile journal(out->temporaryName() + QStringLiteral("-journal"));
                journal.open(QIODevice::WriteOnly);
                journal.close();
            },
            reaped);
        ASSERT_TRUE(run.killed());
        const pid_t child = run.pid();
        const QStringList left = namesIn(dir.path()).filter(QStringLiteral("-%1-").arg(child));
        ASSERT_EQ(left.size(), 2) << namesIn(dir.path()).join(u' ').toStdString();

        // Not surely left behind: a running process's, another machine's, one
        // named as earlier versions did that is not an hour old, and other files.
        const QString running = QStringLiteral(".merged.iso.%1-%2-0123abcd.part").arg(hostTag()).arg(::getppid());
        const QStringList keep{running, running + QStringLiteral("-journal"),
                               QStringLiteral(".merged.iso.othermachine-%1-0123abcd.part").arg(child),
                               QStringLiteral(".merged.iso.0123abcd.part"), QStringLiteral(".notes.part"),
                               QStringLiteral("merged.iso")};
        for (const QString& name : keep) writeFile(dir.filePath(name), "x");
        // One named as earlier versions did, untouched for two hours, is left behind.
        writeFile(dir.filePath(QStringLiteral(".other.iso.89abcdef.part")), "x");
        QFile aged(dir.filePath(QStringLiteral(".other.iso.89abcdef.part")));
        ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
        ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
        aged.close();

        OutputFile next(dir.filePath(QStringLiteral("second.iso")));
        next.write("y");
        next.commit();
        QStringList expected = keep + QStringList{QStringLiteral("second.iso")};
        QStringList after = namesIn(dir.path());
        after.sort();
        expected.sort();
        EXPECT_EQ(after, expected);
        ASSERT_TRUE(run.reap());
    }
}

}  // namespace
}  // namespace folium::platform
