/*
 * Tests the purchase-list print form, frm_cgdy. Each test builds order heads and lines through the
 * fixture, picks a batch or order and a list kind, then clicks print. It checks either the
 * scripted message or the plain text of the first previewed page. The batch combo drives the order
 * combo, and each selected head prints only its own lines.
 */
#include "acquisitions/yelk/frm_cgdy.h"

#include "yelk_fixture.h"

#include <QComboBox>
#include <QRadioButton>

namespace folium::yelk {
namespace {

using namespace testing;
using PrintFormTest = YelkTest;

// Each printed title must begin with this library name, as in kLibrary + "图书采购清单".
const QString kLibrary = QStringLiteral("市图书馆");

// With no heads both combos stay empty, so printing reports kNoOrderChosen as the only message
// instead of opening a preview.
TEST_P(PrintFormTest, WithoutOrdersNothingIsChosen) {
    frm_cgdy form(db(), kLibrary);
    EXPECT_EQ(form.cmbph->count(), 0);
    EXPECT_EQ(form.cmbdd->count(), 0);
    form.choose(acq::PurchaseList::Order);
    form.Command1_Click();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(acq::kNoOrderChosen)});
}

// Head B1/D1 gets one line of 5 copies at 20.00. Head B2/D9 gets a line that must never show while
// B1 is chosen.
TEST_P(PrintFormTest, ListsPrintTheirLinesWithTitleAndTotals) {
    const int headId = addHead(QStringLiteral("B1"), QStringLiteral("D1"));
    addLine(headId, QStringLiteral("甲书"), 2000, 5);
    const int other = addHead(QStringLiteral("B2"), QStringLiteral("D9"));
    addLine(other, QStringLiteral("别的"), 100, 1);
    frm_cgdy form(db(), kLibrary);
    // The form opens on the first head it lists, B1 with its order D1.
    EXPECT_EQ(form.cmbph->currentText(), QStringLiteral("B1"));
    EXPECT_EQ(form.cmbdd->currentText(), QStringLiteral("D1"));
    photograph(form, QStringLiteral("frm_cgdy"));

    form.choose(acq::PurchaseList::NotArrived);
    form.Command1_Click();
    // Asserting a preview first stops the page reads below from running on a missing page.
    ASSERT_EQ(dialogs.asked().last().kind, ui::DialogKind::Preview);
    const QString notArrived = dialogs.asked().last().pages.at(0).plainText();
    EXPECT_TRUE(notArrived.contains(kLibrary + QStringLiteral("图书未到清单"))) << notArrived.toStdString();
    EXPECT_TRUE(notArrived.contains(QStringLiteral("甲书")));
    // The line amount is 2000 cents × 5 = 10000 cents, printed as 100.00.
    EXPECT_TRUE(notArrived.contains(QStringLiteral("100.00")));
    EXPECT_FALSE(notArrived.contains(QStringLiteral("别的")));

    form.choose(acq::PurchaseList::Acceptance);
    form.Command1_Click();
    // No line has an accepted quantity yet, so the acceptance list has no rows and reports
    // kNoListRows.
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(acq::kNoListRows));

    // Setting yssl=2 on every line of B1 gives the acceptance list a row. Command1_Click reuses
    // the Acceptance choice made above.
    db().execute(QStringLiteral("update yelk set yssl=2 where ddph=?"), {acq::headKey(headId)});
    form.Command1_Click();
    const QString accepted = dialogs.asked().last().pages.at(0).plainText();
    if (const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR"); !dir.isEmpty())
        dialogs.asked().last().pages.at(0).image.save(dir + QStringLiteral("/drp_cgdy.png"));
    EXPECT_TRUE(accepted.contains(kLibrary + QStringLiteral("图书验收清单")));
    // 40.00 is the accepted value: 20.00 × 2 received copies.
    EXPECT_TRUE(accepted.contains(QStringLiteral("40.00")));
    form.choose(acq::PurchaseList::NotArrived);
    form.Command1_Click();
    // With yssl set, this line no longer appears on the not-arrived list, so that list reports
    // kNoListRows again.
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(acq::kNoListRows));

    // The order list's footer totals every line.
    addLine(headId, QStringLiteral("乙书"), 1250, 2);
    form.choose(acq::PurchaseList::Order);
    form.Command1_Click();
    const QString order = dialogs.asked().last().pages.at(0).plainText();
    EXPECT_TRUE(order.contains(kLibrary + QStringLiteral("图书采购清单")));
    EXPECT_TRUE(order.contains(QStringLiteral("合　　计")));
    // 125.00 is the footer sum of both line amounts: 100.00 + 1250 cents × 2 = 25.00.
    EXPECT_TRUE(order.contains(QStringLiteral("125.00"))) << order.toStdString();
    // 7 is the footer's copy count, 5 + 2.
    EXPECT_TRUE(order.contains(QStringLiteral("7"))) << order.toStdString();

    // Changing the batch reloads the order combo with that batch's order number, D9.
    form.cmbph->setCurrentText(QStringLiteral("B2"));
    EXPECT_EQ(form.cmbdd->currentText(), QStringLiteral("D9"));
}

// Two heads share batch B and order D, yet they appear as two order entries. Choosing the second
// prints 1000 × 3 cents = 30.00 and none of the first head's lines.
TEST_P(PrintFormTest, TwoOrdersWithOneNumberPrintApart) {
    const int first = addHead(QStringLiteral("B"), QStringLiteral("D"));
    const int second = addHead(QStringLiteral("B"), QStringLiteral("D"));
    addLine(first, QStringLiteral("第一单的书"), 1000, 2);
    addLine(second, QStringLiteral("第二单的书"), 1000, 3);
    frm_cgdy form(db(), kLibrary);
    ASSERT_EQ(form.cmbdd->count(), 2);
    form.cmbdd->setCurrentIndex(1);
    form.choose(acq::PurchaseList::Order);
    form.Command1_Click();
    const QString page = dialogs.asked().last().pages.at(0).plainText();
    EXPECT_TRUE(page.contains(QStringLiteral("第二单的书")));
    EXPECT_FALSE(page.contains(QStringLiteral("第一单的书")));
    EXPECT_TRUE(page.contains(QStringLiteral("30.00")));
}

// The combo tells equal order numbers apart as "DX (id)". The printed heading must keep only "DX".
TEST_P(PrintFormTest, TheHeadingNamesTheOrderNumberWithoutTheHeadsId) {
    const int first = addHead(QStringLiteral("B7"), QStringLiteral("DX"));
    const int second = addHead(QStringLiteral("B7"), QStringLiteral("DX"));
    addLine(first, QStringLiteral("第一单的书"), 1000, 2);
    addLine(second, QStringLiteral("第二单的书"), 1000, 3);
    frm_cgdy form(db(), kLibrary);
    form.cmbdd->setCurrentIndex(1);
    ASSERT_EQ(form.cmbdd->currentText(), QStringLiteral("DX (%1)").arg(second));
    form.choose(acq::PurchaseList::Order);
    form.Command1_Click();
    const QString page = dialogs.asked().last().pages.at(0).plainText();
    EXPECT_TRUE(page.contains(QStringLiteral("DX"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("DX ("))) << page.toStdString();
}

// Instantiates the parameterized suite through the project macro, so every TEST_P above runs per
// database backend it names.
FOLIUM_DB_TEST_BACKENDS(PrintFormTest);

}  // namespace
}  // namespace folium::yelk
