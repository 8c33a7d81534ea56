// Field definitions, default rows, the record check and the candidate list,
// on definitions held in memory.

#include "fake_prompts.h"
#include "common/testing/qt_printers.h"
#include "cataloguing/marc/addable_fields.h"
#include "cataloguing/marc/field_memo.h"
#include "cataloguing/marc/memory_field_definitions.h"
#include "cataloguing/marc/record_check.h"
#include "cataloguing/marc/record_defaults.h"

#include <gtest/gtest.h>
#include <functional>

using namespace folium::marc;
using folium::marc::testing::FakePrompts;
using Field = MemoryFieldDefinitions::Field;
using Subfield = MemoryFieldDefinitions::Subfield;

namespace {

// Fixed clock handed to SetDefaultValue and CheckMarc, so the 005 and 801$c values they write can
// be compared to exact strings.
const QDateTime kNow(QDate(2026, 12, 13), QTime(1, 2, 3));

// Builds one table row; mandatory defaults to "0" and indicators to two blanks, so a row made
// without them counts as optional. Tests pass "" for mandatory where the flag is meant to be
// filled by GetFieldMemo or by the check.
MarcRow row(const QString& tag, const QString& code, const QString& data, const QString& mandatory = "0",
            const QString& ind = "  ") {
    MarcRow r;
    r.tag = tag;
    r.code = code;
    r.data = data;
    r.mandatory = mandatory;
    r.indicators = ind;
    return r;
}

MarcFieldTable tableOf(std::vector<MarcRow> rows) {
    MarcFieldTable t;
    t.setRows(std::move(rows));
    return t;
}

// A record the check lets through without a question.
std::vector<MarcRow> completeRecord() {
    // Every RecordCheck case starts from these rows and removes, empties or adds a row; 005, 010
    // and 215$d carry "0", so leaving 215$d empty here is allowed.
    return {row("001", "", "12", "1"),       row("005", "", "20040506120000.0"), row("010", "a", "7-5"),
            row("010", "d", "CNY20"),        row("100", "a", "20040506d", "1"),  row("101", "a", "chi", "1", "0 "),
            row("200", "a", "Title", "1", "1 "), row("200", "f", "Author", "1", "1 "), row("215", "d", "20cm"),
            row("801", "a", "CN", "1", " 0"), row("801", "b", "Lib", "1", " 0"),  row("801", "c", "20040506", "1", " 0")};
}

// Linear search for the first row with this tag and code; -1 when there is none, which tests use
// to show that a row was not added.
int indexOf(const MarcFieldTable& t, const QString& tag, const QString& code) {
    for (int i = 0; i < t.rowCount(); ++i)
        if (t.row(i).tag == tag && t.row(i).code == code) return i;
    return -1;
}

// The three flags act, as the tests below show, as repeatable, mandatory and part of the default
// template; the last string is the value list copied into rows. Subfields of 200 are added out of
// code order to show the template sorts them.
MemoryFieldDefinitions sampleDefinitions() {
    MemoryFieldDefinitions d;
    d.add(Field{"001", "记录标识号", false, true, true, ""});
    d.add(Field{"010", "国际标准书号(ISBN)", true, false, false, ""});
    d.add(Field{"100", "通用处理数据", false, true, true, ""});
    d.add(Field{"200", "题名与责任说明", false, true, true, "tv=&"});
    d.add(Field{"606", "论题名称主题", true, false, false, ""});
    d.add(Field{"690", "中图法分类号", true, false, true, ""});
    d.add(Subfield{"100", "a", "通用处理数据", false, true, true, ""});
    d.add(Subfield{"200", "f", "第一责任说明", true, true, true, ""});
    d.add(Subfield{"200", "a", "正题名", false, false, true, "a=1&b=2&"});
    d.add(Subfield{"200", "e", "其他题名信息", true, false, false, ""});
    d.add(Subfield{"200", "9", "题名拼音", false, false, false, ""});
    return d;
}

// Definitions that count the look-ups asked of them.
class CountingDefinitions : public MemoryFieldDefinitions {
public:
    // One counter per kind of look-up; mutable because the overridden look-ups are const.
    mutable int fields = 0, subfieldLists = 0, subfieldCodes = 0;
    std::optional<FieldDef> field(const QString& tag) const override {
        ++fields;
        return MemoryFieldDefinitions::field(tag);
    }
    std::vector<SubfieldDef> subfields(const QString& tag) const override {
        ++subfieldLists;
        return MemoryFieldDefinitions::subfields(tag);
    }
    std::optional<SubfieldDef> subfield(const QString& tag, const QString& code) const override {
        ++subfieldCodes;
        return MemoryFieldDefinitions::subfield(tag, code);
    }
};

// Definitions that fail on the n-th look-up.
class FailingDefinitions : public MemoryFieldDefinitions {
public:
    // calls counts field() look-ups only; failAt 2 makes the second one throw, and the exception
    // text is what GetFieldMemo passes to inform.
    mutable int calls = 0;
    int failAt = 2;
    std::optional<FieldDef> field(const QString& tag) const override {
        if (++calls == failAt) throw std::runtime_error("connection lost");
        return MemoryFieldDefinitions::field(tag);
    }
};

}  // namespace

