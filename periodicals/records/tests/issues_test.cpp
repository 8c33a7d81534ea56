// Check-in, binding marks and the rows of the two printed lists.

#include "periodicals_fixture.h"

#include "periodicals/records/binding.h"
#include "periodicals/records/checkin.h"
#include "periodicals/records/form_numbers.h"
#include "periodicals/records/lists.h"

#include "common/db/row.h"
#include "common/db/guard/row_as_read.h"

#include <gtest/gtest.h>

#include <QThread>

#include <latch>
#include <memory>
#include <optional>

using namespace folium;
using namespace folium::periodicals;

namespace {

// QVariant fields keep Null distinct from 0 and from an empty text.
struct Stored {
    QVariant sdsl, ddrq, bz;
};

}  // namespace

class IssuesTest : public PeriodicalsTest {
protected:
    // Reads row 0 of the issue's ddgl row; ddrq becomes a QDate only when it is not Null.
    Stored stored(const IssueKey& k) {
        const db::ResultTable t = db().select(
            QStringLiteral("select sdsl,ddrq,bz from ddgl where qkbh=? and nf=? and qs=?"), {k.qkbh, k.nf, k.qs});
        const db::Row r = t.row(0);
        return {r.value("sdsl"), r.isNull("ddrq") ? QVariant() : QVariant(r.date("ddrq")), r.value("bz")};
    }
};

TEST_P(IssuesTest, CheckInAddsToItsOwnYearAndUndoPutsTheRowBack) {
    const int qkid = addPeriodical(QStringLiteral("读者"));
    // The last two numbers are expected and arrived copies, here 10 and 4, so the form proposes 6.
    addIssue(qkid, 2004, 3, 10, 4);
    addIssue(qkid, 2005, 3, 10, 0);
    db().execute(QStringLiteral("update ddgl set ddrq=?,bz='上次' where nf=2004"), {QDate(2004, 3, 2)});
    const IssueKey k2004{qkid, 2004, 3}, k2005{qkid, 2005, 3};

    const QList<IssueRow> issues = readIssues(db(), qkid, 2004);
    ASSERT_EQ(issues.size(), 1);
    EXPECT_EQ(*issues[0].ydsl - *issues[0].sdsl, 6);  // what the form proposes

    // Checking in 7 onto 4 arrived gives 11 and the new date; the undo must bring back 4, the
    // earlier date and the remark.
    std::optional<CheckInUndo> undo = checkIn(db(), k2004, 7, QDate(2004, 3, 20), QStringLiteral("多一本"));
    ASSERT_TRUE(undo);
    EXPECT_EQ(stored(k2004).sdsl.toInt(), 11);
    EXPECT_EQ(stored(k2004).ddrq.toDate(), QDate(2004, 3, 20));
    EXPECT_EQ(stored(k2005).sdsl.toInt(), 0);  // the same issue number of another year is untouched

    undoCheckIn(db(), *undo);
    EXPECT_EQ(stored(k2004).sdsl.toInt(), 4);
    EXPECT_EQ(stored(k2004).ddrq.toDate(), QDate(2004, 3, 2));
    EXPECT_EQ(stored(k2004).bz.toString(), QStringLiteral("上次"));

    // A row whose arrived copies are Null counts as 0; undoing stores 0, and the
    // remark and date that were Null are Null again.
    db().execute(QStringLiteral("update ddgl set sdsl=null where nf=2005"));
    undo = checkIn(db(), k2005, 0, QDate(2005, 1, 5), QString());
    ASSERT_TRUE(undo);
    EXPECT_EQ(stored(k2005).sdsl.toInt(), 0);
    undoCheckIn(db(), *undo);
    EXPECT_EQ(stored(k2005).sdsl, QVariant(0).toInt());
    EXPECT_FALSE(stored(k2005).sdsl.isNull());
    EXPECT_TRUE(stored(k2005).ddrq.isNull());
    EXPECT_TRUE(stored(k2005).bz.isNull());

    // There is no ddgl row for 2006, so checkIn returns nothing instead of creating a row, and
    // correctArrived on it throws.
    EXPECT_FALSE(checkIn(db(), {qkid, 2006, 3}, 1, QDate(2006, 1, 1), QString()));
    // The correction goes from the old count 0 to 9 and succeeds only because the row still holds
    // 0.
    correctArrived(db(), k2005, 0, 9);
    EXPECT_EQ(stored(k2005).sdsl.toInt(), 9);
    EXPECT_THROW(correctArrived(db(), {qkid, 2006, 3}, 0, 9), db::RowChangedError);

    // 32760 + 8 = 32768 is beyond qint16, so the check-in throws and the count stays.
    addIssue(qkid, 2004, 4, 10, 32760);
    EXPECT_THROW(checkIn(db(), {qkid, 2004, 4}, 8, QDate(2004, 4, 1), QString()), NumberError);
    EXPECT_EQ(stored({qkid, 2004, 4}).sdsl.toInt(), 32760);
}

