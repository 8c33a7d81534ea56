// The leader, indicator and record-view dialogs and the classification
// pickers, driven by their controls.

#include "catalogue_fixture.h"

#include "cataloguing/forms/frm_fzfl.h"
#include "cataloguing/forms/frm_mrchead.h"
#include "cataloguing/forms/frm_recflg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTest>

namespace folium::catforms::testing {
namespace {

// ---- leader, indicators, record view ----------------------------------------------

class LeaderDialogTest : public ::testing::Test {
protected:
    // The scripted dialogs are installed for each test, so messages are recorded instead of shown.
    // Members are destroyed in reverse order, so `scope` ends before `dialogs`.
    void SetUp() override { scope = std::make_unique<ui::DialogsScope>(dialogs); }
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<ui::DialogsScope> scope;
};

TEST_F(LeaderDialogTest, AnEmptyLeaderGivesTheDefaults) {
    marc::Leader leader;
    frm_MrcHead d(leader);
    // Grid cells are addressed zero-based here, while HdGrd_Click takes one-based grid rows.
    EXPECT_EQ(d.HdGrd->item(3, 3)->text(), "a");
    d.Command1->click();
    EXPECT_EQ(leader.text(), QStringLiteral("00000naa  2200000   450 "));
}

// Only the record status changes, from 'n' to 'c'. Emptying element 6 leaves a blank in its place,
// so the stored text keeps the same length.
TEST_F(LeaderDialogTest, AnEmptiedStatusCellStoresC) {
    marc::Leader leader;
    leader.setText(QStringLiteral("01234nam0 2200289   450 "));
    frm_MrcHead d(leader);
    d.show();
    d.HdGrd_Click(2, 3);
    ASSERT_TRUE(d.Vlst->isVisible());
    // The status list offers five values.
    EXPECT_EQ(d.Vlst->count(), 5);
    d.Vlst->setEditText(QString());
    // Enter moves to the next row and commits this one.
    QTest::keyClick(d.Vlst->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(d.cellText(2), "c");
    EXPECT_TRUE(d.Vlst->isVisible());
    // Element 6 (undefined) emptied: a blank; record length read-only.
    d.HdGrd_Click(6, 3);
    ASSERT_TRUE(d.Vtxt->isVisible());
    d.Vtxt->setText("");
    d.HdGrd_Click(1, 3);
    EXPECT_TRUE(d.Vtxt->isReadOnly());
    EXPECT_EQ(d.cellText(6), " ");
    d.Command1->click();
    EXPECT_EQ(leader.text(), QStringLiteral("01234cam0 2200289   450 "));

    // Cancelled: nothing changes.
    frm_MrcHead again(leader);
    again.show();
    again.HdGrd_Click(4, 3);
    again.Vlst->setEditText("s");
    again.Command2->click();
    EXPECT_EQ(leader.text(), QStringLiteral("01234cam0 2200289   450 "));
}

TEST_F(LeaderDialogTest, IndicatorsMustBeTwoCharacters) {
    frm_recflg d(QStringLiteral("200 题名与责任者项"), QStringLiteral("1 "));
    d.show();
    EXPECT_EQ(d.Frame1->title(), QStringLiteral("200 题名与责任者项"));
    // One character is refused on Enter: a message, the dialog stays open and value() keeps "1 ".
    // Two blanks are accepted.
    d.Text1->setText("1");
    QTest::keyClick(d.Text1, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("字段标识符长度为[2]位!")});
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.value(), "1 ");
    d.Text1->setText("  ");
    d.Command1->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.value(), "  ");
}

TEST_F(LeaderDialogTest, TheViewShowsTheRecordTextAsItIs) {
    // The record includes its separator characters, and the view must show them unchanged.
    const QString text = QStringLiteral("00050nam0 2200037   450 001000500000\x1e" "0001\x1e\x1d");
    frm_view d(text);
    EXPECT_EQ(d.Rtxt->toPlainText(), text);
}

// ---- classification pickers -----------------------------------------------------

class PickerTest : public CatalogueDbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override {
        CatalogueDbTest::SetUp();
        session = sessionFor();
        // PickedNo() is cleared in every SetUp, so a number picked in one test cannot show up in
        // the next.
        frm_ffb::PickedNo().clear();
        // Adds the TP311 row that the searches below must find.
        db().execute("insert into fzfl (jb,ej,mx,mxsm) values ('T','TP','TP311','程序设计、软件工程')");
    }
    cat::CatalogueSession session;
};

