// Finding the records of a MARC file: separators, junk between and after the
// records, a terminator inside a record's data, a real sample file beside
// yaz-marcdump, and the record list written back.

#include "marc_samples.h"

#include "marcbatch/marcfile/quick_check.h"
#include "marcbatch/marcfile/record_list_file.h"
#include "marcbatch/marcfile/record_scanner.h"

#include <QBuffer>
#include <QProcess>

#include <gtest/gtest.h>

namespace folium::marcbatch {
namespace {

using testing::makeRecord;

struct Scanned {
    QList<QByteArray> records;
    QList<SkippedBytes> skipped;
};

// Fed in blocks of `block` bytes, so records cross block ends.
Scanned scan(const QByteArray& file, qsizetype block = 7) {
    Scanned out;
    RecordScanner s;
    s.onRecord = [&](QByteArray r, qint64) { out.records.append(r); };
    s.onSkipped = [&](qint64 offset, qint64 length) { out.skipped.append({offset, length}); };
    for (qsizetype i = 0; i < file.size(); i += block) s.feed(QByteArrayView(file).sliced(i, qMin(block, file.size() - i)));
    s.finish();
    return out;
}

TEST(QuickCheck, Cases) {
    const QByteArray good = makeRecord("1", QStringLiteral("书"));
    EXPECT_TRUE(QuickCheckRecord(QByteArrayView(good)));
    QByteArray padded = good;
    padded[0] = ' ';
    EXPECT_TRUE(QuickCheckRecord(QByteArrayView(padded)));  // blanks around the number are allowed
    QByteArray letters = good;
    letters[13] = 'x';
    EXPECT_FALSE(QuickCheckRecord(QByteArrayView(letters)));
    EXPECT_FALSE(QuickCheckRecord(QByteArrayView(good.chopped(1))));
    EXPECT_FALSE(QuickCheckRecord(QByteArrayView("01234")));
    EXPECT_FALSE(QuickCheckRecord(QByteArrayView(QByteArray("\0", 1) + good)));
}

// The text form (a record read as characters) tests the same positions.
TEST(QuickCheck, TextFormAgreesWithBytes) {
    const QByteArray good = makeRecord("1", QStringLiteral("书"));
    QByteArray padded = good;
    padded[16] = '\t';
    QByteArray letters = good;
    letters[2] = 'x';
    for (const QByteArray& bytes : {good, padded, letters, good.chopped(1), QByteArray("01234")}) {
        const QString text = QString::fromLatin1(bytes);
        EXPECT_EQ(QuickCheckRecord(QStringView(text)), QuickCheckRecord(QByteArrayView(bytes))) << bytes.left(24).constData();
    }
    // Characters beyond a byte are no digits or terminators even where their low byte would be.
    QString wideDigit = QString::fromLatin1(good);
    wideDigit[1] = QChar(0x0131);
    EXPECT_FALSE(QuickCheckRecord(QStringView(wideDigit)));
    QString wideEnd = QString::fromLatin1(good);
    wideEnd[wideEnd.size() - 2] = QChar(0x011E);
    EXPECT_FALSE(QuickCheckRecord(QStringView(wideEnd)));
}

TEST(RecordScanner, RecordsEachFollowedByCrLfAfterBlankLines) {
    QByteArray file = "\r\n\r\n\n";
    for (int i = 1; i <= 3; ++i) file += makeRecord(QString::number(i), QStringLiteral("题名%1").arg(i)) + "\r\n";
    const Scanned s = scan(file);
    ASSERT_EQ(s.records.size(), 3);
    EXPECT_TRUE(s.skipped.isEmpty());
    EXPECT_EQ(s.records[0], makeRecord("1", QStringLiteral("题名1")));  // no CR or LF begins a record
    EXPECT_EQ(countRecords(file), 3);
}

TEST(RecordScanner, NothingInAnEmptyFileOrOneWithoutTerminator) {
    EXPECT_EQ(countRecords(""), 0);
    const Scanned s = scan(makeRecord("1", "x").chopped(1));
    EXPECT_TRUE(s.records.isEmpty());
    ASSERT_EQ(s.skipped.size(), 1);  // the text without terminator is reported
}

TEST(RecordScanner, JunkBetweenRecordsIsSkippedAndReported) {
    const QByteArray a = makeRecord("1", "a"), b = makeRecord("2", "b"), c = makeRecord("3", "c");
    // A NUL before the first record, junk between the second and third.
    const QByteArray file = QByteArray("\0", 1) + a + "\r\n" + b + "junk!" + c + "\r\n";
    const Scanned s = scan(file);
    ASSERT_EQ(s.records.size(), 3);
    EXPECT_EQ(s.records[2], c);
    ASSERT_EQ(s.skipped.size(), 2);
    EXPECT_EQ(s.skipped[0], (SkippedBytes{0, 1}));
    EXPECT_EQ(s.skipped[1], (SkippedBytes{1 + a.size() + 2 + b.size(), 5}));
    EXPECT_TRUE(SkippedReport(s.skipped).startsWith(QStringLiteral("文件中有[2]处共[6]字节")));
}

TEST(RecordScanner, TerminatorInsideDataKeepsTheRecordWhole) {
    // A 0x1D inside 200$a: the first stretch fails the check, the whole passes.
    QByteArray inner = makeRecord("1", "ab");
    const qsizetype at = inner.indexOf("ab");
    inner[at] = 0x1D;
    const QByteArray file = inner + "\r\n" + makeRecord("2", "c");
    const Scanned s = scan(file, 1000);
    ASSERT_EQ(s.records.size(), 2);
    EXPECT_EQ(s.records[0], inner);
    EXPECT_TRUE(s.skipped.isEmpty());
}

QByteArray packageSample() {
    QProcess gz;
    gz.start("gzip", {"-dc", "/usr/share/doc/idzebra-2.0/examples/marc21/sample-marc.gz"});
    gz.waitForFinished(-1);
    return gz.exitCode() == 0 ? gz.readAllStandardOutput() : QByteArray();
}

int yazRecordCount(const QString& path) {
    QProcess yaz;
    yaz.start("yaz-marcdump", {"-o", "marcxml", path});
    yaz.waitForFinished(-1);
    return int(yaz.readAllStandardOutput().count("<record"));
}

TEST(RecordScanner, ReadsEveryRecordYazReadsFromTheZebraSample) {
    const QByteArray sample = packageSample();
    ASSERT_FALSE(sample.isEmpty()) << "idzebra-2.0-examples is not installed (scripts/setup.sh)";
    QTemporaryDir dir;
    const QString path = dir.filePath("sample.mrc");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(sample);
    f.close();
    const MarcFileContents c = readMarcFile(path);
    EXPECT_EQ(c.records.size(), yazRecordCount(path));
    EXPECT_EQ(c.records.size(), 24);
    // The bytes after the last record (0x1D 0x1D NUL) are reported, in one stretch at the end.
    ASSERT_EQ(c.skipped.size(), 1);
    EXPECT_EQ(c.skipped[0].offset + c.skipped[0].length, sample.size());
}

TEST(RecordListFile, WritesNonEmptyEntriesEachWithCrLf) {
    const QByteArray a = makeRecord("1", QStringLiteral("中文题名")), b = makeRecord("2", "b");
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    qsizetype last = 0;
    EXPECT_EQ(writeRecordList(out, {a, {}, b, {}}, [&](qsizetype n) { last = n; }), 2);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(out.data(), a + "\r\n" + b + "\r\n");
    // Read back: the same records.
    EXPECT_EQ(scan(out.data()).records, (QList<QByteArray>{a, b}));
}

}  // namespace
}  // namespace folium::marcbatch
