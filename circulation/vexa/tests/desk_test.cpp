// The two-box desk driven by its boxes: a reader, loans, the limit, returns
// with the fines form, renewals and the printed list.

#include "vexa_fixture.h"

#include "circulation/vexa/drp_jylb.h"
#include "circulation/vexa/frm_chvexa.h"
#include "common/money/money.h"

#include "common/db/dates.h"
#include "common/report/layout.h"
#include "common/report/report.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace folium::vexa::testing {
namespace {

// Fixture that drives a fresh frm_CHvexa per test by filling its boxes and calling their handlers
// directly. The fines opener is replaced, so a return that would open the fines form only appends
// the loan's barcode to finesFor. Tests may swap the opener again to look at the database at the
// moment the form would open.
class DeskTest : public VexaTest {
protected:
    void SetUp() override {
        VexaTest::SetUp();
        s = session();
        desk = std::make_unique<frm_CHvexa>(s, db());
        desk->setFinesOpener([this](const lending::CopyLoan& loan) { finesFor << loan.barcode; });
    }
    // The desk was built on the base fixture's database, so it is destroyed before
    // VexaTest::TearDown runs.
    void TearDown() override {
        desk.reset();
        VexaTest::TearDown();
    }
    // Sets the card box and runs the same handler an Enter press would. The desk trims the card: "
    // R1 " in the first test becomes the current reader "R1".
    void reader(const QString& card) {
        desk->Text1->setText(card);
        desk->Text1_Enter();
    }
    // What a scan does depends on the operation Combo1 is set to: lending, return or renewal.
    void scan(const QString& barcode) {
        desk->TxtTmh->setText(barcode);
        desk->TxtTmh_Enter();
    }
    // Setting the index alone does not run Combo1_Click, so it is called here. In these tests
    // index 0 lends, 1 returns and 2 renews.
    void operation(int index) {
        desk->Combo1->setCurrentIndex(index);
        desk->Combo1_Click();
    }

    // Declared before desk, so it is destroyed after it. The overdue-return test reads s.rates
    // after the desk ran, so the desk's rate changes show in this object.
    VexaSession s;
    std::unique_ptr<frm_CHvexa> desk;
    // Barcodes handed to the default fines opener, in call order.
    QStringList finesFor;
};

// The limit (Label3[9], 3) and the loan period (Label3[10], 30 days) come from the reader's type.
// The loan made for the reader's own reservation removes that reservation row.
TEST_P(DeskTest, LendsUntilTheLimitAndRefusesACopyOut) {
    addReader("R1");
    for (const char* b : {"B1", "B2", "B3"}) addCopy(b);
    // A reservation of B1 for R1: once R1 borrows B1, tsyj is expected to be empty.
    db().execute("insert into tsyj (dzzh,tmh) values ('R1','B1')");
    reader(" R1 ");
    EXPECT_EQ(desk->mCurrentReader, "R1");
    EXPECT_EQ(desk->Label3[2]->text(), QStringLiteral("读者R1"));
    EXPECT_EQ(desk->Label3[9]->text(), "3");
    EXPECT_EQ(desk->Label3[10]->text(), "30");
    scan("B1");
    EXPECT_EQ(statusOf("B1"), QStringLiteral("借出"));
    // Due date is today plus the 30 days shown in Label3[10].
    EXPECT_EQ(db::readDate(db().scalar("select yhrq from lt where tmh='B1'")), kToday.addDays(30));
    EXPECT_EQ(count("select count(*) from tsyj"), 0);
    EXPECT_EQ(desk->Label3[8]->text(), "1");
    EXPECT_EQ(desk->msgrd->item(0, 1)->text(), "B1");
    scan("B1");  // out already
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("您选择的图书已[借出]！"));
    scan("B2");
    EXPECT_TRUE(desk->Label7->text().isEmpty());
    scan("B3");  // fills the limit: made, then the reader's turn ends
    EXPECT_EQ(count("select count(*) from lt"), 3);
    EXPECT_EQ(desk->Label7->text(), QStringLiteral("借书量已满!"));
    EXPECT_TRUE(desk->mCurrentReader.isEmpty());
    EXPECT_TRUE(dialogs.messages().filter(QStringLiteral("借书量")).isEmpty());  // the label only
}

