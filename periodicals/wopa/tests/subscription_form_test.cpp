// The subscription form: the catalogue, subscribers, their checks and the
// expected copies recounted on each save and delete.

#include "wopa_fixture.h"

#include "periodicals/records/binding.h"
#include "periodicals/records/checkin.h"
#include "periodicals/wopa/frm_bkdg.h"
#include "periodicals/wopa/periodical_grid.h"

#include "common/db/database.h"
#include "common/db/guard/row_as_read.h"
#include "common/forms/testing/failing_read.h"
#include "common/widgets/list_reading.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace folium::wopa {
namespace {

// Each test opens frm_bkdg on the fixture's database, drives it through its buttons and grids,
// then checks the dialogs shown and the rows stored.
class SubscriptionFormTest : public testing::WopaTest {
protected:
    // Form_Load fills both grids and shows the first periodical;
    // EveryBoxComesFromThePeriodicalShown reads that periodical's ISSN right after opening.
    std::unique_ptr<frm_bkdg> open() {
        auto form = std::make_unique<frm_bkdg>(db());
        form->Form_Load();
        return form;
    }
    // The stored expected copies (ydsl) of one periodical and year, in issue order: QList<int>(12,
    // 2) means twelve issue rows each expecting 2. No issue rows give an empty list.
    QList<int> expected(int qkid, int year) {
        QList<int> out;
        const db::ResultTable t =
            db().select(QStringLiteral("select ydsl from ddgl where qkbh=? and nf=? order by qs"), {qkid, year});
        for (const QVariantList& r : t.rows) out << r[0].toInt();
        return out;
    }
    // 新增订户, 查找 with an empty box, the fields, 保存.
    void enterSubscriber(frm_bkdg& f, const QString& number, const QString& name, const QString& issues,
                         const QString& copies, const QString& amount) {
        // Command2 with an empty box is what unlocks the subscriber fields, which stay disabled
        // after 新增 alone. Text3 is cleared first so a number left from an earlier search is not
        // looked up.
        f.cmdAdd->click();
        f.Text3->clear();
        f.Command2->click();
        f.Combo1->setEditText(number);
        f.Combo2->setEditText(name);
        f.Text4[0]->setText(issues);
        f.Text4[1]->setText(copies);
        f.Text4[2]->setText(amount);
        f.cmdDel->click();
    }
};

// Empty grids keep two rows, header row 0 and one blank row, so data rows start at row 1 in every
// click below.
TEST_P(SubscriptionFormTest, AnEmptyCatalogueAndANewPeriodicalFoundByNothing) {
    auto f = open();
    EXPECT_EQ(f->msgrd1->rowCount(), 2);
    EXPECT_EQ(f->msgrd2->rowCount(), 2);
    EXPECT_EQ(f->msgrd1->text(0, 2), QStringLiteral("报刊名称"));
    f->cmdAdd->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您还未选中报刊，无法新增订户！")});

    // 查重 by ISSN without a match: a new periodical, the ISSN already in its box.
    f->cmb1->setCurrentIndex(1);
    // The spaces around the ISSN are dropped, both in the search and in the box of the new
    // periodical it opens.
    f->Text2->setText(QStringLiteral(" 1000-0001 "));
    f->Command1->click();
    EXPECT_EQ(f->Text1[2]->text(), QStringLiteral("1000-0001"));
    // While editing, cmdDel is labelled 保存 and cmdClose is disabled. A new periodical's price
    // starts at 0.00.
    EXPECT_EQ(f->cmdDel->text(), QStringLiteral("保存(&S)"));
    EXPECT_FALSE(f->cmdClose->isEnabled());
    EXPECT_EQ(f->Text1[8]->text(), QStringLiteral("0.00"));

    // The checks, in order; each keeps the form in its edit state.
    struct Check { const char* name; const char* code; const char* price; const char* message; };
    // A code of one space counts as empty, and a price of -1 gets the same message as 0. The label
    // staying 保存 shows the form never left editing.
    for (const Check& c : {Check{"", "2-1", "10", "报刊名称不能为空！"}, Check{"读者", " ", "10", "报刊邮发代号不能为空！"},
                           Check{"读者", "2-1", "0", "报刊金额不能为0！"}, Check{"读者", "2-1", "-1", "报刊金额不能为0！"}}) {
        dialogs.clear();
        f->Text1[0]->setText(QString::fromUtf8(c.name));
        f->Text1[1]->setText(QString::fromUtf8(c.code));
        f->Text1[8]->setText(QString::fromUtf8(c.price));
        f->cmdDel->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(f->cmdDel->text(), QStringLiteral("保存(&S)"));
    }
    f->Text1[8]->setText(QStringLiteral("10.5"));
    f->cmb[0]->setCurrentIndex(1);  // 报纸: the newspaper frequencies, 日　报 first
    EXPECT_EQ(f->cmb[1]->currentText(), QStringLiteral("日　报"));
    // Choosing 报纸 refills cmb[1] with five newspaper frequencies.
    EXPECT_EQ(f->cmb[1]->count(), 5);
    f->cmdDel->click();
    EXPECT_EQ(f->cmdDel->text(), QStringLiteral("删除(&D)"));
    const db::ResultTable t = db().select(QStringLiteral("select bkmc,issn,wxlx,fxlb,dj from qkml"));
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.rows[0][1].toString(), QStringLiteral("1000-0001"));
    EXPECT_EQ(t.rows[0][3].toString(), QStringLiteral("日　报"));
    // Prices are stored in cents: 10.5 becomes 1050.
    EXPECT_EQ(t.rows[0][4].toLongLong(), 1050);
    // After the save, cur_qkid is the new catalogue row's id, and the first data row of the grid
    // shows it.
    EXPECT_EQ(f->cur_qkid, t.rowCount() ? db().scalar(QStringLiteral("select id from qkml")).toInt() : 0);
    EXPECT_EQ(f->msgrd1->text(1, 2), QStringLiteral("读者"));
    photograph(*f, QStringLiteral("frm_bkdg"));
}

