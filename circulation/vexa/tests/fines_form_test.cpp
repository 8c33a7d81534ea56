// The fines form: an overdue fine as the desk fills it, damage, and payments.

#include "vexa_fixture.h"

#include "circulation/vexa/frm_fkcl.h"
#include "common/db/row.h"
#include "common/money/money.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace folium::vexa::testing {
namespace {

class FinesFormTest : public VexaTest {
protected:
    qint64 owes(const QString& card) {
        return db::moneyValue(db().scalar("select qkje from reader where dzzh=?", {card})).cents();
    }
    QString cardStatus(const QString& card) { return db().scalar("select zt from reader where dzzh=?", {card}).toString(); }
    qint64 rowsOwe(const QString& card) {
        return db::moneyValue(db().scalar("select sum(qkje) from fk where dzzh=?", {card})).cents();
    }
    // R1 alone, owing 8 from one overdue charge, his card 停用.
    void readerOwingEight() {
        for (const char* table : {"fk", "reader"}) db().execute(QStringLiteral("delete from ") + table);
        addReader("R1", 800, QStringLiteral("停用"));
        db().execute("insert into fk (tmh,dzzh,fklb,fkje,fkrq,qkje,jkrq) values (?,?,?,?,?,?,?)",
                     {"B0", "R1", QStringLiteral("图书超期"), Money::fromCents(800).toDbValue(), kToday.addDays(-9),
                      Money::fromCents(800).toDbValue(), kToday.addDays(-9)});
    }
    // The card's status as another workstation saves it (读者管理, 挂失); nullptr: none.
    static void statusSetAt(db::Database& desk, const char* status) {
        if (status) desk.execute("update reader set zt=? where dzzh=?", {QString::fromUtf8(status), QStringLiteral("R1")});
    }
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
    form.Text4->setText("25");  // a payment above the arrears: none of it is taken
    form.Command3_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("读者[R1]现欠款[20]元，本次缴款未记录，请重新缴款！"));
    EXPECT_EQ(owes("R1"), 2000);
    EXPECT_EQ(form.Text4->text(), "20");
    EXPECT_EQ(form.Text3->text(), "20");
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

// Two desks show one reader's arrears; one of them charges or takes money, then
// the other does. Money taken is settled only against the arrears its desk showed:
// otherwise nothing is written and that desk shows the arrears stored now under
// the fine it priced. Fines charged without payment add up whatever the other did.
TEST_P(FinesFormTest, TwoDesksSettleOnlyAgainstTheArrearsTheyShowed) {
    struct Step {
        bool charge;       // 罚款 with the overdue fine of 2 priced; otherwise 补交罚款
        const char* paid;  // typed into the amount-paid box; nullptr: as the form filled it
    };
    struct Case {
        const char* name;
        qint64 arrears;
        Step first, second;
        const char* message;  // the second desk's, nullptr: none
        qint64 stored;
        const char* status;
        const char* dueShown;  // the second desk's amount-due box afterwards; nullptr: closed
    };
    const Case cases[] = {
        {"two payments of 6 against 8", 800, {false, "6"}, {false, "6"},
         "读者[R1]现欠款[2]元，本次缴款未记录，请重新缴款！", 200, "停用", "2"},
        {"all paid, then a fine with the arrears shown paid too", 1000, {false, "10"}, {true, nullptr},
         "读者[R1]现欠款[0]元，本次罚款未记录，请重新缴款！", 0, "有效", "2"},
        {"a fine charged, then the arrears shown paid", 800, {true, "0"}, {false, "8"},
         "读者[R1]现欠款[10]元，本次缴款未记录，请重新缴款！", 1000, "停用", "10"},
        {"a fine charged, then a fine with the arrears shown paid", 1000, {true, "0"}, {true, nullptr},
         "读者[R1]现欠款[12]元，本次罚款未记录，请重新缴款！", 1200, "停用", "14"},
        {"all paid, then all paid again", 800, {false, "8"}, {false, "8"},
         "读者[R1]没有欠款，本次缴款未记录！", 0, "有效", "0"},
        {"two fines without payment add up", 1000, {true, "0"}, {true, "0"}, nullptr, 1400, "停用", nullptr},
        {"all paid, then a fine paid only as far as itself", 1000, {false, "10"}, {true, "2"}, nullptr, 0, "有效",
         nullptr},
    };
    auto other = testDatabase().openAnother();
    VexaSession s = session();
    s.rates = {150, 300, Money::fromCents(50)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* table : {"fk", "lt", "reader", "scxx", "sm"}) db().execute(QStringLiteral("delete from ") + table);
        addReader("R1", c.arrears, QStringLiteral("停用"));
        db().execute("insert into fk (tmh,dzzh,fklb,fkje,fkrq,qkje,jkrq) values (?,?,?,?,?,?,?)",
                     {"B0", "R1", QStringLiteral("图书损坏"), Money::fromCents(c.arrears).toDbValue(), kToday.addDays(-9),
                      Money::fromCents(c.arrears).toDbValue(), kToday.addDays(-9)});
        addCopy("B1", QStringLiteral("借出"));
        addCopy("B2", QStringLiteral("借出"));
        addLoan("B1", "R1", kToday.addDays(-34), kToday.addDays(-4));  // 4 days at 0.5: a fine of 2
        addLoan("B2", "R1", kToday.addDays(-34), kToday.addDays(-4));
        // Both desks fill their form as for an overdue return, or look the reader up to take a payment.
        auto show = [&](db::Database& desk, const Step& step, const QString& barcode) {
            auto form = std::make_unique<frm_fkcl>(s, desk);
            form->Combo1->setCurrentIndex(0);
            if (step.charge) form->ShowTs(barcode);
            form->ShowDz("R1");
            if (step.charge) form->ShowCq(barcode);
            return form;
        };
        auto act = [](frm_fkcl& form, const Step& step) {
            if (step.paid) form.Text3->setText(QString::fromUtf8(step.paid));
            step.charge ? form.Command1_Click() : form.Command3_Click();
        };
        const std::unique_ptr<frm_fkcl> first = show(db(), c.first, "B1");
        const std::unique_ptr<frm_fkcl> second = show(*other, c.second, "B2");
        act(*first, c.first);
        dialogs.clear();
        act(*second, c.second);

        EXPECT_EQ(dialogs.messages(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(db::moneyValue(db().scalar("select qkje from reader where dzzh='R1'")).cents(), c.stored);
        EXPECT_EQ(db::moneyValue(db().scalar("select sum(qkje) from fk where dzzh='R1'")).cents(), c.stored);
        EXPECT_EQ(cardStatus("R1"), QString::fromUtf8(c.status));
        if (c.dueShown) {
            EXPECT_NE(second->result(), QDialog::Accepted);
            EXPECT_EQ(second->Text4->text(), QString::fromUtf8(c.dueShown));
            EXPECT_EQ(second->Text3->text(), QString::fromUtf8(c.dueShown));
            EXPECT_EQ(second->Label4[3]->text(), plainMoney(second->arrears()));
        } else {
            EXPECT_EQ(second->result(), QDialog::Accepted);
        }
    }
}

// Refused, the desk takes the payment again against the arrears it now shows.
TEST_P(FinesFormTest, ARefusedPaymentGoesThroughWhenTakenAgain) {
    addReader("R1", 800, QStringLiteral("停用"));
    auto other = testDatabase().openAnother();
    VexaSession s = session();
    frm_fkcl deskA(s, *other), deskB(s, db());
    deskA.ShowDz("R1");
    deskB.ShowDz("R1");
    deskA.Text3->setText("6");
    deskA.Command3_Click();
    deskB.Text3->setText("6");
    deskB.Command3_Click();
    ASSERT_EQ(owes("R1"), 200);
    EXPECT_EQ(deskB.Text2->text(), "R1");  // the same reader stays
    EXPECT_EQ(deskB.Label4[4]->text(), QStringLiteral("停用"));
    deskB.Command3_Click();  // the amount paid now shows 2
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("[R1]缴款成功!"));
    EXPECT_EQ(owes("R1"), 0);
    EXPECT_EQ(cardStatus("R1"), QStringLiteral("有效"));
}

// The desk shows a reader who owes 8 with his card 停用; another desk changes the
// card's status meanwhile (reported lost, cancelled, valid again), then the money is
// taken. It is settled against the arrears shown, the status stays as the other
// desk left it, and the desk is told so beside the success.
TEST_P(FinesFormTest, APaymentLeavesTheStatusAnotherDeskSetMeanwhile) {
    struct Case {
        const char* status;  // set at the other desk; nullptr: left 停用
        const char* paid;
        qint64 left;
        const char* stored;  // the status afterwards
    };
    const Case cases[] = {
        {"挂失", "8", 0, "挂失"},
        {"注销", "5", 300, "注销"},
        {"有效", "5", 300, "有效"},
        {"有效", "8", 0, "有效"},
        {nullptr, "5", 300, "停用"},
        {nullptr, "8", 0, "有效"},
    };
    auto other = testDatabase().openAnother();
    VexaSession s = session();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status ? c.status : "停用") + " " + c.paid);
        readerOwingEight();
        frm_fkcl form(s, db());
        form.ShowDz("R1");
        ASSERT_EQ(form.Label4[4]->text(), QStringLiteral("停用"));
        statusSetAt(*other, c.status);
        dialogs.clear();
        form.Text3->setText(QString::fromUtf8(c.paid));
        form.Command3_Click();

        const QString done = QStringLiteral("[R1]缴款成功!");
        EXPECT_EQ(dialogs.messages(),
                  QStringList{c.status ? done + QStringLiteral("读者证状态已被其他工作站改为[%1]，本次缴款未改动证状态！")
                                                  .arg(QString::fromUtf8(c.status))
                                      : done});
        EXPECT_EQ(owes("R1"), c.left);
        EXPECT_EQ(rowsOwe("R1"), c.left);
        EXPECT_EQ(cardStatus("R1"), QString::fromUtf8(c.stored));
        EXPECT_TRUE(form.Text2->text().isEmpty());
        EXPECT_EQ(form.Label4[4]->text(), QString::fromUtf8(c.stored));  // the panel read again
    }
}