// R2 is added owing 2000 cents, shown as [20] yuan. Refusing R2 also drops R1, who was current, so
// the next scan asks for a card.
TEST_P(DeskTest, RefusedReaderIsNotServed) {
    addReader("R1");
    addReader("R2", 2000);
    addCopy("B1");
    reader("R1");
    reader("R2");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("读者[R2]有[20］元欠款，缴清之前不能借书！"));
    EXPECT_TRUE(desk->mCurrentReader.isEmpty());
    scan("B1");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("请先输入读者证号才能借书！"));
    EXPECT_EQ(count("select count(*) from lt"), 0);
}

// R1 borrowed the copy and it was due yesterday, so 1 day at 0.5 yuan makes a 0.5 fine. The desk
// switches from T1 to the borrower and prices with R1's rates. The fines form opens while the loan
// row still exists. Only then is the loan moved to ltjl and the copy made 馆藏 again.
TEST_P(DeskTest, OverdueReturnOpensTheFinesFormBeforeTheLoanGoes) {
    addType(QStringLiteral("教师"), 5, 60, 1, 10);
    addReader("R1");
    addReader("T1", 0, QStringLiteral("有效"), QStringLiteral("教师"));
    addCopy("b", QStringLiteral("借出"));
    addLoan("b", "R1", kToday.addDays(-31), kToday.addDays(-1));
    reader("T1");  // the rates in use are the teacher's
    int loansWhenFormOpened = -1;
    // Counts lt at the moment the form would open; 1 means the loan had not yet been removed.
    desk->setFinesOpener([&](const lending::CopyLoan&) { loansWhenFormOpened = count("select count(*) from lt"); });
    operation(1);
    scan("b");
    EXPECT_TRUE(dialogs.messages().contains(QStringLiteral("图书[b]超期[1]天，按每天[0.5]元计算，读者应处以[0.5]元罚款!")));
    EXPECT_EQ(loansWhenFormOpened, 1);
    EXPECT_EQ(count("select count(*) from lt"), 0);
    EXPECT_EQ(count("select count(*) from ltjl where tmh='b' and dzzh='R1'"), 1);
    EXPECT_EQ(statusOf("b"), QStringLiteral("馆藏"));
    // After a return, the borrower, not the reader who was typed, becomes the current reader.
    EXPECT_EQ(desk->mCurrentReader, "R1");
    EXPECT_EQ(s.rates.overdue.cents(), 50);  // the fines form prices with the borrower's rates
}

// Each renewal bumps tsxj.cnt. After two renewals the third is refused and the loan stays as it
// was.
TEST_P(DeskTest, RenewalsThroughTheDesk) {
    addReader("R1");
    addCopy("B1");
    reader("R1");
    scan("B1");
    operation(2);
    scan("B1");
    scan("B1");
    EXPECT_EQ(db().scalar("select cnt from tsxj").toInt(), 2);
    scan("B1");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("对不起，本书已超过续借次数；请归还后再借!"));
    EXPECT_EQ(count("select count(*) from lt where tmh='B1'"), 1);
    EXPECT_EQ(desk->TxtTmh->text(), "B1");  // the barcode box keeps its text
}

// Renewing an overdue loan opens the fines form first. Here the opener leaves 150 cents owed and
// suspends the card. The renewal then refuses the reader, shown as [1.5] yuan, keeps the due date
// at three days ago and writes no tsxj row.
TEST_P(DeskTest, RenewalRefusedForTheReaderKeepsTheLoan) {
    addReader("R1");
    addCopy("B1", QStringLiteral("借出"));
    addLoan("B1", "R1", kToday.addDays(-33), kToday.addDays(-3));
    // The operator records the fine unpaid: the borrower now owes money.
    desk->setFinesOpener([this](const lending::CopyLoan&) {
        db().execute("update reader set qkje=?,zt=? where dzzh='R1'", {Money::fromCents(150).toDbValue(), QStringLiteral("停用")});
    });
    operation(2);
    scan("B1");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("读者[R1]有[1.5］元欠款，缴清之前不能借书！"));
    EXPECT_EQ(count("select count(*) from lt where tmh='B1' and dzzh='R1'"), 1);
    EXPECT_EQ(db::readDate(db().scalar("select yhrq from lt where tmh='B1'")), kToday.addDays(-3));
    EXPECT_EQ(count("select count(*) from tsxj"), 0);
}

