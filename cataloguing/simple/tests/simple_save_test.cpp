// 保存 of the simple editor: the rows it writes by state, the record text,
// the record check and the copies, on SQLite and PostgreSQL.

#include "cataloguing/simple/simple_save.h"

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/catalog_save/tests/marc_fixture.h"
#include "cataloguing/marc/field_table.h"
#include "common/db/guard/procedures.h"
#include "common/db/guard/recordset.h"
#include "common/db/testing/test_database.h"
#include "common/testing/qt_printers.h"
#include "common/money/money.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

namespace folium::simple {
namespace {

// Answers every question with `yes` and keeps what was said.
class ScriptPrompts : public marc::MarcPrompts {
public:
    // Records every message shown, so tests can check that nothing was said, or exactly what was
    // said.
    void inform(const QString& text) override { said << text; }
    // Returns the fixed `yes`, so a save that asks a question always goes on with the same answer.
    bool askYesNo(const QString& text) override {
        said << text;
        return yes;
    }
    QStringList said;
    bool yes = true;
};

// Each test starts from one operator, an empty copies grid and a template filled with a complete
// new book. The test only changes what it is about.
class SimpleSaveTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The catalogue routines go into the process-wide registry before any save runs.
        catsave::registerCatalogueRoutines(db::ProcedureRegistry::instance());
        // The user row's id 4 matches session.userId. Its tmh3 is read back in
        // ANewBookWithItsCopies to see whether the counter followed the barcodes issued.
        db().execute("insert into [user] (yhxm,dlm,id,tmh1,tmh2,tmh3) values ('王编目','wang',4,'0000001','0000100','0000010')");
        session.operatorName = QStringLiteral("王编目");
        session.userId = 4;
        // A barcode length of 7 is why the five-character "00012" is refused in
        // FaultyCopiesLeaveNoRecord.
        session.barcodeLen = 7;
        session.barcodeStep = 1;
        // The copies grid is opened on kzh "0", so it starts empty. New copies carry kzh "0" until
        // the save gives the title its number. The last argument names tmh as the key column.
        copies = db::Recordset::open(db(), "select kzh,tmh,jc,cz,jg,tj,czy,rkrq,zt from scxx where kzh=?", {"0"},
                                     "scxx", {"tmh"});
        InitNewValues(t, session.operatorName, QDate(2026, 12, 13));
        t[kRowTitle].value = QStringLiteral("围城");
        t[kRowAuthor].value = QStringLiteral("钱钟书");
        t[kRowIsbn].value = "7-02-002365-7";
        t[kRowPrice].value = "2.50";
        t[kRowClass].value = "I246";
        t[kRowSequence].value = "1";
        t[kRowSubject].value = QStringLiteral("现代小说");
        // Row 20 is stored in sm.fzqfh. ANewBookWithItsCopies checks that column for "A".
        t[20].value = "A";
    }
    // The copy is priced 250 cents, matching the template's "2.50".
    void addCopy(const QString& barcode) {
        copies.addNew({{"kzh", "0"}, {"tmh", barcode}, {"jg", Money::fromCents(250).toDbValue()},
                       {"tj", Money().toDbValue()}, {"czy", session.operatorName}, {"rkrq", QDate(2026, 12, 13)},
                       {"zt", QStringLiteral("馆藏")}});
        // Each pair is the copy's position in the grid (its count after adding) and its barcode.
        // The second copy is "2", which is the row CopiesRefused reports.
        chkbk << qMakePair(QString::number(copies.recordCount()), barcode);
    }
    // asRead is the hit's row read at this moment. Nothing has changed it since, so no other
    // workstation's edit is ever simulated.
    SimpleSaveOutcome save(bool fromCatalogue, const QString& state, const QString& hitKzh = {}, bool loaded = false) {
        // The hit as it stands now is what the window read.
        SimpleSaveRequest r{fromCatalogue, state, hitKzh, loaded, chkbk, catsave::testing::rowAsRead(db(), hitKzh)};
        return SaveSimpleRecord(db(), session, t, table, leader, r, copies, prompts, now);
    }
    // Reads one column of the sm row with the given kzh. It is used for every stored-value check.
    QVariant sm(const char* column, const QString& kzh) {
        return db().scalar(QStringLiteral("select %1 from sm where kzh=?").arg(column), {kzh});
    }

