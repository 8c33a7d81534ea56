// The classification windows, the author-number table and the MARC definitions.

#include "qiro_fixture.h"

#include "admin/qiro/frm_flhgl.h"
#include "admin/qiro/frm_fzflgl.h"
#include "admin/qiro/frm_mrcmb.h"
#include "admin/qiro/frm_zzmgl.h"
#include "admin/qiro/qiro_grid.h"

#include "cataloguing/catalog_save/class_schedule.h"
#include "cataloguing/marc/db_field_definitions.h"
#include "common/db/guard/row_as_read.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

class CatalogueWindowsTest : public QiroTest {
protected:
    // Each test starts with gFzflId at 0 and with the four tables empty, so the row counts and
    // grid contents that the tests expect come only from what they insert.
    void SetUp() override {
        QiroTest::SetUp();
        gFzflId = 0;
        for (const char* t : {"fzfl", "zzhm", "mrc", "mrcsub"}) db().execute(QStringLiteral("delete from %1").arg(t));
    }
    // Empty arguments are stored as typed nulls, not as empty strings; the returned id is max(id),
    // taken as the row just inserted.
    qint64 classRow(const QString& jb, const QString& jbsm, const QString& ej, const QString& ejsm, const QString& mx,
                    const QString& mxsm) {
        auto v = [](const QString& s) { return s.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(s); };
        db().execute("insert into fzfl (jb,jbsm,ej,ejsm,mx,mxsm) values (?,?,?,?,?,?)",
                     {v(jb), v(jbsm), v(ej), v(ejsm), v(mx), v(mxsm)});
        return db().scalar("select max(id) from fzfl").toLongLong();
    }
    QString cell(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toString(); }
    // Reads column c of each data row; row 0, the heading, is skipped.
    static QStringList column(QiroGrid* grid, int c) {
        QStringList out;
        for (int r = 1; r < grid->rowCount(); ++r) out << grid->text(r, c);
        return out;
    }
};

// Six rows form two main classes: A (ids in rows 1 to 3 of the main grid) and T (rows 4 to 6),
// each with a second-level row and a detail row.
TEST_P(CatalogueWindowsTest, ClassificationBrowsesFindsAndDeletes) {
    const qint64 a = classRow("A", "马列主义", "", "", "", "");
    classRow("A", "", "A1", "马克思著作", "", "");
    classRow("A", "", "A1", "", "A11", "选集");
    classRow("T", "工业技术", "", "", "", "");
    const qint64 tp = classRow("T", "", "TP", "自动化技术", "", "");
    classRow("T", "", "TP", "", "TP311", "程序设计");

    frm_fzflgl window(db());
    int entryForms = 0;
    window.showEntryForm = [&] { ++entryForms; };
    window.Form_Load();
    EXPECT_EQ(column(window.mfdl, 0).size(), 6);  // every row
    // The second-level grid follows the first main row, A: the A row itself has no second level
    // and shows "", then the two A1 rows.
    EXPECT_EQ(column(window.mfej, 0), QStringList({"", "A1", "A1"}));
    EXPECT_EQ(column(window.mfxf, 0), QStringList({"", "A11"}));
    EXPECT_EQ(window.mfdl->text(0, 0), "类别");
    EXPECT_TRUE(window.mfdl->isColumnHidden(2));
    photograph(window, QStringLiteral("frm_fzflgl"));

    window.mfdl_Click(4);  // T
    EXPECT_EQ(window.txtFlh->text(), "T");
    EXPECT_EQ(column(window.mfej, 0), QStringList({"", "TP", "TP"}));
    // Row 2 of the second-level grid under T is the TP row, whose id becomes the chosen one.
    window.mfej_Click(2);
    EXPECT_EQ(gFzflId, tp);
    EXPECT_EQ(column(window.mfxf, 0), QStringList({"", "TP311"}));

    window.txtFlh->clear();
    window.cmdFind->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您要求定位的分类号不能为空!"}));
    struct Case {
        const char* text;
        QStringList detail, second, main;
    };
    const QStringList allMain = column(window.mfdl, 0);
    // Each found search narrows the detail and second-level grids but leaves the main grid as
    // loaded; "zz" matches nothing and leaves one blank row in each grid.
    for (const Case& c : {Case{"311", {"TP311"}, {"TP"}, allMain}, Case{"A1", {"A11"}, {"A1"}, allMain},
                          Case{"T", {"TP311"}, {"TP"}, allMain}, Case{"zz", {""}, {""}, {""}}}) {
        dialogs.clear();
        window.txtFlh->setText(c.text);
        window.cmdFind_Click();
        EXPECT_EQ(column(window.mfxf, 0), c.detail) << c.text;
        EXPECT_EQ(column(window.mfej, 0), c.second) << c.text;
        EXPECT_EQ(column(window.mfdl, 0), c.main) << c.text;
    }
    // Only the "zz" search produces a message.
    EXPECT_EQ(dialogs.messages(), QStringList({"您定位的分类号没找到!"}));
    window.txtFlh->setText("a");  // found without regard to case
    window.cmdFind_Click();
    EXPECT_EQ(column(window.mfxf, 0), QStringList({"A11"}));

    // Delete the main class A: its lower rows stay; a second 删除 right after, with the
    // deleted row no longer there to choose, says nothing and deletes nothing.
    window.Form_Load();
    // Grid row 1 is the main row of A, inserted first.
    window.mfdl_Click(1);
    EXPECT_EQ(gFzflId, a);
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdDelete->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"图书分类记录删除后不能被恢复，您确认要删除这条分类记录吗？"}));
    EXPECT_EQ(cell("select count(*) from fzfl"), "5");
    EXPECT_EQ(column(window.mfdl, 0).size(), 5);
    dialogs.clear();
    // The deleted row is no longer chosen, so neither a question nor a delete follows.
    window.cmdDelete->click();
    EXPECT_EQ(dialogs.messages(), QStringList());
    EXPECT_EQ(cell("select count(*) from fzfl"), "5");
    window.mfdl_Click(1);  // the next row chosen is deleted as ever
    dialogs.answer(ui::Button::Yes);
    window.cmdDelete->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"图书分类记录删除后不能被恢复，您确认要删除这条分类记录吗？"}));
    EXPECT_EQ(cell("select count(*) from fzfl"), "4");

    // Both buttons open the stubbed entry form, and afterwards no class id is left chosen.
    window.cmdModify->click();
    window.cmdAdd->click();
    EXPECT_EQ(entryForms, 2);
    EXPECT_EQ(gFzflId, 0);
}