TEST_P(SubscriptionFormTest, FindingByPartOfANameShowsThePeriodicalLocked) {
    addPeriodical(QStringLiteral("中国青年"), QStringLiteral("2-1"));
    addPeriodical(QStringLiteral("读者文摘"), QStringLiteral("2-2"));
    auto f = open();
    // Index 2 of cmb1 searches 报刊名称 (the order is 邮发代号, ISSN, 报刊名称). 读者 matches 读者文摘 by part of
    // its name, found in data row 2.
    f->cmb1->setCurrentIndex(2);
    f->Text2->setText(QStringLiteral("读者"));
    f->Command1->click();
    EXPECT_EQ(f->Text1[0]->text(), QStringLiteral("读者文摘"));
    EXPECT_EQ(f->msgrd1->row(), 2);
    // A found periodical is shown for browsing: both frames are disabled and cmdDel offers 删除.
    EXPECT_FALSE(f->fraMl->isEnabled());
    EXPECT_FALSE(f->fraDh->isEnabled());
    EXPECT_EQ(f->cmdDel->text(), QStringLiteral("删除(&D)"));
}

TEST_P(SubscriptionFormTest, EveryBoxComesFromThePeriodicalShown) {
    addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"), QStringLiteral("月　刊"), QStringLiteral("1000-0001"));
    // This periodical has no issn, fxdz, dj or bkjb, so its boxes must come back empty rather than
    // keep the first periodical's values.
    db().execute(QStringLiteral("insert into qkml (bkmc,yfdh,wxlx,fxlb) values ('无价','2-9','报纸','周　报')"));
    auto f = open();
    EXPECT_EQ(f->Text1[2]->text(), QStringLiteral("1000-0001"));
    f->msgrd1->click(2);
    EXPECT_EQ(f->Text1[0]->text(), QStringLiteral("无价"));
    EXPECT_EQ(f->Text1[2]->text(), QString());  // not the ISSN of the one before
    EXPECT_EQ(f->Text1[8]->text(), QString());
    EXPECT_EQ(f->Text1[3]->text(), QString());
    EXPECT_EQ(f->cmb[1]->currentText(), QStringLiteral("周　报"));
    EXPECT_EQ(f->cmb[2]->currentIndex(), -1);  // a Null level shows no entry
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_P(SubscriptionFormTest, ANewSubscriberStartsWithAYearOfIssuesAndTheAmountIsExact) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    auto f = open();
    f->Text1[8]->setText(QStringLiteral("10"));  // as a monthly at 10 an issue, 20 delivery
    f->cmdAdd->click();
    // A new subscriber starts at 12 issues and 1 copy. The amount is issues × price × copies +
    // delivery: 12 × 10 × 1 + 20 = 140.
    EXPECT_EQ(f->Text4[0]->text(), QStringLiteral("12"));
    EXPECT_EQ(f->Text4[1]->text(), QStringLiteral("1"));
    EXPECT_EQ(f->Text4[2]->text(), QStringLiteral("140"));
    EXPECT_EQ(f->dtpk1->date(), QDate(2004, 3, 15));  // today
    // The subscriber fields stay locked until 查找 (Command2) is clicked.
    EXPECT_FALSE(f->fraDhFields->isEnabled());
    f->Text1[8]->setText(QStringLiteral("10.5"));
    f->Command2->click();
    EXPECT_TRUE(f->fraDhFields->isEnabled());
    f->Text4[1]->setText(QStringLiteral("2"));
    // The focus handler recounts with the new price and copies: 12 × 10.5 × 2 + 20 = 272, with
    // delivery counted once.
    f->Text4_2_GotFocus();
    EXPECT_EQ(f->Text4[2]->text(), QStringLiteral("272"));

    f->Combo1->setEditText(QStringLiteral("001"));
    f->Combo2->setEditText(QStringLiteral("一室"));
    // An amount of 0 is refused; the save after it, with 272, goes through.
    f->Text4[2]->setText(QStringLiteral("0"));
    f->cmdDel->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("报刊订阅金额错误！")});
    f->Text4[2]->setText(QStringLiteral("272"));
    f->cmdDel->click();
    EXPECT_EQ(f->cmdDel->text(), QStringLiteral("删除(&D)"));
    // 272 is stored as 27200 cents, and the save writes twelve expected-copy rows of 2 for 2004.
    EXPECT_EQ(db().scalar(QStringLiteral("select je from qkdh")).toLongLong(), 27200);
    EXPECT_EQ(expected(qkid, 2004), QList<int>(12, 2));
    EXPECT_EQ(f->msgrd2->text(1, 2), QStringLiteral("001"));
}