// The same desk charges the reader a fine of 2 (the amount due typed as 10 over
// the 8 shown) while another desk changes the card's status. The fine is recorded
// all the same; the status stays as the other desk left it, and the desk is told
// so before the form closes. The 有效 of another fines desk that took all he owed
// is no such status: the fine suspends the card again.
TEST_P(FinesFormTest, AFineLeavesTheStatusAnotherDeskSetMeanwhile) {
    struct Case {
        const char* paidThere;  // taken at the other desk's fines form first; nullptr: nothing
        const char* status;     // then set at the other desk; nullptr: none
        const char* paid;
        qint64 left;
        const char* stored;  // the status afterwards
    };
    const Case cases[] = {
        {nullptr, "挂失", "0", 1000, "挂失"},
        {nullptr, "挂失", "10", 0, "挂失"},  // all paid: not made 有效 either
        {nullptr, "注销", "2", 800, "注销"},
        {nullptr, "有效", "0", 1000, "有效"},
        {nullptr, nullptr, "0", 1000, "停用"},
        {nullptr, nullptr, "10", 0, "有效"},
        {"8", nullptr, "0", 200, "停用"},
        {"8", "挂失", "0", 200, "挂失"},
    };
    auto other = testDatabase().openAnother();
    VexaSession s = session();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.paidThere ? "paid there, " : "") + (c.status ? c.status : "-") + " " + c.paid);
        readerOwingEight();
        frm_fkcl form(s, db());
        form.Text1->setText("B1");
        form.ShowDz("R1");
        ASSERT_EQ(form.Label4[4]->text(), QStringLiteral("停用"));
        form.Combo1->setCurrentIndex(1);
        form.Text4->setText("10");
        if (c.paidThere) {
            frm_fkcl there(s, *other);
            there.ShowDz("R1");
            there.Text3->setText(QString::fromUtf8(c.paidThere));
            there.Command3_Click();
        }
        statusSetAt(*other, c.status);
        dialogs.clear();
        form.Text3->setText(QString::fromUtf8(c.paid));
        form.Command1_Click();

        EXPECT_EQ(dialogs.messages(),
                  c.status ? QStringList{QStringLiteral("读者证状态已被其他工作站改为[%1]，本次罚款未改动证状态！")
                                             .arg(QString::fromUtf8(c.status))}
                           : QStringList{});
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(owes("R1"), c.left);
        EXPECT_EQ(rowsOwe("R1"), c.left);
        EXPECT_EQ(db::moneyValue(db().scalar("select fkje from fk where tmh='B1'")).cents(), 200);
        EXPECT_EQ(cardStatus("R1"), QString::fromUtf8(c.stored));
    }
}

FOLIUM_DB_TEST_BACKENDS(FinesFormTest);

}  // namespace
}  // namespace folium::vexa::testing
