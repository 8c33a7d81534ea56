// The one-box desk driven by its input box: a number's two meanings, the mode
// key, loans, returns and renewals giving what the two-box desk gives, the
// reader step's refusals, the loan without card and the printed list.

#include "vexa_fixture.h"

#include "circulation/vexa/frm_chvexa.h"
#include "circulation/vexa/frm_vexa.h"

#include "common/db/dates.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace folium::vexa::testing {
namespace {

// The one-box desk with its fines and picker openers replaced by recorders. The fines opener lists
// the barcodes it was opened for. The picker opener counts its openings and writes `picked` into
// the session's picked card.
class OneBoxDeskTest : public VexaTest {
protected:
    void SetUp() override {
        VexaTest::SetUp();
        s = session();
        desk = std::make_unique<frm_vexa>(s, db());
        desk->setFinesOpener([this](const lending::CopyLoan& loan) { finesFor << loan.barcode; });
        desk->setPickerOpener([this] {
            ++pickerOpened;
            s.gPickedLoanCard = picked;
        });
        // Every test starts in mode 0, lending, where the box first asks for a reader card.
        operation(0);
    }
    void TearDown() override {
        // The desk is destroyed before the base fixture's teardown runs, so the form never
        // outlives the database it was given.
        desk.reset();
        VexaTest::TearDown();
    }
    // Drives the box as typing and Enter would, by calling the handler directly.
    void enter(const QString& number) {
        desk->Text1->setText(number);
        desk->Text1_Enter();
    }
    // Mode indices are 0 lending, 1 returning, 2 renewing; the click handler is called directly
    // after the index is set.
    void operation(int index) {
        desk->Combo1->setCurrentIndex(index);
        desk->Combo1_Click();
    }
    ui::Asked lastAsked() const { return dialogs.asked().last(); }

    VexaSession s;
    std::unique_ptr<frm_vexa> desk;
    QStringList finesFor;
    int pickerOpened = 0;
    QString picked;
};

// "0001" is both a reader card and a barcode. Entered with spaces around it, it is taken as the
// card and the copy stays on the shelf. A later barcode is then lent to that reader.
TEST_P(OneBoxDeskTest, ANumberIsTheCardFirstAndAnUnknownNumberIsExplained) {
    addReader("0001");
    addCopy("0001");  // the same number as a barcode
    addCopy("B2");
    enter(" 0001 ");
    EXPECT_EQ(desk->mCurrentReader, "0001");
    EXPECT_EQ(desk->Label1->text(), QStringLiteral("请输入图书条码号："));
    EXPECT_EQ(statusOf("0001"), QStringLiteral("馆藏"));
    EXPECT_TRUE(dialogs.asked().isEmpty());

    enter("999");
    const ui::Asked unknown = lastAsked();
    EXPECT_EQ(unknown.title, QStringLiteral("输入提示"));
    EXPECT_EQ(unknown.text.split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("您输入的号码在系统中未登记，可能由以下原因引起："),
                           QStringLiteral("          与该号码关联的图书没有入库"), QStringLiteral("或者"),
                           QStringLiteral("          与该号码关联的读者没有登记"), QStringLiteral("请确认号码重新输入！")}));
    // An unknown number is cleared from the box after the explanation.
    EXPECT_TRUE(desk->Text1->text().isEmpty());

    enter("   ");  // blank: nothing asked
    EXPECT_EQ(dialogs.asked().size(), 1);
    enter("B2");
    EXPECT_EQ(statusOf("B2"), QStringLiteral("借出"));
    EXPECT_EQ(desk->Label3[8]->text(), "1");
}

