// The record text: writer, reader and look-up on small hand-made tables.

#include "cataloguing/marc/field_table.h"
#include "cataloguing/marc/marc_error.h"
#include "common/testing/qt_printers.h"
#include "common/text/gbk.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace folium;
using namespace folium::marc;

namespace {

// The record terminator, field terminator and subfield delimiter as single bytes, so expected
// records can be spelled out byte by byte next to what the writer emits.
const QByteArray RT("\x1D"), FT("\x1E"), SD("\x1F");

// Builds one table row; indicators default to two blanks, which is what the writer puts out for a
// data field anyway, and fieldStart is left unset so rows of one tag run together unless `marked`
// is applied.
MarcRow row(const char* tag, const QString& code, const QString& data, const QString& ind = "  ") {
    MarcRow r;
    r.tag = QString::fromLatin1(tag);
    r.code = code;
    r.data = data;
    r.indicators = ind;
    return r;
}

MarcFieldTable tableOf(std::vector<MarcRow> rows) {
    MarcFieldTable t;
    t.setRows(std::move(rows));
    return t;
}

// Each call uses a fresh leader, so whatever the writer does to the leader is dropped and only the
// record bytes are compared.
QByteArray write(MarcFieldTable& t) {
    Leader leader;
    return t.makeMarcRecordBytes(leader);
}

QByteArray gbkOf(const char16_t* s) { return gbk::encode(QStringView(s)); }

// A set fieldStart makes openEntries open a new directory entry at this row even when the row
// before has the same tag.
MarcRow marked(MarcRow r) {
    r.fieldStart = true;
    return r;
}

// The fields of a record (ASCII data) as "tag:content", delimiters shown as '$'.
QStringList fieldsOf(const QByteArray& rec) {
    // The base address sits in leader characters 12 to 16; directory entries run from character 24
    // up to the directory terminator at base - 1, twelve characters each: tag, four-digit length,
    // five-digit start.
    const int base = rec.mid(12, 5).toInt();
    QStringList out;
    for (int at = 24; at < base - 1; at += 12) {
        const int length = rec.mid(at + 3, 4).toInt(), start = rec.mid(at + 7, 5).toInt();
        // The stored length counts the field terminator, so length - 1 takes the content without
        // it.
        QByteArray field = rec.mid(base + start, length - 1);
        field.replace('\x1F', '$');
        out << QString::fromLatin1(rec.mid(at, 3) + ":" + field);
    }
    return out;
}

// Fields of one tag side by side, as the reader finds them in a record.
std::vector<MarcRow> adjacentFieldRows() {
    // Every row but the two 701 rows with code "4" is marked, so the two 606 rows stay two fields
    // and each "4" row joins the marked 701 row before it, giving seven fields from nine rows.
    return {marked(row("001", "", "1")),         marked(row("606", "a", "A", "0 ")),
            marked(row("606", "a", "B", "0 ")), marked(row("700", "a", "X", " 1")),
            marked(row("701", "a", "C", " 0")), row("701", "4", "D", " 0"),
            marked(row("701", "a", "E", " 1")), row("701", "4", "F", " 1"),
            marked(row("801", "a", "CN", " 0"))};
}

}  // namespace

// Worked sizes: 24 leader bytes, one 12-byte entry and the directory terminator give base 12 * 1 +
// 25 = 37; "56" plus a terminator is 3 bytes; with the record terminator the total is 37 + 3 + 1 =
// 41.
TEST(MarcWriter, OnlyControlFieldGivesExactRecord) {
    MarcFieldTable t = tableOf({row("001", "", "56")});
    Leader leader;
    const QByteArray rec = t.makeMarcRecordBytes(leader);
    EXPECT_EQ(rec, QByteArray("00041nam  2200037   450 ") + "001000300000" + FT + "56" + FT + RT);
    EXPECT_EQ(leader[Leader::RecordLength], "00041");
    EXPECT_EQ(leader[Leader::BaseAddress], "00037");
    EXPECT_EQ(t.baseAddress(), 37);
    // Entry members are tag, length, start and firstRow; a control field has no indicators, so its
    // length is just the data and the terminator.
    EXPECT_EQ(t.directory(), (std::vector<DirectoryEntry>{{"001", 3, 0, 0}}));
    EXPECT_EQ(t.MakeMarcRecord(leader), QString::fromLatin1(rec));
}

