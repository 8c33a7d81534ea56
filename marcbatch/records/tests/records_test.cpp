// One record in the file editor: identifiers and stamps, the tolerant
// unpacking, the rows' names and the record check.

#include "marcbatch/marcfile/tests/marc_samples.h"
#include "marcbatch/records/file_record_check.h"
#include "marcbatch/records/record_stamp.h"
#include "marcbatch/records/unpack_record.h"

#include "common/text/gbk.h"

#include <QMap>

#include <gtest/gtest.h>

namespace folium::marcbatch {
namespace {

using marc::MarcFieldTable;
using marc::MarcRow;

// Every part after the year has two digits: the stamps are valid dates, and
// two different times never give one record id.
TEST(RecordStamp, PartsArePaddedToTwoDigits) {
    // Hour 1 and minute 5 become "0105": padding keeps every part at two digits.
    EXPECT_EQ(FormatStamp(QDateTime(QDate(2004, 3, 2), QTime(1, 5, 0))), "20040302010500.0");
    EXPECT_EQ(FormatStamp(QDate(2004, 3, 2)), "20040302");
    EXPECT_EQ(FormatStamp(QDateTime(QDate(2004, 12, 25), QTime(23, 59, 59))), "20041225235959.0");
    EXPECT_EQ(NewRecordId(QDateTime(QDate(2004, 3, 5), QTime(9, 7, 2))), "20040305090702");
    // Unpadded, 10:01:11 and 10:11:01 would both read "10111". Padded, they become "100111" and
    // "101101".
    EXPECT_NE(NewRecordId(QDateTime(QDate(2004, 3, 5), QTime(10, 1, 11))),
              NewRecordId(QDateTime(QDate(2004, 3, 5), QTime(10, 11, 1))));
    // Likewise, month 1 with day 11 and month 11 with day 1 differ only when padded: "0111"
    // against "1101".
    EXPECT_NE(NewRecordId(QDateTime(QDate(2004, 1, 11), QTime(10, 0, 0))),
              NewRecordId(QDateTime(QDate(2004, 11, 1), QTime(10, 0, 0))));
    // The workstation texts pad only minutes and seconds, and here they are joined with no
    // separator between them.
    EXPECT_EQ(DateText(QDate(2004, 3, 5)) + TimeText(QTime(9, 7, 2)), "2004-3-59:07:02");
}

// makeRecord gives GBK bytes, but UnpackRecord reads decoded text.
QString gbkText(const QByteArray& bytes) { return gbk::decode(bytes); }

TEST(UnpackRecord, RefusalsLeaveTheTableAsItWas) {
    const QString good = gbkText(testing::makeRecord("1", QStringLiteral("书")));
    struct Case {
        QString text;
        const char* message;
    };
    // Each case breaks one check, in the order UnpackRecord makes them. They are a non-digit in
    // the record length at 0, and a non-digit in the base address at 12. Then a record without its
    // final 0x1D, and a non-terminator just before 0x1D.
    QString head = good, base = good, data = good.chopped(1), structure = good;
    head[2] = u'x';
    base[14] = u'x';
    structure[structure.size() - 2] = u'a';
    for (const Case& c : {Case{head, "Invalid Marc Head Error!"}, Case{base, "Invalid Marc Base Address !"},
                          Case{data, "Invalid Marc Data!"}, Case{structure, "Invalid Marc Structure!"}}) {
        MarcFieldTable table;
        // A marker row: each refusal returns before table.setRows, so the row must still be there
        // afterwards.
        table.row(0).tag = "999";
        marc::Leader leader;
        EXPECT_EQ(UnpackRecord(c.text, table, leader).refused, QString::fromUtf8(c.message));
        EXPECT_EQ(table.row(0).tag, "999");
    }
}

// A record built by hand: directory entries (tag, length, start) and the data area.
QString handRecord(const QList<std::tuple<QString, int, int>>& dir, const QString& dataArea) {
    QString d;
    for (const auto& [tag, len, start] : dir)
        d += tag + QStringLiteral("%1").arg(len, 4, 10, QChar(u'0')) + QStringLiteral("%1").arg(start, 5, 10, QChar(u'0'));
    d += u'\x1E';
    // The base address is the 24-character leader plus the directory and its terminator. Three
    // entries give 24 + 36 + 1 = 61, and UnpackRecord reads back round((61 − 25) / 12) = 3
    // entries.
    const int base = 24 + int(d.size());
    // The record length is written as zeros; the rest of the leader is fixed text.
    const QString leader = QStringLiteral("%1nam0 22%2   450 ").arg(0, 5, 10, QChar(u'0')).arg(base, 5, 10, QChar(u'0'));
    return leader + d + dataArea + u'\x1D';
}

TEST(UnpackRecord, StartsCountingBytesOfChineseTextStillUnpack) {
    // 200 holds four Chinese characters; its stated length and the next start count GBK bytes.
    const QString f200 = QStringLiteral("1 \x1F" "a中文题名\x1E");
    const QString f210 = QStringLiteral("  \x1F" "a北京\x1F" "c出版社\x1E");
    const QString f001 = QStringLiteral("123\x1E");
    const int l200 = int(gbk::byteLength(f200)), l210 = int(gbk::byteLength(f210));
    // 210 starts at 4 + 13 = 17 bytes, but at character 13 of the data. Only reading the starts as
    // bytes lands on its first character.
    const QString text = handRecord({{"001", 4, 0}, {"200", l200, 4}, {"210", l210, 4 + l200}}, f001 + f200 + f210);
    MarcFieldTable table;
    marc::Leader leader;
    const UnpackResult r = UnpackRecord(text, table, leader);
    ASSERT_TRUE(r.ok()) << r.refused.toStdString();
    EXPECT_TRUE(r.cutShort.isEmpty()) << r.cutShort.toStdString();
    // The rows are 001, 200$a, and 210 split into $a and $c.
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.row(0).data, "123");
    // Control fields get the flag "1" and two blank indicators from UnpackRecord.
    EXPECT_EQ(table.row(0).mandatory, "1");
    EXPECT_EQ(table.row(1).data, QStringLiteral("中文题名"));
    EXPECT_EQ(table.row(2).code, "a");
    EXPECT_EQ(table.row(2).data, QStringLiteral("北京"));
    EXPECT_EQ(table.row(3).code, "c");
    EXPECT_EQ(table.row(3).data, QStringLiteral("出版社"));
    // Subfield rows after a field's first row copy that field's indicators.
    EXPECT_EQ(table.row(3).indicators, "  ");
}

// A MARC21 record whose directory lists its fields in tag order while the data
// holds them in another order; the starts count GBK bytes, and one field holds
// Chinese text before others in the data.
TEST(UnpackRecord, DirectoryOutOfDataOrderReadsEachFieldWhereItStarts) {
    struct Field {
        QString tag, text;
    };
    const QList<Field> dataOrder = {{"001", QStringLiteral("ocm0001\x1E")},
                                    {"245", QStringLiteral("10\x1F" "a中文题名 :\x1F" "bsubtitle.\x1E")},
                                    {"100", QStringLiteral("1 \x1F" "aSmith, John.\x1E")},
                                    {"050", QStringLiteral("00\x1F" "aQA76\x1F" "b.S6\x1E")},
                                    {"650", QStringLiteral(" 0\x1F" "aComputers.\x1E")}};
    // Starts are summed in data order, so they grow along the data and not along the tags.
    QMap<QString, std::pair<int, int>> at;  // tag -> length, start in bytes
    QString data;
    int bytes = 0;
    for (const Field& f : dataOrder) {
        const int length = int(gbk::byteLength(f.text));
        at[f.tag] = {length, bytes};
        bytes += length;
        data += f.text;
    }
    QList<std::tuple<QString, int, int>> dir;
    // QMap keys come out sorted, so the directory is in tag order and no longer follows the data.
    for (const QString& tag : at.keys()) dir.append({tag, at[tag].first, at[tag].second});  // tag order
    MarcFieldTable table;
    marc::Leader leader;
    // Every stated byte start falls just after a field terminator, so UnpackRecord follows the
    // directory as bytes. The rows come out in directory order.
    const UnpackResult r = UnpackRecord(handRecord(dir, data), table, leader);
    ASSERT_TRUE(r.ok()) << r.refused.toStdString();
    EXPECT_TRUE(r.cutShort.isEmpty()) << r.cutShort.toStdString();
    QStringList rows;
    for (int i = 0; i < table.rowCount(); ++i)
        rows << table.row(i).tag + u'|' + table.row(i).indicators + u'|' + table.row(i).code + u'|' + table.row(i).data;
    // The control field 001 gets two blank indicators and no code.
    EXPECT_EQ(rows, QStringList({"001|  ||ocm0001", "050|00|a|QA76", "050|00|b|.S6", "100|1 |a|Smith, John.",
                                 QStringLiteral("245|10|a|中文题名 :"), "245|10|b|subtitle.", "650| 0|a|Computers."}));
}

// A directory that counts characters, not GBK bytes, out of data order too:
// its starts fall where fields begin when read as characters.
TEST(UnpackRecord, DirectoryCountingCharactersStillUnpacks) {
    // This directory counts characters. The eight Chinese characters in 200 make byte and
    // character offsets differ after it.
    const QString f001 = QStringLiteral("123\x1E"), f200 = QStringLiteral("1 \x1F" "a中文题名中文题名\x1E"),
                  f210 = QStringLiteral("  \x1F" "a北京\x1E"), f330 = QStringLiteral("  \x1F" "aab\x1E");
    // In characters, s200 = 4, s210 = 4 + 13 = 17 and s330 = 17 + 7 = 24. Read as GBK bytes, 17
    // falls inside 200's text, so the directory is not taken as bytes.
    const int s200 = int(f001.size()), s210 = s200 + int(f200.size()), s330 = s210 + int(f210.size());
    const QString text = handRecord({{"001", int(f001.size()), 0}, {"330", int(f330.size()), s330},
                                     {"200", int(f200.size()), s200}, {"210", int(f210.size()), s210}},
                                    f001 + f200 + f210 + f330);
    MarcFieldTable table;
    marc::Leader leader;
    const UnpackResult r = UnpackRecord(text, table, leader);
    ASSERT_TRUE(r.ok() && r.cutShort.isEmpty()) << r.refused.toStdString() << r.cutShort.toStdString();
    QStringList rows;
    for (int i = 0; i < table.rowCount(); ++i) rows << table.row(i).tag + u'|' + table.row(i).data;
    EXPECT_EQ(rows, QStringList({"001|123", "330|ab", QStringLiteral("200|中文题名中文题名"), QStringLiteral("210|北京")}));
}

TEST(UnpackRecord, EmptyFieldStopsTheUnpackingAndSaysSo) {
    // 200 is 8 characters at 0: indicators, delimiter, "abcd" and terminator. 300 is stated as 2
    // characters from 8, which holds only its indicators, so its data is empty.
    const QString text = handRecord({{"200", 8, 0}, {"300", 2, 8}, {"330", 6, 11}},
                                    QStringLiteral("1 \x1F" "abcd\x1E" "  \x1E" "  \x1F" "ax\x1E"));
    MarcFieldTable table;
    marc::Leader leader;
    const UnpackResult r = UnpackRecord(text, table, leader);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.cutShort, QStringLiteral("字段[300]没有数据，其后的字段未能读出"));
    ASSERT_EQ(table.rowCount(), 2);  // 200 and the 300 row; 330 not read
    // "abcd" splits into code "a" and data "bcd".
    EXPECT_EQ(table.row(0).data, "bcd");

