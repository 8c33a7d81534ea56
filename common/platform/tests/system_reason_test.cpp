// The system's reasons in Chinese whatever the machine's language, and the
// true reason before the guess that a disk all but full is to blame.

#include "common/platform/disk_space.h"
#include "common/platform/output_file.h"
#include "common/platform/system_reason.h"
#include "common/platform/testing/qt_chinese.h"
#include "common/platform/testing/small_disk.h"
#include "common/settings/tests/other_user.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <string.h>
#include <sys/stat.h>

namespace folium::platform {
namespace {

// The C library's English words, as a machine without a Chinese locale gives them.
QString english(int error) {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return QString::fromLocal8Bit(::strerror_l(error, c));
}

TEST(SystemReason, TheUsualReasonsAreSaidInChinese) {
    const struct {
        int error;
        const char16_t* chinese;
    } table[] = {
        {EROFS, u"文件系统只读，不能写入"},     {EACCES, u"没有访问权限"},
        {EPERM, u"不允许此操作"},               {ENOSPC, u"磁盘空间不足"},
        {EDQUOT, u"超出磁盘配额"},              {ENOENT, u"文件或文件夹不存在"},
        {EEXIST, u"文件已存在"},                {EMFILE, u"本程序打开的文件过多"},
        {ENFILE, u"系统中打开的文件过多"},      {EIO, u"磁盘或设备读写错误"},
        {ENOTDIR, u"路径中的某一项不是文件夹"}, {EISDIR, u"这是一个文件夹"},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(english(row.error).toStdString());
        const QString chinese = QString::fromUtf16(row.chinese);
        EXPECT_EQ(errnoReason(row.error), chinese);
        // In the C library's words of this machine, in English, and as ours.
        EXPECT_EQ(systemReason(QString::fromLocal8Bit(std::strerror(row.error))), chinese);
        EXPECT_EQ(systemReason(english(row.error)), chinese);
        EXPECT_EQ(systemReason(chinese), chinese);
        EXPECT_TRUE(knowsReason(english(row.error)));
        EXPECT_TRUE(isBareReason(chinese));
    }
    // One reason's words beginning another's: the longer is meant.
    EXPECT_EQ(systemReason(QStringLiteral("Too many open files in system")), QStringLiteral("系统中打开的文件过多"));
    // Inside a program's line, the rest kept.
    EXPECT_EQ(systemReason(QStringLiteral("pg_dump: error: could not open output file \"/b/x\": Permission denied")),
              QStringLiteral("pg_dump: error: could not open output file \"/b/x\": 没有访问权限"));
    // Another number keeps the C library's words, with the number.
    EXPECT_EQ(errnoReason(EDOM), QStringLiteral("%1（系统错误号%2）").arg(QString::fromLocal8Bit(std::strerror(EDOM))).arg(EDOM));
    EXPECT_FALSE(isBareReason(errnoReason(EDOM)));
    // No reason at all.
    for (const QString& none : {QString(), QStringLiteral("Unknown error"), QStringLiteral("Success")}) {
        EXPECT_EQ(systemReason(none), QStringLiteral("原因不明"));
        EXPECT_FALSE(knowsReason(none));
    }
}

TEST(SystemReason, SqliteWordsAreSaidInChineseTheVagueOnesNotTakenForAReason) {
    EXPECT_EQ(systemReason(QStringLiteral("attempt to write a readonly database")), QStringLiteral("数据库文件只读，不能写入"));
    EXPECT_EQ(systemReason(QStringLiteral("database or disk is full")), QStringLiteral("磁盘空间不足"));
    EXPECT_TRUE(knowsReason(QStringLiteral("attempt to write a readonly database")));
    for (const char* vague : {"unable to open database file", "disk I/O error"}) {
        SCOPED_TRACE(vague);
        EXPECT_FALSE(systemReason(QString::fromLatin1(vague)).contains(QLatin1String(vague)));
        EXPECT_FALSE(knowsReason(QString::fromLatin1(vague)));
        EXPECT_FALSE(knowsReason(systemReason(QString::fromLatin1(vague))));
    }
    // Words we cannot read tell nothing; our own Chinese words do.
    EXPECT_FALSE(knowsReason(QStringLiteral("Zip error on file operation")));
    EXPECT_TRUE(knowsReason(QStringLiteral("数据库文件尚未关闭")));
}

// What Qt says of a file it could not open reaches the operator in Chinese.
TEST(SystemReason, QtsFileErrorsAreSaidInChinese) {
    QTemporaryDir dir;
    QFile missing(dir.filePath(QStringLiteral("none/x.iso")));
    ASSERT_FALSE(missing.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileReason(missing), QStringLiteral("文件或文件夹不存在"));
    QFile folder(dir.path());
    ASSERT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileReason(folder), QStringLiteral("这是一个文件夹"));
}

// One wording for each reason, whoever gave it: the C library, Qt in English or
// in its own Chinese (its translation loaded, as in every program), SQLite; a
// program of ours keeps its own line, after the label that says whose it is.
TEST(SystemReason, EachSourceGivesAReasonInTheOneWording) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool qtChinese : {false, true}) {
        SCOPED_TRACE(qtChinese ? "Qt's Chinese" : "Qt's English");
        std::optional<testing::QtChinese> chinese;
        if (qtChinese) {
            ASSERT_TRUE(chinese.emplace().loaded());
        }
        // What Qt says of files, as it says it now.
        QFile folder(dir.path());
        ASSERT_FALSE(folder.open(QIODevice::ReadOnly));
        QFile missing(dir.filePath(QStringLiteral("none.iso")));
        ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
        QFile full(QStringLiteral("/dev/full"));
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        full.write(QByteArray(4096, 'x'));
        ASSERT_FALSE(full.flush());
        QFile unopened(dir.filePath(QStringLiteral("x.iso")));
        if (qtChinese) {
            EXPECT_EQ(folder.errorString(), QStringLiteral("要打开的文件是一个目录"));
            EXPECT_EQ(full.errorString(), QStringLiteral("设备中已没有剩余空间"));
        } else {
            EXPECT_EQ(folder.errorString(), QStringLiteral("file to open is a directory"));
        }
        const auto qt = [](const char* words) { return QCoreApplication::translate("QIODevice", words); };
        const struct {
            const char* source;
            QString text;
            const char16_t* reason;
        } table[] = {
            {"C library, this machine's words", QString::fromLocal8Bit(std::strerror(ENOSPC)), u"磁盘空间不足"},
            {"C library, English", english(EACCES), u"没有访问权限"},
            {"Qt, a folder opened as a file", folder.errorString(), u"这是一个文件夹"},
            {"Qt, a file not there", missing.errorString(), u"文件或文件夹不存在"},
            {"Qt, a full device", full.errorString(), u"磁盘空间不足"},
            {"Qt, no access", qt("Permission denied"), u"没有访问权限"},
            {"Qt, too many files", qt("Too many open files"), u"本程序打开的文件过多"},
            {"Qt, a file saved whole it may not replace",
             QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable").arg(dir.filePath(QStringLiteral("x.bak"))),
             u"没有访问权限"},
            {"Qt, no reason", unopened.errorString(), u"原因不明"},
            {"SQLite, a full disk", QStringLiteral("database or disk is full"), u"磁盘空间不足"},
            {"SQLite, a read-only file", QStringLiteral("attempt to write a readonly database"), u"数据库文件只读，不能写入"},
        };
        for (const auto& row : table) {
            SCOPED_TRACE(std::string(row.source) + ": " + row.text.toStdString());
            const QString reason = QString::fromUtf16(row.reason);
            EXPECT_EQ(systemReason(row.text), reason);
            if (reason == QStringLiteral("原因不明")) {
                EXPECT_FALSE(knowsReason(row.text));
                continue;
            }
            EXPECT_TRUE(knowsReason(row.text));
            EXPECT_EQ(reasonIn(QStringLiteral("cannot go on: ") + row.text), reason);
            EXPECT_EQ(saysDiskFull(row.text), reason == QStringLiteral("磁盘空间不足"));
        }
    }

    // A program of ours: our words first, its own line as it said it after the label.
    const QString line = QStringLiteral("pg_dump: error: could not write to output file: ") + english(ENOSPC);
    EXPECT_EQ(programFailure(QStringLiteral("pg_dump"), line),
              QStringLiteral("pg_dump没有完成：磁盘空间不足\npg_dump的答复：") + line);
    const QString lost = QStringLiteral("pg_dump: error: query failed: server closed the connection unexpectedly\n  ");
    EXPECT_EQ(programFailure(QStringLiteral("pg_dump"), lost),
              QStringLiteral("pg_dump没有完成。\npg_dump的答复：pg_dump: error: query failed: server closed the connection unexpectedly"));
    EXPECT_EQ(toolWriteFailure(dir.path(), lost, QStringLiteral("pg_dump")), programFailure(QStringLiteral("pg_dump"), lost));
}

