// The check-in form and the binding form.

#include "wopa_fixture.h"

#include "periodicals/wopa/frm_bkdd.h"
#include "periodicals/wopa/frm_qkzd.h"
#include "periodicals/wopa/periodical_grid.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/guard/row_as_read.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace folium::wopa {
namespace {

using testing::WopaTest;

// Opens the check-in form on the test database and runs its load step, as the program does before
// showing it.
class CheckInFormTest : public WopaTest {
protected:
    std::unique_ptr<frm_bkdd> open() {
        auto form = std::make_unique<frm_bkdd>(db());
        form->Form_Load();
        return form;
    }
};

// Setup: 10 copies of issue 3 are expected and 4 have arrived, so 6 are due and proposed. Of the
// two subscribers, only the one with 12 issues reaches issue 3.
TEST_P(CheckInFormTest, CheckingInProposesWhatIsDueAsksAboveItAndUndoes) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addSubscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 1, 1), 12, 6);
    addSubscriber(qkid, QStringLiteral("002"), QStringLiteral("二室"), QDate(2004, 1, 1), 2, 4);
    addIssue(qkid, 2004, 3, 10, 4);
    // A date and remark are stored beforehand so the undo can be seen to put them back.
    db().execute(QStringLiteral("update ddgl set ddrq=?,bz='上次' where qkbh=?"), {QDate(2004, 3, 1), qkid});
    auto f = open();
    ASSERT_EQ(f->cmb2->count(), 1);
    EXPECT_EQ(f->cmb2->itemText(0), QStringLiteral("  第 3 期"));
    EXPECT_EQ(f->Label4_2->text(), QStringLiteral("1"));  // only the subscriber of 12 issues reaches issue 3
    EXPECT_EQ(f->Label4_3->text(), QStringLiteral("10"));
    EXPECT_EQ(f->Tydsl->text(), QStringLiteral("4"));
    EXPECT_EQ(f->Text1->text(), QStringLiteral("6"));
    EXPECT_EQ(f->Label3[0]->text(), QStringLiteral("读者"));
    EXPECT_EQ(f->Label3[11]->text(), QStringLiteral("中央级"));

    // 7 of 6 due: asked; No writes nothing, Yes stores 11.
    f->Text1->setText(QStringLiteral("7"));
    // Declining the question leaves the arrived count at 4.
    dialogs.answer(ui::Button::No);
    f->cmdAdd->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("登到数量大于应到数量，您确定要登到吗？")});
    EXPECT_EQ(issueValue(qkid, 2004, 3, QStringLiteral("sdsl")).toInt(), 4);
    dialogs.answer(ui::Button::Yes);
    f->Text4_3->setPlainText(QStringLiteral(" 多一本 "));
    f->cmdAdd->click();
    // After Yes, the 7 copies are added to the 4 already there: 11.
    EXPECT_EQ(issueValue(qkid, 2004, 3, QStringLiteral("sdsl")).toInt(), 11);
    // The remark is stored with its spaces trimmed.
    EXPECT_EQ(issueValue(qkid, 2004, 3, QStringLiteral("bz")).toString(), QStringLiteral("多一本"));
    EXPECT_FALSE(f->cmdAdd->isEnabled());
    EXPECT_TRUE(f->cmdDel->isEnabled());
    EXPECT_EQ(f->Tydsl->text(), QStringLiteral("4"));  // the counts shown are not read again

    // Undo restores the count, the remark and the date the row held before the check-in.
    f->cmdDel->click();
    EXPECT_EQ(issueValue(qkid, 2004, 3, QStringLiteral("sdsl")).toInt(), 4);
    EXPECT_EQ(issueValue(qkid, 2004, 3, QStringLiteral("bz")).toString(), QStringLiteral("上次"));
    EXPECT_EQ(db::readDate(issueValue(qkid, 2004, 3, QStringLiteral("ddrq"))), QDate(2004, 3, 1));
    EXPECT_FALSE(f->cmdDel->isEnabled());
    EXPECT_TRUE(f->cmdAdd->isEnabled());

    // Exactly what is due: no question.
    dialogs.clear();
    f->Text1->setText(QStringLiteral("6"));
    f->cmdAdd->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // 4 arrived plus the 6 due makes 10, which does not exceed what is due, so no question is
    // asked.
    EXPECT_EQ(issueValue(qkid, 2004, 3, QStringLiteral("sdsl")).toInt(), 10);
    // Saves a picture of the form in this state.
    photograph(*f, QStringLiteral("frm_bkdd"));
}