// Field 300 is two blank indicators, delimiter, code, "x" and a terminator, 6 bytes, starting at
// 9; the directory is two entries and a terminator, 25 bytes from offset 24, and the data area
// starts at 24 + 25 = 49.
TEST(MarcWriter, LengthsCountGbkBytes) {
    MarcFieldTable t = tableOf({row("200", "a", QString::fromUtf16(u"中文"), "1 "), row("300", "a", "x")});
    Leader leader;
    const QByteArray rec = t.makeMarcRecordBytes(leader);
    // 2 indicators + delimiter + code + 4 bytes + terminator; the next start moves by 9.
    EXPECT_EQ(rec.mid(24, 25), QByteArray("200000900000") + "300000600009" + FT);
    EXPECT_EQ(rec.mid(49), QByteArray("1 ") + SD + "a" + gbkOf(u"中文") + FT + "  " + SD + "ax" + FT + RT);
    // The first five leader characters must equal the byte count of the whole record, not the
    // character count.
    EXPECT_EQ(rec.left(5).toInt(), rec.size());
}

TEST(MarcWriter, FieldLimits) {
    std::vector<MarcRow> rows;
    // Alternating tags keep every row its own field, so there are 2728 entries and base 12 * 2728
    // + 25 = 32761.
    for (int i = 0; i < 2728; ++i) rows.push_back(row(i % 2 ? "300" : "200", "a", "x"));
    MarcFieldTable t = tableOf(rows);
    Leader leader;
    EXPECT_FALSE(t.MakeContent(leader).isEmpty());
    EXPECT_EQ(t.baseAddress(), 32761);
    EXPECT_EQ(leader[Leader::BaseAddress], "32761");

    // One more field gives base 12 * 2729 + 25 = 32773, which openDirectory rejects before any
    // field is written.
    rows.push_back(row("200", "a", "x"));  // 2729 fields
    MarcFieldTable over = tableOf(rows);
    try {
        over.MakeContent(leader);
        FAIL() << "2729 fields were accepted";
    } catch (const MarcError& e) {
        // Every failure raised through contentError carries this prefix before its reason.
        EXPECT_TRUE(e.message().startsWith("MakeContent Error:")) << e.what();
    }

    // Worked numbers: 9995 data bytes make 2 + 1 + 1 + 9995 + 1 = 10000 bytes; fields of 9000
    // bytes are 9004 long, so starts run 0, 9004, 18008, 27012 and then 27012 + 6004 = 33016 for
    // 304; the tag "20" is neither three ASCII characters nor three encoded bytes.
    const struct {
        const char* what;
        std::vector<MarcRow> rows;
    } failing[] = {
        {"field over 9999 bytes", {row("200", "a", QString(9995, 'x'))}},
        {"start past 32767",
         {row("300", "a", QString(9000, 'x')), row("301", "a", QString(9000, 'x')),
          row("302", "a", QString(9000, 'x')), row("303", "a", QString(6000, 'x')), row("304", "a", "x")}},
        {"two-character tag", {row("20", "a", "x")}},
    };
    for (const auto& c : failing) {
        MarcFieldTable f = tableOf(c.rows);
        EXPECT_THROW(f.MakeContent(leader), MarcError) << c.what;
    }
    // The reasons are shown to staff as they stand.
    MarcFieldTable tooLong = tableOf(failing[0].rows);
    // makeMarcRecordBytes reaches the same limit in writeDirectory, after the data area is already
    // written, and raises the same message.
    try {
        tooLong.makeMarcRecordBytes(leader);
        ADD_FAILURE() << "a field of 10000 bytes was written";
    } catch (const MarcError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf16(u"MakeContent Error:字段200的长度超过9999字节"));
    }
    // 9994 bytes of data is a field of exactly 9999 bytes.
    MarcFieldTable edge = tableOf({row("200", "a", QString(9994, 'x'))});
    EXPECT_EQ(edge.MakeContent(leader).mid(3, 4), "9999");
}

// No row is marked, so openEntries opens entries only when the tag changes: four 701 rows become
// one field, then 801, then the last 701, three entries in all.
TEST(MarcWriter, AdjacentFieldsOfOneTagMerge) {
    MarcFieldTable t = tableOf({row("701", "a", "A", "01"), row("701", "4", "B", "01"), row("701", "a", "C", "11"),
                                row("701", "4", "D", "11"), row("801", "a", "CN"), row("701", "a", "E", "02")});
    const QByteArray rec = write(t);
    ASSERT_EQ(t.directory().size(), 3u);
    // The field takes the indicators of its first row only; the "11" of the third and fourth rows
    // is not written anywhere.
    EXPECT_TRUE(rec.contains(QByteArray("01") + SD + "aA" + SD + "4B" + SD + "aC" + SD + "4D" + FT));

    // Read back: one run of four 701 rows with the first field's indicators, then 801, then 701.
    MarcFieldTable back;
    Leader leader;
    // loadMarcBytes returns an empty message on success and a reason otherwise.
    ASSERT_EQ(back.loadMarcBytes(rec, leader), "");
    ASSERT_EQ(back.rowCount(), 6);
    // The reader gives every row of a field that field's indicators, so the third and fourth rows
    // come back with "01" too.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back.row(i).indicators, "01");
    EXPECT_EQ(back.row(5).tag, "701");
    EXPECT_EQ(back.row(5).indicators, "02");
}