TEST_P(IssuesTest, UndoTakesBackOnlyItsOwnCopiesWhenAnotherDeskCheckedInMeanwhile) {
    const int qkid = addPeriodical(QStringLiteral("两台"));
    addIssue(qkid, 2026, 1, 10, 0);
    const IssueKey key{qkid, 2026, 1};
    auto deskB = testDatabase().openAnother();

    // A adds 6 and B adds 4, making 10; undoing A subtracts only its 6, leaving B's 4 with B's
    // date and remark.
    const std::optional<CheckInUndo> a = checkIn(db(), key, 6, QDate(2026, 1, 5), QStringLiteral("甲"));
    ASSERT_TRUE(a);
    ASSERT_TRUE(checkIn(*deskB, key, 4, QDate(2026, 1, 6), QStringLiteral("乙")));
    undoCheckIn(db(), *a);
    EXPECT_EQ(stored(key).sdsl.toInt(), 4);  // B's copies, date and remark stay
    EXPECT_EQ(stored(key).ddrq.toDate(), QDate(2026, 1, 6));
    EXPECT_EQ(stored(key).bz.toString(), QStringLiteral("乙"));

    // Corrected by hand below what the check-in added: refused, nothing changed.
    const std::optional<CheckInUndo> b = checkIn(db(), key, 5, QDate(2026, 1, 7), QStringLiteral("丙"));
    ASSERT_TRUE(b);
    // b brought the count from 4 to 9; B then corrects 9 to 3, and taking b's 5 from 3 would go
    // below zero, so the undo throws.
    correctArrived(*deskB, key, 9, 3);
    EXPECT_THROW(undoCheckIn(db(), *b), db::RowChangedError);
    EXPECT_EQ(stored(key).sdsl.toInt(), 3);
    EXPECT_EQ(stored(key).bz.toString(), QStringLiteral("丙"));

    // A correction from a count read before another desk's check-in: refused.
    ASSERT_TRUE(checkIn(*deskB, key, 2, QDate(2026, 1, 8), QString()));
    // B's check-in of 2 makes 5, so a correction still expecting 3 no longer matches and is
    // refused.
    EXPECT_THROW(correctArrived(db(), key, 3, 4), db::RowChangedError);
    EXPECT_EQ(stored(key).sdsl.toInt(), 5);
}

