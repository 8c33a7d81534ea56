// Loans, returns, renewals and the start-up clean-up, on both databases.
#include "lending_fixture.h"
#include "circulation/lending/loan_list.h"
#include "circulation/lending/loans.h"
#include "circulation/lending/reader_check.h"
#include "circulation/lending/startup_cleanup.h"
#include "common/readercard/reader_holdings.h"

#include "common/db/dates.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/procedures.h"
#include "common/db/requests.h"
#include "common/db/server_clock.h"
#include "common/db/testing/lock_waiters.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>

namespace folium::lending::testing {
namespace {

class LoansTest : public LendingTest {
protected:
    const LendingRules rules{3, 30, 2};
};

TEST_P(LoansTest, LoanWritesTheRowTheStatusAndRemovesOnlyTheBorrowersReservation) {
    addReader("R1");
    addReader("R2");
    addCopy("B1");
    db().execute("insert into tsyj (dzzh,tmh) values ('R2','B1')");
    db().execute("insert into tsyj (dzzh,tmh) values ('R1','B1')");
    const LoanResult r = lendCopy(db(), "B1", "R1", rules, kToday);
    ASSERT_TRUE(r.lent());
    const db::ResultTable lt = db().select("select tmh,dzzh,jcrq,yhrq from lt");
    ASSERT_EQ(lt.rowCount(), 1);
    EXPECT_EQ(lt.value(0, 1).toString(), "R1");
    EXPECT_EQ(db::readDate(lt.value(0, 2)), kToday);
    EXPECT_EQ(db::readDate(lt.value(0, 3)), kToday.addDays(30));
    EXPECT_EQ(statusOf("B1"), "借出");
    EXPECT_EQ(count("select count(*) from tsyj where tmh='B1'"), 1);
    EXPECT_EQ(count("select count(*) from tsyj where dzzh='R2'"), 1);
}

TEST_P(LoansTest, RefusalsChangeNothing) {
    addReader("R1");
    addCopy("B1");
    addCopy("B2");
    EXPECT_EQ(lendCopy(db(), "B1", "", rules, kToday).notice->text, QStringLiteral("请先输入读者证号才能借书！"));
    ASSERT_TRUE(lendCopy(db(), "B1", "R1", rules, kToday).lent());
    // The copy went out meanwhile (another desk): the status is checked again when writing.
    const LoanResult again = lendCopy(db(), "B1", "R1", rules, kToday);
    EXPECT_EQ(again.outcome, LoanOutcome::NotAvailable);
    EXPECT_EQ(again.notice->text, QStringLiteral("您选择的图书已[借出]！"));
    EXPECT_EQ(count("select count(*) from lt"), 1);
    // At the limit nothing is written.
    const LoanResult full = lendCopy(db(), "B2", "R1", LendingRules{1, 30, 0}, kToday);
    EXPECT_EQ(full.outcome, LoanOutcome::QuotaFull);
    EXPECT_EQ(statusOf("B2"), "馆藏");
    // A reader deleted (at another workstation) after the desk looked him up.
    const LoanResult gone = lendCopy(db(), "B2", "R9", rules, kToday);
    EXPECT_EQ(gone.outcome, LoanOutcome::NoReader);
    EXPECT_EQ(gone.notice->text, QStringLiteral("您输入的读者不存在，请重新输入！"));
    EXPECT_EQ(statusOf("B2"), "馆藏");
    EXPECT_EQ(count("select count(*) from lt where dzzh='R9'"), 0);
    EXPECT_EQ(count("select count(*) from lt"), 1);
    // Both at once: the limit is named, as it is checked first.
    EXPECT_EQ(lendCopy(db(), "B1", "R1", LendingRules{1, 30, 0}, kToday).outcome, LoanOutcome::QuotaFull);
}

// A reader another program deletes while the loan is being written (without the
// desks' locks): the database refuses the loan naming nobody, and the desk says the
// reader is not there.
TEST_P(LoansTest, AReaderDeletedWhileTheLoanIsWrittenIsNotThere) {
    if (isSqlite()) GTEST_SKIP() << "a writer holds SQLite's write lock: nobody deletes meanwhile";
    addReader("R9");
    addCopy("B1");
    auto other = testDatabase().openAnother();
    other->begin();
    other->execute("delete from reader where dzzh=?", {"R9"});
    LoanResult result;
    QThread* desk = QThread::create([&] {
        std::unique_ptr<db::Database> conn = db::Database::open(testDatabase().connectionString());
        result = lendCopy(*conn, "B1", "R9", rules, kToday);
    });
    desk->start();
    // Until the loan waits for the reader's row.
    EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(*other));
    other->commit();
    desk->wait();
    delete desk;
    EXPECT_EQ(result.outcome, LoanOutcome::NoReader);
    ASSERT_TRUE(result.notice);
    EXPECT_EQ(result.notice->text, QStringLiteral("您输入的读者不存在，请重新输入！"));
    EXPECT_EQ(statusOf("B1"), "馆藏");
    EXPECT_EQ(count("select count(*) from lt"), 0);
}

TEST_P(LoansTest, CopyLookupThroughSelTsxx) {
    addReader("R1");
    addCopy("B1", "借出", 2550, "红楼梦");
    addLoan("B1", "R1", kToday, kToday.addDays(30));
    EXPECT_FALSE(lookupCopy(db(), "B9"));
    EXPECT_FALSE(lookupCopy(db(), "b1 "));  // as typed: no trimming or padding here
    const std::optional<CopyInfo> copy = lookupCopy(db(), "B1");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->labels, (QStringList{"红楼梦", "", "著者", "I247/12", "B1", "1", "一楼", "25.50", "0.00"}));
    EXPECT_EQ(copy->status, "借出");
    EXPECT_EQ(copy->dueDate, kToday.addDays(30));
}

