// The lending-rules window, read back through the lending core.

#include "qiro_fixture.h"

#include "admin/qiro/frm_ltcs.h"

#include "circulation/lending/lending_rules.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

// Every test starts with no reader type on any para row; setType then gives chosen rows a type,
// and shown reads the window's boxes in the order of w.Text.
class LendingRulesTest : public QiroTest {
protected:
    void SetUp() override {
        QiroTest::SetUp();
        // Clearing dzlx on every row means the grid's types are exactly those the test assigns.
        db().execute("update para set dzlx=null");
    }
    void setType(int row, const QString& type) {
        // Rows are counted in id order, so setType(3, …) marks the fourth row by id.
        const qint64 id = db().select("select id from para order by id").row(row).integer(0);
        db().execute("update para set dzlx=? where id=?", {type, id});
    }
    QStringList shown(const frm_ltcs& w) {
        QStringList out;
        for (QLineEdit* box : w.Text) out << box->text();
        return out;
    }
};

TEST_P(LendingRulesTest, NoTypeShowsTheMessageAndAnEmptyGrid) {
    frm_ltcs window(db());
    window.Form_Load();
    EXPECT_EQ(dialogs.messages(), QStringList{"未设置读者类型，请先进入[读者管理]中设置读者类型！"});
    EXPECT_EQ(window.MSFlexGrid1->rowCount(), 0);
    // The second message is the save's own, added to the one Form_Load showed.
    window.cmdSave->click();  // nothing selected: said, nothing stored
    EXPECT_EQ(dialogs.messages().size(), 2);
}

TEST_P(LendingRulesTest, RulesAreSavedPerTypeAndReachTheDesk) {
    setType(0, QStringLiteral("教师"));
    // pl and pl1 go in as text and pl2 as the number 20; the window shows 20 as 0.2 (see the next
    // check).
    db().execute("update para set zdjs=10,jrrq=60,xjcs=2,yjsl=3,yjts=7,pl=?,pl1=?,pl2=?,wz=1,ws=1 where dzlx=?",
                 {"1.5", "3", 20, QStringLiteral("教师")});
    setType(3, QStringLiteral("学生"));  // rules all Null

    frm_ltcs window(db());
    window.Form_Load();
    ASSERT_EQ(window.MSFlexGrid1->rowCount(), 2);
    // Column 0 of the grid holds the arrow that marks the selected type's row.
    EXPECT_EQ(window.MSFlexGrid1->item(0, 0)->text(), QStringLiteral("→"));
    EXPECT_EQ(window.lblType->text(), QStringLiteral("教师"));
    // pl2 is held in hundredths: the stored 20 shows as "0.2", and below the typed "0.5" is read
    // back as 50 cents.
    EXPECT_EQ(shown(window), (QStringList{"10", "60", "2", "3", "7", "1.5", "3", "0.2"}));
    EXPECT_TRUE(window.chkWz->isChecked());
    photograph(window, QStringLiteral("frm_ltcs"));

    // The Null flags of 学生 show cleared, not the ticks of 教师 shown before.
    window.selectType(1);
    EXPECT_EQ(window.MSFlexGrid1->item(0, 0)->text(), QString());
    EXPECT_EQ(window.MSFlexGrid1->item(1, 0)->text(), QStringLiteral("→"));
    // Rules that are Null in the database show as "0" in every box.
    EXPECT_EQ(shown(window), (QStringList{"0", "0", "0", "0", "0", "0", "0", "0"}));
    EXPECT_FALSE(window.chkWz->isChecked());
    EXPECT_FALSE(window.chkWs->isChecked());

    window.Text[admin::kZdjs]->setText("4");
    window.Text[admin::kJrrq]->setText("30");
    window.Text[admin::kXjcs]->clear();  // empty: 0
    window.Text[admin::kPl2]->setText("0.5");
    window.chkWs->setChecked(true);
    window.cmdSave->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    // A save that succeeds shows no message and leaves the save button disabled until something
    // changes.
    EXPECT_FALSE(window.cmdSave->isEnabled());
    lending::LendingRules rules;
    ASSERT_EQ(lending::readRules(db(), QStringLiteral("学生"), &rules), lending::RulesStatus::Ok);
    EXPECT_EQ(rules.maxLoans, 4);
    EXPECT_EQ(rules.loanDays, 30);
    EXPECT_EQ(rules.maxRenewals, 0);
    EXPECT_EQ(lending::readFineRates(db(), QStringLiteral("学生"))->overdue, Money::fromCents(50));
    // The check boxes map to the wz and ws columns as 0 or 1: chkWz unticked stored 0 and chkWs
    // ticked stored 1.
    EXPECT_EQ(count("select count(*) from para where dzlx=? and wz=0 and ws=1", {QStringLiteral("学生")}), 1);
    // 教师 untouched.
    ASSERT_EQ(lending::readRules(db(), QStringLiteral("教师"), &rules), lending::RulesStatus::Ok);
    EXPECT_EQ(rules.maxLoans, 10);

    // Back to 学生: the stored values; a bad daily fine is refused and the button stays.
    window.selectType(0);
    // Selecting another type and coming back reloads 学生 from the database, so the boxes now show
    // the stored 4, 30, 0 and 0.5 instead of the earlier typed values.
    window.selectType(1);
    EXPECT_EQ(shown(window), (QStringList{"4", "30", "0", "0", "0", "0", "0", "0.5"}));
    window.Text[admin::kPl2]->setText("abc");
    window.cmdSave->click();
    // The message list was empty after the good save, so this one message is the refusal of "abc".
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(window.cmdSave->isEnabled());
    EXPECT_EQ(lending::readFineRates(db(), QStringLiteral("学生"))->overdue, Money::fromCents(50));
}

// The quota box takes digits only, so typing "1a.2" leaves "12"; the fine box keeps a decimal
// point; Return in the quota box moves focus to the loan-days box.
TEST_P(LendingRulesTest, KeysOfTheBoxes) {
    setType(0, QStringLiteral("教师"));
    frm_ltcs window(db());
    window.Form_Load();
    window.show();
    // Key clicks and focus only behave as they would for a user once the window is active, so the
    // test waits for that first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* quota = window.Text[admin::kZdjs];
    quota->clear();
    QTest::keyClicks(quota, "1a.2");
    EXPECT_EQ(quota->text(), "12");
    window.Text[admin::kPl2]->clear();
    QTest::keyClicks(window.Text[admin::kPl2], "0.5");
    EXPECT_EQ(window.Text[admin::kPl2]->text(), "0.5");
    quota->setFocus();
    QTest::keyClick(quota, Qt::Key_Return);
    EXPECT_TRUE(window.Text[admin::kJrrq]->hasFocus());
}

// The TEST_P cases in this file run only once they are instantiated here over the parameter set
// the macro supplies.
FOLIUM_DB_TEST_BACKENDS(LendingRulesTest);

}  // namespace
}  // namespace folium::qiro::testing