// Two workstations: the class row this window shows is changed or deleted at the
// other meanwhile; 删除 is refused with the shared message and deletes nothing. A row
// this window changed itself in the entry form is deleted.
TEST_P(CatalogueWindowsTest, ClassDeleteComparesTheRowAsShown) {
    const QString question = QStringLiteral("图书分类记录删除后不能被恢复，您确认要删除这条分类记录吗？");
    const qint64 t = classRow("T", "工业技术", "", "", "", "");
    const qint64 tp = classRow("T", "", "TP", "自动化技术", "", "");
    frm_fzflgl window(db());
    window.Form_Load();
    auto other = testDatabase().openAnother();
    other->execute("update fzfl set jbsm=? where id=?", {QStringLiteral("工业技术总论"), t});
    other->execute("delete from fzfl where id=?", {tp});
    // Row 1's description was changed and row 2 was deleted at the other connection; each delete
    // is refused after the question, and the changed description stays.
    for (int row : {1, 2}) {
        window.mfdl_Click(row);
        dialogs.clear();
        dialogs.answer(ui::Button::Yes);
        window.cmdDelete->click();
        EXPECT_EQ(dialogs.messages(), QStringList({question, db::rowChangedMessage()})) << row;
    }
    EXPECT_EQ(cell("select jbsm from fzfl where id=?", {t}), "工业技术总论");

    window.Form_Load();  // read again
    window.mfdl_Click(1);
    // The change made in the entry form through this window does not count as a change made
    // elsewhere, so the delete below goes through.
    window.showEntryForm = [&] { db().execute("update fzfl set jbsm=? where id=?", {QStringLiteral("工业"), t}); };
    window.cmdModify->click();
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    window.cmdDelete->click();
    EXPECT_EQ(dialogs.messages(), QStringList({question}));
    EXPECT_EQ(cell("select count(*) from fzfl"), "0");
}

