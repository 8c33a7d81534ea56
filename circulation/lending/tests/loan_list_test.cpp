// The loan list and its checks, and the look at a copy before its return.
#include "lending_fixture.h"
#include "circulation/lending/loan_list.h"
#include "circulation/lending/loans.h"

#include <gtest/gtest.h>

namespace folium::lending::testing {
namespace {

class LoanListTest : public LendingTest {};

// The 教师 type is added, but R1 keeps the default 学生 type. The overdue rate comes out as 50 cents,
// the 学生 rate, rather than the 10 passed in. One day overdue at 50 cents gives 0.5 in the notice.
TEST_P(LoanListTest, OverdueReturnIsPricedWithTheBorrowersRates) {
    addType(QStringLiteral("教师"), 5, 60, 1, "1", "2", 10);
    addReader("R1");
    addCopy("b");
    addLoan("b", "R1", kToday.addDays(-31), kToday.addDays(-1));
    // The rates in use belong to another reader's type.
    const CopyLoan loan = examineCopyLoan(db(), "b", kToday, FineRates{100, 200, Money::fromCents(10)});
    ASSERT_TRUE(loan.found);
    EXPECT_TRUE(loan.overdue);
    EXPECT_EQ(loan.overdueDays, 1);
    EXPECT_EQ(loan.borrower, "R1");
    EXPECT_EQ(loan.rates.overdue.cents(), 50);
    EXPECT_EQ(loan.notice->text, QStringLiteral("图书[b]超期[1]天，按每天[0.5]元计算，读者应处以[0.5]元罚款!"));
}

TEST_P(LoanListTest, CopyNotOnLoanAndCopyDueToday) {
    addReader("R1");
    addCopy("B1");
    addCopy("B2");
    // B1 has no loan row, so it is not found and the desk is told to check the barcode. A loan due
    // exactly today counts as dueToday, not overdue, and brings no notice.
    const CopyLoan none = examineCopyLoan(db(), "B1", kToday, {});
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.notice->text, QStringLiteral("图书条码号可能有误，请检查！"));
    addLoan("B2", "R1", kToday.addDays(-30), kToday);
    const CopyLoan due = examineCopyLoan(db(), "B2", kToday, {});
    EXPECT_TRUE(due.dueToday);
    EXPECT_FALSE(due.overdue);
    EXPECT_FALSE(due.notice);
}

// B2 is due today and B1 tomorrow. The card's list shows both, names the book due today, reports
// 图书超期! and drops the reader while keeping his card.
TEST_P(LoanListTest, DueScanNamesTheFirstDueLoan) {
    addReader("R1");
    addCopy("B1", "借出", 2000, "明日书");
    addCopy("B2", "借出", 2000, "今日书");
    addLoan("B1", "R1", kToday.addDays(-29), kToday.addDays(1));
    addLoan("B2", "R1", kToday.addDays(-30), kToday);
    const LoanList list = listLoans(db(), "R1", ListBy::Card, kToday, {Money::fromCents(50), false, false, 3});
    EXPECT_EQ(list.rows.rowCount(), 2);
    EXPECT_EQ(list.notice->text, QStringLiteral("图书《今日书》已到期，请将到期图书归还后才能继续借书!"));
    EXPECT_EQ(list.status, QStringLiteral("图书超期!"));
    EXPECT_TRUE(list.dropReader);
    EXPECT_EQ(list.card, "R1");
    // The due scan is skipped while the returned copy was found due.
    EXPECT_FALSE(listLoans(db(), "R1", ListBy::Card, kToday, {Money::fromCents(50), true, true, 3}).notice);
}

TEST_P(LoanListTest, OverdueLoanInTheList) {
    addReader("R1");
    addCopy("B1", "借出", 2000, "旧书");
    // Three days overdue at 50 cents a day gives 1.5 in the notice, followed by the lending ban.
    addLoan("B1", "R1", kToday.addDays(-33), kToday.addDays(-3));
    const LoanList list = listLoans(db(), "R1", ListBy::Card, kToday, {Money::fromCents(50), false, false, 3});
    EXPECT_EQ(list.notice->text,
              QStringLiteral("图书《旧书》超期[3]天，按每天[0.5]元计算，读者应处以[1.5]元罚款；超期图书归还前读者不能借书！"));
}

// The limit is 3. After two loans the reader stays on the desk. The third loan is still made, and
// only the list after it reports the limit full, drops the reader and clears the card.
TEST_P(LoanListTest, LoanLimitAfterTheLoanThatFillsIt) {
    addReader("R1");
    for (const char* b : {"B1", "B2", "B3"}) addCopy(b);
    const LendingRules rules{3, 30, 2};
    // The list's limit is taken from rules.maxLoans, so the list and lendCopy agree on when the
    // reader is full.
    const ListChecks lending{Money::fromCents(50), false, false, rules.maxLoans};
    ASSERT_TRUE(lendCopy(db(), "B1", "R1", rules, kToday).lent());
    ASSERT_TRUE(lendCopy(db(), "B2", "R1", rules, kToday).lent());
    const LoanList two = listLoans(db(), "B2", ListBy::Barcode, kToday, lending);
    EXPECT_FALSE(two.dropReader);
    EXPECT_EQ(two.card, "R1");
    ASSERT_TRUE(lendCopy(db(), "B3", "R1", rules, kToday).lent());  // the loan that fills the limit is made
    const LoanList three = listLoans(db(), "B3", ListBy::Barcode, kToday, lending);
    EXPECT_EQ(three.rows.rowCount(), 3);
    EXPECT_EQ(three.status, QStringLiteral("借书量已满!"));
    EXPECT_TRUE(three.dropReader);
    EXPECT_TRUE(three.card.isEmpty());
    // Returning or renewing, a reader at his limit is not refused.
    EXPECT_FALSE(listLoans(db(), "R1", ListBy::Card, kToday, {Money::fromCents(50), false, true, 3}).dropReader);
}

TEST_P(LoanListTest, ListFieldsAndAnEmptyList) {
    addReader("R1");
    addCopy("B1", "借出", 2550, "红楼梦");
    addLoan("B1", "R1", kToday, kToday.addDays(30));
    const LoanList list = listLoans(db(), "R1", ListBy::Card, kToday, {Money::fromCents(50), false, false, 3});
    // The list has 12 columns. Column 3 joins the two call-number parts, column 7 holds the loan
    // date, and columns can also be read by name.
    ASSERT_EQ(list.rows.columnCount(), 12);
    EXPECT_EQ(list.rows.value(0, 0).toString(), "B1");
    EXPECT_EQ(list.rows.value(0, 1).toString(), "红楼梦");
    EXPECT_EQ(list.rows.value(0, 3).toString(), "I247/12");
    EXPECT_EQ(list.rows.value(0, 7).toDate(), kToday);
    EXPECT_EQ(list.rows.value(0, "dzzh").toString(), "R1");
    // An unknown card gives an empty list with no card, and the reader is not dropped.
    const LoanList none = listLoans(db(), "R9", ListBy::Card, kToday, {Money::fromCents(50), false, false, 3});
    EXPECT_EQ(none.rows.rowCount(), 0);
    EXPECT_TRUE(none.card.isEmpty());
    EXPECT_FALSE(none.dropReader);
}

// With every rate 0, the default desk still opens the fines form and prices the delay at 0. The
// OneBox desk opens nothing, and both its copy check and its list name only the days overdue.
TEST_P(LoanListTest, AtRateZeroTheTwoDesksDiffer) {
    addType(QStringLiteral("免罚"), 3, 30, 2, "0", "0", 0);
    addReader("R1", QStringLiteral("免罚"));
    addCopy("B1", "借出", 2000, "旧书");
    addLoan("B1", "R1", kToday.addDays(-32), kToday.addDays(-2));
    const CopyLoan twoBox = examineCopyLoan(db(), "B1", kToday, {});
    EXPECT_TRUE(twoBox.openFines);  // the fines form opens also at a rate of 0
    EXPECT_EQ(twoBox.notice->text, QStringLiteral("图书[B1]超期[2]天，按每天[0]元计算，读者应处以[0]元罚款!"));
    const CopyLoan oneBox = examineCopyLoan(db(), "B1", kToday, {}, DeskKind::OneBox);
    EXPECT_FALSE(oneBox.openFines);
    EXPECT_EQ(oneBox.notice->text, QStringLiteral("图书[B1]超期[2]天!"));
    // DeskKind is the fifth ListChecks field, and it gives listLoans the same short notice as
    // examineCopyLoan.
    ListChecks checks{Money(), false, false, 3, DeskKind::OneBox};
    EXPECT_EQ(listLoans(db(), "R1", ListBy::Card, kToday, checks).notice->text, QStringLiteral("图书[B1]超期[2]天!"));
}

FOLIUM_DB_TEST_BACKENDS(LoanListTest);

}  // namespace
}  // namespace folium::lending::testing