// B1 is due today, and its return leaves cq_flag set. After switching to lending, R2's loan, five
// days overdue, must still stop R2 from being served.
TEST_P(DeskTest, NextReadersOverdueLoansAreStillChecked) {
    addReader("R1");
    addReader("R2");
    addCopy("B1", QStringLiteral("借出"));
    addCopy("B2", QStringLiteral("借出"));
    addLoan("B1", "R1", kToday.addDays(-30), kToday);  // due today: the return sets the overdue flag
    addLoan("B2", "R2", kToday.addDays(-35), kToday.addDays(-5));
    operation(1);
    scan("B1");
    // ASSERT so the rest only runs in the state where the flag is left set.
    ASSERT_TRUE(desk->cq_flag);
    operation(0);
    reader("R2");
    EXPECT_EQ(desk->Label7->text(), QStringLiteral("图书超期!"));
    EXPECT_TRUE(desk->mCurrentReader.isEmpty());
    EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("图书《书B2》超期[5]天")));
}

// A copy marked 借出 with no lt row: the return warns about the barcode and sets the copy back to
// 馆藏.
TEST_P(DeskTest, ReturnOfACopyOutWithoutLoanPutsItBack) {
    addCopy("B1", QStringLiteral("借出"));
    operation(1);
    scan("B1");
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("图书条码号可能有误，请检查！"));
    EXPECT_EQ(statusOf("B1"), QStringLiteral("馆藏"));
}

// Space in the card box steps the operation down one index at a time (2, then 1, then 0) and is
// not typed into the box. In the barcode box it jumps straight to 0.
TEST_P(DeskTest, SpaceSwitchesTheOperation) {
    desk->show();
    desk->Combo1->setCurrentIndex(2);
    QTest::keyClick(desk->Text1, Qt::Key_Space);
    EXPECT_EQ(desk->Combo1->currentIndex(), 1);
    QTest::keyClick(desk->Text1, Qt::Key_Space);
    EXPECT_EQ(desk->Combo1->currentIndex(), 0);
    EXPECT_TRUE(desk->Text1->text().isEmpty());
    desk->Combo1->setCurrentIndex(2);
    QTest::keyClick(desk->TxtTmh, Qt::Key_Space);
    EXPECT_EQ(desk->Combo1->currentIndex(), 0);
}

// Prices are 2050 and 1000 cents. The totals are 2 loans and 20.50 + 10.00 = 30.50. The title is
// the session's library name followed by 图书借阅明细表.
TEST_P(DeskTest, PrintedListIsTheGridWithItsTotals) {
    addReader("R1");
    addCopy("B1", QStringLiteral("馆藏"), 2050);
    addCopy("B2", QStringLiteral("馆藏"), 1000);
    reader("R1");
    scan("B1");
    scan("B2");
    const db::ResultTable rows = loanListRows(*desk->msgrd);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.value(0, "jc").toString(), "I247/3");  // the call number travels as jc
    EXPECT_EQ(rows.value(1, "jg").toString(), "10.00");
    // Binds the grid rows with the reader's card, name, unit and type for the header.
    auto drp = boundLoanList(*desk->msgrd, {"R1", QStringLiteral("读者R1"), QStringLiteral("二系"), QStringLiteral("学生")},
                             s.libraryName);
    EXPECT_EQ(drp->sections(1).controls("label1").caption(), QStringLiteral("测试图书馆图书借阅明细表"));
    // 合计数量： the loans printed; 合计金额： their prices.
    const report::Page last = report::layOut(*drp).pages.back();
    EXPECT_EQ(last.texts("Function2"), QStringList{"2"});
    EXPECT_EQ(last.texts("Function1"), QStringList{"30.50"});
    // Printing goes through the preview dialog, which is asked once.
    desk->Command3_Click();
    ASSERT_EQ(dialogs.asked(ui::DialogKind::Preview).size(), 1);
    // The process id in the name keeps concurrent runs from writing the same file.
    const QString pdf = QDir::temp().filePath(QStringLiteral("vexa-loan-list-%1.pdf").arg(QCoreApplication::applicationPid()));
    drp->writePdf(pdf);
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    // Setting VEXA_KEEP_PDF keeps the file for inspection.
    if (qEnvironmentVariableIsEmpty("VEXA_KEEP_PDF")) QFile::remove(pdf);
}

// Instantiates the TEST_P cases above; gtest runs none of them without an instantiation.
FOLIUM_DB_TEST_BACKENDS(DeskTest);

}  // namespace
}  // namespace folium::vexa::testing
