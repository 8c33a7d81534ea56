// Round trips over records nobody on this team wrote, and yaz-marcdump
// reading what our writer makes.

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/record_file.h"
#include "system_tools.h"
#include "common/testing/qt_printers.h"
#include "common/text/gbk.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace folium;
using namespace folium::marc;
using namespace folium::marc::testing;

namespace {

const QStringList kReaderMessages = {"Invalid Marc Head Error!", "Invalid Marc Base Address !", "Invalid Marc Data!",
                                     "Invalid Marc Structure!"};

// The record with its fields laid out in the order of its directory (each
// field the bytes its entry names, starts and record length recomputed);
// `inOrder` tells whether that is the record as it came. Our writer always
// lays fields out in directory order, so a record stored in another order
// (the older MARC21 samples keep 010 behind all other fields) can only come
// back rearranged; its fields, directory entries and leader must still come
// back byte for byte, so it is compared with this rearranged copy.
QByteArray inDirectoryOrder(QByteArrayView view, bool& inOrder) {
    const QByteArray rec = view.toByteArray();
    const int base = rec.mid(12, 5).trimmed().toInt();
    const int entries = (base - 25) / 12;
    QByteArray directory, data;
    inOrder = true;
    for (int j = 0; j < entries; ++j) {
        const QByteArray entry = rec.mid(24 + 12 * j, 12);
        const int length = entry.mid(3, 4).toInt(), start = entry.mid(7, 5).toInt();
        inOrder = inOrder && start == data.size();
        directory += entry.left(7) + QByteArray::number(data.size()).rightJustified(5, '0');
        data += rec.mid(base + start, length);
    }
    QByteArray out = rec.left(24) + directory + kFieldTerminator + data + kRecordTerminator;
    out.replace(0, 5, QByteArray::number(out.size()).rightJustified(5, '0'));
    return out;
}

struct RoundTrip {
    int records = 0;       // read without a message
    int inOrder = 0;       // of those, data area in directory order: written back as they came
    QStringList differing; // record number: what differed
    QStringList refused;   // record number: reader's message
    QByteArray read;       // every record read, one after another
    QByteArray written;    // every record written back
};

// Reads every record of a file and writes it back: the same bytes, laid out
// in directory order; reading what was written and writing it again gives
// the same bytes once more.
RoundTrip roundTrip(const QByteArray& file) {
    RoundTrip rt;
    const std::vector<QByteArrayView> records = splitRecords(file);
    for (size_t i = 0; i < records.size(); ++i) {
        MarcFieldTable table;
        Leader leader;
        const QString message = table.loadMarcBytes(records[i], leader);
        if (!message.isEmpty()) {
            rt.refused << QString("%1: %2").arg(i).arg(message);
            continue;
        }
        ++rt.records;
        const QByteArray back = table.makeMarcRecordBytes(leader);
        rt.read += records[i];
        rt.written += back;
        MarcFieldTable again;
        Leader leader2;
        const bool stable = again.loadMarcBytes(back, leader2).isEmpty() && again.makeMarcRecordBytes(leader2) == back;
        bool inOrder = false;
        const QByteArray expected = inDirectoryOrder(records[i], inOrder);
        rt.inOrder += inOrder;
        if (!stable || back != expected)
            rt.differing << QString("%1: %2 -> %3").arg(i).arg(QString::fromLatin1(expected.toHex()),
                                                               QString::fromLatin1(back.toHex()));
    }
    return rt;
}

// yaz-marcdump's line dump of ISO 2709 records, one line a field, with the
// record length and base address blanked.
QStringList yazDump(const QByteArray& records, const QString& dir, bool gbk = false) {
    const QString path = dir + "/dump.mrc";
    writeFile(path, records);
    QStringList args{"-i", "marc", "-o", "line"};
    if (gbk) args << "-f" << "gbk" << "-t" << "utf-8";
    const ToolRun r = runTool("yaz-marcdump", args << path);
    EXPECT_EQ(r.exitCode, 0) << "yaz-marcdump (Debian package yaz): " << r.err.constData();
    EXPECT_EQ(r.err, "");
    QStringList out;
    bool leaderNext = true;
    for (const QString& line : QString::fromUtf8(r.out).split('\n')) {
        if (line.isEmpty()) {
            leaderNext = true;
            out << line;
        } else if (leaderNext && !line.startsWith('(')) {
            out << QString(line).replace(0, 5, "?????").replace(12, 5, "?????");
            leaderNext = false;
        } else {
            out << line;
        }
    }
    return out;
}

QString requirePackageFile(const char* package, const char* suffix) {
    const QString path = packageFile(package, suffix);
    if (path.isEmpty())
        ADD_FAILURE() << "missing " << suffix << ": install the Debian package " << package
                      << " (scripts/setup.sh installs it)";
    return path;
}

MarcRow row(const char* tag, const char* code, const QString& data, const char* ind = "  ") {
    MarcRow r;
    r.tag = tag;
    r.code = code;
    r.data = data;
    r.indicators = ind;
    return r;
}

}  // namespace

