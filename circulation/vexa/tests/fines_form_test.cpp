// The fines form: an overdue fine as the desk fills it, damage, and payments.

#include "vexa_fixture.h"

#include "circulation/vexa/frm_fkcl.h"
#include "common/db/row.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace folium::vexa::testing {
namespace {

class FinesFormTest : public VexaTest {
protected:
    qint64 owes(const QString& card) {
        return db::moneyValue(db().scalar("select qkje from reader where dzzh=?", {card})).cents();
    }
    QString cardStatus(const QString& card) { return db().scalar("select zt from reader where dzzh=?", {card}).toString(); }
};

TEST_P(FinesFormTest, OverdueFineAsTheDeskFillsItAndItsCharge) {
    addReader("R1", 1000);
    addCopy("B1", QStringLiteral("借出"));
    addLoan("B1", "R1", kToday.addDays(-33), kToday.addDays(-3));
    VexaSession s = session();
    s.rates = {150, 300, Money::fromCents(50)};
    frm_fkcl form(s, db());
    form.Combo1->setCurrentIndex(0);
    EXPECT_FALSE(form.ShowTs("B1"));
    EXPECT_FALSE(form.ShowDz("R1"));
    EXPECT_FALSE(form.ShowCq("B1"));
    EXPECT_EQ(form.Label7->text(), "0.5");
    EXPECT_EQ(form.Label11[2]->text(), "3");
    EXPECT_EQ(form.Text4->text(), "11.5");
    EXPECT_EQ(form.Text3->text(), "11.5");
    form.Text3->setText("0");
    form.Command1_Click();
    EXPECT_EQ(owes("R1"), 1150);  // the old 10 counted once
    EXPECT_EQ(cardStatus("R1"), QStringLiteral("停用"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_P(FinesFormTest, DamageUsesTheUnitPriceAndTypedAmountsReplaceIt) {
    addReader("R1");
    addCopy("B1", QStringLiteral("馆藏"), 2000);
    VexaSession s = session();
    s.rates = {150, 300, Money::fromCents(50)};
    frm_fkcl form(s, db());
    form.ShowTs("B1");
    form.Combo1->setCurrentIndex(1);
    form.Combo1_Click();
    EXPECT_TRUE(dialogs.messages().contains(QStringLiteral("读者证号不能为空！")));
    form.ShowDz("R1");
    form.Combo1_Click();
    EXPECT_EQ(form.Text4->text(), "30");
    EXPECT_EQ(form.fine().cents(), 3000);
    form.Text4->setText("8");
    EXPECT_EQ(form.fine().cents(), 800);
    EXPECT_TRUE(form.ShowCq("B1"));  // not on loan: the amounts stay
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("未找到借书记录！"));
    EXPECT_EQ(form.Text4->text(), "8");
}

TEST_P(FinesFormTest, PaymentsOfArrears) {
    addReader("R1", 2000, QStringLiteral("停用"));
    VexaSession s = session();
    frm_fkcl form(s, db());
    form.ShowDz("R1");
    form.Text3->setText("0");
    form.Command3_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("缴款金额错误！"));
    form.Text3->setText("25");
    form.Command3_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("缴款金额不能大于应缴金额！"));
    form.Text3->setText("5");
    form.Command3_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("[R1]缴款成功!"));
    EXPECT_EQ(owes("R1"), 1500);
    EXPECT_EQ(cardStatus("R1"), QStringLiteral("停用"));
    EXPECT_TRUE(form.Text2->text().isEmpty());
    form.ShowDz("R1");
    EXPECT_EQ(form.Text4->text(), "15");
    form.Text3->setText("15");
    form.Command3_Click();
    EXPECT_EQ(owes("R1"), 0);
    EXPECT_EQ(cardStatus("R1"), QStringLiteral("有效"));
}

// A reader who owes nothing, with 1 due and 1 paid typed: nothing is written,
// and the operator is told so instead of hearing nothing.
TEST_P(FinesFormTest, APaymentWithoutArrearsIsNotRecordedAndSaysSo) {
    addReader("R1");
    VexaSession s = session();
    frm_fkcl form(s, db());
    form.ShowDz("R1");
    form.Text4->setText("1");
    form.Text3->setText("1");
    form.Command3_Click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("读者[R1]没有欠款，本次缴款未记录！")});
    EXPECT_EQ(count("select count(*) from fk"), 0);
    EXPECT_EQ(owes("R1"), 0);
    EXPECT_EQ(cardStatus("R1"), QStringLiteral("有效"));
}

FOLIUM_DB_TEST_BACKENDS(FinesFormTest);

}  // namespace
}  // namespace folium::vexa::testing