    cat::CatalogueSession session;
    FieldTemplate t = MakeTemplate();
    marc::MarcFieldTable table;
    marc::Leader leader;
    db::Recordset copies;
    // Begins with the {"0", ""} pair. FaultyCopiesLeaveNoRecord resets chkbk to it before each
    // case.
    QList<QPair<QString, QString>> chkbk{{"0", ""}};
    ScriptPrompts prompts;
    // `now` and the test clock agree at 10:30:05. That is why 005 is expected as
    // "20261213103005.0".
    QDateTime now{QDate(2026, 12, 13), QTime(10, 30, 5)};
    platform::TestClock clock{QDate(2026, 12, 13), QTime(10, 30, 5)};
    platform::ClockScope clockScope{clock};
};

// One earlier title has kzh 7 and class I246 with sequence 4. The new title therefore gets kzh 8
// and sequence 5, even though the template said "1".
TEST_P(SimpleSaveTest, ANewBookWithItsCopies) {
    db().execute("insert into sm (kzh, flh, zch) values ('7', 'I246', '4')");
    // A leftover row with kzh '0' must be gone after the save (checked by the count of kzh '0').
    db().execute("insert into sm (kzh) values ('0')");  // left behind by an earlier failure
    for (const char* b : {"0000011", "0000012"}) addCopy(QString::fromLatin1(b));
    session.autoBarcode = true;  // the operator's counter follows the barcodes issued
    session.barcodeCur = "0000012";
    const SimpleSaveOutcome o = save(true, "xs");
    // The first notice's text is streamed on failure, so a refused save shows why.
    ASSERT_EQ(o.save.stage, catsave::SaveOutcome::Saved) << o.save.notices.value(0).text.toStdString();
    EXPECT_TRUE(prompts.said.isEmpty()) << prompts.said.join("|").toStdString();
    EXPECT_EQ(o.save.record.kzh, "8");
    EXPECT_EQ(t[kRowControl].value, "8");
    EXPECT_EQ(db().scalar("select count(*) from sm where kzh='0'").toInt(), 0);
    EXPECT_EQ(sm("zch", "8").toString(), "5");
    EXPECT_EQ(sm("bkcnt", "8").toInt(), 2);
    EXPECT_EQ(sm("jg", "8").toLongLong(), 250);
    struct Column {
        const char* name;
        QString value;
    };
    // bc "第一版" and lx "图书" come from InitNewValues' defaults. yz "chi" comes from the record
    // check's default 101$a.
    for (const Column& c : {Column{"sm", QStringLiteral("围城")}, Column{"bc", QStringLiteral("第一版")},
                            Column{"lx", QStringLiteral("图书")}, Column{"ztc", QStringLiteral("现代小说")},
                            Column{"fzqfh", "A"}, Column{"czy", QStringLiteral("王编目")}, Column{"yz", "chi"}})
        EXPECT_EQ(sm(c.name, "8").toString(), c.value) << c.name;
    EXPECT_EQ(db().scalar("select count(*) from scxx where kzh='8'").toInt(), 2);
    EXPECT_EQ(db().scalar("select tmh3 from [user] where id=4").toString(), "0000012");

    const QString text = sm("marc", "8").toString();
    EXPECT_EQ(marc::MarcGetField(text, u"001", u""), "8");
    EXPECT_EQ(marc::MarcGetField(text, u"005", u""), "20261213103005.0");
    // 801$a and $b were never in the template; the record check's default rows add them.
    EXPECT_EQ(marc::MarcGetField(text, u"801", u"a"), "CN");
    EXPECT_EQ(marc::MarcGetField(text, u"801", u"b"), "Folium");
    EXPECT_EQ(marc::MarcGetField(text, u"200", u"f"), QStringLiteral("钱钟书"));
    EXPECT_EQ(marc::MarcGetField(text, u"010", u"d"), "2.50");
    // The fields follow the template's order; pseudo-rows never reach the text.
    QStringList tags;
    for (const marc::DirectoryEntry& e : table.directory()) tags << e.tag;
    // Rows without a MARC tag, such as the subject, are left out of the directory. The fields
    // appear in template order, not in tag order.
    EXPECT_EQ(tags, QStringList({"001", "005", "200", "010", "101", "210", "205", "215", "690", "801"}));
    EXPECT_FALSE(text.contains(QStringLiteral("现代小说")));
}