TEST(MarcCorpus, DebianMarc21Samples) {
    const QString path = requirePackageFile("idzebra-2.0-examples", "marc21/sample-marc.gz");
    if (path.isEmpty()) return;
    const ToolRun unzip = runTool("gzip", {"-dc", path});
    ASSERT_EQ(unzip.exitCode, 0) << unzip.err.constData();

    const RoundTrip rt = roundTrip(unzip.out);
    EXPECT_EQ(rt.records, 24);
    EXPECT_EQ(rt.inOrder, 11);
    EXPECT_TRUE(rt.differing.isEmpty()) << rt.differing.join("\n").toStdString();
    // The bytes after the last record are junk: reported, not read.
    EXPECT_EQ(rt.refused.size(), 3) << rt.refused.join("\n").toStdString();
    for (const QString& r : rt.refused) EXPECT_TRUE(kReaderMessages.contains(r.section(": ", 1))) << r.toStdString();

    // yaz-marcdump finds the same fields in what we wrote as in the originals.
    QTemporaryDir dir;
    EXPECT_EQ(yazDump(rt.written, dir.path()), yazDump(rt.read, dir.path()));

    // The record whose leader holds a non-digit in its directory map reads as it stands.
    const std::vector<QByteArrayView> records = splitRecords(unzip.out);
    MarcFieldTable table;
    Leader leader;
    ASSERT_EQ(table.loadMarcBytes(records[23], leader), "");
    EXPECT_EQ(leader[Leader::DirectoryMap], "45  ");
    // A field stored after the others is read from where its directory entry points.
    EXPECT_EQ(MarcGetField(records[0], u"010", u"a"), "   11224466 ");
    EXPECT_EQ(MarcGetField(records[0], u"245", u"a"), "How to program a computer");
}

TEST(MarcCorpus, DebianCamelSample) {
    const QString path = requirePackageFile("libcatmandu-ris-perl", "examples/camel.usmarc");
    if (path.isEmpty()) return;
    const RoundTrip rt = roundTrip(readFile(path));
    EXPECT_EQ(rt.records, 10);
    EXPECT_EQ(rt.inOrder, 10);
    EXPECT_TRUE(rt.differing.isEmpty()) << rt.differing.join("\n").toStdString();
    EXPECT_TRUE(rt.refused.isEmpty()) << rt.refused.join("\n").toStdString();

    QTemporaryDir dir;
    EXPECT_EQ(yazDump(rt.written, dir.path()), yazDump(rt.read, dir.path()));
}

namespace {

// CNMARC records with Chinese text, written as MARCXML (UTF-8) for
// yaz-marcdump to turn into ISO 2709 in GBK.
const char* const kCnmarcXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<collection xmlns="http://www.loc.gov/MARC21/slim">
<record>
  <leader>00000nam0 2200000   450 </leader>
  <controlfield tag="001">012000123</controlfield>
  <controlfield tag="005">20040506120000.0</controlfield>
  <datafield tag="010" ind1=" " ind2=" "><subfield code="a">7-101-00123-4</subfield><subfield code="d">CNY25.00</subfield></datafield>
  <datafield tag="100" ind1=" " ind2=" "><subfield code="a">20040506d2004    em y0chiy0121    ea</subfield></datafield>
  <datafield tag="101" ind1="0" ind2=" "><subfield code="a">chi</subfield></datafield>
  <datafield tag="200" ind1="1" ind2=" "><subfield code="a">红楼梦</subfield><subfield code="9">hong lou meng</subfield><subfield code="f">曹雪芹著</subfield><subfield code="g">高鹗续</subfield></datafield>
  <datafield tag="210" ind1=" " ind2=" "><subfield code="a">北京</subfield><subfield code="c">人民文学出版社</subfield><subfield code="d">2004</subfield></datafield>
  <datafield tag="215" ind1=" " ind2=" "><subfield code="a">2册(1606页)</subfield><subfield code="d">20cm</subfield></datafield>
  <datafield tag="606" ind1="0" ind2=" "><subfield code="a">章回小说</subfield><subfield code="x">中国</subfield><subfield code="z">清代</subfield></datafield>
  <datafield tag="690" ind1=" " ind2=" "><subfield code="a">I242.4</subfield><subfield code="v">4</subfield></datafield>
  <datafield tag="701" ind1=" " ind2="0"><subfield code="a">曹雪芹</subfield><subfield code="4">著</subfield></datafield>
  <datafield tag="702" ind1=" " ind2="1"><subfield code="a">高鹗</subfield><subfield code="4">续</subfield></datafield>
  <datafield tag="801" ind1=" " ind2="0"><subfield code="a">CN</subfield><subfield code="b">Folium</subfield><subfield code="c">20040506</subfield></datafield>
</record>
<record>
  <leader>00000cam0 2200000   450 </leader>
  <controlfield tag="001">7</controlfield>
  <datafield tag="200" ind1="1" ind2=" "><subfield code="a">数据结构：C语言版</subfield><subfield code="e">第2版</subfield><subfield code="f">严蔚敏，吴伟民编著</subfield></datafield>
  <datafield tag="330" ind1=" " ind2=" "><subfield code="a">本书系统介绍了各种类型的数据结构和查找、排序的各种方法。全书采用类C语言作为数据结构和算法的描述语言，书中还有丰富的例题与习题。</subfield></datafield>
  <controlfield tag="005">20100101000000.0</controlfield>
  <datafield tag="995" ind1=" " ind2=" "><subfield code="a">馆藏</subfield><subfield code="b">A</subfield><subfield code="b">B</subfield></datafield>
</record>
<record>
  <leader>00000nam  2200000   450 </leader>
  <datafield tag="200" ind1="1" ind2=" "><subfield code="a">English title only</subfield></datafield>
  <datafield tag="010" ind1=" " ind2=" "><subfield code="d">0</subfield></datafield>
</record>
</collection>
)";

}  // namespace

