// A file put in place whole: the target appears only at commit, a failure or an
// object gone without commit leaves an earlier file as it was and nothing beside
// it, and a full disk is named as such.

#include "common/platform/output_file.h"
#include "common/platform/scratch_owner.h"
#include "common/platform/system_reason.h"
#include "common/platform/testing/killed_run.h"
#include "common/platform/testing/qt_chinese.h"
#include "common/platform/testing/small_disk.h"
#include "common/settings/tests/other_user.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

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

// A file the operator may not replace in a folder he may write: the rename would
// replace it all the same. Another user's file (root's here, whether or not he may
// write it) is refused, adding to it as well; so is his own made read-only, in the
// words a file saved with Qt gets; his own file he may change is replaced. Run as
// another user, since root may write everything.
TEST(OutputFile, AFileTheOperatorMayNotReplaceIsRefusedAndKept) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString target = folder + QStringLiteral("/out.iso");
    writeFile(target, "root's\r\n");
    // Each try of a piece run as the other user: what he was told, or "replaced".
    const auto tries = [&](const std::function<void(QStringList&)>& more = {}) {
        return folium::testing::runAsOtherUser({}, [&] {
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
            if (more) more(said);
            return said.join(u'\n');
        });
    };
    for (const int mode : {0644, 0666}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode), 0);
        const auto answer = tries();
        if (!answer) GTEST_SKIP() << "switching users needs root";
        const QString reason = QStringLiteral("这是用户 root 的文件，本用户（nobody）不能替换它");
        EXPECT_EQ(answer->split(u'\n'), QStringList({QStringLiteral("写入文件[%1]失败：%2").arg(target, reason), reason,
                                                     QStringLiteral("写入文件[%1]失败：%2").arg(target, reason), reason}));
        EXPECT_EQ(contents(target), "root's\r\n");
        EXPECT_EQ(namesIn(folder), QStringList{"out.iso"});
    }

    // His own: read-only, then his to change.
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0444), 0);
    const auto readOnly = tries([&](QStringList& said) {
        QSaveFile saved(target);
        said << (saved.open(QIODevice::WriteOnly) ? QStringLiteral("opened") : systemReason(saved.errorString()));
    });
    ASSERT_TRUE(readOnly);
    const QStringList said = readOnly->split(u'\n');
    ASSERT_EQ(said.size(), 5) << readOnly->toStdString();
    EXPECT_EQ(said.last(), QStringLiteral("没有访问权限"));
    for (const int i : {0, 2}) {
        EXPECT_EQ(said[i], QStringLiteral("写入文件[%1]失败：%2").arg(target, said.last()));
        EXPECT_EQ(said[i + 1], said.last());
    }
    EXPECT_EQ(contents(target), "root's\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    const auto allowed = tries();
    ASSERT_TRUE(allowed);
    EXPECT_EQ(*allowed, QStringLiteral("replaced\nreplaced"));
    EXPECT_EQ(contents(target), "minemine");
}