TEST_P(CheckInFormTest, TheYearChosenDecidesWhichIssueIsWritten) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addIssue(qkid, 2003, 1, 5, 0);
    addIssue(qkid, 2004, 1, 8, 0);
    auto f = open();
    EXPECT_EQ(f->Label4_3->text(), QStringLiteral("8"));
    // Changing the year reads that year's issue: 5 expected instead of 8.
    f->dtpk2->setDate(QDate(2003, 1, 1));
    EXPECT_EQ(f->Label4_3->text(), QStringLiteral("5"));
    f->cmdAdd->click();
    EXPECT_EQ(issueValue(qkid, 2003, 1, QStringLiteral("sdsl")).toInt(), 5);
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 0);
    // A year without issues of this periodical.
    f->dtpk2->setDate(QDate(2002, 1, 1));
    // With no issue in the chosen year, the form warns and disables check-in.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您选中的报刊未订购！")});
    EXPECT_FALSE(f->cmdAdd->isEnabled());
}

// In correction mode both the arrived count and the quantity can be typed. Each bad pair gets its
// own message.
TEST_P(CheckInFormTest, CorrectionAndTheChecksOfBothModes) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addIssue(qkid, 2004, 1, 10, 4);
    auto f = open();
    f->cmdmdf->click();
    EXPECT_EQ(f->cmdAdd->text(), QStringLiteral("保存(&S)"));
    struct Case { const char* arrived; const char* quantity; const char* message; };
    // 11 arrived is more than the 10 expected, which is why the third case reports the arrived
    // count.
    for (const Case& c : {Case{"", "6", "登到数量错误!"}, Case{"-1", "6", "登到数量错误!"}, Case{"11", "6", "已到数量错误!"},
                          Case{"9", "", "登到数量错误!"}, Case{"9", "-2", "登到数量错误!"},
                          Case{"9", "x", "类型不匹配　您输入的数据错误！"}}) {
        dialogs.clear();
        f->Tydsl->setText(QString::fromUtf8(c.arrived));
        f->Text1->setText(QString::fromUtf8(c.quantity));
        f->cmdAdd->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)}) << c.arrived << "/" << c.quantity;
    }
    dialogs.clear();
    f->Tydsl->setText(QStringLiteral("9"));
    f->Text1->setText(QStringLiteral("0"));
    // 9 arrived plus 0 more stores 9. Saving then leaves correction mode and disables undo.
    f->cmdAdd->click();
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 9);
    EXPECT_EQ(f->cmdAdd->text(), QStringLiteral("登到(&O)"));
    EXPECT_FALSE(f->cmdDel->isEnabled());
    // Leaving correction mode reads the issue afresh.
    f->cmdmdf->click();
    f->Tydsl->setText(QStringLiteral("2"));
    f->cmdDel->click();
    EXPECT_EQ(f->Tydsl->text(), QStringLiteral("9"));
    EXPECT_EQ(f->Text1->text(), QStringLiteral("1"));
}

// A correction typed while another desk checked in is refused; read again, it is stored.
// The window's own check-ins and undos do not count as another desk's change.
TEST_P(CheckInFormTest, ACorrectionDoesNotOverwriteAnotherDesksCheckIn) {
    // Two forms on separate connections act as two desks working on the same issue.
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addIssue(qkid, 2004, 1, 10, 4);
    auto deskB = testDatabase().openAnother();
    auto a = open();
    frm_bkdd b(*deskB);
    b.Form_Load();
    ASSERT_EQ(a->Tydsl->text(), QStringLiteral("4"));
    ASSERT_EQ(b.Tydsl->text(), QStringLiteral("4"));

    a->cmdmdf->click();
    b.Text1->setText(QStringLiteral("2"));
    b.cmdAdd->click();
    // B's 2 copies raise the stored count from 4 to 6 while A's correction is still open.
    ASSERT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 6);
    a->Tydsl->setText(QStringLiteral("5"));
    dialogs.answer(ui::Button::Yes);  // 5 arrived and 6 proposed: more than is due
    a->cmdAdd->click();
    // The first message is the over-due question; the second is the refusal because the row
    // changed since A read it.
    EXPECT_EQ(dialogs.messages().value(1), db::rowChangedMessage()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 6);
    EXPECT_EQ(a->cmdAdd->text(), QStringLiteral("保存(&S)"));  // still correcting

    // 取消 reads the issue again: now the correction is stored.
    dialogs.clear();
    // In correction mode, 取消 rereads the issue: A now sees B's 6.
    a->cmdDel->click();
    EXPECT_EQ(a->Tydsl->text(), QStringLiteral("6"));
    a->cmdmdf->click();
    a->Tydsl->setText(QStringLiteral("5"));
    a->Text1->setText(QStringLiteral("0"));
    a->cmdAdd->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 5);

    // A's own check-in, undo, check-in again, then a correction: stored, since only A wrote.
    a->Text1->setText(QStringLiteral("3"));
    a->cmdAdd->click();
    a->cmdDel->click();
    a->cmdAdd->click();
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 8);
    a->cmdmdf->click();
    a->Tydsl->setText(QStringLiteral("7"));
    a->Text1->setText(QStringLiteral("0"));
    a->cmdAdd->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 7);
}

