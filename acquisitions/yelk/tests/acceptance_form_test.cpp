/*
 * Drives the acceptance window through its public members on a fixture database, once for each
 * backend FOLIUM_DB_TEST_BACKENDS names. The fixture's dialogs record every message and give the
 * answer set beforehand. linesOf reads the stored lines back, so each test checks both what the
 * window shows and what was written.
 */
#include "acquisitions/yelk/frm_tsys.h"
#include "acquisitions/yelk/order_grid.h"

#include "yelk_fixture.h"

#include "acquisitions/orders/acceptance.h"

#include <QLabel>
#include <QLineEdit>

namespace folium::yelk {
namespace {

using namespace testing;
using AcceptanceFormTest = YelkTest;

TEST_P(AcceptanceFormTest, WithoutLinesThereIsNothingToAccept) {
    addHead(QStringLiteral("B"), QStringLiteral("D"));  // a head without lines is not listed
    frm_tsys form(db());
    EXPECT_TRUE(form.heads().isEmpty());
    // With no heads the lines grid is disabled and shows the no-lines message in column 1; the
    // accept press returns before any dialog.
    EXPECT_FALSE(form.msgrd1->isEnabled());
    EXPECT_EQ(form.msgrd1->text(0, 1), QString::fromUtf8(acq::kNoLines));
    EXPECT_EQ(form.Text1->text(), QStringLiteral("0"));
    for (QLabel* l : form.Label4) EXPECT_TRUE(l->text().isEmpty());
    form.cmdAdd_Click();
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_P(AcceptanceFormTest, ProposesWhatIsDueAndAsksBeforeAcceptingMore) {
    const int headId = addHead(QStringLiteral("B"), QStringLiteral("D"));
    // This line reads back with 2 accepted and 3 due; the next one has 4 due.
    addLine(headId, QStringLiteral("甲"), 2000, 5, 2);
    addLine(headId, QStringLiteral("乙"), 1000, 4);
    frm_tsys form(db());
    EXPECT_EQ(form.Label3[0]->text(), QStringLiteral("B"));
    EXPECT_EQ(form.Label4[9]->text(), QStringLiteral("2"));
    EXPECT_EQ(form.Label4[10]->text(), QStringLiteral("3"));
    EXPECT_EQ(form.Text1->text(), QStringLiteral("3"));

    form.Text1->setText(QStringLiteral("4"));
    dialogs.answer(ui::Button::No);
    // 4 is more than the 3 due, so the form asks; answered No, nothing is written.
    form.cmdAdd_Click();
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(acq::kAcceptMoreThanDue));
    EXPECT_EQ(linesOf(headId).at(0).yssl, 2);
    dialogs.answer(ui::Button::Yes);
    form.cmdAdd_Click();
    EXPECT_EQ(linesOf(headId).at(0).yssl, 6);
    EXPECT_EQ(form.currentLine(), 1);  // on to the next line
    EXPECT_EQ(form.Text1->text(), QStringLiteral("4"));

    form.msgrd1_Click(0);
    EXPECT_EQ(form.Label4[10]->text(), QStringLiteral("-1"));
    photograph(form, QStringLiteral("frm_tsys"));
}

// A second press on the last line is measured against what is now outstanding.
TEST_P(AcceptanceFormTest, PressedTwiceOnTheLastLineAsksBeforeAcceptingAgain) {
    const int headId = addHead(QStringLiteral("B"), QStringLiteral("D"));
    addLine(headId, QStringLiteral("甲"), 2000, 5);
    frm_tsys form(db());
    // The proposed 5 is exactly what is due, so it is accepted without a question.
    form.cmdAdd_Click();
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(linesOf(headId).at(0).yssl, 5);
    EXPECT_EQ(form.Label4[9]->text(), QStringLiteral("5"));
    EXPECT_EQ(form.Label4[10]->text(), QStringLiteral("0"));
    EXPECT_EQ(form.Text1->text(), QStringLiteral("5"));
    dialogs.answer(ui::Button::No);
    // Now nothing is due, so the same 5 asks; answered No, the stored 5 stays.
    form.cmdAdd_Click();
    EXPECT_EQ(dialogs.messages(), QStringList({QString::fromUtf8(acq::kAcceptMoreThanDue)}));
    EXPECT_EQ(linesOf(headId).at(0).yssl, 5);
}

TEST_P(AcceptanceFormTest, TypedQuantitiesRoundOrAreRefused) {
    const int headId = addHead(QStringLiteral("B"), QStringLiteral("D"));
    addLine(headId, QStringLiteral("甲"), 2000, 9);
    frm_tsys form(db());
    // 9 due: "2.5" adds 2, "3.5" adds 4 (total 6, within the 7 then due, so no question), and "0"
    // adds nothing.
    const std::pair<const char*, int> accepted[] = {{"2.5", 2}, {"3.5", 6}, {"0", 6}};
    for (const auto& [typed, total] : accepted) {
        form.Text1->setText(QString::fromUtf8(typed));
        form.cmdAdd_Click();  // the last line: it stays selected
        EXPECT_EQ(linesOf(headId).at(0).yssl, total) << typed;
    }
    for (const char* typed : {"-1", "abc"}) {
        form.Text1->setText(QString::fromUtf8(typed));
        form.cmdAdd_Click();
        EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(acq::kAcceptQuantityWrong)) << typed;
    }
    // A count too large for 16 bits ends in the conversion message and no write.
    form.Text1->setText(QStringLiteral("40000"));
    form.cmdAdd_Click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("溢出"));
    EXPECT_EQ(linesOf(headId).at(0).yssl, 6);
}

TEST_P(AcceptanceFormTest, AnotherWorkstationAcceptingMeanwhileIsToldNotOverwritten) {
    const int headId = addHead(QStringLiteral("B"), QStringLiteral("D"));
    const int lineId = addLine(headId, QStringLiteral("甲"), 2000, 5);
    frm_tsys form(db());
    std::unique_ptr<db::Database> other = testDatabase().openAnother();
    // Another connection changes the line after the form read it, so the form's copy no longer
    // matches.
    other->execute(QStringLiteral("update yelk set yssl=2 where id=?"), {lineId});

    form.Text1->setText(QStringLiteral("3"));
    // The write is refused and the stored 2 kept; the form reloads the line and proposes what is
    // now due.
    form.cmdAdd_Click();
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(acq::kAcceptedMeanwhile));
    EXPECT_EQ(linesOf(headId).at(0).yssl, 2);
    // The line is shown as it now stands.
    EXPECT_EQ(form.Label4[10]->text(), QStringLiteral("3"));
    // A second press with the reloaded proposal of 3 is accepted: 2 + 3 = 5.
    form.cmdAdd_Click();
    EXPECT_EQ(linesOf(headId).at(0).yssl, 5);
}

FOLIUM_DB_TEST_BACKENDS(AcceptanceFormTest);

}  // namespace
}  // namespace folium::yelk