// Space toggles between lending and returning. Going back to lending clears the typed "12" and
// restores the card prompt. From renewing (2) it goes to returning.
TEST_P(OneBoxDeskTest, SpaceSwitchesBetweenLendingAndReturningAndIsNeverTyped) {
    desk->show();
    QTest::keyClick(desk->Text1, Qt::Key_Space);
    EXPECT_EQ(desk->Combo1->currentIndex(), 1);
    EXPECT_TRUE(desk->quotaPause);
    EXPECT_EQ(desk->Label1->text(), QStringLiteral("请输入图书条码号："));
    QTest::keyClicks(desk->Text1, "12");
    QTest::keyClick(desk->Text1, Qt::Key_Space);
    EXPECT_EQ(desk->Combo1->currentIndex(), 0);
    EXPECT_FALSE(desk->quotaPause);
    EXPECT_EQ(desk->Label1->text(), QStringLiteral("请输入读者证号："));
    EXPECT_TRUE(desk->Text1->text().isEmpty());
    operation(2);
    QTest::keyClick(desk->Text1, Qt::Key_Space);
    EXPECT_EQ(desk->Combo1->currentIndex(), 1);
}

// Lend two copies, renew one ten days later, return the other: both desks
// leave the same rows behind.
TEST_P(OneBoxDeskTest, LoansReturnsAndRenewalsAsAtTheTwoBoxDesk) {
    addReader("R1");
    addReader("R2");
    for (const char* b : {"A1", "A2", "C1", "C2"}) addCopy(b);

    enter("R1");
    enter("A1");
    enter("A2");
    // Ten days on, A1 is renewed and A2 returned, all for the reader entered at the start.
    clock.set(QDateTime(kToday.addDays(10), QTime(10, 0)));
    operation(2);
    enter("A1");
    operation(1);
    enter("A2");
    EXPECT_EQ(desk->mCurrentReader, "R1");

    // The clock goes back to the first day so the two-box desk lends on the same day as the
    // one-box desk did.
    clock.set(QDateTime(kToday, QTime(9, 30)));
    frm_CHvexa two(s, db());
    two.Combo1->setCurrentIndex(0);
    two.Combo1_Click();
    two.Text1->setText("R2");
    two.Text1_Enter();
    for (const char* b : {"C1", "C2"}) {
        two.TxtTmh->setText(b);
        two.TxtTmh_Enter();
    }
    clock.set(QDateTime(kToday.addDays(10), QTime(10, 0)));
    two.Combo1->setCurrentIndex(2);
    two.Combo1_Click();
    two.TxtTmh->setText("C1");
    two.TxtTmh_Enter();
    two.Combo1->setCurrentIndex(1);
    two.Combo1_Click();
    two.TxtTmh->setText("C2");
    two.TxtTmh_Enter();

    // Reads the loans, renewals and finished records of one card as text. The barcode loses its
    // first letter, so A1 and C1 both read "1". Columns other than cnt are read as dates in ISO
    // form, so backends that store dates differently still compare equal. "--" ends each table.
    auto rows = [this](const char* card) {
        QStringList out;
        for (const char* sql : {"select tmh,jcrq,yhrq from lt where dzzh=? order by tmh",
                                "select tmh,cnt from tsxj where dzzh=? order by tmh",
                                "select tmh,jsrq,hsrq from ltjl where dzzh=? order by tmh"}) {
            const db::ResultTable t = db().select(sql, {card});
            for (int r = 0; r < t.rowCount(); ++r) {
                QStringList cells;
                for (int c = 0; c < t.columnCount(); ++c) {
                    const QVariant v = t.value(r, c);
                    cells << (c == 0 ? v.toString().mid(1) : c >= 1 && t.columns[c] != "cnt"
                                                                 ? db::readDate(v).toString(Qt::ISODate)
                                                                 : v.toString());
                }
                out << cells.join('|');
            }
            out << "--";
        }
        return out;
    };
    const QStringList one = rows("R1");
    EXPECT_EQ(one, rows("R2"));
    // A renewal restarts the loan: renewed on day 10, it is due on day 40, thirty days later.
    EXPECT_EQ(one.first(), "1|" + kToday.addDays(10).toString(Qt::ISODate) + "|" + kToday.addDays(40).toString(Qt::ISODate));
    EXPECT_EQ(statusOf("A1"), QStringLiteral("借出"));
    EXPECT_EQ(statusOf("A2"), QStringLiteral("馆藏"));
    EXPECT_EQ(statusOf("C2"), QStringLiteral("馆藏"));
}