TEST(GetFieldMemoTest, NamesListsAndFlags) {
    const MemoryFieldDefinitions defs = sampleDefinitions();
    // The last row has an empty tag and must stay without a name; 999 is undefined and 200$z is an
    // undefined code of a defined field.
    MarcFieldTable t = tableOf({row("001", "", "1", ""), row("200", "a", "T", ""), row("200", "z", "x", ""),
                                row("999", "a", "local", ""), row("", "", "", "")});
    FakePrompts prompts;
    GetFieldMemo(t, defs, prompts);
    EXPECT_TRUE(prompts.informed.isEmpty());
    EXPECT_EQ(t.row(0).fieldName, "记录标识号");
    EXPECT_EQ(t.row(0).mandatory, "1");
    EXPECT_EQ(t.row(1).fieldValueList, "tv=&");
    EXPECT_EQ(t.row(1).subfieldName, "正题名");
    EXPECT_EQ(t.row(1).subfieldValueList, "a=1&b=2&");
    EXPECT_EQ(t.row(1).mandatory, "0");  // the subfield's flag overrides the field's
    EXPECT_EQ(t.row(2).subfieldName, "未知子字段");
    EXPECT_EQ(t.row(2).mandatory, "1");  // keeps the field's
    EXPECT_EQ(t.row(3).fieldName, "未知字段");
    EXPECT_EQ(t.row(3).subfieldName, "未知子字段");
    EXPECT_EQ(t.row(3).mandatory, "");  // stays empty: the check takes it as mandatory
    EXPECT_EQ(t.row(4).fieldName, "");

    // Only 001 is defined here; the look-up for 005, the second tag, throws, so 005 and 010 keep
    // empty names and the failure is reported once.
    FailingDefinitions failing;
    failing.add(Field{"001", "记录标识号", true, false, false, ""});
    MarcFieldTable u = tableOf({row("001", "", "1", ""), row("005", "", "2", ""), row("010", "", "3", "")});
    GetFieldMemo(u, failing, prompts);
    EXPECT_EQ(prompts.informed, QStringList{"connection lost"});
    EXPECT_EQ(u.row(0).fieldName, "记录标识号");
    EXPECT_EQ(u.row(1).fieldName, "");
    EXPECT_EQ(u.row(2).fieldName, "");  // the look-up ended at the failure
}

// A reading of a record asks each tag's field and subfields once, however many
// rows hold it (unknown tags and codes too); the next reading asks again, and so
// sees a definition changed in the maintenance meanwhile.
TEST(GetFieldMemoTest, EachTagIsLookedUpOnceAReading) {
    CountingDefinitions defs;
    defs.add(Field{"200", "题名与责任说明", false, true, true, ""});
    defs.add(Subfield{"200", "a", "正题名", false, false, true, ""});
    defs.add(Subfield{"200", "f", "第一责任说明", true, true, true, ""});
    std::vector<MarcRow> rows;
    for (int i = 0; i < 50; ++i)
        for (const char* code : {"a", "f", "z"}) rows.push_back(row("200", code, "x", ""));
    for (int i = 0; i < 50; ++i) rows.push_back(row("999", "a", "x", ""));
    MarcFieldTable t = tableOf(rows);
    FakePrompts prompts;
    GetFieldMemo(t, defs, prompts);
    // Two distinct tags, 200 and 999, give two field and two subfield-list look-ups over 200 rows;
    // codes are matched from the fetched list, so subfield() is never called.
    EXPECT_EQ(defs.fields, 2);
    EXPECT_EQ(defs.subfieldLists, 2);
    EXPECT_EQ(defs.subfieldCodes, 0);
    // Rows 0 to 149 repeat a, f, z; row 148 is 49 * 3 + 1, so the f of the last group, 149 is its
    // z and 150 the first 999 row.
    EXPECT_EQ(t.row(148).subfieldName, "第一责任说明");
    EXPECT_EQ(t.row(148).mandatory, "1");
    EXPECT_EQ(t.row(149).subfieldName, "未知子字段");
    EXPECT_EQ(t.row(150).fieldName, "未知字段");
    EXPECT_EQ(t.row(150).subfieldName, "未知子字段");

    // Defined after the first reading: the second reading looks up again (fields goes from 2 to 4)
    // and so names 200$z.
    defs.add(Subfield{"200", "z", "新定义", true, false, false, ""});
    GetFieldMemo(t, defs, prompts);
    EXPECT_EQ(defs.fields, 4);
    EXPECT_EQ(t.row(149).subfieldName, "新定义");
    EXPECT_TRUE(prompts.informed.isEmpty());
}

