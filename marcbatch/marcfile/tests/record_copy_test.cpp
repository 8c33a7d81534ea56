// Splitting and merging: output files and their names, bytes kept as they
// are, a record cut short at the end of an input, and the records-per-file
// number asked at every record.

#include "marc_samples.h"

#include "marcbatch/marcfile/record_copy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace folium::marcbatch {
namespace {

using testing::makeRecord;

// A file that cannot be opened reads as empty, so a missing output compares equal to an empty
// expectation.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Records are counted by their 0x1D terminators.
qsizetype recordsIn(const QByteArray& bytes) { return bytes.count('\x1D'); }

TEST(NumberedFileName, Cases) {
    struct Case {
        const char* destination;
        qint64 written;
        const char* expected;
    };
    // The cases cover an extension, no extension, a dot only in the folder, several dots (the last
    // one counts) and a leading dot.
    for (const Case& c : {Case{"/m/out.ISO", 1000, "/m/out1000.ISO"}, Case{"/m/Folium", 1000, "/m/Folium1000"},
                          Case{"/m.d/Folium", 2000, "/m.d/Folium2000"}, Case{"/m/a.b.txt", 5, "/m/a.b5.txt"},
                          Case{"/m/.hidden", 3, "/m/.hidden3"}})
        EXPECT_EQ(NumberedFileName(c.destination, c.written), QString::fromUtf8(c.expected)) << c.destination;
}

TEST(RecordCopy, SplitOf2500RecordsBy1000ThenMergeGivesTheBytesBack) {
    QTemporaryDir dir;
    QByteArray source;
    for (int i = 0; i < 2500; ++i) source += makeRecord(QString::number(i), QStringLiteral("题名%1").arg(i)) + "\r\n";

    const QString d = dir.filePath("out.ISO");
    RecordCopy split(d, [] { return 1000; });
    split.begin();
    // 4096-byte blocks cut records across feed calls within one input, which must not change the
    // result.
    for (qsizetype i = 0; i < source.size(); i += 4096) split.feed(QByteArrayView(source).sliced(i, qMin<qsizetype>(4096, source.size() - i)));
    // The source ends with CR LF, which is skipped as filler, so nothing is cut.
    EXPECT_EQ(split.endOfInput(), 0);
    split.finish();
    EXPECT_EQ(split.filesCreated(), 3);
    EXPECT_EQ(split.currentFile(), dir.filePath("out2000.ISO"));
    const QStringList parts = {d, dir.filePath("out1000.ISO"), dir.filePath("out2000.ISO")};
    EXPECT_EQ(recordsIn(readFile(parts[0])), 1000);
    EXPECT_EQ(recordsIn(readFile(parts[1])), 1000);
    EXPECT_EQ(recordsIn(readFile(parts[2])), 500);

    // Each record is written followed by CR LF, as in the source, so merging the three parts
    // returns the source byte for byte.
    RecordCopy merge(dir.filePath("all.ISO"), [] { return 2500; });
    merge.begin();
    for (const QString& p : parts) {
        merge.feed(readFile(p));
        merge.endOfInput();
    }
    merge.finish();
    EXPECT_EQ(merge.filesCreated(), 1);
    EXPECT_EQ(readFile(dir.filePath("all.ISO")), source);
}

TEST(RecordCopy, ExactMultipleMakesNoEmptyFileAndNoRecordsLeaveNoFile) {
    QTemporaryDir dir;
    QByteArray two = makeRecord("1", "a") + makeRecord("2", "b");
    // With N = 1, the second record opens o1.ISO, and o2.ISO would only open for a third record.
    RecordCopy copy(dir.filePath("o.ISO"), [] { return 1; });
    copy.begin();
    copy.feed(two);
    copy.finish();
    EXPECT_EQ(copy.filesCreated(), 2);
    EXPECT_FALSE(QFile::exists(dir.filePath("o2.ISO")));

    RecordCopy none(dir.filePath("n.ISO"), [] { return 1000; });
    none.begin();
    none.feed("no terminator here");
    // The text is 18 bytes long and has no 0x1D, so all of it is carried, then dropped at finish;
    // nothing is written.
    EXPECT_EQ(none.endOfInput(), 18);
    none.finish();
    EXPECT_EQ(none.filesCreated(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath("n.ISO")));

    // A file already under the name stays as it was.
    {
        QFile earlier(dir.filePath("e.ISO"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    RecordCopy nothing(dir.filePath("e.ISO"), [] { return 1000; });
    nothing.begin();
    nothing.finish();
    EXPECT_EQ(nothing.filesCreated(), 0);
    EXPECT_EQ(readFile(dir.filePath("e.ISO")), "earlier");
    // Listing hidden files too ensures that no temporary output file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"e.ISO", "o.ISO", "o1.ISO"}));  // no temporary file left
}

TEST(RecordCopy, RecordBytesStayAsTheyAreAndPartialRecordsAreNotJoined) {
    QTemporaryDir dir;
    QByteArray odd = makeRecord("1", "a");
    // The inserted CR LF NUL makes the record's length disagree with its leader, but a record from
    // one input is written without that check.
    odd.insert(odd.indexOf('a'), QByteArray("\r\n\0", 3));  // inside the record: kept
    const QByteArray whole = makeRecord("2", "b");
    // The leading blanks, NUL, CR and LF are skipped. The 10 bytes of the next record are carried
    // to the next input.
    const QByteArray first = QByteArray("  \0\r\n", 5) + odd + whole.first(10);  // ends in a cut record
    RecordCopy copy(dir.filePath("m.ISO"), [] { return 100; });
    copy.begin();
    copy.feed(first);
    EXPECT_EQ(copy.endOfInput(), 10);
    // Joined, the bytes are 10 too long for the leader's length, but this input's own bytes make a
    // whole record, which is written.
    copy.feed(whole);
    copy.endOfInput();
    copy.finish();
    EXPECT_EQ(readFile(dir.filePath("m.ISO")), odd + "\r\n" + whole + "\r\n");
}

// A record cut across inputs is joined to the next input's first bytes and
// written only when the joined bytes make one whole record.
TEST(RecordCopy, RecordCutAcrossInputsIsJoinedOnlyWhenWhole) {
    const QByteArray a = makeRecord("1", QStringLiteral("甲")), b = makeRecord("2", QStringLiteral("乙书名")),
                     c = makeRecord("3", QStringLiteral("丙")), other = makeRecord("4", QStringLiteral("另一条记录"));
    struct Case {
        const char* what;
        QList<QByteArray> inputs;
        QByteArray expected;
        QStringList cut;  // "[joined ]file:bytes+file:bytes…"
    };
    // Expected cut lists: b's head joined to the rest of other has other's size but b's length, so
    // it is no record. "\r\n" + c stands whole after filler. The last input's tail and the two
    // digit runs, which contain no 0x1D, are dropped at finish.
    const QList<Case> cases = {
        {"joined whole", {a + b.first(40), b.sliced(40) + c}, a + "\r\n" + b + "\r\n" + c + "\r\n", {}},
        {"joined over three inputs", {a + b.first(10), b.sliced(10, 20), b.sliced(30) + "\r\n" + c},
         a + "\r\n" + b + "\r\n" + c + "\r\n", {}},
        {"joined bytes are no record", {a + b.first(40), other.sliced(40) + c}, a + "\r\n" + c + "\r\n",
         {QStringLiteral("joined i0:40+i1:%1").arg(other.size() - 40)}},
        {"joined over three inputs are no record", {a + b.first(10), other.sliced(10, 20), other.sliced(30) + "\r\n" + c},
         a + "\r\n" + c + "\r\n", {QStringLiteral("joined i0:10+i1:20+i2:%1").arg(other.size() - 30)}},
        {"next input begins with a whole record", {a + b.first(40), "\r\n" + c}, a + "\r\n" + c + "\r\n",
         {"i0:40"}},
        {"last input cut", {a, c + b.first(40)}, a + "\r\n" + c + "\r\n", {"i1:40"}},
        {"no record's end in two inputs", {QByteArray(31, '7'), QByteArray(31, '8')}, {}, {"i0:31+i1:31"}},
    };
    for (const Case& k : cases) {
        // Each case gets a fresh folder, so an expected empty output means no file was made.
        QTemporaryDir dir;
        RecordCopy copy(dir.filePath("m.ISO"), [] { return 100; });
        copy.begin();
        for (int i = 0; i < k.inputs.size(); ++i) {
            copy.beginInput(QStringLiteral("i%1").arg(i));
            copy.feed(k.inputs[i]);
            copy.endOfInput();
        }
        copy.finish();
        EXPECT_EQ(readFile(dir.filePath("m.ISO")), k.expected) << k.what;
        QStringList cut;
        for (const CutRecord& r : copy.cutRecords()) {
            QStringList parts;
            for (const CutPart& p : r.parts) parts << QStringLiteral("%1:%2").arg(p.file).arg(p.bytes);
            cut << (r.joined ? QStringLiteral("joined ") : QString()) + parts.join(u'+');
        }
        EXPECT_EQ(cut, k.cut) << k.what;
    }
}

TEST(RecordCopy, RecordsPerFileIsAskedAtEveryRecord) {
    QTemporaryDir dir;
    int asked = 0;
    // The third call to ask N throws. It comes before the third record, so the error leaves feed
    // with two records written.
    RecordCopy copy(dir.filePath("c.ISO"), [&]() -> qint64 {
        if (++asked == 3) throw CopyError(QStringLiteral("溢出"));
        return 1;
    });
    copy.begin();
    try {
        copy.feed(makeRecord("1", "a") + makeRecord("2", "b") + makeRecord("3", "c"));
        FAIL() << "no error";
    } catch (const CopyError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("溢出"));
    }
    EXPECT_EQ(copy.recordsWritten(), 2);
}

TEST(RecordCopy, DestinationThatCannotBeCreatedIsAnError) {
    // The output cannot be created inside a folder that does not exist, so begin throws.
    RecordCopy copy("/nonexistent-folder/x.ISO", [] { return 1; });
    EXPECT_THROW(copy.begin(), CopyError);
}

}  // namespace
}  // namespace folium::marcbatch