    // Indicators and the field terminator alone: an empty field, read on past it.
    const QString empty = handRecord({{"200", 8, 0}, {"300", 3, 8}, {"330", 6, 11}},
                                     QStringLiteral("1 \x1F" "abcd\x1E" "  \x1E" "  \x1F" "ax\x1E"));
    // The same table is reused: a successful unpack replaces its rows through setRows.
    const UnpackResult whole = UnpackRecord(empty, table, leader);
    EXPECT_TRUE(whole.cutShort.isEmpty());
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.row(2).data, "x");
}

TEST(UnpackRecord, NoDirectoryAndOverflow) {
    MarcFieldTable table;
    marc::Leader leader;
    // Base 25 gives (25 − 25) / 12 = 0 entries, so there is no directory and the table keeps a
    // single empty row.
    EXPECT_TRUE(UnpackRecord(QStringLiteral("00026nam0 2200025   450 \x1E\x1D"), table, leader).ok());
    EXPECT_EQ(table.rowCount(), 1);
    // A start of 40000 is above 32767, so number16 throws and its message becomes the refusal.
    const QString text = handRecord({{"200", 8, 40000}}, QStringLiteral("1 \x1F" "abcd\x1E"));
    EXPECT_EQ(UnpackRecord(text, table, leader).refused, QStringLiteral("溢出"));
}