TEST_P(PickerTest, ABrowsedNumberWithAnAuxiliaryNumber) {
    session.classNo = "00";
    frm_fzfl d(session, db());
    d.show();
    EXPECT_EQ(d.Text1->text(), QString());
    EXPECT_GT(d.mfdl->rowCount(), 10);
    // Searching "311" finds TP311 under TP but leaves the box as typed. Clicking the one-based
    // first hit puts the full number in the box.
    d.Text1->setText("311");
    d.CmdFind->click();
    ASSERT_EQ(d.mfxf->rowCount(), 1);
    EXPECT_EQ(d.mfxf->item(0, 0)->text(), "TP311");
    EXPECT_EQ(d.mfej->item(0, 0)->text(), "TP");
    EXPECT_EQ(d.Text1->text(), "311");
    d.mfxf_Click(1);
    EXPECT_EQ(d.Text1->text(), "TP311");

    // The auxiliary table: category -6, then its number -61.
    d.openAuxiliaryPicker = [&] {
        frm_ffb p(session, db(), &d);
        int six = -1;
        for (int r = 0; r < p.mfdl->rowCount(); ++r)
            if (p.mfdl->item(r, 0)->text() == "-6") six = r;
        ASSERT_GE(six, 0);
        p.mfdl_Click(six + 1);
        int sixtyOne = -1;
        for (int r = 0; r < p.mfej->rowCount(); ++r)
            if (p.mfej->item(r, 0)->text() == "-61") sixtyOne = r;
        ASSERT_GE(sixtyOne, 0);
        p.mfej_Click(sixtyOne + 1);
        p.CmdOk->click();
    };
    d.CmdFfb->click();
    // Picking -6 and then -61 appends "-61" to "TP311", and the same "-61" is kept in PickedNo().
    EXPECT_EQ(d.Text1->text(), "TP311-61");
    d.CmdOk->click();
    EXPECT_EQ(session.classNo, "TP311-61");
    EXPECT_EQ(frm_ffb::PickedNo(), "-61");
}

TEST_P(PickerTest, MessagesAndTheNumberThatGoesBack) {
    session.classNo = "00";
    {
        frm_fzfl d(session, db());
        d.show();
        d.CmdFind->click();
        d.Text1->setText("不存在");
        d.CmdFind->click();
        d.Text1->clear();
        d.CmdFfb->click();
        d.CmdClose->click();
    }
    // In order: an empty search, a search that finds nothing, and an auxiliary pick with no
    // number. Closing after the box was cleared leaves the session's number empty.
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("您要求定位的分类号不能为空!"),
                                               QStringLiteral("您定位的分类号没找到!"),
                                               QStringLiteral("需要复分的分类号为空，请重新输入!")}));
    EXPECT_EQ(session.classNo, "");

    session.classNo = "I247";
    frm_fzfl d(session, db());
    d.show();
    EXPECT_EQ(d.Text1->text(), "I247");
    d.mfdl_Click(1);  // main class A
    EXPECT_EQ(d.Text1->text(), "A");
    d.Text1->clear();
    // OK with an empty box keeps the dialog open, yet the session's number is already emptied.
    d.CmdOk->click();  // empty: stays open, number emptied
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(session.classNo, "");
}

TEST_P(PickerTest, AnEmptyScheduleStillOpens) {
    db().execute("delete from fzfl");
    db().execute("delete from zlffb");
    frm_fzfl d(session, db());
    frm_ffb p(session, db());
    // With both schedules emptied each dialog still opens, reporting its missing table once. OK
    // with nothing picked leaves TP311 unchanged.
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("基本分类信息未设置；请进入系统管理设置分类信息后再使用本功能!"),
                                               QStringLiteral("总论复分表信息未设置；请进入系统管理设置分类信息后再使用本功能!")}));
    session.classNo = "TP311";
    p.CmdOk->click();  // nothing picked yet in this run
    EXPECT_EQ(session.classNo, "TP311");
}

// Instantiates PickerTest's TEST_P cases for the parameters this macro supplies.
FOLIUM_DB_TEST_BACKENDS(PickerTest);

}  // namespace
}  // namespace folium::catforms::testing