TEST(MarcWriter, WhatIsLeftOutAndHowRowsAreWritten) {
    // Empty rows are not written, a field with no data has no entry, a data row
    // without code is its text alone, bad indicators become blanks, and
    // consecutive control rows add up.
    MarcFieldTable t = tableOf({row("001", "", "12"), row("001", "", "34"), row("100", "a", ""),
                                row("101", "a", ""), row("101", "b", "chi", "0"), row("102", "", "CN", "1 "),
                                row("102", "b", "", "1 "), row("102", "c", "x", "1 "), row("106", "", "", "")});
    // Worked lengths: 001 is "1234" and a terminator, 5; 100 has no data and no entry; 101 has a
    // one-character indicator, so blanks, then delimiter, "b", "chi" and terminator, 8 at start 5;
    // 102 is "1 ", "CN", delimiter, "cx", terminator, 8 at start 13; base is 12 * 3 + 25 = 61.
    const QByteArray rec = write(t);
    EXPECT_EQ(rec.mid(24, 37), QByteArray("001000500000") + "101000800005" + "102000800013" + FT);
    EXPECT_EQ(rec.mid(61), QByteArray("1234") + FT + "  " + SD + "bchi" + FT + "1 CN" + SD + "cx" + FT + RT);
    EXPECT_EQ(t.directory()[1].firstRow, 4);  // the field's first row with data
    EXPECT_EQ(t.directory()[2].firstRow, 5);

    // Nothing with data: no directory, no record, the leader is left alone.
    MarcFieldTable empty = tableOf({row("200", "a", ""), row("001", "", "")});
    Leader leader;
    // openDirectory returns false before writeDirectory or SetDefaultLeader runs, so a table with
    // no data leaves this value in place.
    leader[Leader::BaseAddress] = "12345";
    EXPECT_EQ(empty.MakeContent(leader), "");
    EXPECT_EQ(empty.MakeMarcRecord(leader), "");
    EXPECT_EQ(leader[Leader::BaseAddress], "12345");
    MarcFieldTable fresh;
    EXPECT_EQ(fresh.MakeMarcRecord(leader), "");
}

// The record length and base address in the set text are recomputed, elements of the wrong size
// come out as in the default leader, and "ab " set in the text is kept.
TEST(MarcWriter, LeaderElementsOfWrongLengthTakeDefaults) {
    MarcFieldTable t = tableOf({row("001", "", "1")});
    Leader leader;
    leader.setText(u"99999cxm0 2299999ab c450");
    leader[Leader::DirectoryMap] = "";
    leader[Leader::RecordStatus] = "zz";
    leader[Leader::RecordType] = QString::fromUtf16(u"中");  // one character, two bytes
    // One data byte: 24 + 12 + 1 + 2 + 1 = 40 bytes in all.
    const QByteArray rec = t.makeMarcRecordBytes(leader);
    EXPECT_EQ(rec.left(24), "00040nam0 2200037ab 450 ");

    // A one-byte character other than ASCII keeps its place: the euro sign is
    // the byte 0x80, a kept byte is itself.
    leader[Leader::Undefined9] = QString::fromUtf16(u"\u20AC");
    leader[Leader::Undefined19] = gbk::decode(QByteArray("\xFF"));
    EXPECT_EQ(t.makeMarcRecordBytes(leader).left(24), QByteArray("00040nam0\x80" "2200037ab\xFF" "450 "));
}