TEST(GetFieldMemoTest, LoadMarcRecordLooksUpAfterReading) {
    const MemoryFieldDefinitions defs = sampleDefinitions();
    MarcFieldTable source = tableOf({row("001", "", "7"), row("200", "a", "T"), row("998", "a", "x")});
    Leader leader;
    // MakeMarcRecord fills the leader and returns the record text that LoadMarcRecord parses
    // before naming the rows from the definitions.
    const QString text = source.MakeMarcRecord(leader);

    MarcFieldTable t;
    FakePrompts prompts;
    ASSERT_EQ(LoadMarcRecord(t, leader, text, defs, prompts), "");
    EXPECT_EQ(t.row(1).subfieldName, "正题名");
    EXPECT_EQ(t.row(2).fieldName, "未知字段");
    // Text one character short is refused, and the reader's message is what LoadMarcRecord
    // returns.
    EXPECT_EQ(LoadMarcRecord(t, leader, text.chopped(1), defs, prompts), "Invalid Marc Data!");
}

TEST(DefaultTemplate, BuildsRowsInTagAndCodeOrder) {
    const MemoryFieldDefinitions defs = sampleDefinitions();
    // The existing 999 row is replaced: afterwards the table holds only template rows.
    MarcFieldTable t = tableOf({row("999", "a", "old")});
    FakePrompts prompts;
    LoadDefaultTemplate(t, defs, prompts);
    EXPECT_TRUE(prompts.informed.isEmpty());
    const struct {
        const char *tag, *code, *subfieldName, *mandatory;
    } expected[] = {{"001", "", "", "1"},           {"100", "a", "通用处理数据", "1"}, {"200", "a", "正题名", "0"},
                    {"200", "f", "第一责任说明", "1"}, {"690", "", "", "0"}};
    ASSERT_EQ(t.rowCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t.row(i).tag, expected[i].tag);
        EXPECT_EQ(t.row(i).code, expected[i].code);
        EXPECT_EQ(t.row(i).subfieldName, expected[i].subfieldName);
        EXPECT_EQ(t.row(i).mandatory, expected[i].mandatory);
        EXPECT_EQ(t.row(i).rowNumber, QString::number(i));
        EXPECT_EQ(t.row(i).data, "");
        EXPECT_EQ(t.row(i).indicators, "");
    }
    EXPECT_EQ(t.row(2).fieldName, "题名与责任说明");
    EXPECT_EQ(t.row(2).fieldValueList, "tv=&");
    EXPECT_EQ(t.row(2).subfieldValueList, "a=1&b=2&");

    // No field here is in the template, so nothing is loaded, a message is shown, and the old row
    // stays.
    MemoryFieldDefinitions none;
    none.add(Field{"606", "论题名称主题", true, false, false, ""});  // defined, not in the template
    MarcFieldTable kept = tableOf({row("999", "a", "old")});
    LoadDefaultTemplate(kept, none, prompts);
    EXPECT_EQ(prompts.informed, QStringList{"没有定义MARC格式，请先定义MARC格式再使用MARC编目功能!"});
    EXPECT_EQ(kept.row(0).data, "old");
}

