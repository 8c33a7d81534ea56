// Charging fines and paying arrears, on both databases.
#include "circulation/lending/fines.h"
#include "lending_fixture.h"
#include "circulation/lending/lending_money.h"
#include "common/db/row.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <memory>

namespace folium::lending::testing {
namespace {

// owes reads the reader row's qkje and rowsOwe sums qkje over that card's fk rows, in cents. Most
// tests compare the two, so a reader total that drifts from the fines behind it shows up. charge
// reads the card's current status from the database, so each charge sees the status that earlier
// charges left.
class FinesTest : public LendingTest {
protected:
    qint64 owes(const QString& card) { return db::moneyValue(db().scalar("select qkje from reader where dzzh=?", {card})).cents(); }
    QString cardStatus(const QString& card) { return db().scalar("select zt from reader where dzzh=?", {card}).toString(); }
    qint64 rowsOwe(const QString& card) {
        return db::moneyValue(db().scalar("select sum(qkje) from fk where dzzh=?", {card})).cents();
    }
    // due and paid are the typed texts as the form holds them. arrears is in cents and is what the
    // desk showed beforehand, so tests pass the previous total the way the form would.
    ChargeInput charge(const QString& due, const QString& paid, qint64 arrears, const QString& card = "R1") {
        return ChargeInput{"B1", card, kFineOverdue, due, paid, Money::fromCents(arrears), cardStatus(card), kToday};
    }
};

// Each case must be refused with its own notice and the field to focus. A barcode of one space
// counts as empty, a due amount that is not a number ("x") counts as empty, and paying 1.5 against
// a due of 1 is too much.
TEST_P(FinesTest, ChecksOfTheTypedAmounts) {
    struct Case { ChargeInput in; const char* text; FineField focus; };
    const Case cases[] = {
        {{" ", "R1", "", "1", "1", Money(), "", kToday}, "图书条码号不能为空！", FineField::Barcode},
        {{"B1", "", "", "1", "1", Money(), "", kToday}, "读者证号不能为空！", FineField::Card},
        {{"B1", "R1", "", "1", "", Money(), "", kToday}, "缴款金额不能为空！", FineField::Paid},
        {{"B1", "R1", "", "x", "1", Money(), "", kToday}, "应缴金额不能为空！", FineField::Due},
        {{"B1", "R1", "", "1", "1.5", Money(), "", kToday}, "缴款金额不能大于应缴金额！", FineField::Paid},
    };
    for (const Case& c : cases) {
        const auto refusal = checkCharge(c.in);
        ASSERT_TRUE(refusal) << c.text;
        EXPECT_EQ(refusal->notice.text, QString::fromUtf8(c.text));
        EXPECT_EQ(refusal->focus, c.focus);
    }
    EXPECT_FALSE(checkCharge({"B1", "R1", "", "1", "0", Money(), "", kToday}));  // paying 0 is accepted by 罚款
    // Unlike checkCharge, checkPayment refuses a payment of 0, and it refuses paying 25 against 20
    // owed; paying 5 of 20 passes.
    EXPECT_EQ(checkPayment({"R1", "20", "0", Money::fromCents(2000), "停用", kToday})->notice.text, QStringLiteral("缴款金额错误！"));
    EXPECT_EQ(checkPayment({"R1", "20", "25", Money::fromCents(2000), "停用", kToday})->notice.text, QStringLiteral("缴款金额不能大于应缴金额！"));
    EXPECT_FALSE(checkPayment({"R1", "20", "5", Money::fromCents(2000), "停用", kToday}));
}

// Charging 1.5 with nothing paid puts all 150 cents onto the reader's qkje and suspends the card.
// The single fk row holds 150 in both fkje and qkje.
TEST_P(FinesTest, UnpaidFineSuspendsTheCardAndReachesTheArrears) {
    addReader("R1");
    const ChargeResult r = chargeFine(db(), charge("1.5", "0", 0));
    EXPECT_TRUE(r.written);
    EXPECT_EQ(owes("R1"), 150);
    EXPECT_EQ(cardStatus("R1"), "停用");
    const db::ResultTable fk = db().select("select fklb,fkje,qkje from fk");
    ASSERT_EQ(fk.rowCount(), 1);
    EXPECT_EQ(fk.value(0, 0).toString(), "图书超期");
    EXPECT_EQ(db::moneyValue(fk.value(0, 1)).cents(), 150);
    EXPECT_EQ(db::moneyValue(fk.value(0, 2)).cents(), 150);
}

// The desk looked the reader up; another workstation deleted him before the fine
// was stored: nothing is written for nobody, and the desk is told.
TEST_P(FinesTest, AFineForAReaderDeletedMeanwhileIsNotWritten) {
    // R9 was never added, which stands for the reader deleted meanwhile. chargeFine answers with
    // written false and a notice instead of throwing.
    const ChargeResult r = chargeFine(db(), charge("1.5", "0", 0, "R9"));
    EXPECT_FALSE(r.written);
    ASSERT_TRUE(r.notice);
    EXPECT_EQ(r.notice->text, QStringLiteral("读者未找到！"));
    EXPECT_EQ(count("select count(*) from fk"), 0);
}

// Paid in full, 30 of 30: the fk row is still written, but nothing is owed and the status stays
// 有效.
TEST_P(FinesTest, PaidOnTheSpotLeavesTheCardValid) {
    addReader("R1");
    const ChargeResult r = chargeFine(db(), charge("30", "30", 0));
    EXPECT_TRUE(r.written);
    EXPECT_EQ(owes("R1"), 0);
    EXPECT_EQ(cardStatus("R1"), "有效");
    EXPECT_EQ(count("select count(*) from fk"), 1);
}

// The form shows the due amount as old arrears plus the new fine. With 10 already owed and a new
// fine of 1.5, due is 11.5 and arrears are 1000 cents. chargeFine takes the arrears off, so the
// new row's fkje is 150 and the total is 1150, not 2150.
TEST_P(FinesTest, OldArrearsAreNotCountedTwice) {
    addReader("R1");
    chargeFine(db(), charge("10", "0", 0));                  // 10 owed from a first fine
    ASSERT_EQ(owes("R1"), 1000);
    const ChargeResult r = chargeFine(db(), charge("11.5", "0", 1000));  // 1.5 more, arrears shown in the amount due
    EXPECT_EQ(r.owed.cents(), 1150);
    EXPECT_EQ(owes("R1"), 1150);
    EXPECT_EQ(rowsOwe("R1"), 1150);
    EXPECT_EQ(db::moneyValue(db().scalar("select fkje from fk order by id desc")).cents(), 150);
}

// The 500 cents of arrears sit on the reader with no fk row behind them. After a charge with due
// 6.5, the total is 650 and the one fk row also holds 650, so the untracked arrears are taken into
// the row exactly once.
TEST_P(FinesTest, ArrearsTypedByHandAreTakenIntoTheNewRowOnce) {
    addReader("R1", "学生", "有效", 500);
    chargeFine(db(), charge("6.5", "0", 500));
    EXPECT_EQ(owes("R1"), 650);
    EXPECT_EQ(rowsOwe("R1"), 650);
}

// Two fines of 12 and 8 leave rows owing 1200 and 800. Paying 5 takes 500 from the oldest row only
// (1200 to 700), and the card stays 停用 while anything is owed. Paying the remaining 15 clears both
// rows and sets 有效.
TEST_P(FinesTest, PartialPaymentSettlesOnlyWhatItPays) {
    addReader("R1");
    chargeFine(db(), charge("12", "0", 0));
    chargeFine(db(), charge("20", "0", 1200));  // 8 more: 20 owed
    ASSERT_EQ(owes("R1"), 2000);
    const PaymentResult p = payArrears(db(), {"R1", "20", "5", Money::fromCents(2000), "停用", kToday});
    EXPECT_TRUE(p.written);
    EXPECT_EQ(p.notice->text, QStringLiteral("[R1]缴款成功!"));
    EXPECT_EQ(owes("R1"), 1500);
    EXPECT_EQ(cardStatus("R1"), "停用");
    EXPECT_EQ(rowsOwe("R1"), 1500);  // the oldest row paid down by 5, nothing else settled
    EXPECT_EQ(db::moneyValue(db().scalar("select qkje from fk order by id")).cents(), 700);

    const PaymentResult rest = payArrears(db(), {"R1", "15", "15", Money::fromCents(1500), "停用", kToday});
    EXPECT_TRUE(rest.written);
    EXPECT_EQ(owes("R1"), 0);
    EXPECT_EQ(cardStatus("R1"), "有效");
    EXPECT_EQ(rowsOwe("R1"), 0);
}

// The reader starts at 2000 cents of arrears with no fk rows, and is recreated each round so both
// payments start from 20. Paying 5 leaves 1500 and 停用; paying 20 clears the arrears and sets 有效.
TEST_P(FinesTest, PaymentOfArrearsTwenty) {
    for (const auto& [paid, left, status] :
         {std::tuple{"5", 1500, "停用"}, std::tuple{"20", 0, "有效"}}) {
        db().execute("delete from reader");
        addReader("R1", "学生", "停用", 2000);
        payArrears(db(), {"R1", "20", paid, Money::fromCents(2000), "停用", kToday});
        EXPECT_EQ(owes("R1"), left) << paid;
        EXPECT_EQ(cardStatus("R1"), QString::fromUtf8(status)) << paid;
    }
}

TEST_P(FinesTest, NothingOwedWritesNothingAndSaysSo) {
    addReader("R1");
    // Arrears of zero: payArrears writes no fk row and leaves the status alone, answering only
    // with the notice.
    const PaymentResult p = payArrears(db(), {"R1", "1", "1", Money(), "有效", kToday});
    EXPECT_FALSE(p.written);
    ASSERT_TRUE(p.notice);
    EXPECT_EQ(p.notice->text, QStringLiteral("读者[R1]没有欠款，本次缴款未记录！"));
    EXPECT_EQ(cardStatus("R1"), "有效");
    EXPECT_EQ(owes("R1"), 0);
    EXPECT_EQ(db().scalar("select count(*) from fk").toInt(), 0);
}

// copyForFine trims the typed barcode, so " B1 " is found. The copy's price feeds multipleFine,
// where a rate of 150 means times 1.5. A Null qkje gives no arrears at all, and unknown barcodes
// or cards give empty results.
TEST_P(FinesTest, LookupsForTheForm) {
    addReader("R1", "学生", "有效", std::nullopt);
    addCopy("B1", "借出", 2000, "红楼梦");
    addLoan("B1", "R1", kToday.addDays(-33), kToday.addDays(-3));
    const auto copy = copyForFine(db(), " B1 ");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->labels.first(), "红楼梦");
    EXPECT_EQ(copy->price, Money::fromCents(2000));
    EXPECT_EQ(multipleFine(*copy->price, 150).cents(), 3000);  // damage: 20 × 1.5
    const auto reader = readerForFine(db(), "R1");
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->arrears);  // Null arrears: the form keeps what it had
    EXPECT_EQ(loanForFine(db(), "B1")->dueDate, kToday.addDays(-3));
    EXPECT_FALSE(copyForFine(db(), "B9"));
    EXPECT_FALSE(readerForFine(db(), "R9"));
    EXPECT_FALSE(loanForFine(db(), "B9"));
}