TEST(MarcReader, RefusesInOrder) {
    const QByteArray good = QByteArray("00041nam  2200037   450 ") + "001000300000" + FT + "56" + FT + RT;
    // Each case is the reader's message, empty on success, and what IsMarc says; a blank before
    // digits is read as a number, a blank inside the base address is not, and 24 leader bytes plus
    // a directory terminator and a record terminator, 26 bytes with base 25, are a valid empty
    // record.
    const struct {
        QByteArray text;
        const char* message;
        bool isMarc;
    } cases[] = {
        {"", "Invalid Marc Head Error!", false},
        {"0004", "Invalid Marc Base Address !", false},
        {QByteArray(good).replace(0, 5, "0a041").replace(12, 1, "x"), "Invalid Marc Head Error!", false},
        {QByteArray(good).replace(12, 5, "00 37"), "Invalid Marc Base Address !", false},
        {good.left(16) + RT, "Invalid Marc Base Address !", false},
        {good.chopped(1), "Invalid Marc Data!", false},
        {good.chopped(2) + RT, "Invalid Marc Structure!", false},
        {QByteArray("00026nam  2200025   450 ") + FT + RT, "", true},
        {QByteArray(" 0041nam  22 0037   450 ") + "001000300000" + FT + "56" + FT + RT, "", true},
        // The outer form is right, a field is not: past the data, only
        // indicators, a record terminator inside.
        {QByteArray("00041nam  2200037   450 ") + "001000300009" + FT + "56" + FT + RT, "Invalid Marc Data!", true},
        {QByteArray("00041nam  2200037   450 ") + "200000200000" + FT + "  " + FT + RT, "Invalid Marc Data!", true},
        {QByteArray("00041nam  2200037   450 ") + "001000300000" + FT + "5" + RT + FT + RT, "Invalid Marc Data!", true},
        {QByteArray("00041nam  2200037") + RT + "  450 " + "001000300000" + FT + "56" + FT + RT, "Invalid Marc Data!",
         true},
    };
    for (const auto& c : cases) {
        // The table starts with one row so a refusal can be seen to leave the rows as they were.
        MarcFieldTable t = tableOf({row("999", "a", "untouched")});
        Leader leader;
        EXPECT_EQ(t.loadMarcBytes(c.text, leader), QString::fromLatin1(c.message)) << c.text.toHex().constData();
        EXPECT_EQ(IsMarc(c.text), c.isMarc) << c.text.toHex().constData();
        // Only refused cases are checked for untouched rows and a default leader; accepted ones
        // have replaced them.
        if (c.message[0]) {
            EXPECT_EQ(t.rowCount(), 1);
            EXPECT_EQ(t.row(0).data, "untouched");
            EXPECT_EQ(leader, Leader());
        }
    }
    EXPECT_TRUE(IsMarc(QByteArray("00000nam  22000000000") + "45" + FT + RT));  // 26 characters
}

TEST(MarcReader, ReadsRowsLeaderAndDirectory) {
    const QString title = QString::fromUtf16(u"红楼梦");
    MarcFieldTable t = tableOf({row("001", "", "0123"), row("010", "a", "7-5"), row("010", "d", "CNY20"),
                                row("200", "a", title, "1 "), row("200", "f", QString::fromUtf16(u"曹雪芹"), "1 "),
                                row("005", "", "20040506120000.0"), row("801", "a", "CN", " 0")});
    Leader written;
    // Control fields come both before and after data fields with two-byte characters, so offsets
    // in bytes and characters differ by the time 005 is reached.
    const QString text = t.MakeMarcRecord(written);

    MarcFieldTable back;
    Leader leader;
    ASSERT_EQ(back.LoadMarcRecord(text, leader), "");
    // The leader the writer filled in comes back unchanged from the record.
    EXPECT_EQ(leader, written);
    ASSERT_EQ(back.rowCount(), 7);
    EXPECT_EQ(back.row(0).mandatory, "1");
    EXPECT_EQ(back.row(0).indicators, "  ");
    EXPECT_EQ(back.row(3).data, title);
    EXPECT_EQ(back.row(3).indicators, "1 ");
    EXPECT_EQ(back.row(4).code, "f");
    EXPECT_EQ(back.row(5).data, "20040506120000.0");  // a control field after Chinese text
    EXPECT_EQ(back.row(6).indicators, " 0");
    // The reader numbers rows from zero in table order.
    for (int i = 0; i < back.rowCount(); ++i) EXPECT_EQ(back.row(i).rowNumber, QString::number(i));
    std::vector<DirectoryEntry> expected = t.directory();
    for (DirectoryEntry& e : expected) e.firstRow = 0;  // the reader does not set it
    EXPECT_EQ(back.directory(), expected);
    EXPECT_EQ(back.baseAddress(), t.baseAddress());
    // Writing the read table again gives the same text, so reading and writing together lose
    // nothing for this record.
    EXPECT_EQ(back.MakeMarcRecord(leader), text);
}