TEST_P(LoansTest, CopyWithTwoLoanRowsShowsTheEarlierOne) {
    addCopy("B1", "借出");
    addLoan("B1", "R2", kToday.addDays(-5), kToday.addDays(25));
    addLoan("B1", "R1", kToday.addDays(-40), kToday.addDays(-10));
    const std::optional<CopyInfo> copy = lookupCopy(db(), "B1");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->loanDate, kToday.addDays(-40));
    EXPECT_EQ(copy->dueDate, kToday.addDays(-10));
    // The routine gives the copy's one row all the same.
    const db::ResultTable t = db::ProcedureRegistry::instance().call(db(), QStringLiteral("sel_tsxx"),
                                                                     {{QStringLiteral("tmh"), QStringLiteral("B1")}});
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.columns, (QStringList{"sm", "csm", "zzmc", "ssh", "tmh", "jc", "cz", "jg", "tj", "zt"}));
    EXPECT_EQ(t.value(0, 3).toString(), "I247/12");
    EXPECT_EQ(t.value(0, 9).toString(), "借出");
    // Without a loan row: no dates.
    addCopy("B2");
    EXPECT_FALSE(lookupCopy(db(), "B2")->loanDate.isValid());
    EXPECT_FALSE(lookupCopy(db(), "B2")->dueDate.isValid());
}

// What a desk's loan and return send to the server, statements kept: on PostgreSQL each
// request is a round trip.
TEST_P(LoansTest, LoanIsSixRoundTripsAndReturnFiveOnPostgreSQL) {
    if (db().kind() != db::Kind::PostgreSQL) GTEST_SKIP() << "no round trips on SQLite";
    ASSERT_FALSE(db().libraryIdentity().mark.isEmpty()) << "the library's mark is checked";
    addReader("R1");
    addCopy("B1");
    addCopy("B2");
    const auto pair = [&](const QString& barcode, qint64* loan, qint64* back) {
        const qint64 start = db::requestsSent();
        const ReaderCheck r = identifyReader(db(), "R1", kToday);
        ASSERT_TRUE(r.accepted());
        ASSERT_EQ(lookupCopy(db(), barcode)->status, kOnShelf);
        ASSERT_TRUE(lendCopy(db(), barcode, "R1", *r.rules, kToday).lent());
        const qint64 lent = db::requestsSent();
        ASSERT_EQ(lookupCopy(db(), barcode)->status, kOnLoan);
        ASSERT_TRUE(returnCopy(db(), barcode, kToday).hadLoan);
        *loan = lent - start;
        *back = db::requestsSent() - lent;
    };
    qint64 loan = 0, back = 0;
    pair("B1", &loan, &back);  // the statements are prepared here
    pair("B2", &loan, &back);
    // The library's own mark is checked by the commit's own request (another
    // library's content restored into the database by hand is not written into).
    EXPECT_EQ(loan, 6);  // reader and rules, copy and loan dates, begin, locks, the writes, commit
    EXPECT_EQ(back, 5);  // copy, begin, lock, status and loan rows out with their history rows, commit
    // A renewal counter is deleted only when the copy has one: one more then.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(lendCopy(db(), "B1", "R1", rules, kToday).lent());
        ASSERT_TRUE(renewCopy(db(), "B1", "R1", rules, kToday).renewed());
        const qint64 before = db::requestsSent();
        returnCopy(db(), "B1", kToday);
        back = db::requestsSent() - before;
        EXPECT_EQ(count("select count(*) from tsxj"), 0);
    }
    EXPECT_EQ(back, 5);  // without the copy's look-up
}