// Six desks charge and take payments of one reader at once, 300 in all, each
// desk with the arrears it has just looked up, as the fines form does. Fines
// charged without payment are never refused; a payment refused because another
// desk changed the arrears is taken again against the arrears looked up anew;
// nothing is lost: the arrears are what was charged less what was recorded paid.
TEST_P(FinesTest, ChargesAndPaymentsAtOnceAddUp) {
    // Each desk runs on its own thread with its own connection. Every step first reads R1's
    // arrears afresh, then either charges a fine of 100+d cents with nothing paid, or pays up to
    // 70 cents. Only written charges and payments are added to charged and paidIn, which is what
    // the final balance is checked against.
    addReader("R1");
    constexpr int kDesks = 6, kEach = 50;
    std::atomic<qint64> charged{0}, paidIn{0};
    std::atomic<int> refusedCharges{0}, failures{0}, retakes{0};
    QList<QThread*> desks;
    for (int d = 0; d < kDesks; ++d) {
        desks << QThread::create([&, d] {
            try {
                std::unique_ptr<db::Database> desk = db::Database::open(testDatabase().connectionString());
                for (int i = 0; i < kEach; ++i) {
                    // With 50 steps, (i + d) % 2 gives each desk exactly 25 charges and 25 payment
                    // steps. That is where the 150 fk rows checked at the end come from: 6 × 25.
                    if ((i + d) % 2 == 0) {
                        const auto reader = readerForFine(*desk, "R1");
                        const Money arrears = reader->arrears.value_or(Money());
                        const Money fine = Money::fromCents(100 + d);
                        const ChargeResult r = chargeFine(
                            *desk, {"B1", "R1", kFineOverdue, plainMoney(arrears + fine), "0", arrears, reader->status,
                                    kToday});
                        if (r.written) charged += fine.cents();
                        else ++refusedCharges;
                        continue;
                    }
                    // A refused payment counts as a retake and is tried again against newly read
                    // arrears, at most 50 times. The loop ends once another desk has brought the
                    // arrears to zero.
                    for (int attempt = 0; attempt < 50; ++attempt) {
                        const auto reader = readerForFine(*desk, "R1");
                        const Money arrears = reader->arrears.value_or(Money());
                        if (arrears <= Money()) break;
                        const Money pay = std::min(arrears, Money::fromCents(70));
                        const PaymentResult r = payArrears(
                            *desk, {"R1", plainMoney(arrears), plainMoney(pay), arrears, reader->status, kToday});
                        if (r.written) {
                            paidIn += pay.cents();
                            break;
                        }
                        ++retakes;
                    }
                }
            } catch (const std::exception&) {
                ++failures;
            }
        });
    }
    // All desks are created first and then started together, so their steps overlap. Each thread
    // is waited for before it is deleted.
    for (QThread* t : desks) t->start();
    for (QThread* t : desks) {
        t->wait();
        delete t;
    }
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(refusedCharges.load(), 0);
    EXPECT_GT(charged.load(), 0);
    // The reader total must equal what was charged minus what was recorded paid, and the fk rows
    // must add up to the same amount.
    EXPECT_EQ(owes("R1"), charged.load() - paidIn.load());
    EXPECT_EQ(rowsOwe("R1"), owes("R1"));
    EXPECT_EQ(count("select count(*) from fk"), kDesks * kEach / 2);
    EXPECT_EQ(cardStatus("R1"), owes("R1") > 0 ? "停用" : "有效");
}

FOLIUM_DB_TEST_BACKENDS(FinesTest);

}  // namespace
}  // namespace folium::lending::testing