TEST_P(SubscriptionFormTest, SubscriberChecksAndTheDuplicateNumber) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    const int other = addPeriodical(QStringLiteral("知音"), QStringLiteral("2-2"));
    addSubscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 1, 1), 12, 2);
    auto f = open();
    struct Case { const char* number; const char* name; const char* issues; const char* copies; const char* amount;
                  const char* message; };
    // Each case is refused with one message: a number already used for this periodical, a blank
    // name, 0 issues, 0 copies, a non-numeric amount (类型不匹配) and 40000 issues (溢出).
    const Case cases[] = {
        {"001", "二室", "12", "1", "100", "订户编号重复！"},
        {"002", " ", "12", "1", "100", "订户名称不能为空！"},
        {"002", "二室", "0", "1", "100", "报刊订阅期数错误！"},
        {"002", "二室", "12", "0", "100", "报刊订阅份数错误！"},
        {"002", "二室", "12", "1", "abc", "类型不匹配"},
        {"002", "二室", "40000", "1", "100", "溢出"},
    };
    for (const Case& c : cases) {
        dialogs.clear();
        enterSubscriber(*f, QString::fromUtf8(c.number), QString::fromUtf8(c.name), QString::fromUtf8(c.issues),
                        QString::fromUtf8(c.copies), QString::fromUtf8(c.amount));
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)}) << c.message;
        // While editing, cmdmdf acts as 取消, so the next case starts again from browsing.
        f->cmdmdf->click();  // 取消
    }
    // 查找 finds the subscriber 001 and shows him: a new subscriber may still not take his number.
    dialogs.clear();
    f->cmdAdd->click();
    f->Text3->setText(QStringLiteral("001"));
    f->Command2->click();
    // 查找 by 001 fills the name from the stored subscriber, yet saving it under 新增 is still refused
    // as a duplicate.
    EXPECT_EQ(f->Combo2->currentText(), QStringLiteral("一室"));
    f->cmdDel->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("订户编号重复！")});
    f->cmdmdf->click();

    // A negative amount passes; the same number under another periodical too.
    dialogs.clear();
    enterSubscriber(*f, QStringLiteral("002"), QStringLiteral("二室"), QStringLiteral("6"), QStringLiteral("1"),
                    QStringLiteral("-5"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    // Row 2 of the catalogue grid is 知音, the second periodical added.
    f->msgrd1->click(2);
    EXPECT_EQ(f->cur_qkid, other);
    enterSubscriber(*f, QStringLiteral("001"), QStringLiteral("一室"), QStringLiteral("12"), QStringLiteral("1"),
                    QStringLiteral("100"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // 001 and 002 of 读者 plus 001 of 知音: a number may repeat across periodicals.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qkdh")).toInt(), 3);

    // Modifying a subscriber without changing his number saves without the duplicate message.
    f->msgrd1->click(1);
    f->msgrd2->click(2);
    f->cmdmdf->click();
    f->Text4[1]->setText(QStringLiteral("3"));
    f->cmdDel->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // Row 2 of the subscriber grid was 002. Its 3 copies for 6 issues plus 001's 2 for 12 give 5
    // on the first six issue rows and 2 on the rest.
    EXPECT_EQ(expected(qkid, 2004), (QList<int>{5, 5, 5, 5, 5, 5, 2, 2, 2, 2, 2, 2}));
}

TEST_P(SubscriptionFormTest, ModifyingPeriodicalAndSubscriberTogetherWritesTheSubscriberShown) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    const int first = addSubscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 1, 1), 12, 1);
    const int second = addSubscriber(qkid, QStringLiteral("002"), QStringLiteral("二室"), QDate(2004, 1, 1), 12, 1);
    auto f = open();
    // Row 2 is the second subscriber. One 保存 writes both the periodical's fxdz and that
    // subscriber's copies, and leaves the first subscriber at 1.
    f->msgrd2->click(2);
    f->cmdmdf->click();
    f->Text1[3]->setText(QStringLiteral("上海"));
    f->Text4[1]->setText(QStringLiteral("4"));
    f->cmdDel->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select fxdz from qkml")).toString(), QStringLiteral("上海"));
    EXPECT_EQ(db().scalar(QStringLiteral("select dysl from qkdh where id=?"), {second}).toInt(), 4);
    EXPECT_EQ(db().scalar(QStringLiteral("select dysl from qkdh where id=?"), {first}).toInt(), 1);
}

