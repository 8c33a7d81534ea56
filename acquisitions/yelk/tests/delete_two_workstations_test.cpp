// 删除 in 图书订购管理 at desk A while desk B works on the same order: a line B
// accepted copies of, changed or deleted after A showed it, and an order B changed
// or gave a line, are not deleted; A is told, and B's work stays.

#include "acquisitions/yelk/frm_tsdg.h"
#include "acquisitions/yelk/frm_tsys.h"

#include "yelk_fixture.h"

#include "common/db/guard/row_as_read.h"

#include <QComboBox>
#include <QLineEdit>

#include <functional>

namespace folium::yelk {
namespace {

using namespace testing;

class OrderDeleteTest : public YelkTest {
protected:
    void SetUp() override {
        YelkTest::SetUp();
        // Opened after YelkTest::SetUp, because it asks testDatabase() for a second connection.
        // TearDown resets it before YelkTest::TearDown, so desk B's connection closes first.
        deskB = testDatabase().openAnother();
    }
    void TearDown() override {
        deskB.reset();
        YelkTest::TearDown();
    }
    // An order B/D with, unless `withLine` is false, the line 甲: 5 ordered, 0 accepted.
    int freshOrder(bool withLine) {
        // Empties both tables so each case starts from the one head added below. Clearing dialogs
        // keeps only this case's messages.
        db().execute(QStringLiteral("delete from yelk"));
        db().execute(QStringLiteral("delete from tsdd"));
        const int headId = addHead(QStringLiteral("B"), QStringLiteral("D"));
        if (withLine) addLine(headId, QStringLiteral("甲"), 2000, 5);
        dialogs.clear();
        return headId;
    }
    static void type(QLineEdit* e, const QString& text) {
        e->setText(text);
        emit e->textEdited(text);
    }

    std::unique_ptr<db::Database> deskB;
};

// One action at desk B. SCOPED_TRACE reports it by `what`, and it runs on deskB's connection,
// never on desk A's db().
struct AtDeskB {
    const char* what;
    std::function<void(db::Database&)> run;
    const char* told;  // what desk A is told (null: the shared message)
};

TEST_P(OrderDeleteTest, ALineWorkedOnAtAnotherDeskMeanwhileIsNotDeleted) {
    const AtDeskB cases[] = {
        {"图书验收 accepts 2",
         [](db::Database& b) {
             frm_tsys form(b);
             form.Text1->setText(QStringLiteral("2"));
             form.cmdAdd_Click();
         },
         nullptr},
        {"图书订购管理 changes the quantity",
         [](db::Database& b) {
             frm_tsdg form(b, kOperator);
             form.msgrd_DblClick(0);
             type(form.Text1[9], QStringLiteral("6"));
             form.cmdDel_Click();
         },
         nullptr},
        {"图书订购管理 deletes it",
         [](db::Database& b) {
             frm_tsdg form(b, kOperator);
             form.cmdDel_Click();
         },
         nullptr},
    };
    for (const AtDeskB& c : cases) {
        SCOPED_TRACE(c.what);
        const int headId = freshOrder(true);
        frm_tsdg deskA(db(), kOperator);
        ASSERT_EQ(deskA.currentLine(), 0);
        c.run(*deskB);
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        const QList<acq::OrderLine> atB = linesOf(headId);
        // Without this guard, a case in which desk B changed nothing would pass the check below
        // trivially.
        ASSERT_NE(atB, deskA.lines()) << "desk B changed nothing";

        deskA.cmdDel_Click();
        EXPECT_EQ(dialogs.messages(), QStringList{db::rowChangedMessage()});
        EXPECT_EQ(linesOf(headId), atB);
    }

    // Shown again, the line as it now stands is deleted.
    const int headId = freshOrder(true);
    frm_tsdg deskA(db(), kOperator);
    // Desk B accepts 2 copies again. msgrd_Click(0) shows the order anew at desk A, so the delete
    // works on the line as it now stands and goes through silently.
    cases[0].run(*deskB);
    deskA.msgrd_Click(0);
    deskA.cmdDel_Click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
    EXPECT_TRUE(linesOf(headId).isEmpty());
}

// Here the order has no line, so desk A's delete removes the head itself.
TEST_P(OrderDeleteTest, AnOrderWorkedOnAtAnotherDeskMeanwhileIsNotDeleted) {
    const AtDeskB cases[] = {
        {"changes the supplier",
         [](db::Database& b) {
             frm_tsdg form(b, kOperator);
             form.msgrd_DblClick(0);
             type(form.Combo2[0]->lineEdit(), QStringLiteral("另一书店"));
             form.cmdDel_Click();
         },
         nullptr},
        {"gives it a line",
         [](db::Database& b) {
             frm_tsdg form(b, kOperator);
             form.msgrd1_DblClick();
             type(form.Text1[0], QStringLiteral("乙"));
             type(form.Text1[8], QStringLiteral("10"));
             type(form.Text1[9], QStringLiteral("1"));
             form.cmdDel_Click();
         },
         "此订单已有图书或已被删除，没有删除！"},
    };
    for (const AtDeskB& c : cases) {
        SCOPED_TRACE(c.what);
        // Desk A is opened before desk B acts, so it shows the order as it stood before B's
        // change.
        const int headId = freshOrder(false);
        frm_tsdg deskA(db(), kOperator);
        c.run(*deskB);
        ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join(u'|').toStdString();
        const QList<acq::OrderHead> headsAtB = acq::readHeads(db());
        const QList<acq::OrderLine> linesAtB = linesOf(headId);

        // Deleting a head first asks for confirmation. Answering Yes makes message 0 the question
        // and message 1 the outcome checked below.
        dialogs.answer(ui::Button::Yes);
        deskA.cmdDel_Click();
        // A null `told` expects the shared rowChangedMessage. The "gives it a line" case instead
        // expects the form's own message for an order that has lines or is gone.
        EXPECT_EQ(dialogs.messages().value(1), c.told ? QString::fromUtf8(c.told) : db::rowChangedMessage());
        EXPECT_EQ(acq::readHeads(db()), headsAtB);
        EXPECT_EQ(linesOf(headId), linesAtB);
    }
}

FOLIUM_DB_TEST_BACKENDS(OrderDeleteTest);

}  // namespace
}  // namespace folium::yelk