// Undoing a check-in after another desk checked in the same day, with the same empty
// remark: A's copies go, B's date stays. Alone, the undo puts the date and remark back.
TEST_P(CheckInFormTest, UndoKeepsTheDateOfALaterCheckInOfTheSameDay) {
    // 10 copies are expected and none have arrived. A checks in 6 and B checks in 4, together
    // filling the issue.
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addIssue(qkid, 2004, 1, 10, 0);
    auto deskB = testDatabase().openAnother();
    auto a = open();
    frm_bkdd b(*deskB);
    b.Form_Load();
    a->Text1->setText(QStringLiteral("6"));
    a->cmdAdd->click();
    b.Text1->setText(QStringLiteral("4"));
    b.cmdAdd->click();
    ASSERT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 10);
    // A's undo removes only A's 6 copies and leaves B's check-in date and empty remark.
    a->cmdDel->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 4);
    EXPECT_EQ(db::readDate(issueValue(qkid, 2004, 1, QStringLiteral("ddrq"))), QDate(2004, 3, 15));
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("bz")).toString(), QString());

    // A alone: his undo puts back the date and remark the row held before.
    a->Text1->setText(QStringLiteral("6"));
    // A checks in alone with a later date and its own remark. The undo then restores the 3-15 date
    // and the empty remark.
    a->dtpk1->setDate(QDate(2004, 3, 16));
    a->Text4_3->setPlainText(QStringLiteral("甲"));
    a->cmdAdd->click();
    ASSERT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("bz")).toString(), QStringLiteral("甲"));
    a->cmdDel->click();
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("sdsl")).toInt(), 4);
    EXPECT_EQ(db::readDate(issueValue(qkid, 2004, 1, QStringLiteral("ddrq"))), QDate(2004, 3, 15));
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("bz")).toString(), QString());
}

// With no periodicals, the grid keeps its heading row and one empty row, and the issue box is
// empty.
TEST_P(CheckInFormTest, NothingToCheckInAndTheQuantityBoxTakesDigitsOnly) {
    auto f = open();
    EXPECT_EQ(f->msgrd1->rowCount(), 2);
    EXPECT_EQ(f->cmb2->count(), 0);
    f->cmdAdd->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().endsWith(QStringLiteral("　您输入的数据错误！")));

    f->Text1->clear();
    // Letters and the minus sign are filtered out as they are typed.
    QTest::keyClicks(f->Text1, QStringLiteral("1a2-3"));
    EXPECT_EQ(f->Text1->text(), QStringLiteral("123"));
}

FOLIUM_DB_TEST_BACKENDS(CheckInFormTest);