TEST_P(LoansTest, StatusDecisions) {
    struct Case { const char* status; Operation op; CopyAction action; const char* text; };
    const Case cases[] = {
        {"损坏", Operation::Lend, CopyAction::Refuse, "您选择的图书已登记为[损坏]，暂时不能流通，请重新输入！"},
        {"不外借", Operation::Return, CopyAction::Refuse, "您选择的图书已登记为[不外借]，暂时不能流通，请重新输入！"},
        {"丢失", Operation::Renew, CopyAction::Refuse, "您选择的图书已登记为[丢失]！"},
        {"借出", Operation::Lend, CopyAction::Refuse, "您选择的图书已[借出]！"},
        {"借出", Operation::Return, CopyAction::ReturnOrRenew, ""},
        {"借出", Operation::Renew, CopyAction::ReturnOrRenew, ""},
        {"馆藏", Operation::Lend, CopyAction::Lend, ""},
        {"馆藏", Operation::Return, CopyAction::Refuse, "您选择的图书未[借出]！"},
        {"预借", Operation::Lend, CopyAction::LendReserved, ""},
        {"预借", Operation::Renew, CopyAction::Refuse, "您选择的图书未[借出]！"},
        {"", Operation::Lend, CopyAction::Refuse, "图书[B9]当前状态为[]，如果需要流通请先将状态调整为[馆藏]！"},
        {"修补", Operation::Lend, CopyAction::Refuse, "图书[B9]当前状态为[修补]，如果需要流通请先将状态调整为[馆藏]！"},
    };
    for (const Case& c : cases) {
        const CopyDecision d = decideCopy(QString::fromUtf8(c.status), c.op, "B9");
        SCOPED_TRACE(c.status);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.refusal ? d.refusal->text : QString(), QString::fromUtf8(c.text));
    }
}

TEST_P(LoansTest, ReservedCopyGoesOnlyToTheFirstReserver) {
    addReader("R1");
    addReader("R2");
    addCopy("B1", "预借");
    EXPECT_EQ(lendReservedCopy(db(), "B1", "R1", rules, kToday).notice->text,
              QStringLiteral("您选择的图书已登记为[预借]，但找不到预借读者信息，请与管理员联系！"));
    db().execute("insert into tsyj (dzzh,tmh) values ('R2','B1')");
    db().execute("insert into tsyj (dzzh,tmh) values ('R1','B1')");
    EXPECT_EQ(lendReservedCopy(db(), "B1", "R1", rules, kToday).notice->text, QStringLiteral("您选择的图书已被[R2][预借]！"));
    ASSERT_TRUE(lendReservedCopy(db(), "B1", "R2", rules, kToday).lent());
    EXPECT_EQ(statusOf("B1"), "借出");
    // The reserver's row goes with the loan; the next reader's stays, now first.
    EXPECT_EQ(count("select count(*) from tsyj"), 1);
    EXPECT_EQ(db().scalar("select dzzh from tsyj").toString(), "R1");
}

