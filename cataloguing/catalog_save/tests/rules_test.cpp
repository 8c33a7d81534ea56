// Rules without a database: the leader's elements, indicators, the barcode
// range, mserver, which row a save writes, the record's columns, a record read
// anew with the operator's changes kept.

#include "cataloguing/catalog_save/catalog_row.h"
#include "cataloguing/catalog_save/cataloguing_params.h"
#include "cataloguing/catalog_save/class_schedule.h"
#include "cataloguing/catalog_save/leader_elements.h"
#include "cataloguing/catalog_save/record_read_anew.h"
#include "cataloguing/catalog_save/save_command.h"
#include "cataloguing/editor/field_grid.h"
#include "marc_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace folium::catsave {
namespace {

using testing::Change;
using testing::storedFields;
using testing::then;

// Sums every leader element's width and expects 24, the length of a MARC leader. It checks that
// element 1 offers five listed values and that the first item of element 4's list has a single
// space as its code. Element 0 is read-only; elements 1 and 5 are editable.
TEST(LeaderElements, TableWidthsAndLists) {
    int total = 0;
    for (const HeadElement& e : HeadDef()) total += e.width;
    EXPECT_EQ(total, 24);
    EXPECT_EQ(ListItems(HeadDef()[1].valueList).size(), 5);
    EXPECT_EQ(ListItems(HeadDef()[1].valueList).first(), QStringLiteral("c=经修改过的记录"));
    EXPECT_EQ(ItemCode(ListItems(HeadDef()[4].valueList).first()), QStringLiteral(" "));
    EXPECT_TRUE(HeadDef()[0].readOnly());
    EXPECT_FALSE(HeadDef()[5].readOnly());
    EXPECT_FALSE(HeadDef()[1].readOnly());
}

// A typed value that is empty, or longer than one character, falls back to the element's default.
// For example, element 1 with "xy" stores "c" and text element 11 with "qq" stores " ". A single
// character is kept as typed, even "z" for element 1.
TEST(LeaderElements, WrongLengthsFallBack) {
    struct Case {
        int element;
        bool list;
        QString typed;
        QString stored;
    };
    // Each row gives the element index, whether it takes a list value or free text, what the
    // operator typed, and the single character that must be stored.
    const Case cases[] = {
        {1, true, "", "c"},      {1, true, "xy", "c"},  {2, true, "", "a"},   {3, true, "", "a"},
        {4, true, " ", " "},     {9, true, "", " "},    {10, true, "", " "},  {1, true, "z", "z"},
        {5, false, "", " "},     {11, false, "q", "q"}, {11, false, "qq", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // The list flag picks the commit function, so list elements and text elements are checked
        // against their own fallback rules.
        EXPECT_EQ(c.list ? CommitListValue(c.element, c.typed) : CommitTextValue(c.element, c.typed), c.stored);
    }
}

// An empty leader loads default working values ("00000" for element 0, "a" for element 3). Written
// back, those defaults give the full 24-character default leader text.
TEST(LeaderElements, LoadAndWriteBack) {
    marc::Leader empty;
    const LeaderValues d = LoadLeaderValues(empty);
    EXPECT_EQ(d.working[0], "00000");
    EXPECT_EQ(d.working[3], "a");
    EXPECT_EQ(d.working[8], "00000");
    marc::Leader out;
    WriteLeader(d.working, out);
    EXPECT_EQ(out.text(), QStringLiteral("00000naa  2200000   450 "));

    marc::Leader stored;
    stored.setText(QStringLiteral("01234cam0 2200289   450 "));
    // In "01234cam0 2200289   450 " the characters at positions 5, 6 and 7 are 'c', 'a' and 'm'.
    // So element 3, read as "m", sits at position 7, and element 1 at position 5.
    LeaderValues v = LoadLeaderValues(stored);
    EXPECT_EQ(v.working[3], "m");
    v.working[1] = "cx";  // longer than its width: cut
    WriteLeader(v.working, stored);
    // The text comes back unchanged because "cx" is cut to "c", which is already the character at
    // position 5.
    EXPECT_EQ(stored.text(), QStringLiteral("01234cam0 2200289   450 "));
}

// Indicators are accepted only as exactly two characters; spaces count, and one character or none
// is refused.
TEST(Indicators, ExactlyTwoCharacters) {
    EXPECT_TRUE(IndicatorsValid("  "));
    EXPECT_TRUE(IndicatorsValid(" 1"));
    EXPECT_FALSE(IndicatorsValid("1"));
    EXPECT_FALSE(IndicatorsValid(""));
}

// CheckBarcodeRange returns nothing when the start, end and current barcodes fit together.
// Otherwise it names the box to correct and a message. The cases show that current may sit one
// below start ("0000000" against "0000001") or equal end, but not two below start or one past end.
// Each value must also have the given length, and end must not be below start.
TEST(BarcodeRange, Checks) {
    struct Case {
        const char *start, *end, *current;
        std::optional<ParamBox> refused;
    };
    const Case cases[] = {
        {"0000001", "0000100", "0000000", std::nullopt},
        {"0000001", "0000100", "0000100", std::nullopt},
        {"0000002", "0000100", "0000000", ParamBox::Current},
        {"000001", "0000100", "0000000", ParamBox::Start},
        {"0000001", "000100", "0000000", ParamBox::End},
        {"0000050", "0000010", "0000049", ParamBox::End},
        {"0000001", "0000100", "0000101", ParamBox::Current},
        {"0000001", "0000100", "00001", ParamBox::Current},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end + " " + c.current);
        // Seven is the barcode length every value is checked against; a six- or five-digit value
        // is refused for its box.
        const auto p = CheckBarcodeRange(c.start, c.end, c.current, 7);
        // Asserting on has_value first keeps the dereference below from running on an empty
        // result.
        ASSERT_EQ(p.has_value(), c.refused.has_value());
        if (p) {
            EXPECT_EQ(p->box, *c.refused);
        }
    }
    // The two messages differ by box: one for the current barcode, one for the end barcode.
    EXPECT_EQ(CheckBarcodeRange("0000002", "0000100", "0000000", 7)->message, QStringLiteral("当前条码号设置错误，请重新设置！"));
    EXPECT_EQ(CheckBarcodeRange("0000001", "000100", "0000000", 7)->message, QStringLiteral("结束条码号设置错误，请重新设置！"));
}

// A remote position is encoded as 100 plus the position, so (true, 3) gives 103, while a local one
// is the position itself. Decoding reverses this. A null variant or a negative number decodes to
// nothing.
TEST(Mserver, EncodeAndDecode) {
    EXPECT_EQ(EncodeMserver(true, 3), 103);
    EXPECT_EQ(EncodeMserver(false, 1), 1);
    const auto c = DecodeMserver(103);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->remote);
    EXPECT_EQ(c->position, 3);
    EXPECT_FALSE(DecodeMserver(QVariant()).has_value());
    EXPECT_FALSE(DecodeMserver(-1).has_value());
    EXPECT_FALSE(DecodeMserver(2)->remote);
}

