// Splitting and merging from their windows: the output files and the
// status, the checks before a run, a destination that names a source, and
// the merge's limit on N.

#include "quillset_fixture.h"

#include "marcbatch/marcfile/tests/marc_samples.h"
#include "marcbatch/quillset/frm_fileincise.h"
#include "marcbatch/quillset/frm_mrcunite.h"

#include "common/platform/testing/small_disk.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace folium::quillset::testing {
namespace {

using marcbatch::testing::makeRecord;

class CopyWindowsTest : public QuillsetTest {
protected:
    // Builds n records, each holding its index as a number and a title carrying the same index,
    // with CRLF after each; records(2) is record "0", CRLF, record "1", CRLF. The tests count the
    // 0x1D byte in an output to count the records it holds.
    QByteArray records(int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i) out += makeRecord(QString::number(i), QStringLiteral("题名%1").arg(i)) + "\r\n";
        return out;
    }
};

// The split is never given a count, so this relies on the window's own default: 2500 records come
// out as 1000, 1000 and 500. Each later file's name gets the index of its first record: out.ISO,
// out1000.ISO, out2000.ISO.
TEST_P(CopyWindowsTest, SplitOf2500By1000MakesThreeFilesAndMergeJoinsThem) {
    const QByteArray source = records(2500);
    writeFile("src.ISO", source);
    frm_FileIncise split;
    // The checks fire in a fixed order (no source, then no destination, then destination equal to
    // source), so each click fixes only the latest fault before trying again.
    split.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("未选择待分割的文件！"));
    dialogs.answerFile(file("src.ISO"));
    split.CmdSrc_Click();
    split.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("未选择分割后的文件！"));
    dialogs.answerFile(file("src.ISO"));
    split.CmdDst_Click();
    split.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("分割后的文件不能与待分割的文件相同！"));
    dialogs.answerFile(file("out.ISO"));
    split.CmdDst_Click();
    split.CmdCf_Click();
    // After a finished split, the destination box shows the last file written and the start button
    // stays disabled.
    EXPECT_EQ(split.Lsta->text(), QStringLiteral("分割完成，共[3]个文件"));
    EXPECT_EQ(split.TxtDst->text(), file("out2000.ISO"));
    EXPECT_FALSE(split.CmdCf->isEnabled());
    EXPECT_EQ(readFile("out.ISO").count('\x1D'), 1000);
    EXPECT_EQ(readFile("out1000.ISO").count('\x1D'), 1000);
    EXPECT_EQ(readFile("out2000.ISO").count('\x1D'), 500);
    photograph(split, QStringLiteral("quillset_frm_fileincise"));

    frm_MrcUnite merge;
    // out1000.ISO is picked twice to show that a name already in the list is not added again.
    for (const char* name : {"out.ISO", "out1000.ISO", "out1000.ISO", "out2000.ISO"}) {
        dialogs.answerFile(file(name));
        merge.CmdSrc_Click();
    }
    EXPECT_EQ(merge.Lst->count(), 3);  // the same name is not added twice
    // 40000 is refused with the overflow message, while 2500 (every record in one output) joins
    // the three parts back into bytes equal to the source.
    merge.TxtCs->setText("40000");
    dialogs.answerFile(file("all.ISO"));
    merge.CmdDst_Click();
    merge.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("合并文件错误：溢出"));
    merge.TxtCs->setText("2500");
    dialogs.answerFile(file("all.ISO"));
    merge.CmdDst_Click();
    merge.CmdCf_Click();
    EXPECT_EQ(merge.Lsta->text(), QStringLiteral("合并完成，共生成[1]个文件"));
    EXPECT_EQ(readFile("all.ISO"), source);
    photograph(merge, QStringLiteral("quillset_frm_mrcunite"));
}