TEST(MarcReader, MalformedFieldsStayInTheirOwnRows) {
    // Text between the indicators and the first delimiter keeps a row without
    // code; a field whose stored length stops before its terminator is read
    // up to its terminator, and the next field is still read.
    const QByteArray data = QByteArray("1 lead") + SD + "aA" + FT + "  " + SD + "bB" + FT;
    // Worked sizes: field 200 is "1 lead", delimiter, "aA" and a terminator, 10 bytes; 300 is 6
    // bytes at start 10; base 24 + 24 + 1 = 49; total 49 + 16 + 1 = 66.
    const QByteArray rec = QByteArray("00066nam  2200049   450 ") + "200001000000" + "300000600010" + FT + data + RT;
    MarcFieldTable t;
    Leader leader;
    ASSERT_EQ(t.loadMarcBytes(rec, leader), "");
    ASSERT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.row(0).code, "");
    EXPECT_EQ(t.row(0).data, "lead");
    EXPECT_EQ(t.row(1).code, "a");
    EXPECT_EQ(t.row(1).data, "A");
    EXPECT_EQ(t.row(2).tag, "300");
    EXPECT_EQ(t.row(2).data, "B");
    // A length too short or too long: 200 still ends at its terminator, 300 is still found.
    for (const char* length : {"0005", "0014"}) {
        QByteArray wrongLength = rec;
        // Offset 27 is the four-digit length of the first directory entry, 24 + 3.
        wrongLength.replace(27, 4, length);
        ASSERT_EQ(t.loadMarcBytes(wrongLength, leader), "") << length;
        ASSERT_EQ(t.rowCount(), 3) << length;
        EXPECT_EQ(t.row(0).data, "lead") << length;
        EXPECT_EQ(t.row(1).data, "A") << length;
        EXPECT_EQ(t.row(2).tag, "300") << length;
        EXPECT_EQ(t.row(2).data, "B") << length;
    }
}

namespace {

// A record whose directory counts characters, as tools that handle the text
// as characters write it: each field's length and start in characters of
// `fields` (each field with its terminator), the data in GBK bytes.
QByteArray characterCounted(const std::vector<std::pair<const char*, QString>>& fields) {
    QByteArray directory, data;
    int start = 0;
    for (const auto& [tag, text] : fields) {
        directory += QByteArray(tag) + QByteArray::number(text.size()).rightJustified(4, '0') +
                     QByteArray::number(start).rightJustified(5, '0');
        start += int(text.size());
        data += gbk::encode(text);
    }
    // Base address is the leader, the directory and its terminator.
    const QByteArray base = QByteArray::number(24 + directory.size() + 1).rightJustified(5, '0');
    QByteArray rec = "00000nam  22" + base + "   450 " + directory + FT + data + RT;
    // The first five characters are written last, once the total byte size is known.
    return rec.replace(0, 5, QByteArray::number(rec.size()).rightJustified(5, '0'));
}

}  // namespace

TEST(MarcReader, DirectoryCountingCharactersReadsWhole) {
    const QString f(QChar(0x1E)), d(QChar(0x1F));
    const struct {
        const char* what;
        std::vector<std::pair<const char*, QString>> fields;
    } cases[] = {
        {"Chinese field first", {{"200", "  " + d + QString::fromUtf16(u"a中文") + f}, {"300", "  " + d + "ab" + f}}},
        {"several Chinese fields and a control field after them",
         {{"001", "12" + f},
          {"200", "1 " + d + QString::fromUtf16(u"a红楼梦") + d + QString::fromUtf16(u"f曹雪芹著") + f},
          {"210", "  " + d + QString::fromUtf16(u"a北京") + d + QString::fromUtf16(u"c人民文学出版社") + f},
          {"005", "20040506120000.0" + f},
          {"701", " 0" + d + QString::fromUtf16(u"a曹雪芹") + f},
          {"801", " 0" + d + "aCN" + f}}},
        {"Chinese field last", {{"001", "7" + f}, {"330", "  " + d + QString::fromUtf16(u"a本书系统介绍了数据结构。") + f}}},
    };
    for (const auto& c : cases) {
        // For the first case 200 is 7 characters but 9 bytes, so the directory says 300 starts at
        // 7 while its bytes start at 9; the reader must still find each field whole.
        const QByteArray rec = characterCounted(c.fields);
        MarcFieldTable t;
        Leader leader;
        ASSERT_EQ(t.loadMarcBytes(rec, leader), "") << c.what;
        // Every field as it was, each in its own run of rows.
        QStringList read;
        for (const MarcRow& r : t.rows()) {
            // A marked row starts a new entry holding tag and, for data fields, indicators; later
            // rows append delimiter, code and data, rebuilding the field's text without its
            // terminator.
            if (r.fieldStart) read << r.tag + (isControlTag(r.tag) ? QString() : r.indicators);
            read.last() += (r.code.isEmpty() ? QString() : d + r.code) + r.data;
        }
        QStringList expected;
        // chopped(1) drops each field's terminator so the two lists compare field contents only.
        for (const auto& [tag, text] : c.fields) expected << QString::fromLatin1(tag) + text.chopped(1);
        EXPECT_EQ(read, expected) << c.what;
        // Written back with lengths in bytes, which read the same.
        const QByteArray written = t.makeMarcRecordBytes(leader);
        MarcFieldTable again;
        ASSERT_EQ(again.loadMarcBytes(written, leader), "") << c.what;
        EXPECT_EQ(again.rows(), t.rows()) << c.what;
        EXPECT_EQ(again.makeMarcRecordBytes(leader), written) << c.what;
    }
    // The record of the example: 200$a is all of "中文", 300$a is there.
    const QByteArray rec = characterCounted(cases[0].fields);
    EXPECT_EQ(rec.mid(24, 24), "200000700000300000600007");
    EXPECT_EQ(MarcGetField(rec, u"200", u"a"), QString::fromUtf16(u"中文"));
    EXPECT_EQ(MarcGetField(rec, u"300", u"a"), "b");
}