// Definitions with Null columns, as the tables may hold them.
class NullableDefs : public marc::FieldDefinitions {
public:
    // Only tag 200 and 200$a are defined, with some columns left as std::nullopt; every other
    // lookup finds nothing.
    std::optional<marc::FieldDef> field(const QString& tag) const override {
        if (tag != u"200") return std::nullopt;
        return marc::FieldDef{"200", QStringLiteral("题名与责任说明"), std::nullopt, QStringLiteral("1")};
    }
    std::optional<marc::SubfieldDef> subfield(const QString& tag, const QString& code) const override {
        if (tag != u"200" || code != u"a") return std::nullopt;
        return marc::SubfieldDef{"200", "a", QStringLiteral("正题名"), QStringLiteral("x&"), std::nullopt};
    }
    std::vector<marc::SubfieldDef> subfields(const QString& tag) const override {
        if (tag != u"200") return {};
        return {*subfield(tag, QStringLiteral("a"))};
    }
    // Empty, because this test needs only the field and subfield lookups.
    std::vector<marc::FieldDef> templateFields() const override { return {}; }
    std::vector<marc::SubfieldDef> templateSubfields(const QString&) const override { return {}; }
    std::vector<marc::FieldDef> addableFields(const QStringList&) const override { return {}; }
    std::vector<marc::SubfieldDef> addableSubfields(const QString&, const QStringList&) const override { return {}; }
};