TEST_P(LoansTest, ReturnWritesHistoryDeletesCounterAndNamesFirstReserver) {
    addReader("R1");
    addReader("R2", "学生", "有效", 0, QDate(2027, 1, 1), "李四");
    addReader("R3", "学生", "有效", 0, QDate(2027, 1, 1), "王五");
    addCopy("B1", "借出");
    addLoan("B1", "R1", kToday.addDays(-40), kToday.addDays(-10));
    db().execute("insert into tsxj (dzzh,tmh,cnt) values ('R1','B1',2)");
    db().execute("insert into tsyj (dzzh,tmh) values ('R2','B1')");
    db().execute("insert into tsyj (dzzh,tmh) values ('R3','B1')");
    const ReturnResult r = returnCopy(db(), "B1", kToday);
    EXPECT_TRUE(r.hadLoan);
    EXPECT_EQ(r.borrower, "R1");
    EXPECT_EQ(count("select count(*) from lt"), 0);
    EXPECT_EQ(count("select count(*) from tsxj"), 0);
    EXPECT_EQ(statusOf("B1"), "馆藏");
    const db::ResultTable h = db().select("select tmh,dzzh,jsrq,hsrq from ltjl");
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.value(0, 1).toString(), "R1");
    EXPECT_EQ(db::readDate(h.value(0, 2)), kToday.addDays(-40));
    EXPECT_EQ(db::readDate(h.value(0, 3)), kToday);
    EXPECT_EQ(reservedReturnNotice(firstReserverName(db(), "B1")).text, QStringLiteral("此书已被读者[李四][预约]，请妥善处理!"));
}

TEST_P(LoansTest, ReturnOfTwoLoanRowsWritesBothNamingTheEarlierBorrower) {
    addCopy("B1", "借出");
    addLoan("B1", "R2", kToday.addDays(-5), kToday.addDays(25));
    addLoan("B1", "R1", kToday.addDays(-40), kToday.addDays(-10));
    const ReturnResult r = returnCopy(db(), "B1", kToday, ReturnCondition::Damaged);
    EXPECT_EQ(r.borrower, "R1");
    EXPECT_EQ(r.historyRows, 2);
    EXPECT_EQ(statusOf("B1"), "损坏");
    EXPECT_EQ(count("select count(*) from lt"), 0);
    const db::ResultTable h = db().select("select dzzh,jsrq from ltjl order by id");
    ASSERT_EQ(h.rowCount(), 2);
    EXPECT_EQ(h.value(0, 0).toString(), "R1");
    EXPECT_EQ(db::readDate(h.value(0, 1)), kToday.addDays(-40));
    EXPECT_EQ(h.value(1, 0).toString(), "R2");
}

TEST_P(LoansTest, ReturnOfACopyOutWithoutLoanPutsItBack) {
    addCopy("B1", "借出");
    const ReturnResult r = returnCopy(db(), "B1", kToday);
    EXPECT_FALSE(r.hadLoan);
    EXPECT_EQ(statusOf("B1"), "馆藏");
    EXPECT_EQ(count("select count(*) from ltjl"), 0);
}

TEST_P(LoansTest, RenewalLimits) {
    addReader("R1");
    addCopy("B1");
    addCopy("B2");
    ASSERT_TRUE(lendCopy(db(), "B1", "R1", rules, kToday).lent());
    const QDate later = kToday.addDays(10);
    EXPECT_EQ(renewCopy(db(), "B1", "R1", rules, later).count, 1);
    EXPECT_EQ(renewCopy(db(), "B1", "R1", rules, later).count, 2);
    const RenewResult third = renewCopy(db(), "B1", "R1", rules, later);
    EXPECT_EQ(third.outcome, RenewOutcome::LimitReached);
    EXPECT_EQ(third.notice->text, QStringLiteral("对不起，本书已超过续借次数；请归还后再借!"));
    EXPECT_EQ(count("select count(*) from lt where tmh='B1'"), 1);  // the loan stays
    const db::ResultTable lt = db().select("select jcrq,yhrq from lt where tmh='B1'");
    EXPECT_EQ(db::readDate(lt.value(0, 0)), later);
    EXPECT_EQ(db::readDate(lt.value(0, 1)), later.addDays(30));  // from the renewal, not the old due date
    EXPECT_EQ(statusOf("B1"), "借出");

    // Limit 0: exactly one renewal.
    const LendingRules none{3, 30, 0};
    ASSERT_TRUE(lendCopy(db(), "B2", "R1", none, kToday).lent());
    EXPECT_TRUE(renewCopy(db(), "B2", "R1", none, kToday).renewed());
    EXPECT_EQ(renewCopy(db(), "B2", "R1", none, kToday).outcome, RenewOutcome::LimitReached);

    // The return forgets the counter: borrowed again, it may be renewed again.
    returnCopy(db(), "B1", later);
    ASSERT_TRUE(lendCopy(db(), "B1", "R1", rules, later).lent());
    EXPECT_EQ(renewCopy(db(), "B1", "R1", rules, later).count, 1);
}