// The copy panel of both desks: after a loan and a renewal it shows the dates
// of the loan just made, as the list below does; a copy not on loan shows none
// (never the dates of the copy before it).
TEST_P(OneBoxDeskTest, TheCopyPanelShowsTheDatesOfTheLoanJustMade) {
    addReader("R1");
    addReader("R2");
    for (const char* b : {"A1", "A2", "C1", "C2"}) addCopy(b);
    // The second copy of each reader is damaged, so trying to renew it is refused.
    db().execute("update scxx set zt='损坏' where tmh in ('A2','C2')");
    frm_CHvexa two(s, db());
    struct Desk {
        const char* name;
        std::function<void(int)> operation;
        std::function<void(const QString&)> reader, copy;
        // A reference to each desk's array of eleven copy-panel labels.
        QLabel* const (&panel)[11];
        QTableWidget* list;
    };
    const Desk desks[] = {
        {"one box", [this](int i) { operation(i); }, [this](const QString& n) { enter(n); },
         [this](const QString& n) { enter(n); }, desk->Label5, desk->msgrd},
        {"two boxes",
         [&two](int i) {
             two.Combo1->setCurrentIndex(i);
             two.Combo1_Click();
         },
         [&two](const QString& n) {
             two.Text1->setText(n);
             two.Text1_Enter();
         },
         [&two](const QString& n) {
             two.TxtTmh->setText(n);
             two.TxtTmh_Enter();
         },
         two.Label5, two.msgrd},
    };
    const QString cards[] = {"R1", "R2"};
    const QString lent[] = {"A1", "C1"}, damaged[] = {"A2", "C2"};
    // Each desk has its own reader and copies, so neither sees the other's loans.
    for (int d = 0; d < 2; ++d) {
        const Desk& k = desks[d];
        SCOPED_TRACE(k.name);
        clock.set(QDateTime(kToday, QTime(9, 0)));
        k.operation(0);
        k.reader(cards[d]);
        k.copy(lent[d]);
        ASSERT_EQ(statusOf(lent[d]), QStringLiteral("借出"));
        // Lent on the clock's day, the copy panel shows that day and the day thirty days later,
        // the same two dates as the first row of the list.
        EXPECT_EQ(k.panel[9]->text(), kToday.toString(Qt::ISODate));
        EXPECT_EQ(k.panel[10]->text(), kToday.addDays(30).toString(Qt::ISODate));
        EXPECT_EQ(k.panel[9]->text(), k.list->item(0, 8)->text());
        EXPECT_EQ(k.panel[10]->text(), k.list->item(0, 9)->text());

        clock.set(QDateTime(kToday.addDays(10), QTime(9, 0)));
        k.operation(2);
        k.copy(lent[d]);
        EXPECT_EQ(k.panel[9]->text(), kToday.addDays(10).toString(Qt::ISODate));
        EXPECT_EQ(k.panel[10]->text(), kToday.addDays(40).toString(Qt::ISODate));

        // After a refusal the panel names the refused copy but clears the dates left by the
        // renewed one.
        k.copy(damaged[d]);  // refused; not on loan
        EXPECT_EQ(k.panel[4]->text(), damaged[d]);
        EXPECT_EQ(k.panel[9]->text(), "");
        EXPECT_EQ(k.panel[10]->text(), "");
    }
}