// All cases use hit kzh 5, and each case sees the rows the earlier cases wrote. After fb and xg
// rewrite row 5, dj adds row 6 with sequence 3. tl then finds 3 as the highest for I246 and takes
// 4. The pool hit takes 5.
TEST_P(SimpleSaveTest, WhichRowEachStateWrites) {
    db().execute("insert into sm (kzh, flh, zch) values ('5', 'I246', '3')");
    t[kRowSequence].value = "3";  // as the hit showed it
    struct Case {
        bool fromCatalogue;
        const char* state;
        const char* kzh;        // written
        const char* zch;
    };
    const Case cases[] = {
        {true, "fb", "5", "3"},   // the hit's row, the template's number
        {true, "xg", "5", "3"},
        {true, "dj", "6", "3"},   // a new row keeping the number
        {true, "tl", "7", "4"},   // new row, new number
        {false, "", "8", "5"},    // a pool hit: new row, new number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const SimpleSaveOutcome o = save(c.fromCatalogue, QString::fromLatin1(c.state), "5");
        ASSERT_EQ(o.save.stage, catsave::SaveOutcome::Saved);
        EXPECT_EQ(o.save.record.kzh, QString::fromLatin1(c.kzh));
        EXPECT_EQ(sm("zch", o.save.record.kzh).toString(), QString::fromLatin1(c.zch));
    }
    // An empty state from the catalogue is refused before anything is written. The count stays at
    // rows 5 to 8.
    const SimpleSaveOutcome bad = save(true, "");
    EXPECT_EQ(bad.save.stage, catsave::SaveOutcome::Refused);
    EXPECT_EQ(bad.save.notices.value(0).text, QStringLiteral("书目编辑状态错误，请与管理员联系！"));
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 4);
}

// An empty author number, auxiliary mark or subject is stored as the empty text, on a
// new row and on the hit's row written again.
TEST_P(SimpleSaveTest, EmptyMarkAuthorNumberAndSubjectAreEmptyTexts) {
    // Row 20 is the auxiliary mark (fzqfh). The other two rows are the author number and the
    // subject.
    for (const int row : {int(kRowAuthorNo), 20, int(kRowSubject)}) t[row].value = QString();
    const SimpleSaveOutcome o = save(true, "xs");
    ASSERT_EQ(o.save.stage, catsave::SaveOutcome::Saved) << o.save.notices.value(0).text.toStdString();
    const QString kzh = o.save.record.kzh;
    const auto emptied = [&] {
        return db().scalar("select count(*) from sm where kzh=? and fzqfh='' and zzm='' and ztc=''", {kzh}).toInt();
    };
    EXPECT_EQ(emptied(), 1);
    // The columns are set to null by hand, so the rewrite must store empty texts itself rather
    // than keep them.
    db().execute("update sm set fzqfh=null, zzm=null, ztc=null where kzh=?", {kzh});
    ASSERT_EQ(save(true, "xg", kzh, true).save.stage, catsave::SaveOutcome::Saved);
    EXPECT_EQ(emptied(), 1);
}