TEST(DefaultRows, CheckFieldFillsOrInserts) {
    FakePrompts prompts;
    // No 010: inserted before the first greater tag.
    MarcFieldTable t = tableOf({row("001", "", "1"), row("100", "a", "x"), row("200", "a", "T")});
    // No 010 exists, so the row goes before 100, the first greater tag, at index 1, with the
    // default value as data; rows behind are renumbered, so the old 100 row, now at 2, reads "2".
    CheckField(t, "010", "ISBN", "d", "获得方式或定价", "0", prompts);
    ASSERT_EQ(indexOf(t, "010", "d"), 1);
    EXPECT_EQ(t.row(1).data, "0");
    EXPECT_EQ(t.row(1).fieldName, "ISBN");
    EXPECT_EQ(t.row(1).subfieldName, "获得方式或定价");
    EXPECT_EQ(t.row(2).rowNumber, "2");

    // 801 with $a and $c: $b goes right behind the 801 rows and is written in that field.
    MarcFieldTable u = tableOf({row("200", "a", "T"), row("801", "a", "CN", "1", " 0"), row("801", "c", "2004", "1", " 0"),
                                row("905", "a", "x")});
    // Existing 801 rows are at 1 and 2, so $b is placed at 3, behind them and before 905.
    CheckField(u, "801", "记录来源", "b", "编目机构", "Folium", prompts);
    EXPECT_EQ(indexOf(u, "801", "b"), 3);
    Leader leader;
    const QString record = u.MakeMarcRecord(leader);
    // Three directory entries (200, 801, 905) show the new $b joined the existing 801 field
    // instead of starting a second one.
    EXPECT_EQ(u.directory().size(), 3u);
    EXPECT_EQ(MarcGetField(record, u"801", u"b"), "Folium");

    // Two runs of a tag: a missing code goes behind the last; an empty one is filled.
    MarcFieldTable v = tableOf({row("801", "a", "CN"), row("900", "a", "x"), row("801", "a", "US"), row("999", "a", "y")});
    // The second 801 run ends at index 2, so $b goes to 3, before 999, and the first run is left
    // alone.
    CheckField(v, "801", "记录来源", "b", "编目机构", "Folium", prompts);
    EXPECT_EQ(indexOf(v, "801", "b"), 3);
    MarcFieldTable w = tableOf({row("001", "", ""), row("801", "a", "")});
    // Both rows exist with empty data, so they are filled in place and the row count stays 2.
    CheckField(w, "001", "记录标识号", "", "", "自动生成", prompts);
    CheckField(w, "801", "记录来源", "a", "国家", "CN", prompts);
    EXPECT_EQ(w.row(0).data, "自动生成");
    EXPECT_EQ(w.row(1).data, "CN");
    EXPECT_EQ(w.rowCount(), 2);
    EXPECT_TRUE(prompts.informed.isEmpty());

    // No greater tag: appended. A tag that is no number on the way: nothing added.
    CheckField(w, "990", "", "a", "", "z", prompts);
    EXPECT_EQ(w.row(2).tag, "990");
    MarcFieldTable bad = tableOf({row("001", "", "1"), row("9XX", "a", "x"), row("999", "a", "y")});
    // The scan meets 9XX before a greater tag: it stops with one message and inserts nothing,
    // though 999 follows.
    CheckField(bad, "010", "ISBN", "d", "", "0", prompts);
    EXPECT_EQ(bad.rowCount(), 3);
    ASSERT_EQ(prompts.informed.size(), 1);
    EXPECT_EQ(prompts.informed[0], QString::fromUtf16(u"Check Field Error:字段标识“9XX”不是数字"));
}

TEST(DefaultRows, SetDefaultValueDatesAndIndicators) {
    FakePrompts prompts;
    MarcFieldTable t = tableOf({row("005", "", ""), row("200", "a", "T", "1", ""), row("606", "a", "x", "0", "0"),
                                row("701", "a", "y", "0", " 1")});
    // 001, 010$d and the three 801 rows are inserted; the empty 005 gets the clock as year, month,
    // day, hour, minute, second and ".0", and 801$c gets it as yyyy-MM-dd.
    SetDefaultValue(t, kNow, prompts);
    // One tableChanged per call, however many rows changed.
    EXPECT_EQ(prompts.redraws, 1);
    EXPECT_EQ(t.row(indexOf(t, "001", "")).data, "自动生成");
    EXPECT_EQ(t.row(indexOf(t, "005", "")).data, "20261213010203.0");
    EXPECT_EQ(t.row(indexOf(t, "010", "d")).data, "0");
    EXPECT_EQ(t.row(indexOf(t, "801", "a")).data, "CN");
    EXPECT_EQ(t.row(indexOf(t, "801", "b")).data, "Folium");
    EXPECT_EQ(t.row(indexOf(t, "801", "c")).data, "2026-12-13");
    // The empty indicators of 200 become "1 ", the one-character "0" of 606 becomes two blanks,
    // and the two-character " 1" of 701 stays.
    EXPECT_EQ(t.row(indexOf(t, "200", "a")).indicators, "1 ");
    EXPECT_EQ(t.row(indexOf(t, "606", "a")).indicators, "  ");
    EXPECT_EQ(t.row(indexOf(t, "701", "a")).indicators, " 1");
    EXPECT_EQ(t.row(indexOf(t, "001", "")).indicators, "  ");

    // A 005 with data is not brought up to date.
    MarcFieldTable u = tableOf(completeRecord());
    SetDefaultValue(u, kNow, prompts);
    EXPECT_EQ(u.row(indexOf(u, "005", "")).data, "20040506120000.0");
    EXPECT_TRUE(prompts.informed.isEmpty());
}