// After two renewal entries tsxj holds a count of 1. The third entry is refused with the limit
// message and leaves the count unchanged.
TEST_P(OneBoxDeskTest, RenewalsStopAtTheLimitAndAReturnRepairsACopyWithoutLoan) {
    addType(QStringLiteral("一次"), 3, 30, 1);
    addReader("R1", 0, QStringLiteral("有效"), QStringLiteral("一次"));
    addCopy("B1");
    addCopy("B2", QStringLiteral("借出"));  // marked out, no loan row
    enter("R1");
    enter("B1");
    operation(2);
    enter("B1");  // the first renewal always passes
    enter("B1");
    EXPECT_EQ(count("select cnt from tsxj where tmh='B1'"), 1);
    enter("B1");
    EXPECT_EQ(lastAsked().text, QStringLiteral("对不起，本书已超过续借次数；请归还后再借!"));
    EXPECT_EQ(count("select cnt from tsxj where tmh='B1'"), 1);
    operation(1);
    // Returning B1 also removes its renewal row.
    enter("B1");
    EXPECT_EQ(count("select count(*) from tsxj"), 0);
    // B2 is marked lent with no loan row. The first return is refused but puts the copy back on
    // the shelf, and the second says it was not lent.
    enter("B2");
    EXPECT_EQ(lastAsked().text, QStringLiteral("图书条码号可能有误，请检查！"));
    EXPECT_EQ(statusOf("B2"), QStringLiteral("馆藏"));
    enter("B2");  // now on the shelf
    EXPECT_EQ(lastAsked().text, QStringLiteral("您选择的图书未[借出]！"));
}

// R2's refusal also drops R1. The next barcode therefore asks for a card instead of lending to R1,
// and no loan is written.
TEST_P(OneBoxDeskTest, ARefusalAtTheReaderStepEndsThePreviousReadersTurn) {
    addReader("R1");
    addReader("R2", 150);  // owes 1.50
    addCopy("B1");
    enter("R1");
    ASSERT_EQ(desk->mCurrentReader, "R1");
    enter("R2");
    EXPECT_EQ(lastAsked().title, QStringLiteral("欠款提示"));
    EXPECT_TRUE(desk->mCurrentReader.isEmpty());
    EXPECT_EQ(desk->Label1->text(), QStringLiteral("请输入读者证号："));
    enter("B1");
    EXPECT_EQ(lastAsked().text, QStringLiteral("请先输入读者证号才能借书！"));
    EXPECT_EQ(count("select count(*) from lt"), 0);

    // Status refusals likewise.
    addReader("R3", 0, QStringLiteral("挂失"));
    enter("R1");
    enter("R3");
    EXPECT_EQ(lastAsked().text, QStringLiteral("您输入的读者证已登记为[挂失]，暂时不能借书，请与管理员联系！"));
    EXPECT_TRUE(desk->mCurrentReader.isEmpty());
}

// Dropping para makes the reader check fail. The failure is reported and refuses the reader like a
// rule refusal would.
TEST_P(OneBoxDeskTest, AReaderCheckThatFailsRefusesTheReader) {
    addReader("R1");
    addReader("R2");
    enter("R1");
    ASSERT_EQ(desk->mCurrentReader, "R1");
    db().execute("drop table para");  // the rule look-up fails
    enter("R2");
    EXPECT_TRUE(lastAsked().text.startsWith(QStringLiteral("T1KPS:")));
    EXPECT_TRUE(desk->mCurrentReader.isEmpty());
}

TEST_P(OneBoxDeskTest, TheTwoBoxDeskLikewiseRefusesAReaderWhoseCheckFails) {
    addReader("R1");
    addReader("R2");
    frm_CHvexa two(s, db());
    two.Text1->setText("R1");
    two.Text1_Enter();
    ASSERT_EQ(two.mCurrentReader, "R1");
    db().execute("drop table para");
    two.Text1->setText("R2");
    two.Text1_Enter();
    EXPECT_TRUE(lastAsked().text.startsWith(QStringLiteral("T1KPS:")));
    EXPECT_TRUE(two.mCurrentReader.isEmpty());
}