TEST(MarcReader, BrokenTerminatorRefusesOrReadsWhole) {
    // Each field terminator but the last, replaced by another byte: the
    // record is refused with the reader's message and nothing is loaded, or
    // it is read whole, every field's bytes in the rows.
    MarcFieldTable source = tableOf({row("001", "", "0123"), row("200", "a", QString::fromUtf16(u"红楼梦"), "1 "),
                                     row("200", "f", QString::fromUtf16(u"曹雪芹"), "1 "), row("210", "c", "x"),
                                     row("801", "a", "CN", " 0")});
    // The fields are 001, 200, 210 and 801, four terminators in the data area.
    const QByteArray rec = write(source);
    const int base = rec.mid(12, 5).toInt();
    int cases = 0;
    // The last field terminator sits at size - 2, just before the record terminator, so the loop
    // stops short of it and only three terminators are broken.
    for (int at = base; at < rec.size() - 2; ++at) {
        if (rec[at] != FT[0]) continue;
        for (char replacement : {'X', SD[0], ' ', char(0xD6)}) {
            ++cases;
            QByteArray broken = rec;
            broken[at] = replacement;
            MarcFieldTable t = tableOf({row("999", "a", "untouched")});
            Leader leader;
            const QString message = t.loadMarcBytes(broken, leader);
            // A refusal must be the data message and leave the seeded row untouched.
            if (!message.isEmpty()) {
                EXPECT_EQ(message, "Invalid Marc Data!");
                EXPECT_EQ(t.row(0).data, "untouched");
                continue;
            }
            for (const MarcRow& wanted : source.rows()) {
                // An accepted record may merge fields, so each source row's data only has to turn
                // up inside some read row.
                const bool kept = std::any_of(t.rows().begin(), t.rows().end(),
                                              [&](const MarcRow& r) { return r.data.contains(wanted.data); });
                EXPECT_TRUE(kept) << wanted.data.toStdString() << " lost from " << broken.toHex().constData();
            }
        }
    }
    // Three broken terminators times four replacement bytes give 12 cases.
    EXPECT_EQ(cases, 12);
}

TEST(MarcGetFieldTest, FindsFirstExactMatch) {
    // The two 200 rows in a row form one field and the last 200 row another, so "one" is both the
    // first field's first subfield and the first 200 $a in the record.
    MarcFieldTable t = tableOf({row("001", "", "56"), row("200", "a", "one"), row("200", "a", "two"),
                                row("210", "c", QString::fromUtf16(u"中华书局")), row("200", "a", "three")});
    const QByteArray rec = write(t);
    const struct {
        const char *tag, *code, *expected;
    } cases[] = {{"200", "a", "one"}, {"200", "A", ""}, {"001", "", "56"}, {"001", "a", ""}, {"999", "a", ""}};
    for (const auto& c : cases) {
        QString error;
        EXPECT_EQ(MarcGetField(rec, QString::fromLatin1(c.tag), QString::fromLatin1(c.code), &error), c.expected)
            << c.tag << c.code;
        EXPECT_EQ(error, "");
    }
    // The decoded text form is looked up the same way, including two-byte characters in the data.
    EXPECT_EQ(MarcGetField(gbk::decode(rec), u"210", u"c"), QString::fromUtf16(u"中华书局"));

    QString error;
    // A base address that is not a number gives an empty result and an error naming tag and code.
    EXPECT_EQ(MarcGetField(QByteArray(rec).replace(12, 5, "abcde"), u"200", u"a", &error), "");
    EXPECT_TRUE(error.startsWith("Marc Get Field Error:200a ")) << error.toStdString();
}

TEST(MarcFieldTableRows, InsertAndRemoveKeepRowNumbers) {
    MarcFieldTable t = tableOf({row("001", "", "1"), row("200", "a", "x")});
    // Inserting shifts later rows down and renumbers every row from zero.
    t.insertRow(1, row("010", "d", "0"));
    t.insertRow(3, row("801", "a", "CN"));
    ASSERT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.row(1).tag, "010");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.row(i).rowNumber, QString::number(i));
    t.removeRow(0);
    EXPECT_EQ(t.row(0).rowNumber, "0");
    EXPECT_EQ(t.LastRow(), 2);
    while (t.rowCount() > 1) t.removeRow(0);
    // Removing the only row leaves one row with an empty tag, never an empty table.
    t.removeRow(0);
    EXPECT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.row(0).tag, "");
}