// What another user put at the name in a folder every user may write (a shared
// folder of mode 1777, where a scheduled run writes as root): a symbolic link to a
// file elsewhere or to a name not there yet, his own plain file, a named pipe.
// None is followed, replaced or added to, when the file is made and when a link is
// put there while it is written; the link's target stays as it was, nothing is
// made where a link points, and nothing is left beside.
TEST(OutputFile, WhatAnotherUserPutAtTheNameIsRefusedNotFollowed) {
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString shared = dir.filePath(QStringLiteral("shared"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(shared) && QDir().mkpath(elsewhere));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString kept = elsewhere + QStringLiteral("/kept.conf");
    const QString absent = elsewhere + QStringLiteral("/absent.conf");
    writeFile(kept, "the operator's own\n");
    const QString target = shared + QStringLiteral("/folium_20261216.bak");
    const bool root = ::geteuid() == 0;
    const auto standing = [&] {
        return QDir(shared).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const auto nobodys = [&](const QString& path) {
        return !root || ::lchown(QFile::encodeName(path).constData(), 65534, 65534) == 0;
    };
    const QString link = QStringLiteral("这是一个符号链接，不是普通文件");
    const struct {
        const char* what;
        std::function<bool()> plant;
        QString reason;
        bool needsRoot;
    } cases[] = {
        {"a link to a file", [&] { return QFile::link(kept, target) && nobodys(target); }, link, false},
        {"a link to no file yet", [&] { return QFile::link(absent, target) && nobodys(target); }, link, false},
        {"another user's file",
         [&] {
             writeFile(target, "nobody's\n");
             return nobodys(target);
         },
         QStringLiteral("这是用户 nobody 的文件，本用户（root）不能替换它"), true},
        {"a named pipe", [&] { return ::mkfifo(QFile::encodeName(target).constData(), 0666) == 0; }, QStringLiteral("不是文件"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) continue;
        for (const auto start : {OutputFile::Start::Empty, OutputFile::Start::FromTarget}) {
            ASSERT_TRUE(c.plant());
            try {
                OutputFile out(target, start);
                out.write("the backup");
                out.commit();
                ADD_FAILURE() << "written";
            } catch (const OutputError& e) {
                EXPECT_EQ(e.reason(), c.reason);
                EXPECT_TRUE(e.message().contains(target)) << e.message().toStdString();
            }
            EXPECT_EQ(standing(), QStringList{"folium_20261216.bak"});
            ASSERT_TRUE(QFile::remove(target));
        }
    }
    // A link put at the name while the file is written: found before the rename.
    {
        OutputFile out(target);
        out.write("the backup");
        ASSERT_TRUE(QFile::link(kept, target) && nobodys(target));
        try {
            out.commit();
            ADD_FAILURE() << "committed";
        } catch (const OutputError& e) {
            EXPECT_EQ(e.reason(), link);
        }
    }
    EXPECT_EQ(standing(), QStringList{"folium_20261216.bak"});
    EXPECT_TRUE(QFileInfo(target).isSymLink());
    EXPECT_EQ(contents(kept), "the operator's own\n");
    EXPECT_FALSE(QFileInfo::exists(absent));
}

// Links on the folder's path (seen with the system's fs.protected_symlinks off):
// followed only where nobody but root and the operator may have put them or may
// change them. Another user's link in a shared folder (mode 1777), root's link in a
// folder every user may change (no sticky bit), and root's link whose text leads
// through another user's link are refused in the operator's words naming the link,
// the folder they point to unchanged (root's file there kept, nothing made beside);
// root's links in the shared folder (the sticky bit keeps them from others) and in
// his own folder are followed, as a relative link's text is (made anew, then
// added to).
TEST(OutputFile, AFolderLinkAnotherUserPlantedOnThePathIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link (lchown) needs root";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const auto folder = [&](const char* name, mode_t mode) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        return QDir().mkpath(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0 ? path : QString();
    };
    const QString shared = folder("shared", 01777), open = folder("open", 0777), own = folder("own", 0755),
                  pointed = folder("pointed", 0755);
    ASSERT_FALSE(shared.isEmpty() || open.isEmpty() || own.isEmpty() || pointed.isEmpty());
    const QString kept = pointed + QStringLiteral("/out.bak");
    const auto plant = [](const QString& to, const QString& link, uid_t owner) {
        return QFile::link(to, link) && ::lchown(QFile::encodeName(link).constData(), owner, owner) == 0;
    };
    ASSERT_TRUE(plant(pointed, shared + QStringLiteral("/nobodys"), 65534));
    ASSERT_TRUE(plant(pointed, open + QStringLiteral("/roots"), 0));
    ASSERT_TRUE(plant(QStringLiteral("../shared/nobodys"), own + QStringLiteral("/through"), 0));
    ASSERT_TRUE(plant(pointed, shared + QStringLiteral("/roots"), 0));
    ASSERT_TRUE(plant(QStringLiteral("../pointed"), own + QStringLiteral("/roots"), 0));
    const QString planted = QStringLiteral("路径中的[%1]是用户 nobody 建立的符号链接，本程序不跟随其他用户建立的链接写入文件")
                                .arg(shared + QStringLiteral("/nobodys"));
    const struct {
        const char* what;
        QString target;
        QString reason;  // empty: written where the link points
    } cases[] = {
        {"another user's link in the shared folder", shared + QStringLiteral("/nobodys/out.bak"), planted},
        {"root's link in a folder every user may change", open + QStringLiteral("/roots/out.bak"),
         QStringLiteral("路径中的符号链接[%1]所在的文件夹[%2]其他用户也能改动，本程序不跟随这样的链接写入文件")
             .arg(open + QStringLiteral("/roots"), open)},
        {"root's link through another user's", own + QStringLiteral("/through/out.bak"), planted},
        {"root's link in the shared folder", shared + QStringLiteral("/roots/out.bak"), {}},
        {"root's relative link in his own folder", own + QStringLiteral("/roots/out.bak"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(kept, "root's own\n");
        for (const auto start : {OutputFile::Start::Empty, OutputFile::Start::FromTarget}) {
            try {
                OutputFile::checkTarget(c.target);
                OutputFile out(c.target, start);
                out.write("the backup");
                out.commit();
                EXPECT_TRUE(c.reason.isEmpty()) << "written";
            } catch (const OutputError& e) {
                EXPECT_EQ(e.reason(), c.reason);
                EXPECT_TRUE(e.message().contains(c.target)) << e.message().toStdString();
            }
        }
        EXPECT_EQ(contents(kept), c.reason.isEmpty() ? QByteArray("the backupthe backup") : QByteArray("root's own\n"));
        EXPECT_EQ(namesIn(pointed), QStringList{"out.bak"});
    }
}

// Who may read the file is set when it is made, whatever the umask took away and
// the earlier file's permissions were: the operator alone, the group of its folder
// too (a machine's settings), every user (a scheduler's entry); the usual readers
// are the umask's, and an earlier file keeps its own.
TEST(OutputFile, ItsReadersAreSetWhenItIsMade) {
    QTemporaryDir dir;
    // The folder's group: another than the operator's where he may give it (root).
    const gid_t group = ::geteuid() == 0 ? gid_t(65534) : ::getegid();
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), uid_t(-1), group), 0);
    struct Umask {
        mode_t was = ::umask(077);
        ~Umask() { ::umask(was); }
    } umask;
    const struct {
        OutputFile::Readers readers;
        mode_t made, replaced;  // a new file's mode; over an earlier one of 0604
    } cases[] = {
        {OutputFile::Readers::Usual, 0600, 0604},
        {OutputFile::Readers::OwnerOnly, 0600, 0600},
        {OutputFile::Readers::FolderGroup, 0640, 0640},
        {OutputFile::Readers::Everyone, 0644, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.readers));
        const QString target = dir.filePath(QStringLiteral("out-%1").arg(int(c.readers)));
        for (const bool earlier : {false, true}) {
            if (earlier) {
                ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0604), 0);
            }
            OutputFile out(target, OutputFile::Start::Empty, c.readers);
            out.write("x");
            out.commit();
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, earlier ? c.replaced : c.made) << (earlier ? "replaced" : "made");
            if (c.readers == OutputFile::Readers::FolderGroup) {
                EXPECT_EQ(st.st_gid, group);
            }
        }
    }
}