TEST_P(CatalogueWindowsTest, EntryFormAddsAndChangesRows) {
    frm_flhgl form(db());
    form.Form_Load();
    form.show();
    EXPECT_FALSE(form.editing());
    EXPECT_TRUE(form.Option[0]->isChecked());
    // Typed lower-case letters show in upper case in the class number.
    QTest::keyClicks(form.Text[0], "tp");
    EXPECT_EQ(form.Text[0]->text(), "TP");
    form.Text[0]->setText("T");
    // A class number without a description is refused.
    form.cmdSaveNew->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"分类描述不能为空，请重新录入!"}));
    form.Text[1]->setText("工业技术");
    QTest::keyClicks(form.Text[1], "abc");
    EXPECT_EQ(form.Text[1]->text(), "工业技术abc");
    form.cmdSaveNew->click();
    // cmdSaveNew keeps the texts, so a second click stores a second identical row.
    form.cmdSaveNew->click();  // two saves, two rows
    EXPECT_EQ(cell("select count(*) from fzfl"), "2");
    // The second option switches to a second-level class under T.
    form.Option[1]->setChecked(true);
    form.Text[2]->setText("TP");
    form.Text[3]->setText("自动化技术");
    form.cmdSaveClose->click();
    EXPECT_EQ(cell("select count(*) from fzfl"), "3");
    // The pickers list the new second-level class without blank entries.
    const db::ResultTable second = catsave::SecondLevel(db(), "T");
    ASSERT_EQ(second.rowCount(), 1);
    EXPECT_EQ(second.row(0).text(1), "自动化技术");
    photograph(form, QStringLiteral("frm_flhgl"));

    // With a class id set before Form_Load, the form opens that row for editing.
    gFzflId = db().scalar("select min(id) from fzfl").toLongLong();
    frm_flhgl edit(db());
    edit.Form_Load();
    EXPECT_TRUE(edit.editing());
    EXPECT_EQ(edit.Text[1]->text(), "工业技术abc");
    edit.Text[1]->setText("工业技术");
    // The first save updates the row, and the next save inserts TP3 as a new row, so the count
    // goes from 3 to 4.
    edit.cmdSaveNew->click();  // changes the row, then adds from here on
    edit.Text[4]->setText("TP3");
    edit.cmdSaveNew->click();
    EXPECT_EQ(cell("select jbsm from fzfl where id=?", {gFzflId}), "工业技术");
    EXPECT_EQ(cell("select count(*) from fzfl"), "4");
    // The first form, still open, refuses a save with an empty class number.
    form.Text[0]->clear();
    dialogs.clear();
    form.cmdSaveNew->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"分类号不能为空，请重新录入!"}));
}

TEST_P(CatalogueWindowsTest, AuthorNumbersAddSearchAndKeepTheLastRow) {
    frm_zzmgl window(db());
    window.Form_Load();
    window.show();
    // An empty table still shows the heading and one blank row, and with nothing to delete the
    // delete button is disabled.
    EXPECT_EQ(window.msgrd->rowCount(), 2);
    EXPECT_FALSE(window.Command3->isEnabled());
    EXPECT_EQ(window.msgrd->text(0, 3), "拼    音");

    // On an empty table the addition uses the blank row rather than appending one, so the row
    // count stays 2.
    window.Command2->click();  // the blank row of the empty table
    EXPECT_TRUE(window.adding());
    EXPECT_EQ(window.Command2->text(), "保存(&S)");
    EXPECT_EQ(window.msgrd->rowCount(), 2);
    // Each Text2_Enter stores the text in the editor's cell and moves the editor on; " 张 " is
    // stored trimmed as 张.
    window.Text2->setText(" 张 ");
    window.Text2_Enter();
    EXPECT_EQ(window.editorColumn(), 2);
    window.Command2->click();
    // The save is refused while the number column is empty, and the editor stays on column 2.
    EXPECT_EQ(dialogs.messages(), QStringList({"著者码不能为空!"}));
    EXPECT_EQ(dialogs.asked().first().title, "系统提示");
    EXPECT_EQ(window.editorColumn(), 2);
    window.Text2->setText("Z12");
    window.Text2_Enter();
    window.Text2->setText("zhang");
    window.Text2_Enter();
    window.Command2->click();
    EXPECT_FALSE(window.adding());
    EXPECT_EQ(cell("select zzm from zzhm where hz=?", {"张"}), "Z12");

    dialogs.clear();
    // With one row listed, the delete is refused.
    window.msgrd_Click(1, 1);
    window.Command3->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"系统不允许删除最后一条记录!"}));
    EXPECT_EQ(cell("select count(*) from zzhm"), "1");

    // On a table with rows, the addition appends a grid row, and the delete button then cancels
    // it.
    window.Command2->click();
    EXPECT_EQ(window.msgrd->rowCount(), 3);
    window.Command3->click();  // cancels
    EXPECT_EQ(window.msgrd->rowCount(), 2);
    window.Command2->click();
    window.Text2->setText("王");
    window.Text2_Enter();
    window.Text2->setText("W10");
    window.Text2_Enter();
    window.Text2->setText("wang");
    // The pinyin is saved without a Text2_Enter; the save takes the editor's text as it stands.
    window.Command2->click();
    EXPECT_EQ(window.listedRows(), 2);
    photograph(window, QStringLiteral("frm_zzmgl"));

    dialogs.clear();
    window.Text1->setText("李");
    window.Command1->click();
    // A search with no match keeps the two rows already listed.
    EXPECT_EQ(dialogs.messages(), QStringList({"没有符合条件的记录！"}));
    EXPECT_EQ(window.listedRows(), 2);
    // Index 1 of Combo1 searches by author number instead of by character.
    window.Combo1->setCurrentIndex(1);
    window.Text1->setText("W");
    window.Command1->click();
    EXPECT_EQ(window.listedRows(), 1);
    window.msgrd_Click(1, 1);
    dialogs.clear();
    window.Command3->click();  // one row listed after the search
    EXPECT_EQ(dialogs.messages(), QStringList({"系统不允许删除最后一条记录!"}));

    window.Text1->clear();
    window.Command1->click();
    window.msgrd->setCurrentCell(2, 1);
    // Deleting the last grid row moves the current row up to row 1.
    window.Command3->click();  // the last grid row: the one above becomes current
    EXPECT_EQ(cell("select count(*) from zzhm"), "1");
    EXPECT_EQ(window.msgrd->currentRow(), 1);
}