// An output file refused on a read-only file system with 1 MB free: the
// system's reason, not the guess that the disk is full.
TEST(SystemReason, TheTrueReasonWinsOverTheLowSpaceGuess) {
    testing::SmallDisk disk(QStringLiteral("size=4m"));
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(disk.leaveFree(1024 * 1024));
    ASSERT_TRUE(QDir().mkpath(disk.filePath(QStringLiteral("out"))));
    const QString folder = disk.filePath(QStringLiteral("out"));
    // Folders all may enter and only root may write, for the operator's case below.
    for (const QString& up : {disk.workPath(QString()), disk.path()})
        ASSERT_EQ(::chmod(QFile::encodeName(up).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    // Without a reason of the system's, the disk all but full is named.
    const QString full = QStringLiteral("磁盘空间不足：文件夹[%1]所在磁盘只剩").arg(folder);
    for (const QString& none : {QString(), QStringLiteral("Unknown error"), QStringLiteral("Zip error on file operation")}) {
        SCOPED_TRACE(none.toStdString());
        EXPECT_TRUE(writeFailure(folder, none).startsWith(full)) << writeFailure(folder, none).toStdString();
    }
    const QStringList vague = toolWriteFailure(folder, QStringLiteral("disk I/O error")).split(u'\n');
    ASSERT_EQ(vague.size(), 2);
    EXPECT_TRUE(vague[0].startsWith(full));
    EXPECT_EQ(vague[1], QStringLiteral("磁盘读写错误"));
    // A program's line on a full disk: ours first, its own after its label.
    const QString dumpLine = QStringLiteral("pg_dump: error: could not write to output file: ") + english(ENOSPC);
    const QStringList dump = toolWriteFailure(folder, dumpLine, QStringLiteral("pg_dump")).split(u'\n');
    ASSERT_EQ(dump.size(), 2);
    EXPECT_TRUE(dump[0].startsWith(full));
    EXPECT_EQ(dump[1], QStringLiteral("pg_dump的答复：") + dumpLine);
    // The disk's full said once, with its folder.
    EXPECT_TRUE(toolWriteFailure(folder, QStringLiteral("database or disk is full")).startsWith(full));
    EXPECT_FALSE(toolWriteFailure(folder, QStringLiteral("database or disk is full")).contains(u'\n'));

    // A folder the operator may not write (as another user: root may write everything).
    const auto refused = folium::testing::runAsOtherUser({}, [&] {
        try {
            OutputFile out(QDir(folder).filePath(QStringLiteral("split.iso")));
            return QStringLiteral("made");
        } catch (const OutputError& e) {
            return e.message();
        }
    });
    if (refused) {
        EXPECT_EQ(*refused, QStringLiteral("无法在文件夹[%1]中建立文件：没有访问权限").arg(folder));
    }

    ASSERT_TRUE(disk.makeReadOnly());
    QStorageInfo now(folder);
    now.refresh();
    ASSERT_LT(now.bytesAvailable(), 2 * 1024 * 1024);
    const QString target = QDir(folder).filePath(QStringLiteral("split.iso"));
    try {
        OutputFile out(target);
        ADD_FAILURE() << "made on a read-only file system";
    } catch (const OutputError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("无法在文件夹[%1]中建立文件：文件系统只读，不能写入").arg(folder));
        EXPECT_EQ(e.reason(), QStringLiteral("文件系统只读，不能写入"));
    }
    EXPECT_EQ(writeFailure(folder, english(EROFS)), QStringLiteral("文件系统只读，不能写入"));
    EXPECT_EQ(writeFailure(folder, english(EIO)), QStringLiteral("磁盘或设备读写错误"));
    EXPECT_EQ(toolWriteFailure(folder, QStringLiteral("attempt to write a readonly database")),
              QStringLiteral("数据库文件只读，不能写入"));
    EXPECT_EQ(outputFailure(target, english(EROFS)), QStringLiteral("写入文件[%1]失败：文件系统只读，不能写入").arg(target));
}

}  // namespace
}  // namespace folium::platform