// Whether a later check-in came is told by the count, also when it wrote the same
// date and remark; a later check-in of no copies is told by its date or remark.
TEST_P(IssuesTest, UndoPutsTheDateAndRemarkBackOnlyWhenNoCheckInCameAfter) {
    const int qkid = addPeriodical(QStringLiteral("两台"));
    addIssue(qkid, 2026, 1, 10, 0);
    const IssueKey key{qkid, 2026, 1};
    db().execute(QStringLiteral("update ddgl set ddrq=?,bz='旧' where qkbh=?"), {QDate(2026, 1, 1), qkid});
    auto deskB = testDatabase().openAnother();
    struct Case {
        const char* name;
        int later;             // copies another desk checks in after A, -1 for none
        const char* laterBz;
        QDate ddrq;            // the date and remark A's undo leaves
        const char* bz;
    };
    const QDate day(2026, 1, 5);
    // In the second case B writes the same day and empty remark as A, so only the count shows the
    // later check-in and the date and remark stay. In the third case B adds nothing, but its
    // remark 乙 shows that it came.
    const Case cases[] = {
        {"alone", -1, "", QDate(2026, 1, 1), "旧"},
        {"same day, same remark", 4, "", day, ""},
        {"no copies, another remark", 0, "乙", day, "乙"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same row: 0 arrived, the old date and the old remark.
        db().execute(QStringLiteral("update ddgl set sdsl=0,ddrq=?,bz='旧' where qkbh=?"), {QDate(2026, 1, 1), qkid});
        const std::optional<CheckInUndo> a = checkIn(db(), key, 6, day, QString());
        ASSERT_TRUE(a);
        if (c.later >= 0) {
            ASSERT_TRUE(checkIn(*deskB, key, qint16(c.later), day, QString::fromUtf8(c.laterBz)));
        }
        undoCheckIn(db(), *a);
        // -1 means no later check-in, which leaves 0 arrived after A's undo.
        EXPECT_EQ(stored(key).sdsl.toInt(), std::max(c.later, 0)) << c.name;
        EXPECT_EQ(stored(key).ddrq.toDate(), c.ddrq) << c.name;
        EXPECT_EQ(stored(key).bz.toString(), QString::fromUtf8(c.bz)) << c.name;
    }
}

TEST(SubscribersReaching, CountsNumericIssueCountsAtLeastTheIssue) {
    const QStringList counts = {QStringLiteral("12"), QStringLiteral(" 6 "), QStringLiteral("全年"), QString()};
    // Blanks around " 6 " are ignored; 全年 and the empty text are not numbers and never count, so
    // issue 1 sees 2 subscribers and issue 13 none.
    EXPECT_EQ(subscribersReaching(counts, 1), 2);
    EXPECT_EQ(subscribersReaching(counts, 7), 1);
    EXPECT_EQ(subscribersReaching(counts, 12), 1);
    EXPECT_EQ(subscribersReaching(counts, 13), 0);
}

TEST_P(IssuesTest, BindingListsFullyArrivedUnboundIssuesAndMarksOnlyItsOwnRows) {
    const int qkid = addPeriodical(QStringLiteral("读者"));
    addIssue(qkid, 2004, 1, 10, 10);
    addIssue(qkid, 2004, 2, 10, 9);      // short
    addIssue(qkid, 2004, 3, 0, 0);       // 0 >= 0
    addIssue(qkid, 2005, 1, 10, 11);     // same number, another year
    addIssue(qkid, 2004, 4, 10, 10, 1);  // bound already
    db().execute(QStringLiteral("update ddgl set bz='缺封面' where nf=2005"));

    // Bindable issues are those that have arrived at least as expected and are not yet bound: 2004
    // issues 1 and 3 and 2005 issue 1, in that order. So issues[2] carries the 2005 remark.
    QList<BindableIssue> issues = readBindableIssues(db(), qkid);
    ASSERT_EQ(issues.size(), 3);
    EXPECT_EQ(issues[0].itemText(), QStringLiteral("  第 1 期  "));
    EXPECT_EQ(issues[2].itemText(), QStringLiteral("  第 1 期  缺封面"));

    // Marks pair with the list by position: 2004 issue 3 and 2005 issue 1 become bound, which
    // leaves one bindable issue.
    storeBindingMarks(db(), issues, {false, true, true});
    EXPECT_EQ(db().scalar(QStringLiteral("select zdbj from ddgl where qkbh=? and nf=2004 and qs=1"), {qkid}).toInt(), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select zdbj from ddgl where qkbh=? and nf=2005 and qs=1"), {qkid}).toInt(), 1);
    EXPECT_EQ(readBindableIssues(db(), qkid).size(), 1);

    // Storing false clears the marks set just before, so all three issues are bindable again.
    storeBindingMarks(db(), issues, {false, false, false});  // cancelling right after
    EXPECT_EQ(readBindableIssues(db(), qkid).size(), 3);
}

TEST_P(IssuesTest, NotArrivedListCoversWholeYearsOncePerSubscriber) {
    const int qkid = addPeriodical(QStringLiteral("读者"));
    subscribe(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 3, 1), 12, 2);
    subscribe(qkid, QStringLiteral("002"), QStringLiteral("二室"), QDate(2004, 3, 1), 12, 1);
    // The two subscriptions give each 2004 issue 3 expected copies; filling every issue above 2
    // leaves issues 1 and 2 short by 3 each.
    db().execute(QStringLiteral("update ddgl set sdsl=ydsl where qkbh=? and qs>2"), {qkid});  // issues 1, 2 open
    addIssue(qkid, 2005, 12, 3, 1);   // January 2005 lies in the range: its whole year counts
    addIssue(qkid, 2003, 1, 3, 0);    // before
    addIssue(qkid, 2006, 1, 3, 0);    // after
    // A Null expected count fails sdsl<ydsl, so this row is not listed.
    addIssue(qkid, 2005, 11, QVariant(), 0);  // no expected copies
    const int nobody = addPeriodical(QStringLiteral("无人订"));
    // A periodical with no subscriber has no qkdh rows to join, so its short issue is not listed.
    addIssue(nobody, 2004, 1, 5, 0);

    const db::ResultTable t = notArrivedRows(db(), QDate(2004, 3, 1), QDate(2005, 1, 31));
    // Three short issues (2004 issues 1 and 2, 2005 issue 12) times two subscribers make 6 rows,
    // missing 3, 3 and 2 copies each.
    ASSERT_EQ(t.rowCount(), 6);
    int missing = 0;
    for (int i = 0; i < t.rowCount(); ++i) {
        EXPECT_EQ(t.row(i).text("bkmc"), QStringLiteral("读者"));
        missing += int(t.row(i).integer("sxsl"));
    }
    EXPECT_EQ(missing, 2 * (3 + 3 + 2));
    EXPECT_EQ(t.columns, (QStringList{QStringLiteral("bkmc"), QStringLiteral("yfdh"), QStringLiteral("dhxm"),
                                      QStringLiteral("qs"), QStringLiteral("ydsl"), QStringLiteral("sdsl"),
                                      QStringLiteral("sxsl")}));
}

TEST_P(IssuesTest, SubscriptionListMergesSameNameRowsAndIncludesTheEndDay) {
    const int qkid = addPeriodical(QStringLiteral("读者"));
    // 一室's two 12-issue rows merge into one with copies max(2, 3) = 3 and amount 27200 + 14000 =
    // 41200 cents; 三室's date lies after the range.
    subscribe(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 1, 1), 12, 2, 12, 27200);
    subscribe(qkid, QStringLiteral("005"), QStringLiteral("一室"), QDate(2004, 12, 31), 12, 3, 12, 14000);
    subscribe(qkid, QStringLiteral("002"), QStringLiteral("二室"), QDate(2004, 6, 1), 6, 1, 12, 8300);
    subscribe(qkid, QStringLiteral("003"), QStringLiteral("三室"), QDate(2005, 1, 1), 12, 1, 12, 100);

    const db::ResultTable t = subscriptionRows(db(), QDate(2004, 1, 1), QDate(2004, 12, 31));
    ASSERT_EQ(t.rowCount(), 2);
    Money total;
    for (int i = 0; i < t.rowCount(); ++i) {
        const db::Row r = t.row(i);
        if (r.text("dhxm") == QStringLiteral("一室")) {
            EXPECT_EQ(r.integer("ds"), 3);
            EXPECT_EQ(r.money("je"), Money::fromCents(41200));
            EXPECT_EQ(r.integer("dq"), 12);
        }
        EXPECT_EQ(r.money("dj"), Money::fromCents(1050));
        total += r.money("je");
    }
    // 41200 cents for 一室 plus 8300 cents for 二室.
    EXPECT_EQ(total, Money::fromCents(49500));
    EXPECT_EQ(subscriptionRows(db(), QDate(2003, 1, 1), QDate(2003, 12, 31)).rowCount(), 0);
}