// Opens the binding form on the test database and loads it.
class BindingFormTest : public WopaTest {
protected:
    std::unique_ptr<frm_qkzd> open() {
        auto form = std::make_unique<frm_qkzd>(db());
        form->Form_Load();
        return form;
    }
    // Sets an item's tick directly, as the operator's click on its box would.
    static void tick(frm_qkzd& f, int item, bool on = true) {
        f.Lst->item(item)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
};

// Issue 1 is full and issue 2 is over, so both are listed. Issue 3 has 9 of 10 and is not listed.
// The 2005 issue, 0 of 0, is listed third.
TEST_P(BindingFormTest, TwoTicksBindAndCancellingTakesTheMarksBack) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addIssue(qkid, 2004, 1, 10, 10);
    addIssue(qkid, 2004, 2, 10, 11);
    addIssue(qkid, 2004, 3, 10, 9);  // short: not listed
    addIssue(qkid, 2005, 1, 0, 0);   // 0 >= 0, and the same number in another year
    // This periodical has arrived copies but no fully arrived issue.
    const int shortOnly = addPeriodical(QStringLiteral("缺刊"), QStringLiteral("2-2"));
    addIssue(shortOnly, 2004, 1, 10, 3);
    auto f = open();
    ASSERT_EQ(f->Lst->count(), 3);
    EXPECT_TRUE(f->cmdqx->isEnabled());  // the first item was made current
    EXPECT_EQ(f->Lst->item(2)->text(), QStringLiteral("  第 1 期  "));

    // A single tick is refused, since binding needs two or more.
    tick(*f, 0);
    f->cmdZD->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("选中期数太少，无法装订!")});
    tick(*f, 2);
    tick(*f, 1);
    // Issue 2 is ticked and then unticked, so only the 2004 and 2005 first issues are bound.
    tick(*f, 1, false);
    f->cmdZD->click();
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("zdbj")).toInt(), 1);
    EXPECT_EQ(issueValue(qkid, 2005, 1, QStringLiteral("zdbj")).toInt(), 1);
    EXPECT_EQ(issueValue(qkid, 2004, 2, QStringLiteral("zdbj")).toInt(), 0);
    // After binding, the list and 装订 stay disabled until 取消.
    EXPECT_FALSE(f->Lst->isEnabled());
    EXPECT_FALSE(f->cmdZD->isEnabled());

    // 取消 clears the marks of every listed issue, reenables binding and clears the ticks.
    f->cmdqx->click();
    EXPECT_EQ(issueValue(qkid, 2004, 1, QStringLiteral("zdbj")).toInt(), 0);
    EXPECT_EQ(issueValue(qkid, 2005, 1, QStringLiteral("zdbj")).toInt(), 0);
    EXPECT_TRUE(f->Lst->isEnabled());
    EXPECT_TRUE(f->cmdZD->isEnabled());
    EXPECT_FALSE(f->cmdqx->isEnabled());
    EXPECT_EQ(f->Lst->item(0)->checkState(), Qt::Unchecked);

    // A periodical whose arrived issues are all short is listed, with no issue.
    f->msgrd1->click(2);
    EXPECT_EQ(f->currentPeriodical(), shortOnly);
    EXPECT_EQ(f->Lst->count(), 0);
    photograph(*f, QStringLiteral("frm_qkzd"));
}

TEST_P(BindingFormTest, FindingTakesTheFirstMatchOrTheFirstRow) {
    addPeriodical(QStringLiteral("中国青年"), QStringLiteral("2-10"));
    const int second = addPeriodical(QStringLiteral("青年文摘"), QStringLiteral("2-11"));
    const int third = addPeriodical(QStringLiteral("青年报"), QStringLiteral("2-12"));
    for (int id : {second - 1, second, third}) addIssue(id, 2004, 1, 1, 1);
    auto f = open();
    struct Case { int field; const char* text; int row; };
    // Field index 2 searches names by part and index 0 searches codes whole. "2-1" and "" match
    // nothing and leave row 1 current.
    for (const Case& c : {Case{2, "青年", 1}, Case{2, "文摘", 2}, Case{0, "2-12", 3}, Case{0, "2-1", 1}, Case{0, "", 1}}) {
        // Row 2 is chosen first, so each case shows where the search moved the row.
        f->msgrd1->click(2);
        f->cmb1->setCurrentIndex(c.field);
        f->Text2->setText(QString::fromUtf8(c.text));
        f->Command1->click();
        EXPECT_EQ(f->msgrd1->row(), c.row) << c.text;
    }
    // Nothing qualifies: an empty grid, 查找 does nothing, 装订 refuses.
    db().execute(QStringLiteral("update ddgl set zdbj=1"));
    auto empty = open();
    EXPECT_EQ(empty->msgrd1->rowCount(), 2);
    empty->Command1->click();
    empty->cmdZD->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("选中期数太少，无法装订!")});
}

// Runs each binding test once for every database backend the macro names.
FOLIUM_DB_TEST_BACKENDS(BindingFormTest);

}  // namespace
}  // namespace folium::wopa