TEST(MarcFieldTableRows, ReadFieldsOfOneTagStayApart) {
    MarcFieldTable source = tableOf(adjacentFieldRows());
    const QByteArray rec = write(source);
    const QStringList fields = {"001:1",        "606:0 $aA", "606:0 $aB", "700: 1$aX",
                                "701: 0$aC$4D", "701: 1$aE$4F", "801: 0$aCN"};
    ASSERT_EQ(fieldsOf(rec), fields);

    // The reader marks each field's first row, also in a table that read a
    // record with other fields before.
    MarcFieldTable t = tableOf({row("999", "a", "x")});
    Leader leader;
    ASSERT_EQ(t.loadMarcBytes(write(source), leader), "");
    // Loading a second record replaces all rows, marks included, from the first load.
    ASSERT_EQ(t.loadMarcBytes(rec, leader), "");
    ASSERT_EQ(t.rowCount(), 9);
    // Rows 5 and 7 are the code "4" rows inside the two 701 fields; every other row opens a field.
    for (int i = 0; i < t.rowCount(); ++i) EXPECT_EQ(t.row(i).fieldStart, i != 5 && i != 7) << i;
    // Marks from the reader keep adjacent fields of one tag apart, so writing gives back the same
    // bytes.
    EXPECT_EQ(t.makeMarcRecordBytes(leader), rec);
    MarcFieldTable merged = tableOf({row("701", "a", "C"), row("701", "4", "D"), row("701", "a", "E")});
    ASSERT_EQ(t.loadMarcBytes(write(merged), leader), "");
    // A record with one 701 field reads as one marked row and two unmarked rows.
    for (int i = 0; i < t.rowCount(); ++i) EXPECT_EQ(t.row(i).fieldStart, i == 0) << i;

    // Edits of the read table; rows without data are left out as ever.
    const struct {
        const char* what;
        std::function<void(MarcFieldTable&)> edit;
        QStringList fields;
    } cases[] = {
        {"copies of the table and of its rows", [](MarcFieldTable& t) { t = MarcFieldTable(t); t.setRows(t.rows()); },
         fields},
        {"first row of the second 701 removed: its next row begins the field", [](MarcFieldTable& t) { t.removeRow(6); },
         {"001:1", "606:0 $aA", "606:0 $aB", "700: 1$aX", "701: 0$aC$4D", "701: 1$4F", "801: 0$aCN"}},
        {"the second 701 removed row by row", [](MarcFieldTable& t) { t.removeRow(6); t.removeRow(6); },
         {"001:1", "606:0 $aA", "606:0 $aB", "700: 1$aX", "701: 0$aC$4D", "801: 0$aCN"}},
        {"first of two one-row 606 fields removed", [](MarcFieldTable& t) { t.removeRow(1); },
         {"001:1", "606:0 $aB", "700: 1$aX", "701: 0$aC$4D", "701: 1$aE$4F", "801: 0$aCN"}},
        {"data of the second 701's first row emptied", [](MarcFieldTable& t) { t.row(6).data.clear(); },
         {"001:1", "606:0 $aA", "606:0 $aB", "700: 1$aX", "701: 0$aC$4D", "701: 1$4F", "801: 0$aCN"}},
        {"all data of the second 701 emptied", [](MarcFieldTable& t) { t.row(6).data.clear(); t.row(7).data.clear(); },
         {"001:1", "606:0 $aA", "606:0 $aB", "700: 1$aX", "701: 0$aC$4D", "801: 0$aCN"}},
        {"subfield put before the first 701's first row joins that field",
         [](MarcFieldTable& t) { t.insertRow(4, row("701", "3", "Z", " 0")); },
         {"001:1", "606:0 $aA", "606:0 $aB", "700: 1$aX", "701: 0$3Z$aC$4D", "701: 1$aE$4F", "801: 0$aCN"}},
        {"subfield put between the two 701s joins the first",
         [](MarcFieldTable& t) { t.insertRow(6, row("701", "5", "Y", " 0")); },
         {"001:1", "606:0 $aA", "606:0 $aB", "700: 1$aX", "701: 0$aC$4D$5Y", "701: 1$aE$4F", "801: 0$aCN"}},
        {"marked row put between the two 701s is a field of its own",
         [](MarcFieldTable& t) { t.insertRow(6, marked(row("701", "a", "G", " 2"))); },
         {"001:1", "606:0 $aA", "606:0 $aB", "700: 1$aX", "701: 0$aC$4D", "701: 2$aG", "701: 1$aE$4F",
          "801: 0$aCN"}},
        {"700 between 606 and 701 removed", [](MarcFieldTable& t) { t.removeRow(3); },
         {"001:1", "606:0 $aA", "606:0 $aB", "701: 0$aC$4D", "701: 1$aE$4F", "801: 0$aCN"}},
    };
    for (const auto& c : cases) {
        MarcFieldTable edited;
        ASSERT_EQ(edited.loadMarcBytes(rec, leader), "");
        c.edit(edited);
        // Each edit is written with a fresh leader, and the record length must still match the
        // byte size.
        const QByteArray out = write(edited);
        EXPECT_EQ(fieldsOf(out), c.fields) << c.what;
        EXPECT_EQ(out.left(5).toInt(), out.size()) << c.what;
        for (int i = 0; i < edited.rowCount(); ++i) EXPECT_EQ(edited.row(i).rowNumber, QString::number(i)) << c.what;
    }

    // A row put before a field's first row takes the mark over only when it
    // can belong to no field before.
    MarcFieldTable edited;
    ASSERT_EQ(edited.loadMarcBytes(rec, leader), "");
    // Row 4 was the first 701 field's marked row; the new row can belong to no 701 field before
    // it, so it takes the mark and row 5 loses it.
    edited.insertRow(4, row("701", "3", "Z", " 0"));
    EXPECT_TRUE(edited.row(4).fieldStart);
    EXPECT_FALSE(edited.row(5).fieldStart);
    // Placed before the second 701 field's marked row, the new row can join the first 701 field,
    // so it stays unmarked and row 8 keeps its mark.
    edited.insertRow(7, row("701", "5", "Y", " 0"));
    EXPECT_FALSE(edited.row(7).fieldStart);
    EXPECT_TRUE(edited.row(8).fieldStart);
    // The new 001 row can join the 001 field at row 0, so it stays unmarked and the 606 row, now
    // row 2, keeps its mark.
    edited.insertRow(1, row("001", "", "2"));
    EXPECT_FALSE(edited.row(1).fieldStart);
    EXPECT_TRUE(edited.row(2).fieldStart);
}