TEST_P(SimpleSaveTest, RequiredValuesAndTheRecordCheck) {
    // A value of only a space counts as missing. The notice names the row's caption in brackets.
    t[kRowSequence].value = " ";
    SimpleSaveOutcome o = save(true, "xs");
    EXPECT_EQ(o.requiredRow, kRowSequence);
    EXPECT_EQ(o.save.notices.value(0).text, QStringLiteral("[种次号]不能为空！"));
    t[kRowSequence].value = "1";
    t[kRowPrice].value = "";
    // The price caption keeps its "*" in the notice, unlike the collision captions of
    // MergeTemplate.
    EXPECT_EQ(save(true, "xs").save.notices.value(0).text, QStringLiteral("[*价格]不能为空！"));
    // Zero is a value, so "0" passes the required check.
    t[kRowPrice].value = "0";

    // A loaded record without 200: its title cannot reach the text, and the
    // check stops with a message instead of letting it pass.
    marc::MarcFieldTable loaded;
    marc::MarcRow r;
    r.tag = "001";
    r.data = "9";
    r.fieldStart = true;
    std::vector<marc::MarcRow> rows{r};
    r.fieldStart = false;
    r.tag = "330";
    r.code = "a";
    r.indicators = "  ";
    r.data = "note";
    rows.push_back(r);
    loaded.setRows(rows);
    table = loaded;
    o = save(false, "", {}, true);
    EXPECT_TRUE(o.checkStopped);
    // The message lists the missing 200 and its mandatory subfields a and f, taken from the
    // mandatory rule.
    EXPECT_EQ(prompts.said.value(0), QStringLiteral("缺少下列必备字段：[200];[200$a],[200$f],"));
    EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 0);

    // With 200 the emptied 330$a leaves the text and 200$e stays.
    prompts.said.clear();
    // 200$a, $e and $f are inserted before the 330 row, with data "旧a", "旧e" and "旧f". 001 stays
    // first.
    r.tag = "200";
    r.indicators = "1 ";
    for (const char* code : {"a", "e", "f"}) {
        r.code = QString::fromLatin1(code);
        r.data = QStringLiteral("旧") + r.code;
        rows.insert(rows.end() - 1, r);
    }
    loaded.setRows(rows);
    table = loaded;
    // Row 16 is emptied. This is what removes 330$a from the stored text.
    t[16].value = "";
    o = save(false, "", {}, true);
    ASSERT_EQ(o.save.stage, catsave::SaveOutcome::Saved) << prompts.said.join("|").toStdString();
    const QString text = sm("marc", o.save.record.kzh).toString();
    // The template's title replaces the loaded 200$a. 200$e has no template row and keeps "旧e".
    EXPECT_EQ(marc::MarcGetField(text, u"200", u"a"), QStringLiteral("围城"));
    EXPECT_EQ(marc::MarcGetField(text, u"200", u"e"), QStringLiteral("旧e"));
    EXPECT_EQ(marc::MarcGetField(text, u"330", u"a"), "");
    EXPECT_EQ(marc::MarcGetField(text, u"010", u"a"), "");  // no 010 row in the loaded record
}

// The copies are checked after the record is written, in one transaction
// with it: a refused copy leaves no record either.
TEST_P(SimpleSaveTest, FaultyCopiesLeaveNoRecord) {
    // A copy with no kzh already holds 0000012. The third case is refused against the database,
    // not against the grid.
    db().execute("insert into scxx (tmh) values ('0000012')");  // a copy of no title
    const QString control = t[kRowControl].value;
    const struct {
        QStringList barcodes;
        QString message;
        int row;
    } cases[] = {
        {{"0000011", "00012"}, QStringLiteral("图书条码号[00012]错误！"), 2},
        {{"0000011", "0000011"}, QStringLiteral("图书条码号[0000011]重复！"), 2},
        {{"0000011", "0000012"}, QStringLiteral("图书条码号[0000012]重复！"), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Discards the previous case's added copies and resets chkbk, so each case starts with an
        // empty grid.
        copies.cancelBatch();
        chkbk = {{"0", ""}};
        for (const QString& b : c.barcodes) addCopy(b);
        const SimpleSaveOutcome o = save(false, "");
        ASSERT_EQ(o.save.stage, catsave::SaveOutcome::CopiesRefused);
        EXPECT_EQ(o.save.notices.last().text, c.message);
        // Row 2 is the second copy. Column 1 is tmh, the second column of the copies query.
        EXPECT_EQ(o.save.problem->row, c.row);
        EXPECT_EQ(o.save.problem->column, 1);
        EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), 0);
        // A refused save leaves the template's control number as it was; the new kzh is not copied
        // back.
        EXPECT_EQ(t[kRowControl].value, control);  // no number was stored
    }
    // Only the preexisting copy remains. No case left a copy behind.
    EXPECT_EQ(db().scalar("select count(*) from scxx").toInt(), 1);
}

// Instantiates every TEST_P of the fixture once per backend.
FOLIUM_DB_TEST_BACKENDS(SimpleSaveTest);

}  // namespace
}  // namespace folium::simple