TEST_P(LoansTest, RenewalWithoutBorrowerNeverTouchesTheLoan) {
    addReader("R1");
    addCopy("B1");
    ASSERT_TRUE(lendCopy(db(), "B1", "R1", rules, kToday).lent());
    EXPECT_EQ(renewCopy(db(), "B1", "", rules, kToday).outcome, RenewOutcome::NoBorrower);
    EXPECT_EQ(renewCopy(db(), "B1", "R2", rules, kToday).outcome, RenewOutcome::NotOnLoan);
    EXPECT_EQ(count("select count(*) from lt where tmh='B1' and dzzh='R1'"), 1);
    EXPECT_EQ(count("select count(*) from tsxj"), 0);
}

// The borrower is given a new card number at another workstation while the desk, which
// still shows the old one, renews his copy: the renewal waits for the new number and
// then finds no loan under the old one. Nothing is written and the database refuses
// nothing; the loan and its dates go with him unchanged.
TEST_P(LoansTest, RenewalUnderACardNumberChangedMeanwhileRenewsNothing) {
    if (isSqlite()) GTEST_SKIP() << "a workstation's open transaction holds SQLite's write lock";
    addReader("R1");
    addCopy("B1");
    ASSERT_TRUE(lendCopy(db(), "B1", "R1", rules, kToday).lent());
    db().begin();  // the renumbering, as the readers' save makes it
    db::lockNamed(db(), readercard::readerDeskLocks("R1") + readercard::readerDeskLocks("R7"));
    db().execute("update reader set dzzh='R7' where dzzh='R1'");
    std::optional<RenewResult> renewed;
    QString failed;
    QThread* desk = QThread::create([&] {
        std::unique_ptr<db::Database> other = db::Database::open(testDatabase().connectionString());
        try {
            renewed = renewCopy(*other, "B1", "R1", rules, kToday.addDays(10));
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what());
        }
    });
    desk->start();
    // Until the desk waits for a lock the renumbering holds.
    EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(db()));
    db().commit();
    desk->wait();
    delete desk;
    EXPECT_EQ(failed, QString());
    ASSERT_TRUE(renewed);
    EXPECT_EQ(renewed->outcome, RenewOutcome::NotOnLoan);
    const db::ResultTable lt = db().select("select dzzh,jcrq,yhrq from lt where tmh='B1'");
    ASSERT_EQ(lt.rowCount(), 1);
    EXPECT_EQ(lt.value(0, 0).toString(), "R7");
    EXPECT_EQ(db::readDate(lt.value(0, 1)), kToday);
    EXPECT_EQ(db::readDate(lt.value(0, 2)), kToday.addDays(30));
    EXPECT_EQ(count("select count(*) from tsxj"), 0);
    EXPECT_EQ(statusOf("B1"), "借出");
}