// A check-in and the deletion of its periodical at two desks at once, time after
// time: they come one after the other. Either the deletion is refused and the
// copies stay, or the check-in finds the issue gone; never copies checked in and
// then deleted unseen.
TEST_P(IssuesTest, ACheckInAndTheDeletionOfItsPeriodicalComeOneAfterTheOther) {
    // Repeated because any one round may resolve the race either way.
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const int qkid = addPeriodical(QStringLiteral("读者"));
        addIssue(qkid, 2026, 3, 10, 0);
        const Periodical shown = *readPeriodical(db(), qkid);
        const PeriodicalIssues issues = readPeriodicalIssues(db(), qkid);

        // Both threads wait here, so the check-in and the deletion start together after B has
        // opened its own connection.
        std::latch ready(2);
        std::optional<CheckInUndo> checkedIn;
        QString failure;
        QThread* deskB = QThread::create([&] {
            std::unique_ptr<db::Database> b;
            try {
                // A failed open is recorded and the thread still arrives at the latch, so the main
                // thread cannot hang there.
                b = db::Database::open(testDatabase().connectionString());
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
            ready.arrive_and_wait();
            if (!b) return;
            try {
                checkedIn = checkIn(*b, {qkid, 2026, 3}, 10, QDate(2026, 3, 2), QString());
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        });
        deskB->start();
        ready.arrive_and_wait();
        bool deleted = true;
        try {
            deletePeriodical(db(), shown, issues);
        } catch (const db::RowChangedError&) {
            deleted = false;
        }
        deskB->wait();
        delete deskB;

        ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
        // Exactly one of the two must succeed: never both a deletion and a check-in, and never
        // neither.
        ASSERT_NE(deleted, checkedIn.has_value());
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qkml where id=?"), {qkid}).toInt(), deleted ? 0 : 1);
        if (checkedIn) {
            EXPECT_EQ(stored({qkid, 2026, 3}).sdsl.toInt(), 10);
        }
    }
}

// Instantiates the TEST_P cases of IssuesTest; they run only once instantiated.
FOLIUM_DB_TEST_BACKENDS(IssuesTest);
