// The classification schedule, the author numbers and the MARC definitions,
// written here and read back through the readers of the cataloguing programs.

#include "admin/upkeep/author_numbers.h"
#include "admin/upkeep/class_table.h"
#include "admin/upkeep/marc_definitions.h"

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/catalog_save/class_schedule.h"
#include "cataloguing/editor/value_list.h"
#include "cataloguing/marc/db_field_definitions.h"
#include "common/db/db_error.h"
#include "common/db/row.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

namespace folium::upkeep {
namespace {

// column collects one column of a result table as texts, with nulls read as empty strings.
class CatalogueTablesTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Tables; }
    QStringList column(const db::ResultTable& t, int c) {
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r) out << t.row(r).text(c);
        return out;
    }
};

// Four rows: main class T, second level TP under T, detail TP311, and main class I. The level
// lists built here return every row, blank boxes included, while the catsave pickers skip rows
// whose description is Null.
TEST_P(CatalogueTablesTest, ClassLevelsAreWrittenAndLocatedThroughThePickers) {
    const qint64 t = saveClassEntry(db(), 0, {"T", "工业技术", "", "", "", ""}, std::nullopt);
    saveClassEntry(db(), 0, {"T", "工业技术", "TP", "自动化技术", "", ""}, std::nullopt);
    // Empty jbsm and ejsm are stored as Null, so this row shows only in the detailed picker, not
    // among the main or second-level entries.
    saveClassEntry(db(), 0, {"T", "", "TP", "", "TP311", "程序设计"}, std::nullopt);
    saveClassEntry(db(), 0, {"I", "文学", "", "", "", ""}, std::nullopt);
    EXPECT_EQ(classMainRows(db()).rowCount(), 4);  // every row, lower levels included
    // Rows 'T' alone and 'TP' under T both come back, the first with a blank ej, in sorted order.
    EXPECT_EQ(column(classSecondRows(db(), "T"), 0), QStringList({"", "TP", "TP"}));
    EXPECT_EQ(column(classDetailRows(db(), "T", "TP"), 0), QStringList({"", "TP311"}));

    // The pickers list no blank entries for the empty boxes.
    EXPECT_EQ(column(catsave::MainClasses(db()), 0), QStringList({"I", "T"}));
    EXPECT_EQ(column(catsave::SecondLevel(db(), "T"), 0), QStringList({"TP"}));
    EXPECT_EQ(column(catsave::Detailed(db(), "T", "TP"), 0), QStringList({"TP311"}));

    struct Case {
        const char* text;
        ClassFind::Level level;
        catsave::LocateResult::Level picker;
    };
    // "311" and "tp" both find TP311 at the detailed level, while "I" exists only as a main class.
    // findClass and catsave::Locate must agree on every case.
    for (const Case& c : {Case{"311", ClassFind::Detail, catsave::LocateResult::DetailLevel},
                          Case{"tp", ClassFind::Detail, catsave::LocateResult::DetailLevel},
                          Case{"I", ClassFind::Main, catsave::LocateResult::MainLevel}}) {
        const ClassFind f = findClass(db(), c.text);
        EXPECT_EQ(f.level, c.level) << c.text;
        EXPECT_EQ(catsave::Locate(db(), c.text).level, c.picker) << c.text;
    }
    EXPECT_EQ(findClass(db(), "%").level, ClassFind::NotFound);  // typed text is only text
    const ClassFind detail = findClass(db(), "311");
    // A detailed find also fills second with the second-level row of the first detail's ej. Here
    // that is TP, described as 自动化技术.
    EXPECT_EQ(column(detail.second, 1), QStringList({"自动化技术"}));
    // TP alone is found at the detailed level (TP311 holds it), as the pickers find it.
    EXPECT_EQ(findClass(db(), "TP").level, ClassFind::Detail);

    ASSERT_TRUE(readClassEntry(db(), t));
    EXPECT_EQ((*readClassEntry(db(), t))[1], "工业技术");
    // Changing an existing row with its entry as read returns the same id, and the new description
    // reaches the main-class picker.
    EXPECT_EQ(saveClassEntry(db(), t, {"T", "工业技术总论", "", "", "", ""}, readClassEntry(db(), t)), t);
    EXPECT_TRUE(column(catsave::MainClasses(db()), 1).contains("工业技术总论"));
    // The deletion compares jb and jbsm with the row as read and removes row t only, so three of
    // the four rows remain.
    deleteClassRow(db(), t, {"jb", "jbsm"}, {"T", "工业技术总论"});  // only that row goes
    EXPECT_FALSE(readClassEntry(db(), t));
    EXPECT_EQ(classMainRows(db()).rowCount(), 3);
    // No row has id 0, so nothing is read.
    EXPECT_FALSE(readClassEntry(db(), 0));
}

