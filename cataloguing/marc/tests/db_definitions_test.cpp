// Field definitions read from mrc and mrcsub, on SQLite and PostgreSQL.

#include "common/db/testing/test_database.h"
#include "fake_prompts.h"
#include "common/testing/qt_printers.h"
#include "cataloguing/marc/addable_fields.h"
#include "cataloguing/marc/db_field_definitions.h"
#include "cataloguing/marc/field_memo.h"
#include "cataloguing/marc/record_check.h"
#include "cataloguing/marc/record_defaults.h"

#include <gtest/gtest.h>

using namespace folium::marc;
using folium::db::testing::DbTest;
using folium::db::testing::Schema;
using folium::marc::testing::FakePrompts;

namespace {

// Fixture that seeds the mrc (field) and mrcsub (subfield) tables after the base setup, so every
// test starts from the same nine definitions. By the expectations below, the fbb and sbb columns
// come back as `mandatory`, and the template takes only rows whose fmr or smr is 1.
class MarcDefinitionsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A fatal failure in the base setup leaves no usable database, so the inserts are skipped.
        if (HasFatalFailure()) return;
        field("001", "记录标识号", 0, 1, 1, "");
        field("010", "国际标准书号", 1, 0, 0, "");
        field("200", "题名与责任说明", 0, 1, 1, "tv=&");
        field("606", "论题名称主题", 1, 0, 0, "");
        // The quote in this tag shows that lookups bind a tag as a value and do not splice it into
        // the SQL.
        field("9'9", "quoted", 1, 0, 0, "");
        subfield("200", "a", "正题名", 0, 0, 1, "a=1&");
        subfield("200", "f", "第一责任说明", 1, 1, 1, "");
        // 200$e has smr 0, so the default template leaves it out, while ListAddableFields still
        // offers it.
        subfield("200", "e", "其他题名信息", 1, 0, 0, "");
        subfield("606", "a", "款目要素", 0, 1, 1, "");
    }
    void field(const char* fno, const char* fms, int fcf, int fbb, int fmr, const char* fbl) {
        // Text columns go in as QString built from UTF-8, so the Chinese names survive on both
        // backends.
        db().execute("insert into mrc (fno,fms,fcf,fbb,fmr,fbl) values (?,?,?,?,?,?)",
                     {QString(fno), QString::fromUtf8(fms), fcf, fbb, fmr, QString::fromUtf8(fbl)});
    }
    void subfield(const char* fno, const char* sno, const char* sms, int scf, int sbb, int smr, const char* sbl) {
        db().execute("insert into mrcsub (fno,sno,sms,scf,sbb,smr,sbl) values (?,?,?,?,?,?,?)",
                     {QString(fno), QString(sno), QString::fromUtf8(sms), scf, sbb, smr, QString::fromUtf8(sbl)});
    }
};

// This fixture inserts nothing and relies on the definitions that the Seeded schema provides.
class SeededMarcDefinitionsTest : public DbTest {
protected:
    Schema schema() const override { return Schema::Seeded; }
};

// Indicators keep whatever MarcRow holds by default.
MarcRow row(const QString& tag, const QString& code, const QString& data) {
    MarcRow r;
    r.tag = tag;
    r.code = code;
    r.data = data;
    return r;
}

}  // namespace

TEST_P(MarcDefinitionsTest, LooksUpFieldsAndSubfields) {
    const DbFieldDefinitions defs(db());
    const std::optional<FieldDef> f = defs.field("200");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->name, QString("题名与责任说明"));
    EXPECT_EQ(f->valueList, QString("tv=&"));
    EXPECT_EQ(f->mandatory, QString("1"));
    const std::optional<SubfieldDef> s = defs.subfield("200", "a");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name, QString("正题名"));
    EXPECT_EQ(s->mandatory, QString("0"));
    // A tag with no row gives an empty optional rather than an error.
    EXPECT_FALSE(defs.field("300"));
    // Codes are matched by case, so "A" does not find "a".
    EXPECT_FALSE(defs.subfield("200", "A"));
    // Tags from a record are values, not SQL.
    EXPECT_TRUE(defs.field("9'9"));
    EXPECT_FALSE(defs.field("' or '1'='1"));
    EXPECT_FALSE(defs.subfield("200", "a' or 'a'='a"));
    QStringList codes;
    // Subfields come back in no promised order, so they are sorted before comparing.
    for (const SubfieldDef& d : defs.subfields("200")) codes << d.code + ":" + d.name.value_or("") + ":" + d.mandatory.value_or("");
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"a:正题名:0", "e:其他题名信息:0", "f:第一责任说明:1"}));
    EXPECT_TRUE(defs.subfields("300").empty());
    EXPECT_TRUE(defs.subfields("' or '1'='1").empty());

    // Columns set to null come back as empty optionals, while fbl was inserted as "" and stays an
    // empty string.
    db().execute("update mrc set fms=null, fbb=null where fno=?", {QString("606")});
    const std::optional<FieldDef> nulls = defs.field("606");
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->name);
    EXPECT_FALSE(nulls->mandatory);
    EXPECT_EQ(nulls->valueList, QString(""));
}