TEST_P(CatalogueWindowsTest, MarcDefinitionsEditFieldsAndSubfields) {
    frm_mrcmb window(db());
    window.Form_Load();
    EXPECT_EQ(window.fgrd->rowCount(), 2);
    EXPECT_FALSE(window.CmdSav->isEnabled());
    // With no field chosen, the subfield buttons do nothing and the window stays browsing.
    window.CmdSnew_Click();  // no field: nothing
    window.CmdMdf_Click();
    window.CmdDel_Click();
    EXPECT_EQ(window.mode(), frm_mrcmb::Mode::Browsing);

    window.CmdFnew->click();
    EXPECT_EQ(window.CmdFnew->text(), "取消(&C)");
    EXPECT_FALSE(window.CmdSnew->isEnabled());
    EXPECT_TRUE(window.fraField->isEnabled());
    window.CmdSav->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"字段编号不能为空！"}));
    window.fno->setText("200");
    window.fms->setText("题名");
    window.fbb->setCurrentIndex(1);
    for (const char* v : {"a", "b", "a", ""}) {
        window.fqz->setText(v);
        window.fadd->click();
    }
    // The first message is the empty field number; a repeated "a" and an empty value are then
    // refused.
    EXPECT_EQ(dialogs.messages().mid(1), QStringList({"添加的值重复!", "添加的值不能为空!"}));
    window.CmdSav->click();
    EXPECT_EQ(window.mode(), frm_mrcmb::Mode::Browsing);
    // Each value in the list is stored followed by &, so a and b give "a&b&".
    EXPECT_EQ(cell("select fbl from mrc where fno=?", {"200"}), "a&b&");
    EXPECT_EQ(cell("select fbb from mrc where fno=?", {"200"}), "1");
    EXPECT_EQ(window.fgrd->text(1, 0), "√");

    // A subfield under the selected field's tag.
    window.CmdSnew->click();
    window.sno->setText("a");
    window.sms->setText("正题名");
    window.sqz->setText("x");
    window.sadd->click();
    EXPECT_TRUE(window.sqz->text().isEmpty());
    window.CmdSav->click();
    marc::DbFieldDefinitions defs(db());
    ASSERT_TRUE(defs.subfield("200", "a"));
    EXPECT_EQ(defs.subfield("200", "a")->valueList, "x&");

    // Flags read 是 for anything but 0; stored lists with empty pieces read clean.
    db().execute("update mrc set fcf=2, fmr=null, fbl=? where fno=?", {"&a&&b&", "200"});
    frm_mrcmb again(db());
    again.Form_Load();
    EXPECT_EQ(again.fcf->currentText(), "是");
    EXPECT_EQ(again.fmr->currentText(), "是");
    EXPECT_EQ(frm_mrcmb::listItems(again.flst), QStringList({"a", "b"}));
    EXPECT_EQ(again.sno->text(), "a");
    photograph(again, QStringLiteral("frm_mrcmb"));

    // Renaming the tag takes the subfields along.
    again.fgrd_Click(1);
    again.CmdMdf->click();
    again.fno->setText("201");
    again.CmdSav->click();
    // The stored 2 is written back from the 是 shown, so it becomes 1.
    EXPECT_EQ(cell("select fcf from mrc where fno=?", {"201"}), "1");
    EXPECT_EQ(cell("select count(*) from mrcsub where fno=?", {"201"}), "1");
    EXPECT_EQ(again.sgrd->text(1, 2), "a");

    // 取消 brings the stored values back.
    again.CmdMdf->click();
    again.fms->setText("changed");
    again.CmdFnew->click();
    EXPECT_EQ(again.fms->text(), "题名");

    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    again.CmdDel->click();
    EXPECT_EQ(dialogs.messages(), QStringList({"您确认要删除字段[题名]吗？"}));
    EXPECT_EQ(cell("select count(*) from mrc"), "0");
    EXPECT_EQ(cell("select count(*) from mrcsub"), "0");
    // Deleting the field removes its subfields too, and the subfield grid is left with the heading
    // and one blank row.
    EXPECT_EQ(again.sgrd->rowCount(), 2);
}

// Instantiates the parameterised tests above for the fixture's database backends.
FOLIUM_DB_TEST_BACKENDS(CatalogueWindowsTest);

}  // namespace
}  // namespace folium::qiro::testing