// A run that fails on its way (a folder where the next file should go): the
// window no longer says it is running.
TEST_P(CopyWindowsTest, AFailedSplitOrMergeNoLongerSaysItIsRunning) {
    writeFile("src.ISO", records(2500));
    // A folder stands at the name of the split's second output, so creating that file fails
    // partway through the run; the status must then be empty, not left saying the run is going.
    ASSERT_TRUE(QDir().mkpath(file("out1000.ISO")));
    frm_FileIncise split;
    dialogs.answerFile(file("src.ISO"));
    split.CmdSrc_Click();
    dialogs.answerFile(file("out.ISO"));
    split.CmdDst_Click();
    split.CmdCf_Click();
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("分割文件错误："))) << dialogs.messages().last().toStdString();
    EXPECT_EQ(split.Lsta->text(), QString());

    writeFile("a.ISO", records(2));
    writeFile("b.ISO", records(2));
    // Four records with N = 2 make two outputs, and the folder takes the second one's name, so the
    // merge fails after the first file.
    ASSERT_TRUE(QDir().mkpath(file("all2.ISO")));
    frm_MrcUnite merge;
    for (const char* name : {"a.ISO", "b.ISO"}) {
        dialogs.answerFile(file(name));
        merge.CmdSrc_Click();
    }
    merge.TxtCs->setText("2");
    dialogs.answerFile(file("all.ISO"));
    merge.CmdDst_Click();
    merge.CmdCf_Click();
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("合并文件错误："))) << dialogs.messages().last().toStdString();
    EXPECT_EQ(merge.Lsta->text(), QString());
}

// Into a folder on a read-only file system with 1 MB free: the window gives
// the system's reason in Chinese, not a full disk, and writes nothing.
TEST_P(CopyWindowsTest, ASplitOrMergeOntoAReadOnlyFileSystemSaysSo) {
    // Needs a small mountable disk; where one can't be made, the test is skipped with the disk's
    // reason rather than failed.
    platform::testing::SmallDisk disk(QStringLiteral("size=4m"));
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(disk.leaveFree(1024 * 1024));
    // With 1 MB still free, the expected error has to be the read-only refusal; a full-disk
    // message would mean the wrong cause was reported.
    ASSERT_TRUE(disk.makeReadOnly());
    writeFile("src.ISO", records(20));
    const QString target = disk.filePath(QStringLiteral("out.ISO"));
    // One text, holding the target file and its folder, serves both windows; only the prefix
    // differs between split and merge.
    const QString refused = QStringLiteral("无法创建文件[%1]：无法在文件夹[%2]中建立文件：文件系统只读，不能写入").arg(target, disk.path());

    frm_FileIncise split;
    dialogs.answerFile(file("src.ISO"));
    split.CmdSrc_Click();
    dialogs.answerFile(target);
    split.CmdDst_Click();
    split.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("分割文件错误：") + refused);

    writeFile("more.ISO", records(2));
    frm_MrcUnite merge;
    for (const char* name : {"src.ISO", "more.ISO"}) {
        dialogs.answerFile(file(name));
        merge.CmdSrc_Click();
    }
    merge.TxtCs->setText("30");
    dialogs.answerFile(target);
    merge.CmdDst_Click();
    merge.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("合并文件错误：") + refused);
    // After both refusals the folder lists only "filler", so neither run left a file or temporary
    // behind.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
}