TEST_P(CatalogueTablesTest, AuthorNumbersAreSearchedAddedAndLookedUpByOneCharacter) {
    // Spaces around the character and the number are trimmed on saving, as the readback of 张
    // shows.
    addAuthorRow(db(), {" 张 ", "Z12 ", "zhang"});
    addAuthorRow(db(), {"王", "W10", "wang"});
    const qint64 two = addAuthorRow(db(), {"欧阳", "O11", "ouyang"});
    EXPECT_EQ(column(authorRows(db()), 0), QStringList({"张", "王", "欧阳"}));
    EXPECT_EQ(column(searchAuthorRows(db(), AuthorColumn::Character, "张"), 1), QStringList({"Z12"}));
    // "1" is found inside all three author numbers, but '_' is not a wildcard and matches none. A
    // blank search text lists every row.
    EXPECT_EQ(column(searchAuthorRows(db(), AuthorColumn::Number, "1"), 0), QStringList({"张", "王", "欧阳"}));
    EXPECT_EQ(searchAuthorRows(db(), AuthorColumn::Number, "_").rowCount(), 0);
    EXPECT_EQ(searchAuthorRows(db(), AuthorColumn::Character, "  ").rowCount(), 3);
    // GetZzm looks up the name's first character only. 张 finds Z12, while 欧 has no row, so 欧阳 is
    // never used.
    EXPECT_EQ(catsave::GetZzm(db(), "张三").value, "Z12");
    EXPECT_EQ(catsave::GetZzm(db(), "欧阳修").value, "");  // a two-character row is never found
    deleteAuthorRow(db(), two);
    EXPECT_EQ(authorRows(db()).rowCount(), 2);

    struct Case {
        AuthorRow row;
        const char* message;
        int column;
    };
    // Each case leaves one box empty or blank and expects that box's message and its column, 1 to
    // 3.
    for (const Case& c : {Case{{"", "Z", "z"}, "著者姓氏不能为空!", 1}, Case{{"张", "  ", "z"}, "著者码不能为空!", 2},
                          Case{{"张", "Z", ""}, "拼音不能为空!", 3}}) {
        const auto refusal = checkAuthorRow(c.row);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refusal->column, c.column);
    }
    EXPECT_FALSE(checkAuthorRow({"张", "Z", "z"}));
}

TEST_P(CatalogueTablesTest, ValueListsAndFlags) {
    // Empty pieces are skipped: "&a&&b&" splits to {"a", "b"}, just as "a&b&" does.
    for (const char* text : {"a&b&&", "&a&&b&", "a&b&"}) EXPECT_EQ(readValueList(text), QStringList({"a", "b"})) << text;
    EXPECT_EQ(readValueList("a&b"), QStringList({"a"}));
    EXPECT_EQ(readValueList(""), QStringList());
    EXPECT_EQ(valueListText({"a", "b"}), "a&b&");
    EXPECT_EQ(valueListText({}), "");
    // The text valueListText writes is read back unchanged by the editor's value-list reader.
    EXPECT_EQ(editor::ValueListItems(valueListText({"1=中文", "2=英文"})), QStringList({"1=中文", "2=英文"}));
    EXPECT_EQ(flagChoice(0), 0);
    for (const QVariant& v : {QVariant(1), QVariant(2), QVariant(), QVariant(QString())}) EXPECT_EQ(flagChoice(v), 1);
}

TEST_P(CatalogueTablesTest, FieldTagsCarryTheirSubfields) {
    // Two fields, 200 and 210. Field 200's value list is stored as "a&b&", read back as column 5.
    saveField(db(), std::nullopt, {"200", "题名", 0, 1, 1, {"a", "b"}});
    saveField(db(), std::nullopt, {"210", "出版", 1, 0, 1, {}});
    QList<DefinitionRow> fields = marcFields(db());
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0].text(5), "a&b&");
    saveSubfield(db(), "200", std::nullopt, {"a", "正题名", 0, 1, 1, {"x"}});
    saveSubfield(db(), "200", std::nullopt, {"f", "责任者", 1, 0, 0, {}});

    // The cataloguing reader sees the same rows, names and value lists that were written here.
    marc::DbFieldDefinitions defs(db());
    ASSERT_TRUE(defs.field("200"));
    EXPECT_EQ(defs.field("200")->name, "题名");
    EXPECT_EQ(defs.field("200")->valueList, "a&b&");
    ASSERT_TRUE(defs.subfield("200", "a"));
    EXPECT_EQ(defs.subfield("200", "a")->name, "正题名");

    // Renaming the tag takes the subfields along.
    saveField(db(), fields[0], {"201", "题名", 0, 1, 1, {"a"}});
    EXPECT_EQ(marcSubfields(db(), "201").size(), 2);
    EXPECT_EQ(marcSubfields(db(), "200").size(), 0);
    EXPECT_TRUE(defs.subfield("201", "f"));
    // The old row as read is gone: saving it again is refused.
    EXPECT_THROW(saveField(db(), fields[0], {"202", "x", 0, 0, 0, {}}), db::DbError);

    QList<DefinitionRow> subs = marcSubfields(db(), "201");
    // subs[0] is subfield a in code order. Its repeatable flag, stored in column 3 (scf), becomes
    // 1.
    saveSubfield(db(), "201", subs[0], {"a", "正题名", 1, 1, 1, {}});
    EXPECT_EQ(marcSubfields(db(), "201")[0].values.value(3).toInt(), 1);
    deleteSubfield(db(), marcSubfields(db(), "201")[1]);
    EXPECT_EQ(marcSubfields(db(), "201").size(), 1);

    // Deleting the field deletes its subfields.
    fields = marcFields(db());
    // This removes the only field 201, and its one remaining subfield goes with it, leaving mrcsub
    // empty.
    deleteField(db(), fields[0]);
    EXPECT_FALSE(defs.field("201"));
    EXPECT_EQ(db().scalar("select count(*) from mrcsub").toInt(), 0);
}

FOLIUM_DB_TEST_BACKENDS(CatalogueTablesTest);

}  // namespace
}  // namespace folium::upkeep
