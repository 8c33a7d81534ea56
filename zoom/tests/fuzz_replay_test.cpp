// The record fuzzer's seed corpus and what it found (fuzz/record_fuzzer.cpp),
// run through the same reading as ordinary tests.

#include "record_read_check.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace folium::zoom::testing {
namespace {

QByteArray corpusFile(const QString& name) {
    QFile f(qEnvironmentVariable("FOLIUM_SOURCE_DIR") + "/zoom/tests/fuzz-corpus/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ZoomFuzzReplay, CorpusIsReadOrRefusedWithItsReason) {
    const struct {
        const char* file;
        bool xmlLoaded, marcLoaded;
        const char* refusal;  // the XML refusal begins so (when it does not load)
    } cases[] = {
        {"marcxml-record.xml", true, false, ""},
        {"gbk-record.xml", true, false, ""},
        {"bare-ampersand.xml", true, false, ""},
        {"gbk-declared-bad-byte.xml", false, false, "The record is not GBK: byte 0x81 at offset 42"},
        {"many-attributes.xml", false, false, "An element has 300 attributes"},
        {"unimarc-record.mrc", false, true, ""},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = corpusFile(c.file);
        ASSERT_FALSE(bytes.isEmpty()) << c.file;
        const RecordReadOutcome o = checkRecordRead(bytes);
        EXPECT_EQ(o.fault, "") << c.file;
        EXPECT_EQ(o.xmlLoaded, c.xmlLoaded) << c.file;
        EXPECT_EQ(o.marcLoaded, c.marcLoaded) << c.file;
        const QString refusal = QString::fromUtf8(c.refusal);
        EXPECT_EQ(o.xmlRefusal.left(refusal.size()), refusal) << c.file << ": " << o.xmlRefusal.toStdString();
    }
    const QStringList all = QDir(qEnvironmentVariable("FOLIUM_SOURCE_DIR") + "/zoom/tests/fuzz-corpus").entryList(QDir::Files);
    EXPECT_EQ(all.size(), qsizetype(std::size(cases)));  // every file of the corpus has its row
}

}  // namespace
}  // namespace folium::zoom::testing