// Qt words the full disk in English or, with its translation loaded (as in
// every program), in its own Chinese: either way the disk is named as full.
TEST(OutputFile, AFullDiskIsNamedAndLeavesNothing) {
    for (const bool qtChinese : {false, true}) {
        SCOPED_TRACE(qtChinese ? "Qt's Chinese" : "Qt's English");
        testing::SmallDisk disk(QStringLiteral("size=256k"));
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        std::optional<testing::QtChinese> chinese;
        if (qtChinese) {
            ASSERT_TRUE(chinese.emplace().loaded());
        }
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

        // Not surely left behind: a running process's; another machine's, even
        // of the same host name, whose process number runs nowhere here; one
        // named by this host name as earlier versions did, whose writer may be
        // another machine that gave the same name, while it is not an hour
        // old; one named without a writer that is not an hour old; other files.
        const QString host = QSysInfo::machineHostName();
        const QString running = QStringLiteral(".merged.iso.%1-%2-0123abcd.part").arg(machineTag()).arg(::getppid());
        const QString sameHostName = machineTag(QByteArrayLiteral("0123456789abcdef0123456789abcdef"), host, {});
        const QStringList keep{running, running + QStringLiteral("-journal"),
                               QStringLiteral(".merged.iso.othermachine-%1-0123abcd.part").arg(child),
                               QStringLiteral(".merged.iso.%1-%2-0123abcd.part").arg(sameHostName).arg(child),
                               QStringLiteral(".merged.iso.%1-%2-0123abcd.part").arg(hostNameTag(host)).arg(child),
                               QStringLiteral(".merged.iso.0123abcd.part"), QStringLiteral(".notes.part"),
                               QStringLiteral("merged.iso")};
        for (const QString& name : keep) writeFile(dir.filePath(name), "x");
        // Untouched for two hours, named as earlier versions did (by this host
        // name and an ended process, or by no writer), they are left behind.
        for (const QString& name : {QStringLiteral(".other.iso.89abcdef.part"),
                                    QStringLiteral(".other.iso.%1-%2-89abcdef.part").arg(hostNameTag(host)).arg(child)}) {
            writeFile(dir.filePath(name), "x");
            QFile aged(dir.filePath(name));
            ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
            ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
            aged.close();
        }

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


// Machines whose host names earlier versions made one tag ("pc-1" and "pc_1",
// two Chinese names of one length) or that share a host name (a cloned image)
// get tags of their own; one machine keeps its tag from run to run. The tag
// names the machine without showing its id in a shared folder.
TEST(MachineTag, EachMachineHasItsOwn) {
    const QByteArray a = "4c1d6b8e2f7a4e0d9b3c5a6f7e8d9c0b", b = "9f8e7d6c5b4a39281706f5e4d3c2b1a0";
    ASSERT_EQ(hostNameTag(QStringLiteral("pc-1")), hostNameTag(QStringLiteral("pc_1")));
    ASSERT_EQ(hostNameTag(QStringLiteral("借阅台")), hostNameTag(QStringLiteral("编目室")));
    struct Machines { const char* what; QByteArray id1; QString host1; QByteArray boot1; QByteArray id2; QString host2; QByteArray boot2; };
    const Machines apart[] = {
        {"pc-1 and pc_1", a, QStringLiteral("pc-1"), {}, b, QStringLiteral("pc_1"), {}},
        {"Chinese names", a, QStringLiteral("借阅台"), {}, b, QStringLiteral("编目室"), {}},
        {"one host name", a, QStringLiteral("desk"), {}, b, QStringLiteral("desk"), {}},
        {"a clone renamed, its id kept", a, QStringLiteral("desk-1"), {}, a, QStringLiteral("desk-2"), {}},
        {"no id: by the boot", {}, QStringLiteral("desk"), a, {}, QStringLiteral("desk"), b},
        {"no id, no boot id", {}, QStringLiteral("desk"), {}, {}, QStringLiteral("desk"), {}},
        {"an id against a boot id", a, QStringLiteral("desk"), {}, {}, QStringLiteral("desk"), a},
    };
    for (const Machines& m : apart) {
        SCOPED_TRACE(m.what);
        const QString one = machineTag(m.id1, m.host1, m.boot1), two = machineTag(m.id2, m.host2, m.boot2);
        EXPECT_NE(one, two);
        for (const QString& tag : {one, two}) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(tag).hasMatch()) << tag.toStdString();
            EXPECT_FALSE(tag.contains(QString::fromLatin1(a.left(8)))) << tag.toStdString();
        }
    }
    EXPECT_EQ(machineTag(a, QStringLiteral("desk"), b), machineTag(a + "\n", QStringLiteral("desk"), a));
    EXPECT_EQ(machineTag(), machineTag(QSysInfo::machineUniqueId(), QSysInfo::machineHostName(), QSysInfo::bootUniqueId()));
}

}  // namespace
}  // namespace folium::platform