// ChooseSaveTarget maps an edit state and the hit's origin to a target. The target gives the kzh
// to write and whether a new sequence number is needed. From the catalogue, "fb" and "xg" keep the
// hit's kzh "12". "xs", "tl" and "dj" use "0", and only "dj" needs no new sequence. An unknown
// state is not known. A hit from outside the catalogue always gets "0" and a new sequence,
// whatever the state.
TEST(SaveTargets, ByStateAndOrigin) {
    const HitRow hit{QStringLiteral("12"), QStringLiteral("TP311"), QStringLiteral("3")};
    struct Case {
        bool fromCatalogue;
        const char* state;
        QString recordFlh;
        bool known;
        QString kzh;
        bool newSequence;
    };
    const Case cases[] = {
        {true, "xs", "TP311", true, "0", true},   {true, "fb", "TP311", true, "12", false},
        {true, "tl", "TP311", true, "0", true},   {true, "dj", "TP311", true, "0", false},
        {true, "xg", "TP311", true, "12", false}, {true, "xg", " TP311 ", true, "12", false},
        {true, "xg", "TP312", true, "12", true},  {true, "zz", "TP311", false, "", false},
        {false, "xg", "TP311", true, "0", true},  {false, "", "TP311", true, "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + (c.fromCatalogue ? " catalogue" : " pool"));
        // The class number is compared after trimming: " TP311 " still matches the hit's "TP311"
        // and needs no new sequence, while "TP312" does.
        const SaveTarget t = ChooseSaveTarget(c.fromCatalogue, QString::fromLatin1(c.state), hit, c.recordFlh);
        EXPECT_EQ(t.known, c.known);
        // For an unknown state only the known flag is checked; its kzh and sequence flag carry no
        // meaning.
        if (!c.known) continue;
        EXPECT_EQ(t.kzh, c.kzh);
        EXPECT_EQ(t.newSequence, c.newSequence);
    }
    // Modifying a title that has no sequence number yet asks for one.
    EXPECT_TRUE(ChooseSaveTarget(true, "xg", HitRow{"12", "TP311", "0"}, "TP311").newSequence);
}

// MarcColumns turns a record into the catalogue row's column values. Missing or unreadable data is
// reported through the notices list. The price is held in cents.
TEST(RecordColumns, FollowTheRecord) {
    // A fixed date, so the fallback publication date for a record without one can be compared
    // exactly.
    const QDate today(2026, 12, 13);
    QList<Notice> notices;
    QVariantMap v = MarcColumns(testing::bookRecord("TP311", "计算机丛书"), today, &notices);
    EXPECT_EQ(v["csm"], QStringLiteral("计算机丛书"));
    EXPECT_EQ(v["yz"], QStringLiteral("chi"));
    EXPECT_EQ(v["jg"].toLongLong(), 2550);  // cents
    EXPECT_EQ(v["bmrq"].toDate(), QDate(2004, 3, 15));
    EXPECT_EQ(v["flh"], QStringLiteral("TP311"));
    EXPECT_TRUE(notices.isEmpty());

    // Without 225 its columns are empty; eight digits in 801$c are no date.
    auto t = testing::recordOf({{"010", "d", ""}, {"801", "c", "20040315"}, {"101", "a", "eng"}});
    v = MarcColumns(t, today, &notices);
    EXPECT_EQ(v["csm"], QString());
    EXPECT_EQ(v["jg"].toLongLong(), 0);
    EXPECT_EQ(v["bmrq"].toDate(), today);
    EXPECT_EQ(v["yz"], QStringLiteral("eng"));

    // The price text "CNY2.5.0" cannot be read as an amount, so the price is 0. After this call
    // the shared list holds exactly one notice.
    v = MarcColumns(testing::recordOf({{"010", "d", "CNY2.5.0"}}), today, &notices);
    EXPECT_EQ(v["jg"].toLongLong(), 0);
    EXPECT_EQ(notices.size(), 1);
}

// The auxiliary number is joined to the class number as it stands; an empty auxiliary leaves the
// class number unchanged.
TEST(Pickers, AppendTheAuxiliaryNumber) {
    EXPECT_EQ(AppendAuxiliary("TP311", "-61"), QStringLiteral("TP311-61"));
    EXPECT_EQ(AppendAuxiliary("TP311", ""), QStringLiteral("TP311"));
}

// A field's rows are one: whatever rows either side put at a field's start, the
// merged field is one field (the first row marked, the others not) with the
// indicators merged once for the field, both sides' changes kept or named.
TEST(RecordReadAnew, AFieldStaysOneWithItsIndicators) {
    // 围城 as the reader gives it: each field's first row marked, each row numbered.
    const auto novel = [] {
        struct Sub {
            const char* tag;
            const char* indicators;
            const char* code;
            const char* data;
        };
        // The record has one 200 field ($a, $f), one 215 field and two 701 fields, each of those
        // with $a then $4. Every field here begins with $a.
        const Sub subs[] = {{"200", "1 ", "a", "围城"}, {"200", "1 ", "f", "钱钟书"}, {"215", "  ", "a", "385页"},
                            {"701", " 0", "a", "钱钟书"}, {"701", " 0", "4", "著"},  {"701", " 0", "a", "杨绛"},
                            {"701", " 0", "4", "序"}};
        std::vector<marc::MarcRow> rows;
        for (const Sub& s : subs) {
            marc::MarcRow r;
            r.tag = QString::fromUtf8(s.tag);
            r.indicators = QString::fromUtf8(s.indicators);
            r.code = QString::fromUtf8(s.code);
            r.data = QString::fromUtf8(s.data);
            // Marking every $a row as a field start works only because each field in this data
            // begins with $a and holds one $a.
            r.fieldStart = s.code[0] == 'a';
            // readAt is the row's index in the table as read; the merge uses it to match edited
            // rows to the rows they came from.
            r.readAt = int(rows.size());
            rows.push_back(r);
        }
        marc::MarcFieldTable t;
        t.setRows(std::move(rows));
        return t;
    };
    // Returns the index of the n-th row (counting from 0) with the given tag and subfield code, or
    // -1 if there are fewer.
    const auto rowOf = [](const marc::MarcFieldTable& t, const char* tag, const char* code, int n = 0) {
        for (int i = 0; i < t.rowCount(); ++i)
            if (editor::IsSubfield(t.row(i), tag, code) && n-- == 0) return i;
        return -1;
    };
    // 插入子字段 on a row: the new subfield before it.
    const auto insertBefore = [=](const char* tag, const char* code, int n, const char* caption, const char* data) {
        // insertBefore and append both pass the position one past the found row and differ only in
        // the fourth argument. The expected results show that true puts the new subfield ahead of
        // that row and false puts it behind.
        return [=](marc::MarcFieldTable& t) {
            int position = rowOf(t, tag, code, n) + 1;
            editor::InsertFieldRow(t, position, false, true, QString::fromUtf8(caption), {}, QString::fromUtf8(data));
        };
    };
    // 追加子字段 on a row: the new subfield behind it.
    const auto append = [=](const char* tag, const char* code, int n, const char* caption, const char* data) {
        return [=](marc::MarcFieldTable& t) {
            int position = rowOf(t, tag, code, n) + 1;
            editor::InsertFieldRow(t, position, false, false, QString::fromUtf8(caption), {}, QString::fromUtf8(data));
        };
    };
    // The row is located when the change is applied, so it still works after earlier steps chained
    // with then() have shifted rows.
    const auto remove = [=](const char* tag, const char* code, int n) {
        return [=](marc::MarcFieldTable& t) { editor::DeleteSubfieldRow(t, rowOf(t, tag, code, n)); };
    };
    const auto set = [=](const char* tag, const char* code, int n, const char* data) {
        return [=](marc::MarcFieldTable& t) { t.row(rowOf(t, tag, code, n)).data = QString::fromUtf8(data); };
    };
    const auto indicators = [=](const char* ind) {
        // Indicators are always set through 200's $a row, which begins that field in the unedited
        // record.
        return [=](marc::MarcFieldTable& t) { editor::SetFieldIndicators(t, rowOf(t, "200", "a"), QString::fromUtf8(ind)); };
    };
    // The same pinyin insertion at 200's start serves as either side's change in several cases
    // below.
    const Change pinyin = insertBefore("200", "a", 0, "9 正题名汉语拼音", "Wei cheng");
    const QStringList names = {"701[ 0]$a钱钟书$4著", "701[ 0]$a杨绛$4序"};
    // In each case "theirs" is applied to the other workstation's copy (B in the descriptions) and
    // "mine" to the operator's (A). "stored" is the merged record by fields, and "named" lists
    // each collision as "[name]stored value".
    struct Case {
        const char* what;
        Change theirs, mine;
        QStringList stored;
        QStringList named;
    };
    const Case cases[] = {
        {"A inserts a subfield at 200's start, B changes 215$a", set("215", "a", 0, "390页"), pinyin,
         QStringList{"200[1 ]$9Wei cheng$a围城$f钱钟书", "215[  ]$a390页"} + names, {}},
        {"A changes 200's indicators, B inserts a subfield at its start", pinyin, indicators("0 "),
         QStringList{"200[0 ]$9Wei cheng$a围城$f钱钟书", "215[  ]$a385页"} + names, {}},
        {"both change 200's indicators, B also inserts at its start: named, A's stand",
         then(pinyin, indicators("2 ")), indicators("0 "),
         QStringList{"200[0 ]$9Wei cheng$a围城$f钱钟书", "215[  ]$a385页"} + names, {"[200指示符]2 "}},
        {"both insert a different subfield at 200's start: one field, B's first",
         insertBefore("200", "a", 0, "9 正题名汉语拼音", "Weicheng"), pinyin,
         QStringList{"200[1 ]$9Weicheng$9Wei cheng$a围城$f钱钟书", "215[  ]$a385页"} + names, {}},
        {"A inserts at the second 701's start, B changes the first's $4: it stays the second's",
         set("701", "4", 0, "编著"), insertBefore("701", "a", 1, "9 拼音", "Yang Jiang"),
         {"200[1 ]$a围城$f钱钟书", "215[  ]$a385页", "701[ 0]$a钱钟书$4编著", "701[ 0]$9Yang Jiang$a杨绛$4序"}, {}},
        {"A adds a subfield at the first 701's end, B inserts one at the second's start: each in its field",
         insertBefore("701", "a", 1, "9 拼音", "Yang Jiang"), append("701", "4", 0, "9 拼音", "Qian"),
         {"200[1 ]$a围城$f钱钟书", "215[  ]$a385页", "701[ 0]$a钱钟书$4著$9Qian", "701[ 0]$9Yang Jiang$a杨绛$4序"}, {}},
        {"the same with the row A added behind removed by B",
         then(insertBefore("701", "a", 1, "9 拼音", "Yang Jiang"), remove("701", "4", 0)),
         append("701", "4", 0, "9 拼音", "Qian"),
         {"200[1 ]$a围城$f钱钟书", "215[  ]$a385页", "701[ 0]$a钱钟书$9Qian", "701[ 0]$9Yang Jiang$a杨绛$4序"}, {}},
        {"B leaves only a subfield it inserted in 200, A inserts another at its start: one field",
         then(insertBefore("200", "a", 0, "9 正题名汉语拼音", "Weicheng"), then(remove("200", "a", 0), remove("200", "f", 0))),
         pinyin, QStringList{"200[1 ]$9Weicheng$9Wei cheng", "215[  ]$a385页"} + names, {}},
        {"B removes 200$f and moves 215 to the end, A inserts at 200's start and changes 215$a: it follows",
         [=](marc::MarcFieldTable& t) {
             // The row is copied before it is removed so it can be put back at the end; each rowOf
             // call runs after the previous removal has shifted indices.
             marc::MarcRow moved = t.row(rowOf(t, "215", "a"));
             t.removeRow(rowOf(t, "215", "a"));
             t.removeRow(rowOf(t, "200", "f"));
             t.insertRow(t.rowCount(), moved);
         },
         then(pinyin, set("215", "a", 0, "390页")),
         QStringList{"200[1 ]$9Wei cheng$a围城"} + names + QStringList{"215[  ]$a390页"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both sides start from the same fresh record, so each case's only differences are its two
        // changes.
        marc::MarcFieldTable theirs = novel(), mine = novel();
        c.theirs(theirs);
        c.mine(mine);
        // What B saved is read back as the reader gives it.
        marc::Leader leader;
        marc::MarcFieldTable stored;
        // B's table is written to a MARC record and loaded back, so the stored side carries the
        // field starts and readAt numbering the reader gives rather than B's edited marks. The
        // assert expects an empty string back from the load.
        ASSERT_EQ(stored.LoadMarcRecord(theirs.MakeMarcRecord(leader), leader), QString());
        // The arguments are the operator's table, the record as it was first read, and the record
        // as stored now.
        const MarcMerge m = MergeMarcTable(mine, novel(), stored);
        EXPECT_EQ(storedFields(m.table), c.stored);
        QStringList named;
        for (const Collision& collision : m.collisions) named << QLatin1Char('[') + collision.name + QLatin1Char(']') + collision.stored;
        EXPECT_EQ(named, c.named);
        // Every row of one field shows the field's indicators.
        for (int i = 1; i < m.table.rowCount(); ++i)
            if (!m.table.row(i).fieldStart) {
                EXPECT_EQ(m.table.row(i).indicators, m.table.row(i - 1).indicators) << i;
            }
    }
}

// Records far apart: the other workstation changed every field of a long record
// in its place; each is still that field changed, and every change is kept or named.
TEST(RecordReadAnew, RecordsFarApartKeepOrNameEveryChange) {
    // Builds count rows of 606$a, each a field of its own, with data prefix plus index and readAt
    // equal to the index.
    const auto subjects = [](const char* prefix, int count) {
        std::vector<marc::MarcRow> rows;
        for (int i = 0; i < count; ++i) {
            marc::MarcRow r;
            r.tag = QStringLiteral("606");
            r.code = QStringLiteral("a");
            r.indicators = QStringLiteral(" 0");
            r.data = QString::fromUtf8(prefix) + QString::number(i);
            r.fieldStart = true;
            r.readAt = i;
            rows.push_back(r);
        }
        marc::MarcFieldTable t;
        t.setRows(std::move(rows));
        return t;
    };
    // A long record places the operator's two edits far from most of the other side's changes.
    const int count = 512;
    marc::MarcFieldTable mine = subjects("旧", count);
    mine.row(10).data = QStringLiteral("甲");
    mine.insertRow(31, mine.row(30));
    mine.row(31).data = QStringLiteral("乙");
    mine.row(31).readAt = -1;
    // Every row was changed by the other side ("旧" to "新"). Only row 10 was also changed by the
    // operator, so the merge has 513 rows and exactly one collision, naming the stored "新10".
    const MarcMerge m = MergeMarcTable(mine, subjects("旧", count), subjects("新", count));
    ASSERT_EQ(m.table.rowCount(), count + 1);
    EXPECT_EQ(m.table.row(10).data, QStringLiteral("甲"));
    EXPECT_EQ(m.table.row(31).data, QStringLiteral("乙"));
    // The last merged row (index 512) holds the stored value of read row 511, kept because the
    // operator left it as read.
    EXPECT_EQ(m.table.row(count).data, QStringLiteral("新") + QString::number(count - 1));
    ASSERT_EQ(m.collisions.size(), 1);
    EXPECT_EQ(m.collisions[0].name, QStringLiteral("606$a"));
    EXPECT_EQ(m.collisions[0].stored, QStringLiteral("新10"));
}

// A record read anew, three ways: each row is the one it was read as (its index
// as read; -1 an addition), never its place among its namesakes; each change of
// the operator's that the other workstation left as read is kept, each one that
// meets a change of the other's keeps his and names the stored value, 001 and
// 005 are always the stored ones, and no change is dropped unnamed.
TEST(RecordReadAnew, EveryChangeIsKeptOrNamed) {
    struct Row {
        const char* tag;
        const char* code;
        const char* data;
        const char* indicators = "  ";
        int readAt = -1;  // the operator's rows: the row as read it stands for
    };
    using Rows = std::vector<Row>;
    // Consecutive rows with the same tag form one field, so the two 606 rows in novel are a single
    // field.
    const auto table = [](const Rows& rows) {
        std::vector<marc::MarcRow> out;
        for (const Row& row : rows) {
            marc::MarcRow r;
            r.tag = QString::fromUtf8(row.tag);
            r.code = QString::fromUtf8(row.code);
            r.data = QString::fromUtf8(row.data);
            r.indicators = QString::fromUtf8(row.indicators);
            r.readAt = row.readAt;
            r.fieldStart = out.empty() || out.back().tag != r.tag;
            out.push_back(r);
        }
        marc::MarcFieldTable t;
        t.setRows(std::move(out));
        return t;
    };
    // Formats each merged row as tag[indicators]code=data, which keeps indicator changes visible
    // in the comparison.
    const auto rowsOf = [](const marc::MarcFieldTable& t) {
        QStringList rows;
        for (const marc::MarcRow& r : t.rows())
            rows << r.tag + QLatin1Char('[') + r.indicators + QLatin1Char(']') + r.code + QLatin1Char('=') + r.data;
        return rows;
    };
    struct Case {
        const char* what;
        Rows read, stored, edited;
        QStringList merged;
        QStringList named;  // "[name]stored"
    };
    const Rows novel = {{"200", "a", "围城", "1 "}, {"606", "a", "小说"}, {"606", "a", "长篇"}, {"690", "a", "I246"}};
    // In the case where both sides changed things, the operator's indicators "2 " stand and the
    // stored "0 " is named. His deletion of 690 meets the other's change to I247, so the field
    // comes back whole and its stored value is named. A row he changed that the other removed is
    // kept and named with an empty stored value.
    const Case cases[] = {
        {"each deletes another namesake: both go",
         novel,
         {{"200", "a", "围城", "1 "}, {"606", "a", "长篇"}, {"690", "a", "I246"}},
         {{"200", "a", "围城", "1 ", 0}, {"606", "a", "小说", "  ", 1}, {"690", "a", "I246", "  ", 3}},
         {"200[1 ]a=围城", "690[  ]a=I246"},
         {}},
        {"indicators changed here, another field there: both kept",
         novel,
         {{"200", "a", "围城", "1 "}, {"606", "a", "小说"}, {"606", "a", "长篇"}, {"690", "a", "I247"}},
         {{"200", "a", "围城", "0 ", 0}, {"606", "a", "小说", "  ", 1}, {"606", "a", "长篇", "  ", 2},
          {"690", "a", "I246", "  ", 3}},
         {"200[0 ]a=围城", "606[  ]a=小说", "606[  ]a=长篇", "690[  ]a=I247"},
         {}},
        {"a row inserted before the one changed here: both kept",
         novel,
         {{"200", "a", "围城", "1 "}, {"606", "a", "战争"}, {"606", "a", "小说"}, {"606", "a", "长篇"}, {"690", "a", "I246"}},
         {{"200", "a", "围城", "1 ", 0}, {"606", "a", "讽刺小说", "  ", 1}, {"606", "a", "长篇", "  ", 2},
          {"690", "a", "I246", "  ", 3}},
         {"200[1 ]a=围城", "606[  ]a=战争", "606[  ]a=讽刺小说", "606[  ]a=长篇", "690[  ]a=I246"},
         {}},
        {"both add 606 rows at one place: both kept, whatever content they share",
         novel,
         {{"200", "a", "围城", "1 "}, {"606", "a", "小说"}, {"606", "a", "长篇"}, {"606", "a", "爱情"},
          {"606", "a", "婚姻"}, {"690", "a", "I246"}},
         {{"200", "a", "围城", "1 ", 0}, {"606", "a", "小说", "  ", 1}, {"606", "a", "长篇", "  ", 2},
          {"606", "a", "青年"}, {"606", "a", "婚姻"}, {"690", "a", "I246", "  ", 3}},
         {"200[1 ]a=围城", "606[  ]a=小说", "606[  ]a=长篇", "606[  ]a=爱情", "606[  ]a=婚姻", "606[  ]a=青年",
          "606[  ]a=婚姻", "690[  ]a=I246"},
         {}},
        {"both change one row, its indicators, or one removes what the other changed: named, the operator's stands, "
         "a field he removed back whole",
         novel,
         {{"200", "a", "围城", "0 "}, {"606", "a", "小说（长篇）"}, {"690", "a", "I247"}},
         {{"200", "a", "围城", "2 ", 0}, {"606", "a", "讽刺小说", "  ", 1}, {"606", "a", "长篇", "  ", 2}},
         {"200[2 ]a=围城", "606[  ]a=讽刺小说", "690[  ]a=I247"},
         {"[200指示符]0 ", "[606$a]小说（长篇）", "[690$a]I247"}},
        {"a row changed here that the other removed: named empty, his stands",
         novel,
         {{"200", "a", "围城", "1 "}, {"606", "a", "长篇"}, {"690", "a", "I246"}},
         {{"200", "a", "围城", "1 ", 0}, {"606", "a", "讽刺小说", "  ", 1}, {"606", "a", "长篇", "  ", 2},
          {"690", "a", "I246", "  ", 3}},
         {"200[1 ]a=围城", "606[  ]a=讽刺小说", "606[  ]a=长篇", "690[  ]a=I246"},
         {"[606$a]"}},
        {"001 and 005 always as stored; a change both made alike is none",
         {{"001", "", "1"}, {"005", "", "t0"}, {"215", "a", "300页"}},
         {{"001", "", "1"}, {"005", "", "t1"}, {"215", "a", "310页"}},
         {{"001", "", "2", "  ", 0}, {"005", "", "t2", "  ", 1}, {"215", "a", "310页", "  ", 2}},
         {"001[  ]=1", "005[  ]=t1", "215[  ]a=310页"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built rows without a readAt get -1, so the read and stored tables count as all
        // additions; only the edited rows map back to read rows.
        const MarcMerge m = MergeMarcTable(table(c.edited), table(c.read), table(c.stored));
        EXPECT_EQ(rowsOf(m.table), c.merged);
        QStringList named;
        for (const Collision& collision : m.collisions) named << QLatin1Char('[') + collision.name + QLatin1Char(']') + collision.stored;
        EXPECT_EQ(named, c.named);
        // Read anew, each row stands for the stored row it merged with; the operator's additions for none.
        for (const marc::MarcRow& r : m.table.rows()) {
            // After the merge readAt indexes the stored table, so each merged row's number must
            // point at a stored row of the same tag.
            if (r.readAt >= 0) {
                EXPECT_EQ(table(c.stored).row(r.readAt).tag, r.tag);
            }
        }
    }
    // Two 701 fields; the operator removes the second one's first row, which began
    // it: what is left of it stays a field of its own.
    const auto twoNames = [](const char* role) {
        std::vector<marc::MarcRow> rows;
        for (const auto& [code, data, start] : {std::tuple{"a", "甲", true}, {"4", role, false}, {"a", "乙", true}, {"4", "译", false}}) {
            marc::MarcRow r;
            r.tag = QStringLiteral("701");
            r.code = QString::fromUtf8(code);
            r.data = QString::fromUtf8(data);
            r.fieldStart = start;
            r.readAt = int(rows.size());
            rows.push_back(r);
        }
        marc::MarcFieldTable t;
        t.setRows(std::move(rows));
        return t;
    };
    marc::MarcFieldTable edited = twoNames("著");
    // Row 2 is $a乙, the row that began the second field. Its $4译 stays behind, now with nothing
    // ahead of it in its field.
    edited.removeRow(2);
    // The other side changed the first field's $4 to 编著, which the operator left as read. That
    // change is kept without a collision, and the remaining $4译 still begins its own field.
    const MarcMerge m = MergeMarcTable(edited, twoNames("著"), twoNames("编著"));
    EXPECT_EQ(rowsOf(m.table), (QStringList{"701[]a=甲", "701[]4=编著", "701[]4=译"}));
    EXPECT_TRUE(m.collisions.isEmpty());
    EXPECT_TRUE(m.table.row(2).fieldStart);

    // The message names the title and lists each collision as "[name]stored value" between its
    // fixed opening and closing sentences.
    EXPECT_EQ(RecordChangedMessage(QStringLiteral("围城"), {{"215$a", QStringLiteral("320页")}}),
              QStringLiteral("书目[围城]已被其他工作站修改，现已重新读取。下列内容其他工作站也已修改，其保存的值为："
                             "[215$a]320页。您的其他修改仍保留，请查看后再保存！"));
}

}  // namespace
}  // namespace folium::catsave