// A record cut across two files: joined when the joined bytes make it whole,
// otherwise neither part is written and the message names both files.
TEST_P(CopyWindowsTest, RecordCutAcrossTwoFilesIsJoinedOnlyWhenWhole) {
    // m1 ends with b's first 40 bytes. m2 starts with b's other bytes, so m1 + m2 makes b whole
    // again. m3 starts with other's bytes after 40, so the joined piece is b's head on other's
    // tail. That piece is 40 + (other.size() − 40) = other.size() bytes, which is the number the
    // message reports.
    const QByteArray a = makeRecord("1", QStringLiteral("甲")), b = makeRecord("2", QStringLiteral("乙")),
                     c = makeRecord("3", QStringLiteral("丙")), other = makeRecord("4", QStringLiteral("另一题名"));
    writeFile("m1.ISO", a + "\r\n" + b.first(40));
    writeFile("m2.ISO", b.sliced(40) + "\r\n" + c + "\r\n");
    writeFile("m3.ISO", other.sliced(40) + "\r\n" + c + "\r\n");
    for (const char* second : {"m2.ISO", "m3.ISO"}) {
        frm_MrcUnite merge;
        for (const char* name : {"m1.ISO", second}) {
            dialogs.answerFile(file(name));
            merge.CmdSrc_Click();
        }
        dialogs.answerFile(file("all.ISO"));
        merge.CmdDst_Click();
        // Counting the messages before the run lets the m2 case prove that a successful join adds
        // no message at all.
        const qsizetype told = dialogs.messages().size();
        merge.CmdCf_Click();
        EXPECT_EQ(merge.Lsta->text(), QStringLiteral("合并完成，共生成[1]个文件"));
        if (QByteArray(second) == "m2.ISO") {
            // Joined bytes land between a and c in order, each record followed by CRLF.
            EXPECT_EQ(readFile("all.ISO"), a + "\r\n" + b + "\r\n" + c + "\r\n");
            EXPECT_EQ(dialogs.messages().size(), told);
        } else {
            // The broken join is dropped whole, but c from m3 is still written, and the status
            // still reports one file.
            EXPECT_EQ(readFile("all.ISO"), a + "\r\n" + c + "\r\n");
            EXPECT_EQ(dialogs.messages().last(),
                      QStringLiteral("下列文件末尾的记录不完整，未写入：\nm1.ISO末尾与m3.ISO开头拼接后仍不是完整记录，两部分均未写入：%1字节")
                          .arg(other.size()));
        }
    }
}

TEST_P(CopyWindowsTest, ChecksBeforeAMerge) {
    frm_MrcUnite merge;
    // "0" is refused for the count before any file check runs; "10" passes that check and then
    // meets the empty list.
    merge.TxtCs->setText("0");
    merge.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("合并文件参数错误！"));
    merge.TxtCs->setText("10");
    merge.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("待合并的文件太少！"));
    writeFile("a.ISO", records(2));
    // Chopping 5 bytes off the only record leaves b.ISO with no whole record, only a cut tail.
    writeFile("b.ISO", records(1).chopped(5));  // ends in a cut record
    for (const char* name : {"a.ISO", "b.ISO"}) {
        dialogs.answerFile(file(name));
        merge.CmdSrc_Click();
    }
    merge.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("未选择合并后的文件！"));
    dialogs.answerFile(file("b.ISO"));
    merge.CmdDst_Click();
    merge.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("合并后的文件不能是待合并的文件！"));
    // A destination without an extension is accepted as given.
    dialogs.answerFile(file("m"));
    merge.CmdDst_Click();
    merge.CmdCf_Click();
    EXPECT_EQ(merge.Lsta->text(), QStringLiteral("合并完成，共生成[1]个文件"));
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("下列文件末尾的记录不完整，未写入：")));
    // Only a's two records are written; b's cut record is reported in a message and left out.
    EXPECT_EQ(readFile("m").count('\x1D'), 2);
    // Deleting acts on the selected row, so a row is selected first.
    merge.Lst->setCurrentRow(0);
    merge.CmdDel_Click();
    EXPECT_EQ(merge.Lst->count(), 1);
}

TEST_P(CopyWindowsTest, SplitOfAnEmptyFile) {
    writeFile("empty.ISO", "");
    frm_FileIncise split;
    // An empty count and a count of 0 are refused with different messages, both before any file is
    // checked.
    split.TxtCs->setText("");
    split.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("分割参数错误！"));
    split.TxtCs->setText("0");
    split.CmdCf_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("分割文件参数错误！"));
    split.TxtCs->setText("5");
    dialogs.answerFile(file("empty.ISO"));
    split.CmdSrc_Click();
    dialogs.answerFile(file("d.ISO"));
    split.CmdDst_Click();
    split.CmdCf_Click();
    // An empty source stops the split before anything is created, so d.ISO never appears.
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("文件长度为0，请确认后再分割!"));
    EXPECT_FALSE(QFile::exists(file("d.ISO")));
}