TEST(MarcWriter, CountsBytesOfEveryKindOfCharacter) {
    // Ideographs, punctuation, kept bytes, the euro sign (one byte in GBK) and
    // a character GBK lacks (written as '?'): the directory always matches.
    const QString texts[] = {QString::fromUtf16(u"中文：测试，（一）"), gbk::decode(QByteArray("\xFF\x80\xD6\xD0")),
                             QString::fromUtf16(u"\u20AC5"), QString::fromUtf16(u"a\U0001F600b")};
    for (const QString& text : texts) {
        MarcFieldTable t = tableOf({row("200", "a", text)});
        const QByteArray rec = write(t);
        // A data field of one subfield is 2 indicators, delimiter, code and terminator, 5 bytes,
        // plus however many bytes the encoder produces for the text.
        EXPECT_EQ(rec.mid(27, 4).toInt(), 5 + gbk::encode(text).size()) << text.toStdString();
        EXPECT_EQ(rec.left(5).toInt(), rec.size());
    }
}

TEST(MarcWriter, EditedTextIsWrittenAfterReading) {
    MarcFieldTable source = tableOf({row("200", "a", QString::fromUtf16(u"红楼梦")), row("200", "f", QString::fromUtf16(u"曹雪芹"))});
    const QByteArray rec = write(source);
    MarcFieldTable t;
    Leader leader;
    ASSERT_EQ(t.loadMarcBytes(rec, leader), "");
    EXPECT_EQ(t.makeMarcRecordBytes(leader), rec);

    // Edits after reading change the field lengths, so the writer must measure them again instead
    // of reusing the lengths read.
    t.row(0).data += QString::fromUtf16(u"新证");           // changed in place
    t.row(1).data = QString::fromUtf16(u"高鹗");            // replaced
    const QByteArray edited = t.makeMarcRecordBytes(leader);
    EXPECT_EQ(MarcGetField(edited, u"200", u"a"), QString::fromUtf16(u"红楼梦新证"));
    EXPECT_EQ(MarcGetField(edited, u"200", u"f"), QString::fromUtf16(u"高鹗"));
    // Worked length: indicators 2, delimiter and "a" 2, five characters at 2 bytes each 10,
    // delimiter and "f" 2, two characters 4, terminator 1, 21 in all.
    EXPECT_EQ(edited.mid(27, 4).toInt(), 2 + 2 + 10 + 2 + 4 + 1);
    EXPECT_EQ(edited.left(5).toInt(), edited.size());
}
