// The table reader's fuzzer inputs (fuzz/dbf_fuzzer.cpp) replayed as ordinary
// tests: the seed tables read as they should, the files that once read past
// their buffer are refused with the record and field named, and the width a
// header declares is held to the field's type.

#include "dbf_input.h"
#include "readers/import/dbf_source.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace folium::import;
using folium::import::testing::DbfInputOutcome;
using folium::import::testing::readDbfInput;

namespace {

QString corpusFile(const QString& name) {
    return qEnvironmentVariable("FOLIUM_SOURCE_DIR") + QStringLiteral("/readers/import/tests/fuzz-corpus/") + name;
}

QByteArray corpus(const QString& name) {
    QFile f(corpusFile(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

QString refusal(const QString& file) {
    try {
        readDbfFile(corpusFile(file), QStringLiteral("t"));
    } catch (const ImportError& e) {
        return e.message();
    }
    return {};
}

// A Visual FoxPro table of one record: fields given as (name, type, width),
// the record's bytes after its deletion mark.
QByteArray foxTable(const QList<std::tuple<QByteArray, char, int>>& fields, const QByteArray& record) {
    QByteArray descriptors;
    int recordLength = 1;
    for (const auto& [name, type, width] : fields) {
        QByteArray d = name.leftJustified(11, '\0', true);
        d += type;
        d += QByteArray(4, '\0');
        d += char(width);
        d += QByteArray(15, '\0');
        descriptors += d;
        recordLength += width;
    }
    QByteArray head(32, '\0');
    head[0] = char(0x30);
    head[1] = char(124);
    head[2] = 5;
    head[3] = 1;
    qToLittleEndian<quint32>(1, head.data() + 4);
    qToLittleEndian<quint16>(quint16(32 + descriptors.size() + 1), head.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), head.data() + 10);
    return head + descriptors + '\r' + ' ' + record.leftJustified(recordLength - 1, ' ', true);
}

QByteArray littleDouble(double d) {
    QByteArray b(8, '\0');
    qToLittleEndian<double>(d, b.data());
    return b;
}

}  // namespace

TEST(DbfFuzzReplay, FindingsAreRefusedWithRecordAndField) {
    const struct {
        const char* file;
        const char* says;
    } cases[] = {
        // The length byte of a varchar said 255 in a field two bytes wide.
        {"varchar-length-past-width.dbf", "第1条记录的字段[V]的长度标记超出字段宽度"},
        // A timestamp holding NaN was cast to an integer.
        {"timestamp-nan.dbf", "第1条记录的字段[S]不是有效的日期时间"},
    };
    for (const auto& c : cases) {
        const QString message = refusal(QString::fromLatin1(c.file));
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << c.file << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(corpusFile(QString::fromLatin1(c.file)))) << c.file;
        EXPECT_FALSE(readDbfInput(corpus(QString::fromLatin1(c.file))).refusal.isEmpty()) << c.file;
    }
}

TEST(DbfFuzzReplay, EverySeedTableReadsAndItsValuesConvert) {
    const QStringList files = QDir(corpusFile(QString())).entryList({QStringLiteral("*.dbf")}, QDir::Files);
    ASSERT_GE(files.size(), 8);
    for (const QString& file : files) {
        const DbfInputOutcome o = readDbfInput(corpus(file));
        if (file.startsWith(QLatin1String("table-")) || file == u"varchar.dbf" || file == u"dbase7.dbf") {
            EXPECT_TRUE(o.refusal.isEmpty()) << file.toStdString() << ": " << o.refusal.toStdString();
            EXPECT_GT(o.rows, 0) << file.toStdString();
        }
    }
}

TEST(DbfFuzzReplay, VarcharAndDBase7ValuesAreReadFromTheirOwnBytes) {
    const SourceTable v = readDbfFile(corpusFile(QStringLiteral("varchar.dbf")), QStringLiteral("v"));
    ASSERT_EQ(v.rows.size(), 2);
    EXPECT_EQ(v.rows[0][0].toString(), "abc");  // short: the length in the last byte
    EXPECT_EQ(v.rows[1][0].toString(), "0123456789");  // full width: no length byte

    const SourceTable d = readDbfFile(corpusFile(QStringLiteral("dbase7.dbf")), QStringLiteral("d"));
    ASSERT_EQ(d.fields, (QStringList{"ID", "JG", "SJ", "XM"}));
    ASSERT_EQ(d.rows.size(), 2);
    EXPECT_EQ(d.rows[0][0].toLongLong(), 5);
    EXPECT_DOUBLE_EQ(d.rows[0][1].toDouble(), 36.5);
    EXPECT_EQ(d.rows[0][2].toDateTime(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(d.rows[1][0].toLongLong(), -2);
    EXPECT_DOUBLE_EQ(d.rows[1][1].toDouble(), -1.25);
    EXPECT_TRUE(d.rows[1][2].isNull());
}

// A fixed-width type read from a field of another width would take its
// neighbour's bytes, or bytes past the record when it is the last field.
TEST(DbfFuzzReplay, AFieldNarrowerOrWiderThanItsTypeIsRefused) {
    const struct {
        char type;
        int width;
        int declared;
    } cases[] = {{'I', 4, 2}, {'+', 4, 3}, {'T', 8, 4}, {'Y', 8, 2}, {'O', 8, 1}, {'@', 8, 9}, {'B', 8, 4}};
    for (const auto& c : cases) {
        const DbfInputOutcome o = readDbfInput(foxTable({{"A", 'C', 1}, {"X", c.type, c.declared}}, "a"));
        const QString says = QStringLiteral("字段[X]的类型为%1，宽度应为%2，实为%3")
                                 .arg(QLatin1Char(c.type)).arg(c.width).arg(c.declared);
        EXPECT_TRUE(o.refusal.contains(says)) << c.type << ": " << o.refusal.toStdString();
    }
}

TEST(DbfFuzzReplay, ValuesThatAreNoNumberOrTimeAreRefusedWithRecordAndField) {
    QByteArray dayAndMs(8, '\0');
    qToLittleEndian<qint32>(2459278, dayAndMs.data());
    qToLittleEndian<qint32>(86400000, dayAndMs.data() + 4);  // one past the last millisecond of a day
    const struct {
        const char* what;
        QByteArray table;
        const char* says;
    } cases[] = {
        {"double NaN", foxTable({{"B", 'B', 8}}, littleDouble(std::numeric_limits<double>::quiet_NaN())),
         "第1条记录的字段[B]不是数值"},
        {"double infinite", foxTable({{"B", 'B', 8}}, littleDouble(-std::numeric_limits<double>::infinity())),
         "第1条记录的字段[B]不是数值"},
        {"numeric text nan", foxTable({{"N", 'N', 5}}, "  nan"), "第1条记录的字段[N]不是数值"},
        {"datetime past the day", foxTable({{"T", 'T', 8}}, dayAndMs), "第1条记录的字段[T]不是有效的日期时间"},
    };
    for (const auto& c : cases) {
        const DbfInputOutcome o = readDbfInput(c.table);
        EXPECT_TRUE(o.refusal.contains(QString::fromUtf8(c.says))) << c.what << ": " << o.refusal.toStdString();
    }
}