// Two desks edit the same subscriber: B, still showing what A changed, changes only
// the name. B's save is refused whole: neither his subscriber nor his periodical
// change nor a recount of the expected copies is written.
TEST_P(SubscriptionFormTest, ASubscriberChangedAtAnotherDeskIsNotOverwritten) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addSubscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 1, 1), 12, 10, 60000);
    for (int qs = 1; qs <= 12; ++qs) addIssue(qkid, 2004, qs, 10, 0);
    // A second connection to the same test database plays desk B.
    auto deskB = testDatabase().openAnother();
    auto a = open();
    frm_bkdg b(*deskB);
    b.Form_Load();
    // Both desks enter 修改 before A saves, so B holds the subscriber as it was read before A's
    // change.
    a->cmdmdf->click();
    b.cmdmdf->click();

    a->Text4[1]->setText(QStringLiteral("6"));
    a->Text4[2]->setText(QStringLiteral("360"));
    a->cmdDel->click();
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    // A's save recounts the twelve issue rows from 10 to 6 expected copies.
    EXPECT_EQ(expected(qkid, 2004), QList<int>(12, 6));

    b.Combo2->setEditText(QStringLiteral("一室（改）"));
    b.Text1_10->setPlainText(QStringLiteral("乙改"));
    b.cmdDel->click();
    // B's save fails with the shared changed-row message and stays in editing. Name, copies,
    // amount, recount and qkml.bz all remain as A left them.
    EXPECT_EQ(dialogs.messages(), QStringList{db::rowChangedMessage()});
    EXPECT_EQ(b.cmdDel->text(), QStringLiteral("保存(&S)"));  // still editing
    const db::ResultTable t = db().select(QStringLiteral("select dhxm,dysl,je from qkdh"));
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.rows[0][0].toString(), QStringLiteral("一室"));
    EXPECT_EQ(t.rows[0][1].toInt(), 6);
    EXPECT_EQ(t.rows[0][2].toLongLong(), 36000);
    EXPECT_EQ(expected(qkid, 2004), QList<int>(12, 6));
    EXPECT_EQ(db().scalar(QStringLiteral("select bz from qkml")).toString(), QString());

    // Read again (取消, then the periodical chosen), B's change is saved over A's.
    dialogs.clear();
    // 取消 and a click on the periodical reread the row, so B now shows A's 6 copies, and its next
    // save is accepted.
    b.cmdmdf->click();
    b.msgrd1->click(1);
    EXPECT_EQ(b.Text4[1]->text(), QStringLiteral("6"));
    b.cmdmdf->click();
    b.Combo2->setEditText(QStringLiteral("一室（改）"));
    b.cmdDel->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("select dhxm from qkdh")).toString(), QStringLiteral("一室（改）"));
    EXPECT_EQ(db().scalar(QStringLiteral("select dysl from qkdh")).toInt(), 6);
    EXPECT_EQ(expected(qkid, 2004), QList<int>(12, 6));
}