TEST(NameRows, UnknownTagsAndCodesAndNullColumns) {
    NullableDefs defs;
    MarcFieldTable table;
    std::vector<MarcRow> rows(3);
    rows[0].tag = "200";
    rows[0].code = "a";
    rows[0].mandatory = "1";
    rows[1].tag = "200";
    rows[1].code = "z";
    rows[2].tag = "999";
    table.setRows(rows);
    // The field step sets row 0's flag first, then the subfield step overwrites it. Unmatched tags
    // and codes get placeholder names.
    NameRows(table, defs);
    EXPECT_EQ(table.row(0).fieldName, QStringLiteral("题名与责任说明"));
    EXPECT_EQ(table.row(0).subfieldName, QStringLiteral("正题名"));
    EXPECT_EQ(table.row(0).mandatory, "");  // the subfield's Null flag
    EXPECT_EQ(table.row(1).subfieldName, QStringLiteral("未知子字段"));
    EXPECT_EQ(table.row(2).fieldName, QStringLiteral("未知字段"));
}

class Prompts : public marc::MarcPrompts {
public:
    void inform(const QString& text) override { shown << text; }
    // Answers yes to every question and records each information text in `shown`.
    bool askYesNo(const QString&) override { return true; }
    QStringList shown;
};

// Rows default to the flag "0" with two blank indicators, so only rows given "1" or "" are treated
// as mandatory.
MarcRow row(const char* tag, const char* code, const char* data, const char* flag = "0") {
    MarcRow r;
    r.tag = tag;
    r.code = code;
    r.data = QString::fromUtf8(data);
    r.mandatory = flag;
    r.indicators = "  ";
    return r;
}

TEST(CheckFileRecord, MissingEntriesAreReportedBeforeEmptyValues) {
    MarcFieldTable table;
    // Tag 100 and subfield 200$f are missing. The empty 200$a is not reported, because missing
    // entries end the check first.
    table.setRows({row("001", "", "1"), row("101", "a", "chi"), row("200", "a", ""), row("801", "a", "CN"),
                   row("801", "b", "x"), row("801", "c", "2004")});
    Prompts p;
    EXPECT_FALSE(CheckFileRecord(table, p));
    // Missing entries appear in the rule's order: tags ending with ";", subfields with ",".
    EXPECT_EQ(p.shown, QStringList{QStringLiteral("缺少下列必备字段：[100];[200$f],")});
}

TEST(CheckFileRecord, EmptyMandatoryValuesAndFlagsGivenOne) {
    MarcFieldTable table;
    // Every rule entry is present. 200$a is empty and flagged "1", and 330$a is empty with an
    // empty flag.
    table.setRows({row("001", "", "1"), row("100", "a", "x"), row("101", "a", "chi"), row("200", "a", "", "1"),
                   row("200", "f", "f"), row("330", "a", "", ""), row("801", "a", "CN"), row("801", "b", "x"),
                   row("801", "c", "2004")});
    Prompts p;
    EXPECT_FALSE(CheckFileRecord(table, p));
    EXPECT_EQ(p.shown, QStringList{QStringLiteral("下列字段值不能为空：[200$a];[330$a];")});
    // The empty flag was written back as "1" even though the check failed.
    EXPECT_EQ(table.row(5).mandatory, "1");
    table.row(3).data = "t";
    table.row(5).data = "n";
    p.shown.clear();
    // Once both rows have data, the same table passes and nothing is shown.
    EXPECT_TRUE(CheckFileRecord(table, p));
    EXPECT_TRUE(p.shown.isEmpty());
}

TEST(SetFileDefaults, FillsTheDefaultRowsAndKeepsExistingData) {
    MarcFieldTable table;
    // 001 already holds "keep", and 200's one-character indicator is set on the next line to be
    // replaced.
    table.setRows({row("001", "", "keep"), row("200", "a", "t")});
    table.row(1).indicators = "1";
    Prompts p;
    SetFileDefaults(table, QDateTime(QDate(2004, 3, 5), QTime(9, 7, 2)), p);
    EXPECT_TRUE(p.shown.isEmpty()) << p.shown.join("|").toStdString();
    QStringList got;
    for (const MarcRow& r : table.rows()) got << r.tag + r.code + "=" + r.data + "|" + r.indicators;
    // 001 keeps its data, and 005, 010$d and the 801 rows are inserted in tag order. 200's short
    // indicator becomes two blanks, because SetFileDefaults passes blanks for 200.
    EXPECT_EQ(got, (QStringList{"001=keep|  ", "005=20040305090702.0|  ", "010d=0|  ", "200a=t|  ", "801a=CN|  ",
                                "801b=Folium|  ", "801c=20040305|  "}));
}

}  // namespace
}  // namespace folium::marcbatch
