// The field grid's captions and the insertions and deletions of fields and
// subfields, which keep adjacent fields of one tag apart.

#include "marc_rows.h"

#include "cataloguing/editor/field_grid.h"

#include <gtest/gtest.h>

namespace folium::editor {
namespace {

using testing::R;
using testing::tableOf;

// Marks each row that opens a field with '|', as judged by FieldIds, so layouts test field
// boundaries and not just tags.
QStringList layout(const marc::MarcFieldTable& t) { return testing::layoutOf(t, FieldIds(t)); }

// True when every rowNumber equals its index, which checks that rebuilt tables are renumbered.
bool numbered(const marc::MarcFieldTable& t) {
    for (int i = 0; i < t.rowCount(); ++i)
        if (t.row(i).rowNumber != QString::number(i)) return false;
    return true;
}

TEST(FieldGrid, Captions) {
    auto t = tableOf({{"001", "", "12"}, {"200", "a", "x", "1 "}});
    // tableOf names a field "名" plus its tag. 001 is a control tag, so its caption has two spaces
    // and no indicators.
    EXPECT_EQ(FieldCaption(t.row(0)), QStringLiteral("001  名001"));
    EXPECT_EQ(FieldCaption(t.row(1)), QStringLiteral("200[1 ] 名200"));
    EXPECT_EQ(SubfieldCaption(t.row(1)), QStringLiteral("a 子a"));
    // A default row has an empty code and name, which leaves only the separating space.
    EXPECT_EQ(SubfieldCaption(marc::MarcRow{}), " ");
}

TEST(FieldGrid, MarkedFieldsOfOneTagStayApart) {
    auto t = tableOf({{"200", "a"}, {"701", "a", "", "  ", true}, {"701", "b"}, {"701", "a", "", "  ", true},
                      {"702", "a"}, {"702", "b"}});
    // The field numbers are 0, 1, 1, 2, 3, 3: the marked 701 on row 3 opens a field although row 2
    // is also a 701.
    EXPECT_EQ(layout(t), QStringList({"|200$a", "|701$a", "701$b", "|701$a", "|702$a", "702$b"}));
    EXPECT_EQ(FieldRange(t, 2), std::make_pair(1, 2));
    EXPECT_EQ(FieldRange(t, 3), std::make_pair(3, 3));
    EXPECT_EQ(FieldRange(t, 5), std::make_pair(4, 5));
}

TEST(FieldGrid, InsertAndAppendFields) {
    struct Case {
        const char* name;
        int gridRow;
        bool insert;
        const char* caption;
        QStringList layout;
        int position;
    };
    // In each case the grid row is one above the table row. Grid row 4 is the 701 at table row 3:
    // appending puts the new 701 at 4 with position 4 and its own field number, and inserting puts
    // it at 3.
    const Case cases[] = {
        {"append behind the last 200 row", 2, false, "300 附注", {"|001$", "|200$a", "200$f", "|300$", "|701$a"}, 3},
        {"insert before the first 200 row", 3, true, "100 通用", {"|001$", "|100$", "|200$a", "200$f", "|701$a"}, 2},
        {"insert on the first field: at the top", 1, true, "010 ISBN", {"|010$", "|001$", "|200$a", "200$f", "|701$a"}, 1},
        {"append a 701 on the 701: a field of its own", 4, false, "701 名称", {"|001$", "|200$a", "200$f", "|701$a", "|701$"}, 4},
        {"insert a 701 before the 701", 4, true, "701 名称", {"|001$", "|200$a", "200$f", "|701$", "|701$a"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = tableOf({{"001", ""}, {"200", "a", "", "1 "}, {"200", "f", "", "1 "}, {"701", "a"}});
        int position = c.gridRow;
        InsertFieldRow(t, position, true, c.insert, QString::fromUtf8(c.caption), "v&", "");
        EXPECT_EQ(layout(t), c.layout);
        EXPECT_EQ(position, c.position);
        EXPECT_TRUE(numbered(t));
    }
    // The new row: tag and name from the caption, value list given, nothing else.
    auto t = tableOf({{"001", ""}});
    int position = 1;
    // Appending behind 001 on a one-row table puts the 606 at row 1.
    InsertFieldRow(t, position, true, false, QStringLiteral("606 论题名称主题"), "x&", "");
    EXPECT_EQ(t.row(1).tag, "606");
    EXPECT_EQ(t.row(1).fieldName, QStringLiteral("论题名称主题"));
    EXPECT_EQ(t.row(1).fieldValueList, "x&");
    EXPECT_TRUE(t.row(1).code.isEmpty() && t.row(1).indicators.isEmpty());
    // The only row empty: it is filled in place.
    marc::MarcFieldTable blank;
    position = 1;
    // A fresh table holds one untagged row, which is filled rather than joined.
    InsertFieldRow(blank, position, true, true, QStringLiteral("200 题名"), "", "");
    EXPECT_EQ(blank.rowCount(), 1);
    EXPECT_EQ(blank.row(0).tag, "200");
    // The heading row names no table row.
    position = 0;
    // Position 0 maps to table row -1, which requireRow rejects.
    EXPECT_THROW(InsertFieldRow(blank, position, true, true, "300 x", "", ""), std::out_of_range);
}

TEST(FieldGrid, InsertAndAppendSubfields) {
    auto t = tableOf({{"200", "a", "A", "1 "}, {"200", "f", "F", "1 "}});
    int position = 1;
    // Appending after 200$a puts $e at row 1 with the field's indicators, and a subfield insertion
    // leaves position as it was.
    InsertFieldRow(t, position, false, false, QStringLiteral("e 其他题名信息"), "", "");
    EXPECT_EQ(layout(t), QStringList({"|200$a", "200$e", "200$f"}));
    EXPECT_EQ(t.row(1).indicators, "1 ");
    EXPECT_EQ(position, 1);
    position = 1;
    // Inserting before row 0 gives $b the start mark. The 200$a below it, which has the same field
    // number, loses its mark.
    InsertFieldRow(t, position, false, true, QStringLiteral("b 一般资料标识"), "", "");
    EXPECT_EQ(layout(t), QStringList({"|200$b", "200$a", "200$e", "200$f"}));
    EXPECT_EQ(t.row(0).indicators, "1 ");
    EXPECT_TRUE(numbered(t));

    // A field row without subfields is filled.
    auto f = tableOf({{"300", ""}});
    position = 1;
    // A row with no code takes the subfield in place, so the row count stays 1.
    InsertFieldRow(f, position, false, false, QStringLiteral("a 附注内容"), "", "");
    EXPECT_EQ(f.rowCount(), 1);
    EXPECT_EQ(f.row(0).code, "a");
    EXPECT_EQ(f.row(0).subfieldName, QStringLiteral("附注内容"));
}

TEST(FieldGrid, FetchedAuthorsAndSubjectsKeepTheirFields) {
    // Two adjacent 701 and three 606, as the reader marks them.
    auto t = tableOf({{"200", "a", "书"},
                      {"606", "a", "甲", "0 ", true},
                      {"606", "a", "乙", "0 ", true},
                      {"606", "a", "丙", "0 ", true},
                      {"701", "a", "张三", " 0", true},
                      {"701", "a", "李四", " 0", true}});
    // A subfield into the second 701, ahead of its only row (it takes the field's first place).
    int position = 6;
    // Grid row 6 is table row 5; the $4 carries the value passed in as `value`.
    InsertFieldRow(t, position, false, true, QStringLiteral("4 责任方式"), "", "著");
    // After the insertion, row 2 is still the second 606; the first and third keep separate
    // numbers once it is gone.
    DeleteSubfieldRow(t, 2);  // the second 606
    EXPECT_EQ(layout(t), QStringList({"|200$a", "|606$a", "|606$a", "|701$a", "|701$4", "701$a"}));
    EXPECT_EQ(t.row(4).data, QStringLiteral("著"));

    // Indicators go to the field edited only.
    EXPECT_EQ(SetFieldIndicators(t, 1, "1 "), std::make_pair(1, 1));
    EXPECT_EQ(t.row(2).indicators, "0 ");

    // The record built from the table holds the fields as the grid shows them.
    marc::Leader leader;
    const QString record = t.MakeMarcRecord(leader);
    marc::MarcFieldTable back;
    marc::Leader backLeader;
    // LoadMarcRecord returns an empty string on success; the directory then lists one entry per
    // field shown in the grid.
    ASSERT_EQ(back.LoadMarcRecord(record, backLeader), "");
    EXPECT_EQ(layout(back), layout(t));
    QStringList tags;
    for (const auto& e : back.directory()) tags << e.tag;
    EXPECT_EQ(tags, QStringList({"200", "606", "606", "701", "701"}));
}

TEST(FieldGrid, DeleteFieldsAndSubfields) {
    auto t = tableOf({{"001", ""}, {"701", "a", "", "  ", true}, {"702", "a"}, {"701", "a", "", "  ", true}});
    // The range of row 2 is the 702 alone, and the 701s keep their old field numbers through the
    // rebuild.
    DeleteFieldRows(t, 2);
    // The two 701 now stand side by side and stay two fields.
    EXPECT_EQ(layout(t), QStringList({"|001$", "|701$a", "|701$a"}));
    // Row 1 is the first 701 on its own, so the second 701 survives.
    DeleteFieldRows(t, 1);
    EXPECT_EQ(layout(t), QStringList({"|001$", "|701$a"}));
    EXPECT_TRUE(numbered(t));

    auto only = tableOf({{"200", "a", "x", "1 "}, {"200", "f", "y", "1 "}});
    // Removing the only field clears the table to a fresh table's single row.
    DeleteFieldRows(only, 1);
    EXPECT_EQ(only.rowCount(), 1);
    EXPECT_EQ(only.row(0), marc::MarcFieldTable().row(0));

    auto two = tableOf({{"200", "a", "x", "1 "}, {"200", "f", "y", "1 "}});
    DeleteSubfieldRow(two, 1);
    EXPECT_EQ(two.rowCount(), 1);
    EXPECT_EQ(two.row(0).data, "x");

    auto one = tableOf({{"200", "a", "x", "1 "}});
    // The last row loses code, data and indicators but keeps tag and field name.
    DeleteSubfieldRow(one, 0);
    EXPECT_EQ(one.row(0).tag, "200");
    EXPECT_EQ(one.row(0).fieldName, QStringLiteral("名200"));
    EXPECT_TRUE(one.row(0).code.isEmpty() && one.row(0).data.isEmpty() && one.row(0).indicators.isEmpty());
}

}  // namespace
}  // namespace folium::editor