TEST(MarcCorpus, CnmarcWithChineseFromYaz) {
    QTemporaryDir dir;
    const QString xml = dir.path() + "/cnmarc.xml";
    writeFile(xml, kCnmarcXml);
    const ToolRun yaz = runTool("yaz-marcdump", {"-i", "marcxml", "-o", "marc", "-f", "utf-8", "-t", "gbk", xml});
    ASSERT_EQ(yaz.exitCode, 0) << "yaz-marcdump (Debian package yaz) failed: " << yaz.err.constData();
    ASSERT_EQ(splitRecords(yaz.out).size(), 3u);

    const RoundTrip rt = roundTrip(yaz.out);
    EXPECT_EQ(rt.records, 3);
    EXPECT_EQ(rt.inOrder, 3);
    EXPECT_EQ(rt.written, yaz.out);
    EXPECT_TRUE(rt.differing.isEmpty()) << rt.differing.join("\n").toStdString();

    // The Chinese text lands in the right rows, also after a long Chinese field.
    const std::vector<QByteArrayView> records = splitRecords(yaz.out);
    MarcFieldTable table;
    Leader leader;
    ASSERT_EQ(table.loadMarcBytes(records[1], leader), "");
    EXPECT_EQ(table.row(1).data, QString::fromUtf16(u"数据结构：C语言版"));
    EXPECT_EQ(table.row(3).data, QString::fromUtf16(u"严蔚敏，吴伟民编著"));
    EXPECT_EQ(table.row(5).tag, "005");
    EXPECT_EQ(table.row(5).data, "20100101000000.0");
    EXPECT_EQ(table.row(8).data, "B");
    EXPECT_EQ(MarcGetField(records[0], u"210", u"c"), QString::fromUtf16(u"人民文学出版社"));
    EXPECT_EQ(MarcGetField(records[0], u"701", u"a"), QString::fromUtf16(u"曹雪芹"));
    EXPECT_EQ(MarcGetField(records[0], u"005", u""), "20040506120000.0");
}

namespace {

// A CNMARC record with fields of one tag side by side: two ISBNs, two
// subjects with the same indicators, two authors with different ones.
const char* const kAdjacentFieldsXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<collection xmlns="http://www.loc.gov/MARC21/slim">
<record>
  <leader>00000nam0 2200000   450 </leader>
  <controlfield tag="001">012000456</controlfield>
  <datafield tag="010" ind1=" " ind2=" "><subfield code="a">978-7-02-000220-7</subfield><subfield code="d">CNY59.70</subfield></datafield>
  <datafield tag="010" ind1=" " ind2=" "><subfield code="a">7-02-000220-X</subfield><subfield code="b">精装</subfield></datafield>
  <datafield tag="200" ind1="1" ind2=" "><subfield code="a">三国演义</subfield><subfield code="f">罗贯中著</subfield><subfield code="g">毛宗岗评改</subfield></datafield>
  <datafield tag="606" ind1="0" ind2=" "><subfield code="a">章回小说</subfield><subfield code="y">中国</subfield><subfield code="z">明代</subfield></datafield>
  <datafield tag="606" ind1="0" ind2=" "><subfield code="a">历史小说</subfield><subfield code="y">中国</subfield></datafield>
  <datafield tag="701" ind1=" " ind2="0"><subfield code="a">罗贯中</subfield><subfield code="4">著</subfield></datafield>
  <datafield tag="701" ind1=" " ind2="1"><subfield code="a">毛宗岗</subfield><subfield code="4">评改</subfield></datafield>
  <datafield tag="801" ind1=" " ind2="0"><subfield code="a">CN</subfield><subfield code="b">Folium</subfield></datafield>
</record>
</collection>
)";

}  // namespace