// A file without one whole record: no file is made (one already under the name
// stays as it was), and the status says nothing was written.
TEST_P(CopyWindowsTest, SplitOrMergeWithoutAWholeRecordWritesNoFile) {
    writeFile("cut.ISO", records(1).chopped(5));
    // blank.ISO holds only line breaks and spaces, so it gives no record and no cut tail.
    writeFile("blank.ISO", "\r\n  \r\n");
    writeFile("d.ISO", "earlier");
    frm_FileIncise split;
    dialogs.answerFile(file("cut.ISO"));
    split.CmdSrc_Click();
    dialogs.answerFile(file("d.ISO"));
    split.CmdDst_Click();
    // Clearing first makes the expected list exactly this run's messages: one line naming cut.ISO
    // with its byte count.
    dialogs.clear();
    split.CmdCf_Click();
    EXPECT_EQ(split.Lsta->text(), QStringLiteral("分割完成，文件中没有完整的记录，没有生成文件"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("下列文件末尾的记录不完整，未写入：\ncut.ISO：%1字节")
                                                  .arg(records(1).chopped(5).size())})
        << dialogs.messages().join(u'|').toStdString();
    // With nothing to write, the existing d.ISO is not replaced or emptied.
    EXPECT_EQ(readFile("d.ISO"), "earlier");

    frm_MrcUnite merge;
    // blank.ISO is offered twice; as in the first test, the list keeps one copy.
    for (const char* name : {"blank.ISO", "blank.ISO", "cut.ISO"}) {
        dialogs.answerFile(file(name));
        merge.CmdSrc_Click();
    }
    dialogs.answerFile(file("m.ISO"));
    merge.CmdDst_Click();
    merge.CmdCf_Click();
    EXPECT_EQ(merge.Lsta->text(), QStringLiteral("合并完成，文件中没有完整的记录，没有生成文件"));
    EXPECT_FALSE(QFile::exists(file("m.ISO")));
    // The folder must hold only the three files written by the test, so a run that writes nothing
    // leaves no temporary file either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"blank.ISO", "cut.ISO", "d.ISO"}));  // nothing else, no temporary file
}

// Two short files with no record's end in either: each is named with its own
// bytes, none written, no file made.
TEST_P(CopyWindowsTest, AMergeOfTwoShortFilesNamesEachWithWhatOfItWasLeftOut) {
    // 31 bytes of one repeated digit contain no record end. Unlike the m1/m3 case, each file is
    // named alone with its own 31 bytes, not as one 62-byte join.
    writeFile("junk.iso", QByteArray(31, '7'));
    writeFile("junk2.iso", QByteArray(31, '8'));
    frm_MrcUnite merge;
    for (const char* name : {"junk.iso", "junk2.iso"}) {
        dialogs.answerFile(file(name));
        merge.CmdSrc_Click();
    }
    dialogs.answerFile(file("m.ISO"));
    merge.CmdDst_Click();
    dialogs.clear();
    merge.CmdCf_Click();
    EXPECT_EQ(merge.Lsta->text(), QStringLiteral("合并完成，文件中没有完整的记录，没有生成文件"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("下列文件末尾的记录不完整，未写入：\njunk.iso：31字节\njunk2.iso：31字节")});
    EXPECT_FALSE(QFile::exists(file("m.ISO")));
}

// TEST_P cases run only once the suite is instantiated; here it is handed to
// FOLIUM_DB_TEST_BACKENDS.
FOLIUM_DB_TEST_BACKENDS(CopyWindowsTest);

}  // namespace
}  // namespace folium::quillset::testing
