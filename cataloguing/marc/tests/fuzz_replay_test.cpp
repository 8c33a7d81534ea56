// Inputs the fuzzer (fuzz/record_fuzzer.cpp) found, and its seed corpus, run
// through the same round trip as ordinary tests; and a copy of many records
// that goes on past the ones it cannot write.

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/record_file.h"
#include "common/testing/qt_printers.h"
#include "round_trip_check.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace folium::marc;
using namespace folium::marc::testing;

namespace {

const QByteArray FT("\x1E"), SD("\x1F"), RT("\x1D");

// A record of one or more directory entries over a data area, the record
// length and base address filled in.
QByteArray record(const QByteArray& directory, const QByteArray& data) {
    const QByteArray base = QByteArray::number(24 + directory.size() + 1).rightJustified(5, '0');
    QByteArray rec = "00000nam  22" + base + "   450 " + directory + FT + data + RT;
    return rec.replace(0, 5, QByteArray::number(rec.size()).rightJustified(5, '0'));
}

// A field of 9,999 bytes by its directory whose terminator comes one byte
// later: read whole, it is 10,000 bytes, one more than a field may have.
QByteArray fieldOverTheLimit() {
    return record("200999900000", "  " + SD + "a" + QByteArray(9995, 'x') + FT);
}

// Five entries over one field of 9,000 bytes: the copy would start a field
// past byte 32,767 of the data area.
QByteArray overlappingEntries() {
    QByteArray directory;
    for (int i = 0; i < 5; ++i) directory += "300900000000";
    return record(directory, "  " + SD + "a" + QByteArray(8995, 'y') + FT);
}

enum class Outcome { Refused, WriterRefused, Written };

}  // namespace

TEST(MarcFuzzReplay, FindingsAgree) {
    const struct {
        const char* what;
        QByteArray input;
        Outcome outcome;
        QString message;  // the reader's or writer's, when refused
        QByteArray written = {};  // when given: the record written
    } cases[] = {
        {"leader byte 0x80 written back as read",
         QByteArray::fromHex("30303034316e616d202032323030303337202020803530203030313030303330303030301e35361e1d"),
         Outcome::Written, "",
         QByteArray::fromHex("30303034316e616d202032323030303337202020803530203030313030303330303030301e35361e1d")},
        {"directory length past a short field: the field ends at its terminator",
         QByteArray::fromHex("30303035356e616d202032323030303439202020343530203030313030303330303030303230303030303330"
                             "303030331e35361e311e1d"),
         Outcome::Refused, "Invalid Marc Data!"},
        {"a field of 9999 bytes without its terminator", fieldOverTheLimit(), Outcome::WriterRefused,
         QString::fromUtf16(u"MakeContent Error:字段200的长度超过9999字节")},
        {"overlapping entries push a start past 32767", overlappingEntries(), Outcome::WriterRefused,
         QString::fromUtf16(u"MakeContent Error:字段300的起始位置超过数据区第32767字节")},
        {"a record terminator inside a field",
         record("001000300000200000600003", "56" + FT + "  " + SD + "a" + RT + FT), Outcome::Refused,
         "Invalid Marc Data!"},
        {"indicators of a two-byte character kept byte for byte",
         record("200000600000", "\xD6\xD0" + SD + "ax" + FT), Outcome::Written, "",
         record("200000600000", "\xD6\xD0" + SD + "ax" + FT)},
    };
    for (const auto& c : cases) {
        const RoundTripOutcome o = checkRoundTrip(c.input);
        EXPECT_EQ(o.fault, "") << c.what;
        switch (c.outcome) {
        case Outcome::Refused:
            EXPECT_EQ(o.readerMessage, c.message) << c.what;
            break;
        case Outcome::WriterRefused:
            EXPECT_EQ(o.readerMessage, "") << c.what;
            EXPECT_EQ(o.writerMessage, c.message) << c.what;
            break;
        case Outcome::Written:
            EXPECT_EQ(o.readerMessage, "") << c.what;
            EXPECT_EQ(o.writerMessage, "") << c.what;
            if (!c.written.isEmpty()) {
                EXPECT_EQ(QString::fromLatin1(o.written.toHex()), QString::fromLatin1(c.written.toHex())) << c.what;
            }
            break;
        }
    }
}

TEST(MarcFuzzReplay, SeedCorpusAgrees) {
    const QDir dir(qEnvironmentVariable("FOLIUM_SOURCE_DIR") + "/cataloguing/marc/tests/fuzz-corpus");
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_GE(files.size(), 5) << dir.path().toStdString();
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(checkRoundTrip(f.readAll()).fault, "") << name.toStdString();
    }
}

TEST(MarcFuzzReplay, CopyGoesOnPastRecordsItCannotWrite) {
    const QByteArray good = record("001000300000", "56" + FT);
    const QByteArray file = good + fieldOverTheLimit() + good + "junk" + RT + overlappingEntries() + good;
    QByteArray written;
    int count = 0;
    const std::vector<RecordProblem> problems = copyRecords(file, [&](const QByteArray& r) {
        written += r;
        ++count;
    });
    EXPECT_EQ(count, 3);
    EXPECT_EQ(written, good + good + good);
    EXPECT_EQ(problems,
              (std::vector<RecordProblem>{{1, QString::fromUtf16(u"MakeContent Error:字段200的长度超过9999字节")},
                                          {3, "Invalid Marc Head Error!"},
                                          {4, QString::fromUtf16(u"MakeContent Error:字段300的起始位置超过数据区第32767字节")}}));
}

TEST(MarcFuzzReplay, CopyBetweenDevicesInBlocks) {
    // Megabytes of records, so that records straddle the blocks, a record that
    // cannot be written among them, and junk longer than a block at the end.
    const QByteArray good = record("001000300000200001000003", "56" + FT + "  " + SD + "a\xD6\xD0\xCE\xC4x" + FT);
    QByteArray file;
    for (int i = 0; i < 60000; ++i) file += i == 30000 ? fieldOverTheLimit() : good;
    file += QByteArray(1500000, 'j');
    QBuffer in(&file), out;
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const std::vector<RecordProblem> problems = copyRecords(in, out);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].index, 30000);
    EXPECT_EQ(problems[1], (RecordProblem{60000, "Invalid Marc Head Error!"}));
    EXPECT_EQ(out.data().size(), 59999 * good.size());
    EXPECT_EQ(out.data(), good.repeated(59999));
}