TEST(MarcCorpus, AdjacentFieldsOfOneTagStayApart) {
    QTemporaryDir dir;
    const QString xml = dir.path() + "/adjacent.xml";
    writeFile(xml, kAdjacentFieldsXml);
    const ToolRun yaz = runTool("yaz-marcdump", {"-i", "marcxml", "-o", "marc", "-f", "utf-8", "-t", "gbk", xml});
    ASSERT_EQ(yaz.exitCode, 0) << "yaz-marcdump (Debian package yaz) failed: " << yaz.err.constData();

    MarcFieldTable table;
    Leader leader;
    ASSERT_EQ(table.loadMarcBytes(yaz.out, leader), "");
    const QByteArray back = table.makeMarcRecordBytes(leader);
    EXPECT_EQ(back, yaz.out);
    QStringList tags;
    for (const DirectoryEntry& e : table.directory()) tags << e.tag;
    EXPECT_EQ(tags.join(' '), "001 010 010 200 606 606 701 701 801");

    // What the editor shows of it, read again from what was written.
    const QStringList lines = yazDump(back, dir.path(), true);
    const QStringList fields = lines.mid(1, lines.indexOf(QString(), 1) - 1);
    EXPECT_EQ(fields, (QStringList{"001 012000456", "010    $a 978-7-02-000220-7 $d CNY59.70",
                                   QString::fromUtf16(u"010    $a 7-02-000220-X $b 精装"),
                                   QString::fromUtf16(u"200 1  $a 三国演义 $f 罗贯中著 $g 毛宗岗评改"),
                                   QString::fromUtf16(u"606 0  $a 章回小说 $y 中国 $z 明代"),
                                   QString::fromUtf16(u"606 0  $a 历史小说 $y 中国"),
                                   QString::fromUtf16(u"701  0 $a 罗贯中 $4 著"),
                                   QString::fromUtf16(u"701  1 $a 毛宗岗 $4 评改"), "801  0 $a CN $b Folium"}))
        << lines.join('\n').toStdString();

    // The record view writes the table and reads it back: still two authors.
    MarcFieldTable view;
    Leader viewLeader;
    ASSERT_EQ(view.LoadMarcRecord(table.MakeMarcRecord(leader), viewLeader), "");
    EXPECT_EQ(view.makeMarcRecordBytes(viewLeader), yaz.out);
}

TEST(MarcCorpus, YazReadsWhatWeWrite) {
    // Tables as the editor builds them: Chinese text, adjacent fields of one
    // tag, a row without code, many fields, a field of the greatest length.
    std::vector<std::vector<MarcRow>> tables;
    tables.push_back({row("001", "", "56")});
    tables.push_back({row("001", "", "0001"), row("010", "a", "7-5000-0000-1"), row("010", "d", "CNY12.50"),
                      row("200", "a", QString::fromUtf16(u"中文题名"), "1 "),
                      row("200", "f", QString::fromUtf16(u"张三著"), "1 "), row("606", "a", "A", "0 "),
                      row("606", "a", "B", "0 "), row("801", "a", "CN", " 0"), row("801", "b", "Folium", " 0")});
    std::vector<MarcRow> many;
    for (int i = 0; i < 900; ++i) many.push_back(row(i % 2 ? "610" : "606", "a", QString::fromUtf16(u"主题词")));
    tables.push_back(many);
    tables.push_back({row("200", "a", QString(9994, 'x'), "1 ")});

    QByteArray written;
    for (auto& rows : tables) {
        MarcFieldTable t;
        t.setRows(rows);
        Leader leader;
        written += t.makeMarcRecordBytes(leader);
    }
    QTemporaryDir dir;
    const QString lines = yazDump(written, dir.path(), true).join('\n');
    EXPECT_TRUE(lines.contains(QString::fromUtf16(u"200 1  $a 中文题名 $f 张三著\n"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains("606 0  $a A $a B\n"));
    EXPECT_TRUE(lines.contains("801  0 $a CN $b Folium\n"));
    EXPECT_EQ(lines.count(QString::fromUtf16(u"$a 主题词")), 900);
    EXPECT_EQ(lines.count("?????nam  22?????   450 \n001 56\n"), 1);
    EXPECT_FALSE(lines.contains("\n(")) << "yaz-marcdump complained";
}