TEST_P(MarcDefinitionsTest, MemoTemplateAndCandidates) {
    const DbFieldDefinitions defs(db());
    FakePrompts prompts;
    MarcFieldTable t;
    // Only the fields with fmr 1 (001 and 200) and the subfields with smr 1 (200$a and 200$f)
    // become rows.
    LoadDefaultTemplate(t, defs, prompts);
    EXPECT_TRUE(prompts.informed.isEmpty());
    QStringList rows;
    for (const MarcRow& r : t.rows()) rows << r.tag + "$" + r.code + ":" + r.subfieldName + ":" + r.mandatory;
    EXPECT_EQ(rows, (QStringList{"001$::1", "200$a:正题名:0", "200$f:第一责任说明:1"}));

    MarcFieldTable record;
    record.setRows({row("001", "", "1"), row("200", "a", "T"), row("200", "z", "x"), row("995", "a", "y")});
    // Rows with no definition get the placeholder names. An unknown subfield is given mandatory
    // "1", and an unknown field gets an empty mandatory.
    GetFieldMemo(record, defs, prompts);
    EXPECT_EQ(record.row(1).subfieldName, "正题名");
    EXPECT_EQ(record.row(1).mandatory, "0");
    EXPECT_EQ(record.row(2).subfieldName, "未知子字段");
    EXPECT_EQ(record.row(2).mandatory, "1");
    EXPECT_EQ(record.row(3).fieldName, "未知字段");
    EXPECT_EQ(record.row(3).mandatory, "");

    QStringList items;
    // The listed tags and codes are all absent from the record. Row 1 is 200$a, and the second
    // flag picks whether fields or that field's subfields are offered.
    for (const Candidate& c : ListAddableFields(record, 1, true, defs, prompts)) items << c.text();
    EXPECT_EQ(items, (QStringList{"010 国际标准书号", "606 论题名称主题", "9'9 quoted"}));
    items.clear();
    for (const Candidate& c : ListAddableFields(record, 1, false, defs, prompts)) items << c.text();
    EXPECT_EQ(items, (QStringList{"e 其他题名信息", "f 第一责任说明"}));
    EXPECT_TRUE(prompts.informed.isEmpty());
}

TEST_P(MarcDefinitionsTest, TemplateStopsAtNullOrNothing) {
    const DbFieldDefinitions defs(db());
    FakePrompts prompts;
    MarcFieldTable t;
    t.setRows({row("999", "a", "kept")});
    // A null name on a template subfield makes LoadDefaultTemplate report that field and subfield
    // and leave the table as it was.
    db().execute("update mrcsub set sms=null where fno=? and sno=?", {QString("200"), QString("f")});
    LoadDefaultTemplate(t, defs, prompts);
    ASSERT_EQ(prompts.informed.size(), 1);
    EXPECT_TRUE(prompts.informed[0].contains("200$f")) << prompts.informed[0].toStdString();
    EXPECT_EQ(t.row(0).data, "kept");

    // When no field is marked for the template, the message says that no format is defined, and
    // the table is still untouched.
    db().execute("update mrc set fmr=0");
    LoadDefaultTemplate(t, defs, prompts);
    EXPECT_EQ(prompts.informed.last(), "没有定义MARC格式，请先定义MARC格式再使用MARC编目功能!");
    EXPECT_EQ(t.row(0).data, "kept");
}

TEST_P(SeededMarcDefinitionsTest, NewRecordFromTheSeededDefinitions) {
    const DbFieldDefinitions defs(db());
    FakePrompts prompts;
    MarcFieldTable t;
    LoadDefaultTemplate(t, defs, prompts);
    ASSERT_TRUE(prompts.informed.isEmpty()) << prompts.informed.join("\n").toStdString();
    ASSERT_GT(t.rowCount(), 1);
    EXPECT_EQ(t.row(0).tag, "001");

    // An untouched template is stopped by the empty title.
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 0));
    // Left empty, 200$a makes CheckMarc return true with a single message that names it.
    EXPECT_TRUE(CheckMarc(t, now, prompts));
    ASSERT_EQ(prompts.informed.size(), 1);
    EXPECT_TRUE(prompts.informed[0].startsWith("下列字段值不能为空：")) << prompts.informed[0].toStdString();
    EXPECT_TRUE(prompts.informed[0].contains("[200$a];"));
}

// Each fixture is run once for each backend that the macro expands to.
FOLIUM_DB_TEST_BACKENDS(MarcDefinitionsTest);
FOLIUM_DB_TEST_BACKENDS(SeededMarcDefinitionsTest);