TEST_P(SubscriptionFormTest, DeletingSubscribersThenThePeriodical) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addSubscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 1, 1), 12, 2);
    addSubscriber(qkid, QStringLiteral("002"), QStringLiteral("二室"), QDate(2004, 1, 1), 6, 1);
    // Issue 1 already expects 3, the sum of the two subscribers' 2 + 1 copies.
    addIssue(qkid, 2004, 1, 3, 0);
    auto f = open();
    // One of two: asked, then recounted with the one that remains (his year).
    dialogs.answer(ui::Button::Yes);
    // Row 2 is 002. Deleting him recounts from 001 alone, giving twelve rows of 2 where issue 1
    // had 3.
    f->msgrd2->click(2);
    f->cmdDel->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您确定要删除该订户吗？")});
    EXPECT_EQ(expected(qkid, 2004), QList<int>(12, 2));
    // The only one: the expected copies stay.
    dialogs.answer(ui::Button::Yes);
    f->cmdDel->click();
    EXPECT_EQ(expected(qkid, 2004), QList<int>(12, 2));
    EXPECT_EQ(f->msgrd2->rowCount(), 2);
    // Now 删除 offers the periodical; No keeps it.
    dialogs.clear();
    dialogs.answer(ui::Button::No);
    // With no subscribers left, 删除 turns to the periodical itself, and No leaves it stored.
    f->cmdDel->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您确定要删除这条报刊目录吗？")});
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qkml")).toInt(), 1);
    dialogs.answer(ui::Button::Yes);
    f->cmdDel->click();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qkml")).toInt(), 0);
    // Deleting the periodical also removes its issue rows, empties the catalogue grid and resets
    // cur_qkid to 0.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ddgl")).toInt(), 0);
    EXPECT_EQ(f->msgrd1->rowCount(), 2);
    EXPECT_EQ(f->cur_qkid, 0);
}