TEST_P(LoansTest, StartUpCleanUpOfDuplicatedLoans) {
    addCopy("B1", "借出");
    addCopy("B2", "借出");
    addCopy("B3", "借出");
    addLoan("B1", "R1", kToday, kToday.addDays(30));
    addLoan("B1", "R2", kToday, kToday.addDays(30));
    addLoan("B2", "R1", kToday, kToday.addDays(30));
    for (const char* card : {"R1", "R2", "R3"}) addLoan("B3", card, kToday, kToday.addDays(30));
    // Renewal counters: the loans taken back lose theirs, the kept loan keeps its own.
    for (const char* barcode : {"B1", "B2"}) db().execute("insert into tsxj (dzzh,tmh,cnt) values ('R1',?,1)", {barcode});
    EXPECT_EQ(clearDuplicatedLoans(db()), 5);
    EXPECT_EQ(count("select count(*) from lt where tmh in ('B1','B3')"), 0);
    EXPECT_EQ(count("select count(*) from tsxj where tmh='B1'"), 0);
    EXPECT_EQ(count("select count(*) from tsxj where tmh='B2'"), 1);
    EXPECT_EQ(statusOf("B1"), "馆藏");
    EXPECT_EQ(statusOf("B3"), "馆藏");
    EXPECT_EQ(count("select count(*) from lt where tmh='B2'"), 1);
    EXPECT_EQ(statusOf("B2"), "借出");
    EXPECT_EQ(clearDuplicatedLoans(db()), 0);
}

// The start reads only the barcodes a write left on two loans: whatever wrote it (a
// loan, a change of barcode), and only while the barcode still stands twice.
TEST_P(LoansTest, StartUpCleanUpReadsOnlyTheBarcodesAWriteLeftTwice) {
    for (const char* barcode : {"B1", "B2", "B3", "B4"}) addCopy(barcode, "借出");
    addLoan("B1", "R1", kToday, kToday.addDays(30));
    addLoan("B2", "R2", kToday, kToday.addDays(30));
    addLoan("B3", "R3", kToday, kToday.addDays(30));
    EXPECT_EQ(count("select count(*) from lt_dup"), 0);  // single loans: nothing to read at the start
    db().execute("update lt set tmh='B1' where tmh='B2'");  // a barcode corrected onto one on loan
    addLoan("B3", "R4", kToday, kToday.addDays(30));
    db().execute("delete from lt where tmh='B3' and dzzh='R4'");  // returned again before the start
    addLoan("B4", "R5", kToday, kToday.addDays(30));
    db().execute("update lt set jcrq=? where tmh='B4'", {kToday.addDays(-1)});  // another column: no mark
    EXPECT_EQ(clearDuplicatedLoans(db()), 2);
    EXPECT_EQ(count("select count(*) from lt where tmh='B1'"), 0);
    EXPECT_EQ(statusOf("B1"), "馆藏");
    EXPECT_EQ(count("select count(*) from lt where tmh in ('B3','B4')"), 2);
    EXPECT_EQ(statusOf("B3"), "借出");
    EXPECT_EQ(count("select count(*) from lt_dup"), 0);
    EXPECT_EQ(clearDuplicatedLoans(db()), 0);
}

// Two programs writing a loan of one barcode at once, neither through the desks'
// lending: the second counts after the first has committed and marks the barcode.
TEST_P(LoansTest, ALoanWrittenTwiceAtOnceIsFoundAtTheNextStart) {
    addCopy("B1", "借出");
    addReader("R1");
    addReader("R2");
    db().begin();
    addLoan("B1", "R1", kToday, kToday.addDays(30));
    std::atomic<bool> started{false}, written{false}, refused{false};
    QThread* other = QThread::create([&] {
        std::unique_ptr<db::Database> second = db::Database::open(testDatabase().connectionString());
        started = true;
        try {
            second->execute("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)",
                            {"B1", "R2", kToday, kToday.addDays(30)});
            written = true;
        } catch (const std::exception&) {
            refused = true;  // a busy database refused the second program
        }
    });
    other->start();
    while (!started) QThread::yieldCurrentThread();
    // Until the second insert waits for the copy's lock (SQLite: the write lock).
    EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(db()));
    EXPECT_FALSE(written.load());
    db().commit();
    other->wait();
    delete other;
    if (isSqlite() && refused) return;  // SQLite may refuse it: nothing written twice
    ASSERT_TRUE(written.load());
    EXPECT_EQ(clearDuplicatedLoans(db()), 2);
    EXPECT_EQ(statusOf("B1"), "馆藏");
}