TEST(RecordCheck, BlocksAsksOrPasses) {
    // Each case changes a fresh complete record, scripts the Yes/No answers, and expects
    // CheckMarc's return (true blocks saving) and the exact messages shown and questions asked.
    const struct {
        const char* what;
        std::function<void(MarcFieldTable&)> change;
        std::deque<bool> answers;
        bool blocked;
        QStringList informed, asked;
    } cases[] = {
        {"complete", [](MarcFieldTable&) {}, {}, false, {}, {}},
        {"missing 100, answer No", [](MarcFieldTable& t) { t.removeRow(indexOf(t, "100", "a")); }, {false}, true,
         {}, {"缺少必备字段：[100]; 确认忽略该字段值吗？"}},
        {"missing 100, answer Yes", [](MarcFieldTable& t) { t.removeRow(indexOf(t, "100", "a")); }, {true}, false,
         {}, {"缺少必备字段：[100]; 确认忽略该字段值吗？"}},
        {"missing 200$f", [](MarcFieldTable& t) { t.removeRow(indexOf(t, "200", "f")); }, {}, true,
         {"缺少下列必备字段：[200$f],"}, {}},
        {"missing 101 and 200", [](MarcFieldTable& t) {
             // Missing fields are listed with ";" and missing subfields with ",", both in one
             // message.
             t.removeRow(indexOf(t, "101", "a"));
             t.removeRow(indexOf(t, "200", "a"));
             t.removeRow(indexOf(t, "200", "f"));
         }, {}, true, {"缺少下列必备字段：[101];[200];[200$a],[200$f],"}, {}},
        {"empty 200$a", [](MarcFieldTable& t) { t.row(indexOf(t, "200", "a")).data.clear(); }, {}, true,
         {"下列字段值不能为空：[200$a];"}, {}},
        {"empty mandatory 215$d, answer No", [](MarcFieldTable& t) {
             // With the flag "1", the empty 215$d is asked about, and the answer decides whether
             // the check blocks.
             t.row(indexOf(t, "215", "d")).data.clear();
             t.row(indexOf(t, "215", "d")).mandatory = "1";
         }, {false}, true, {}, {"下列字段值不能为空：[215$d]; 确认忽略该字段值吗？"}},
        {"empty mandatory 215$d, answer Yes", [](MarcFieldTable& t) {
             t.row(indexOf(t, "215", "d")).data.clear();
             t.row(indexOf(t, "215", "d")).mandatory = "1";
         }, {true}, false, {}, {"下列字段值不能为空：[215$d]; 确认忽略该字段值吗？"}},
        {"empty optional 215$d", [](MarcFieldTable& t) { t.row(indexOf(t, "215", "d")).data.clear(); }, {}, false,
         {}, {}},
        {"undefined field without flag", [](MarcFieldTable& t) { t.insertRow(t.rowCount(), row("905", "a", "", "")); },
         {true}, false, {}, {"下列字段值不能为空：[905$a]; 确认忽略该字段值吗？"}},
        {"empty 690$a", [](MarcFieldTable& t) { t.insertRow(t.rowCount() - 3, row("690", "a", "", "1")); }, {}, true,
         {"下列字段值不能为空：[690$a];"}, {}},
        {"missing 801$b is added, not reported",
         [](MarcFieldTable& t) { t.removeRow(indexOf(t, "801", "b")); }, {}, false, {}, {}},
        {"flag that is no number", [](MarcFieldTable& t) {
             // A flag that is neither a number nor true/false is reported and blocks, even though
             // 215$d is otherwise optional.
             t.row(indexOf(t, "215", "d")).data.clear();
             t.row(indexOf(t, "215", "d")).mandatory = "yes";
         }, {}, true, {"CheckMarc Error:必备标志“yes”既不是数字也不是真假值"}, {}},
    };
    for (const auto& c : cases) {
        // A new table and new prompts for each case, so no answer or message carries over.
        MarcFieldTable t = tableOf(completeRecord());
        c.change(t);
        FakePrompts prompts;
        prompts.answers = c.answers;
        EXPECT_EQ(CheckMarc(t, kNow, prompts), c.blocked) << c.what;
        EXPECT_EQ(prompts.informed, c.informed) << c.what;
        EXPECT_EQ(prompts.asked, c.asked) << c.what;
        // Exactly one redraw per check, whether it blocks, asks or passes.
        EXPECT_EQ(prompts.redraws, 1) << c.what;
    }
}