// Two desks: what A's 删除 would take, desk B changed meanwhile (a subscriber, the
// periodical, or a subscriber entered for a periodical A shows without any). A is
// refused with the shared message and nothing is deleted.
TEST_P(SubscriptionFormTest, ADeleteOfWhatAnotherDeskChangedMeanwhileIsRefused) {
    struct Case {
        const char* what;
        bool withSubscriber;
        // Run on B's form after both desks have loaded. question is what A's 删除 asks; kept holds
        // the qkdh/qkml counts that must survive A's refused delete.
        std::function<void(frm_bkdg&)> deskB;
        const char* question;
        const char* kept;  // subscribers/periodicals stored
    };
    const QList<Case> cases = {
        {"subscriber renamed", true,
         [](frm_bkdg& b) {
             b.cmdmdf->click();
             b.Combo2->setEditText(QStringLiteral("一室（改）"));
             b.cmdDel->click();
         },
         "您确定要删除该订户吗？", "1/1"},
        {"periodical changed", false,
         [](frm_bkdg& b) {
             b.cmdmdf->click();
             b.Text1_10->setPlainText(QStringLiteral("乙改"));
             b.cmdDel->click();
         },
         "您确定要删除这条报刊目录吗？", "0/1"},
        {"subscriber entered", false,
         [this](frm_bkdg& b) {
             enterSubscriber(b, QStringLiteral("009"), QStringLiteral("新户"), QStringLiteral("12"), QStringLiteral("1"),
                             QStringLiteral("60"));
         },
         "您确定要删除这条报刊目录吗？", "1/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Issue rows and subscribers are deleted before the catalogue, so each case starts from
        // empty tables.
        for (const char* t : {"ddgl", "qkdh", "qkml"}) db().execute(QStringLiteral("delete from %1").arg(t));
        const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
        if (c.withSubscriber) addSubscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 1, 1), 12, 2);
        auto deskB = testDatabase().openAnother();
        // A loads before B acts, so A's 删除 works from rows read before B's change.
        auto a = open();
        frm_bkdg b(*deskB);
        b.Form_Load();
        dialogs.clear();
        c.deskB(b);
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        // The counts after B's change, compared below with the counts after A's refused delete.
        const QString before = db().scalar(QStringLiteral("select count(*) from qkdh")).toString() + QLatin1Char('/') +
                               db().scalar(QStringLiteral("select count(*) from qkml")).toString();
        dialogs.answer(ui::Button::Yes);
        a->cmdDel->click();
        // A answers Yes to its question and then gets the refusal, in that order.
        EXPECT_EQ(dialogs.messages(), QStringList({QString::fromUtf8(c.question), db::rowChangedMessage()}));
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qkdh")).toString() + QLatin1Char('/') +
                      db().scalar(QStringLiteral("select count(*) from qkml")).toString(),
                  before);
        // Also pins the case data: 1/1 after B entered a subscriber for a periodical A showed
        // without any.
        EXPECT_EQ(before, QString::fromLatin1(c.kept));
    }
}

// Desk A shows a periodical without subscribers; desk B checks copies of one of its
// issues in (or corrects them, or marks one bound) meanwhile. A's 删除 is refused
// with the shared message and what B wrote stays; read again, the periodical goes
// with its issues.
TEST_P(SubscriptionFormTest, ADeleteIsRefusedWhenAnIssueChangedMeanwhile) {
    struct Case {
        const char* what;
        int arrived;  // issue 3's copies arrived before (10 expected)
        std::function<void(db::Database&, int)> deskB;
        const char* column;  // of issue 3, and what B left there
        const char* value;
    };
    const QList<Case> cases = {
        {"10 copies of issue 3 checked in", 0,
         [](db::Database& b, int qkid) {
             ASSERT_TRUE(periodicals::checkIn(b, {qkid, 2004, 3}, 10, QDate(2004, 3, 15), QString()));
         },
         "sdsl", "10"},
        {"no copies, a remark", 0,
         [](db::Database& b, int qkid) {
             ASSERT_TRUE(periodicals::checkIn(b, {qkid, 2004, 3}, 0, QDate(2004, 3, 15), QStringLiteral("缺页")));
         },
         "bz", "缺页"},
        {"arrived copies corrected", 0,
         [](db::Database& b, int qkid) { periodicals::correctArrived(b, {qkid, 2004, 3}, 0, 4); }, "sdsl", "4"},
        {"issue 3 marked bound", 10,
         [](db::Database& b, int qkid) {
             // Exactly one bindable issue is offered here. Marking it true sets zdbj of issue 3 to
             // 1.
             QList<periodicals::BindableIssue> issues = periodicals::readBindableIssues(b, qkid);
             ASSERT_EQ(issues.size(), 1);
             periodicals::storeBindingMarks(b, issues, {true});
         },
         "zdbj", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* t : {"ddgl", "qkdh", "qkml"}) db().execute(QStringLiteral("delete from %1").arg(t));
        const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
        // Issue 2 expects 10 with 5 arrived; how many of issue 3's copies arrived comes from the
        // case.
        addIssue(qkid, 2004, 2, 10, 5);
        addIssue(qkid, 2004, 3, 10, c.arrived);
        auto deskB = testDatabase().openAnother();
        auto a = open();
        // A shows this periodical with no subscribers, so its 删除 targets the periodical and its
        // issue rows.
        ASSERT_EQ(a->cur_qkid, qkid);
        ASSERT_TRUE(a->subscriberList().isEmpty());
        dialogs.clear();
        c.deskB(*deskB, qkid);

        dialogs.answer(ui::Button::Yes);
        a->cmdDel->click();
        EXPECT_EQ(dialogs.messages(),
                  QStringList({QStringLiteral("您确定要删除这条报刊目录吗？"), db::rowChangedMessage()}));
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qkml")).toInt(), 1);
        // Both issue rows survive the refusal, with B's value in issue 3.
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ddgl")).toInt(), 2);
        EXPECT_EQ(issueValue(qkid, 2004, 3, QString::fromLatin1(c.column)).toString(), QString::fromUtf8(c.value));

        // Shown again, the periodical is deleted with the issues as they are now.
        dialogs.clear();
        // Clicking the periodical again rereads it, so the next 删除 works from the rows as B left
        // them and succeeds.
        a->msgrd1->click(1);
        dialogs.answer(ui::Button::Yes);
        a->cmdDel->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您确定要删除这条报刊目录吗？")});
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qkml")).toInt(), 0);
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ddgl")).toInt(), 0);
    }
}