// Reservations end by the server's clock, whatever the workstation's says: one
// whose last day is today goes at the first start after midnight.
TEST_P(LoansTest, StartUpCleanUpOfReservationsGoesByTheServersClock) {
    platform::TestClock workstation{kToday.addDays(5), QTime(9, 0)};  // five days ahead
    platform::ClockScope workstationScope{workstation};
    struct Case {
        QTime serverTime;
        QStringList kept;  // by expiry: yesterday, today, tomorrow
    };
    addCopy("B1");
    for (const char* card : {"yesterday", "today", "tomorrow"}) addReader(QString::fromLatin1(card));
    for (const Case& c : {Case{QTime(9, 0), {"tomorrow"}}, Case{QTime(0, 0, 1), {"tomorrow"}},
                          Case{QTime(0, 0), {"today", "tomorrow"}}}) {
        db().execute("delete from tsyj");
        db().execute("insert into tsyj (dzzh,tmh,sxrq) values ('yesterday','B1',?)", {kToday.addDays(-1)});
        db().execute("insert into tsyj (dzzh,tmh,sxrq) values ('today','B1',?)", {kToday});
        db().execute("insert into tsyj (dzzh,tmh,sxrq) values ('tomorrow','B1',?)", {kToday.addDays(1)});
        platform::TestClock server{kToday, c.serverTime};
        db::ServerClockScope serverScope{server};
        EXPECT_EQ(clearExpiredReservations(db()), 3 - c.kept.size()) << c.serverTime.toString().toStdString();
        QStringList kept;
        for (const QVariantList& row : db().select("select dzzh from tsyj order by sxrq").rows) kept << row[0].toString();
        EXPECT_EQ(kept, c.kept) << c.serverTime.toString().toStdString();
    }
}

// A renewal counter goes at the start once its reader has no loan of its copy: the
// copy back, or lent to another reader since; a counter of a loan on the desk stays.
TEST_P(LoansTest, StartUpCleanUpDropsTheCountersOfNoLoan) {
    for (const char* card : {"R1", "R2"}) addReader(QString::fromLatin1(card));
    for (const char* barcode : {"B1", "B2", "B3"}) addCopy(QString::fromLatin1(barcode), "借出");
    const char* loan = "insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)";
    db().execute(loan, {"B1", "R1", kToday, kToday.addDays(30)});
    db().execute(loan, {"B2", "R2", kToday, kToday.addDays(30)});
    const char* counter = "insert into tsxj (dzzh,tmh,cnt) values (?,?,?)";
    db().execute(counter, {"R1", "B1", 1});  // his loan
    db().execute(counter, {"R1", "B2", 2});  // lent to R2 since
    db().execute(counter, {"R2", "B3", 1});  // back on the shelf
    EXPECT_EQ(clearCountersWithoutLoan(db()), 2);
    QStringList kept;
    for (const QVariantList& row : db().select("select dzzh, tmh from tsxj").rows)
        kept << row[0].toString() + u'/' + row[1].toString();
    EXPECT_EQ(kept, QStringList{"R1/B1"});
    EXPECT_EQ(clearCountersWithoutLoan(db()), 0);
}

// The start looks only at the counters a write may have left without their loan, and
// finds each that a write of the desks or of another program left: a renewed loan
// deleted, or moved to another copy or card, by a statement of its own; a counter
// written for no loan, or moved off its loan. A renewal or a return of the desk
// leaves nothing to delete, and after a start nothing is left to look at.
TEST_P(LoansTest, TheStartFindsEveryCounterAWriteLeftWithoutItsLoan) {
    const struct {
        const char* what;
        const char* write;  // then the start; nothing when empty
        int deleted;
    } cases[] = {
        {"a renewal and the counter's loan there", "", 0},
        {"the desk's return", "", 0},
        {"the loan deleted", "delete from lt where tmh='B1'", 1},
        {"the loan moved to another copy", "update lt set tmh='B2' where tmh='B1'", 1},
        {"the loan moved to another card", "update lt set dzzh='R2' where tmh='B1'", 1},
        {"the counter moved to another copy", "update tsxj set tmh='B2' where tmh='B1'", 1},
        {"a counter written for no loan", "insert into tsxj (dzzh,tmh,cnt) values ('R2','B2',1)", 1},
    };
    for (const char* card : {"R1", "R2"}) addReader(QString::fromLatin1(card));
    for (const char* barcode : {"B1", "B2"}) addCopy(QString::fromLatin1(barcode));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().execute("delete from tsxj");
        db().execute("delete from lt");
        db().execute("update scxx set zt=?", {QStringLiteral("馆藏")});
        clearCountersWithoutLoan(db());
        ASSERT_TRUE(lendCopy(db(), "B1", "R1", rules, kToday).lent());
        ASSERT_TRUE(renewCopy(db(), "B1", "R1", rules, kToday).renewed());
        if (QByteArray(c.what) == "the desk's return") {
            ASSERT_TRUE(returnCopy(db(), "B1", kToday).hadLoan);
        }
        if (*c.write) db().execute(QString::fromUtf8(c.write));
        const int counters = count("select count(*) from tsxj");
        EXPECT_EQ(clearCountersWithoutLoan(db()), c.deleted);
        EXPECT_EQ(count("select count(*) from tsxj"), counters - c.deleted);
        EXPECT_EQ(count("select count(*) from tsxj where not exists "
                        "(select 1 from lt where lt.tmh=tsxj.tmh and lt.dzzh=tsxj.dzzh)"),
                  0);
        EXPECT_EQ(count("select count(*) from tsxj_chk"), 0);
    }
}