TEST(RecordCheck, AddsMissing010BeforeHundredAndSetsFlags) {
    std::vector<MarcRow> rows = completeRecord();
    // Indices 2 and 3 of completeRecord are the 010 $a and $d rows.
    rows.erase(rows.begin() + 2, rows.begin() + 4);  // both 010 rows
    // A row of an undefined field with an empty flag, which the check turns into "1".
    rows.push_back(row("905", "a", "x", ""));
    MarcFieldTable t = tableOf(rows);
    FakePrompts prompts;
    EXPECT_FALSE(CheckMarc(t, kNow, prompts));
    const int at = indexOf(t, "010", "d");
    ASSERT_GE(at, 0);
    EXPECT_EQ(t.row(at).data, "0");
    // The 010 row the check adds lands right before 100.
    EXPECT_EQ(t.row(at + 1).tag, "100");
    EXPECT_EQ(t.row(indexOf(t, "905", "a")).mandatory, "1");
    EXPECT_EQ(t.row(at).mandatory, "1");  // inserted rows have no flag until the check
}

TEST(AddableFields, LeavesOutNonRepeatablesPresent) {
    const MemoryFieldDefinitions defs = sampleDefinitions();
    MarcFieldTable t = tableOf({row("001", "", "1"), row("200", "a", "T"), row("200", "e", "x"), row("606", "a", "s"),
                                row("200", "9", "p")});
    FakePrompts prompts;

    QStringList items;
    // Row 1 with true lists fields: 001 and 200 are non-repeatable and present, so they are left
    // out, while 606 is repeatable and stays.
    for (const Candidate& c : ListAddableFields(t, 1, true, defs, prompts)) items << c.text();
    EXPECT_EQ(items, (QStringList{"010 国际标准书号(ISBN)", "100 通用处理数据", "606 论题名称主题", "690 中图法分类号"}));

    std::vector<Candidate> subs = ListAddableFields(t, 2, false, defs, prompts);
    items.clear();
    for (const Candidate& c : subs) items << c.text();
    // a and 9 are non-repeatable and present (9 in a later 200 occurrence); e is repeatable.
    EXPECT_EQ(items, (QStringList{"e 其他题名信息", "f 第一责任说明"}));
    EXPECT_TRUE(prompts.informed.isEmpty());

    // 100 has only $a defined, it is non-repeatable and present, so nothing is left and the
    // subfield message is shown.
    MarcFieldTable full = tableOf({row("100", "a", "x")});
    EXPECT_TRUE(ListAddableFields(full, 0, false, defs, prompts).empty());
    // With no definitions at all, the field list is empty and the field message is shown.
    EXPECT_TRUE(ListAddableFields(full, 0, true, MemoryFieldDefinitions(), prompts).empty());
    EXPECT_EQ(prompts.informed, (QStringList{"没有可以添加的子字段！", "没有可以添加的字段！"}));

    const std::vector<Candidate> withList = ListAddableFields(tableOf({row("200", "e", "x")}), 0, false, defs, prompts);
    // The candidates come sorted by code, 9, a, e, f; e is present but repeatable, so all four
    // remain, and index 1 is a with its value list.
    ASSERT_EQ(withList.size(), 4u);
    EXPECT_EQ(withList[1].code, "a");
    EXPECT_EQ(withList[1].valueList, "a=1&b=2&");
}