// Subscribers that cannot be read are not a periodical without subscribers: the
// list is marked as not read, and 删除 deletes neither the periodical nor a
// subscriber of the periodical shown before.
TEST_P(SubscriptionFormTest, SubscribersThatCannotBeReadAreNotTakenForNone) {
    const int reader = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    const int story = addPeriodical(QStringLiteral("故事会"), QStringLiteral("4-9"));
    addSubscriber(reader, QStringLiteral("D1"), QStringLiteral("阅览室"), QDate(2004, 1, 1), 12, 1);
    addSubscriber(story, QStringLiteral("D2"), QStringLiteral("资料室"), QDate(2004, 1, 1), 12, 1);
    auto f = open();
    // Grid row r holds list entry r − 1, row 0 being the header. The lambda sets that row, then
    // runs the click handler directly.
    const auto choose = [&f](int qkid) {
        for (int r = 1; r <= f->periodicalList().size(); ++r)
            if (f->periodicalList()[r - 1].id == qkid) f->msgrd1->setRow(r);
        f->msgrd1_Click();
    };
    choose(story);
    ASSERT_EQ(f->subscriberList().size(), 1);
    {
        // While this scope lives, qkdh cannot be read; it is back after the closing brace.
        ui::testing::TableAway away(db(), "qkdh");
        choose(reader);
        ASSERT_EQ(dialogs.messages().size(), 1);
        // Reading this periodical's subscribers fails with one message, and the grid is marked not
        // read rather than left looking empty.
        EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("Find DH Error:")));
        EXPECT_TRUE(ui::markedNotRead(*f->msgrd2));
        EXPECT_FALSE(f->subscribersRead());
        EXPECT_TRUE(f->subscriberList().isEmpty());  // not 资料室 of 故事会
        // Any question the form asked now would be answered Yes. The message count staying at 1
        // shows that 删除 asked nothing and deleted nothing.
        dialogs.setUnscriptedButton(ui::Button::Yes);
        f->cmdDel->click();
        EXPECT_EQ(dialogs.messages().size(), 1);  // nothing asked
    }
    EXPECT_EQ(db().scalar("select count(*) from qkml").toInt(), 2);
    EXPECT_EQ(db().scalar("select count(*) from qkdh").toInt(), 2);
    // With qkdh back, choosing the periodical again clears the mark and reads its one subscriber.
    choose(reader);
    EXPECT_FALSE(ui::markedNotRead(*f->msgrd2));
    ASSERT_EQ(f->subscriberList().size(), 1);
    EXPECT_EQ(f->subscriberList().first().dhxm.trimmed(), QStringLiteral("阅览室"));
}

FOLIUM_DB_TEST_BACKENDS(SubscriptionFormTest);

}  // namespace
}  // namespace folium::wopa