// B1 is 10 days overdue for a type whose last setting is 0: only the days are told, and no fines
// window opens. B2, 4 days overdue under the default type, opens the fines window. Both loans are
// removed.
TEST_P(OneBoxDeskTest, AnOverdueReturnAtRateZeroOnlyTellsTheDays) {
    addType(QStringLiteral("教师"), 3, 30, 2, 0);
    addReader("T1", 0, QStringLiteral("有效"), QStringLiteral("教师"));
    addReader("S1");
    addCopy("B1", QStringLiteral("借出"));
    addCopy("B2", QStringLiteral("借出"));
    addLoan("B1", "T1", kToday.addDays(-40), kToday.addDays(-10));
    addLoan("B2", "S1", kToday.addDays(-40), kToday.addDays(-4));
    operation(1);
    enter("B1");
    EXPECT_TRUE(dialogs.messages().contains(QStringLiteral("图书[B1]超期[10]天!")));
    EXPECT_TRUE(finesFor.isEmpty());
    EXPECT_EQ(statusOf("B1"), QStringLiteral("馆藏"));
    enter("B2");  // 0.50 a day
    EXPECT_EQ(finesFor, QStringList{"B2"});
    EXPECT_EQ(count("select count(*) from lt"), 0);
}

// R2's reservation, inserted first, is the one that blocks R1. Lending to R2 deletes R2's
// reservation, and the return names R1, whose reservation remains.
TEST_P(OneBoxDeskTest, HeldCopyGoesToItsReserverAndTheReturnNamesTheNext) {
    addReader("R1");
    addReader("R2");
    addCopy("B1", QStringLiteral("预借"));
    db().execute("insert into tsyj (dzzh,tmh) values ('R2','B1')");
    db().execute("insert into tsyj (dzzh,tmh) values ('R1','B1')");
    enter("R1");
    enter("B1");
    EXPECT_EQ(lastAsked().text, QStringLiteral("您选择的图书已被[R2][预借]！"));
    enter("R2");
    enter("B1");
    EXPECT_EQ(statusOf("B1"), QStringLiteral("借出"));
    EXPECT_EQ(count("select count(*) from tsyj where dzzh='R2'"), 0);
    operation(1);
    enter("B1");
    EXPECT_EQ(lastAsked().text, QStringLiteral("此书已被读者[读者R1][预约]，请妥善处理!"));
}

// In return mode the button opens no picker. In lending mode a picker closed with no choice leaves
// no reader, so the stale "old" card is never used.
TEST_P(OneBoxDeskTest, LoanWithoutCardTakesThePickedReader) {
    addReader("R1");
    operation(1);
    desk->Command2_Click();
    EXPECT_EQ(pickerOpened, 0);  // only while lending
    operation(0);
    s.gPickedLoanCard = "old";
    picked.clear();
    desk->Command2_Click();  // closed without a choice
    EXPECT_EQ(pickerOpened, 1);
    EXPECT_TRUE(desk->mCurrentReader.isEmpty());
    EXPECT_TRUE(dialogs.asked().isEmpty());
    picked = "R1";
    desk->Command2_Click();
    EXPECT_EQ(desk->mCurrentReader, "R1");
}

// The two-box desk takes the card its picker wrote, replacing the stale one.
TEST_P(OneBoxDeskTest, TheTwoBoxDeskTakesThePickedReaderToo) {
    addReader("R1");
    frm_CHvexa two(s, db());
    int opened = 0;
    two.setPickerOpener([&] {
        ++opened;
        s.gPickedLoanCard = "R1";
    });
    two.Combo1->setCurrentIndex(1);
    two.Command2_Click();
    EXPECT_EQ(opened, 0);
    two.Combo1->setCurrentIndex(0);
    s.gPickedLoanCard = "old";
    two.Command2_Click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(two.mCurrentReader, "R1");
}

// Printing with no row in the list opens no preview; after one loan it opens one.
TEST_P(OneBoxDeskTest, PrintingAnEmptyListDoesNothing) {
    addReader("R1");
    addCopy("B1");
    desk->Command1_Click();
    EXPECT_TRUE(dialogs.asked(ui::DialogKind::Preview).isEmpty());
    enter("R1");
    enter("B1");
    desk->Command1_Click();
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Preview).size(), 1);
}

FOLIUM_DB_TEST_BACKENDS(OneBoxDeskTest);

}  // namespace
}  // namespace folium::vexa::testing