// Unfixed, the server's clock is PostgreSQL's own, or this machine's on SQLite.
TEST_P(LoansTest, TheServersClockIsTheDatabasesOwn) {
    platform::TestClock workstation{QDate(2001, 1, 1), QTime(9, 0)};
    platform::ClockScope workstationScope{workstation};
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    const QDateTime server = db::serverNow(db());
    EXPECT_LE(before, server);
    EXPECT_LE(server, QDateTime::currentDateTime().addSecs(2));
}

TEST_P(LoansTest, TwoDesksLendingOneCopyAtOnceMakeOneLoan) {
    addReader("R1");
    addReader("R2");
    addCopy("B1");
    // Desk 1 holds its transaction open after changing the status; desk 2 lends meanwhile.
    db().begin();
    const LoanResult first = lendCopy(db(), "B1", "R1", rules, kToday);
    std::atomic<int> secondOutcome{-1};
    QThread* desk2 = QThread::create([&] {
        try {
            // A connection belongs to the thread that opens it.
            std::unique_ptr<db::Database> other = db::Database::open(testDatabase().connectionString());
            secondOutcome = int(lendCopy(*other, "B1", "R2", rules, kToday).outcome);
        } catch (const std::exception&) {
            secondOutcome = 100;  // a busy database refused the second desk: no loan either
        }
    });
    desk2->start();
    EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(db()));
    db().commit();
    desk2->wait();
    delete desk2;
    EXPECT_TRUE(first.lent());
    EXPECT_NE(secondOutcome.load(), int(LoanOutcome::Lent));
    EXPECT_EQ(count("select count(*) from lt where tmh='B1'"), 1);
    EXPECT_EQ(db().scalar("select dzzh from lt").toString(), "R1");
}

TEST_P(LoansTest, AReturnWhileTheCopyIsBeingLentTakesThatLoanBack) {
    addReader("R1");
    addCopy("B1");
    // Desk 1 lends and holds its transaction open; desk 2 returns the copy meanwhile.
    db().begin();
    ASSERT_TRUE(lendCopy(db(), "B1", "R1", rules, kToday).lent());
    std::atomic<int> history{-1};
    QThread* desk2 = QThread::create([&] {
        try {
            std::unique_ptr<db::Database> other = db::Database::open(testDatabase().connectionString());
            history = returnCopy(*other, "B1", kToday).historyRows;
        } catch (const std::exception&) {
            history = 100;  // a busy database refused the second desk
        }
    });
    desk2->start();
    EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(db()));
    db().commit();
    desk2->wait();
    delete desk2;
    if (db().kind() == db::Kind::SQLite && history == 100) return;  // SQLite may refuse it: nothing to check
    // The return waited for the loan and took it back: no loan left behind a copy on the shelf.
    EXPECT_EQ(history.load(), 1);
    EXPECT_EQ(count("select count(*) from lt"), 0);
    EXPECT_EQ(statusOf("B1"), "馆藏");
}

FOLIUM_DB_TEST_BACKENDS(LoansTest);

}  // namespace
}  // namespace folium::lending::testing
