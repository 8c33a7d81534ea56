// Reservations: who may reserve, saving additions and deletions by id, and the
// reservation and returned-reserved lists.
#include "lending_fixture.h"
#include "circulation/lending/loans.h"
#include "circulation/lending/reservation_lists.h"
#include "circulation/lending/reservations.h"

#include "common/db/dates.h"
#include "common/db/guard/row_as_read.h"

#include <gtest/gtest.h>

namespace folium::lending::testing {
namespace {

// Each test gets the fixture's database, on each backend.
class ReservationsTest : public LendingTest {
protected:
    // Sets the three reservation columns yjsl, yjts and ws on the para row of one reader type.
    void rights(const QString& type, QVariant quota, QVariant days, QVariant right) {
        db().execute("update para set yjsl=?,yjts=?,ws=? where dzlx=?", {quota, days, right, type});
    }
};

TEST_P(ReservationsTest, TheRightQuotaAndDaysDecide) {
    addReader("R1");
    // An unknown card gives an empty result rather than a reader that may not reserve.
    EXPECT_FALSE(lookupReserveReader(db(), "nobody"));
    struct Case { QVariant quota, days, right; bool may; };
    const QVariant null;
    // A Null right still allows reserving, but a Null quota or Null days refuses, just as a zero
    // in any of the three does.
    const Case cases[] = {{10, 7, 1, true}, {10, 7, null, true}, {10, 7, 0, false},
                          {0, 7, 1, false}, {10, 0, 1, false},   {null, 7, 1, false}, {10, null, 1, false}};
    for (const Case& c : cases) {
        rights("学生", c.quota, c.days, c.right);
        const auto r = lookupReserveReader(db(), "R1");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->mayReserve(), c.may) << c.quota.toString().toStdString() << "/" << c.days.toString().toStdString()
                                          << "/" << c.right.toString().toStdString();
    }
}

TEST_P(ReservationsTest, SavingWritesAdditionsAndRemovesDeletedRowsById) {
    rights("学生", 10, 7, 1);
    addReader("R1");
    addCopy("B1");
    addCopy("B2");
    // B2 starts with a Null volume; the loop below tries Null, empty and blank in turn.
    db().execute("update scxx set jc=NULL where tmh='B2'");
    const QList<ReservationCopy> b1 = lookupReservationCopy(db(), "B1");
    ASSERT_EQ(b1.size(), 1);
    EXPECT_EQ(b1[0].callNumber, QStringLiteral("I247/12/1"));
    EXPECT_TRUE(lookupReservationCopy(db(), "none").isEmpty());
    // A copy without a volume (Null, empty or blank) takes the title's call number alone.
    for (const QVariant& volume : {QVariant(), QVariant(QString()), QVariant(QStringLiteral(" "))}) {
        db().execute("update scxx set jc=? where tmh='B2'", {volume});
        EXPECT_EQ(lookupReservationCopy(db(), "B2")[0].callNumber, QStringLiteral("I247/12")) << volume.isNull();
    }
    db().execute("update sm set zch=NULL where kzh='KB2'");
    // With the title's zch Null, the whole call number is Null, not a dangling "I247/".
    EXPECT_TRUE(lookupReservationCopy(db(), "B2")[0].callNumber.isNull());

    QList<Reservation> list;
    // The first two reservations are identical, so only their ids can tell them apart when one is
    // deleted.
    list << newReservation(b1[0], "R1", kToday, 7) << newReservation(b1[0], "R1", kToday, 7)
         << newReservation(lookupReservationCopy(db(), "B2")[0], "R1", kToday, 7);
    list = saveReservations(db(), list, {}).list;
    EXPECT_EQ(count("select count(*) from tsyj where dzzh='R1'"), 3);
    // Each row is stored with yyrq as the given day and sxrq as that day plus 7.
    EXPECT_EQ(count("select count(*) from tsyj where sxrq=? and yyrq=?", {kToday.addDays(7), kToday}), 3);
    // The B2 reservation's Null call number is stored as Null in ssh.
    EXPECT_EQ(count("select count(*) from tsyj where ssh is null"), 1);
    // One of two rows for the same copy is deleted: exactly that one goes.
    const qint64 second = list[1].id;
    ASSERT_NE(second, 0);
    ASSERT_NE(second, list[0].id);
    list.removeAt(1);
    list = saveReservations(db(), list, {second}).list;
    EXPECT_EQ(count("select count(*) from tsyj"), 2);
    EXPECT_EQ(count("select count(*) from tsyj where id=?", {second}), 0);
    const QList<Reservation> read = readReservations(db(), "R1");
    ASSERT_EQ(read.size(), 2);
    // Reading back gives the saved rows in their saved order, with the ids saveReservations
    // assigned.
    EXPECT_EQ(read[0].id, list[0].id);
    EXPECT_EQ(read[0].expires, kToday.addDays(7));
    // A row removed meanwhile elsewhere: the batch is refused whole.
    db().execute("delete from tsyj where id=?", {list[0].id});
    QList<Reservation> more = list;
    more << newReservation(b1[0], "R1", kToday, 7);
    const ReservationSave refused = saveReservations(db(), more, {list[0].id});
    EXPECT_EQ(refused.outcome, ReservationSaveOutcome::RowGone);
    EXPECT_EQ(refused.message, db::rowChangedMessage());
    // The pending addition was not written either: only the one row left after the outside delete
    // remains.
    EXPECT_EQ(count("select count(*) from tsyj"), 1);
}

// A reader or a copy another workstation removed after the desk looked it up:
// nothing is written, and the desk says which is not there.
TEST_P(ReservationsTest, AReaderOrCopyGoneMeanwhileIsNamed) {
    rights("学生", 10, 7, 1);
    addReader("R1");
    addReader("R2");
    addCopy("B1");
    addCopy("B2");
    const ReservationCopy b1 = lookupReservationCopy(db(), "B1").at(0);
    const ReservationCopy b2 = lookupReservationCopy(db(), "B2").at(0);
    auto other = testDatabase().openAnother();
    other->execute("delete from reader where dzzh=?", {"R2"});
    other->execute("delete from scxx where tmh=?", {"B2"});
    const struct {
        Reservation pending;
        ReservationSaveOutcome outcome;
        QString says;
    } cases[] = {
        {newReservation(b1, "R2", kToday, 7), ReservationSaveOutcome::ReaderGone, QStringLiteral("您输入的读者未找到，请重新输入!")},
        {newReservation(b2, "R1", kToday, 7), ReservationSaveOutcome::CopyGone, QStringLiteral("对不起，您输入的图书未找到！")},
    };
    for (const auto& c : cases) {
        // Each batch pairs a valid reservation with one naming the deleted reader or copy.
        const ReservationSave refused = saveReservations(db(), {newReservation(b1, "R1", kToday, 7), c.pending}, {});
        EXPECT_EQ(refused.outcome, c.outcome);
        EXPECT_EQ(refused.message, c.says);
        // The valid reservation in the batch is not written either.
        EXPECT_EQ(count("select count(*) from tsyj"), 0);
        // A depth of 0 shows the refused save left no transaction open.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

TEST_P(ReservationsTest, ListsCoverTheWholeEndDayAndJoinTheHistory) {
    addReader("R1", "学生", "有效", 0, QDate(2027, 1, 1), "张三");
    addReader("R2", "学生", "有效", 0, QDate(2027, 1, 1), "李四");
    addCopy("B1");
    addCopy("B2");
    auto reserve = [this](const char* card, const char* barcode, QDate made, QDate expires) {
        db().execute("insert into tsyj (dzzh,tmh,tm,ssh,yyrq,sxrq) values (?,?,'书名','I/1/1',?,?)",
                     {card, barcode, made, expires});
    };
    // Traced with the range kToday to kToday: made today and expiring the next day is listed.
    // Expiring two days later, or made the day before, is not.
    reserve("R1", "B1", kToday, kToday.addDays(1));             // expires the day after: in
    reserve("R2", "B1", kToday, kToday.addDays(2));             // too late: out
    reserve("R1", "B2", kToday.addDays(-1), kToday);            // made before: out
    const db::ResultTable same = reservationList(db(), ReservationListKind::Reserved, kToday, kToday);
    ASSERT_EQ(same.rowCount(), 1);
    EXPECT_EQ(same.value(0, 1).toString(), "B1");
    // Column 3 carries the reader's name from the reader table, which a row in tsyj does not hold.
    EXPECT_EQ(same.value(0, 3).toString(), QStringLiteral("张三"));
    EXPECT_EQ(db::readDate(same.value(0, 5)), kToday.addDays(1));
    // Widening the range to one day either side takes in all three rows.
    EXPECT_EQ(reservationList(db(), ReservationListKind::Reserved, kToday.addDays(-1), kToday.addDays(1)).rowCount(), 3);

    // Returned twice in the range: once per reservation; the return day itself counts.
    addLoan("B1", "R2", kToday.addDays(-20), kToday.addDays(10));
    returnCopy(db(), "B1", kToday);
    addLoan("B1", "R2", kToday, kToday.addDays(10));
    // Marks B1 as lent again before the second return.
    db().execute("update scxx set zt='借出' where tmh='B1'");
    returnCopy(db(), "B1", kToday);
    const db::ResultTable back = reservationList(db(), ReservationListKind::Returned, kToday, kToday);
    EXPECT_EQ(back.rowCount(), 2);  // R1's and R2's reservations of B1
    // Both returns fell on kToday, so a range starting the next day finds none.
    EXPECT_EQ(reservationList(db(), ReservationListKind::Returned, kToday.addDays(1), kToday.addDays(3)).rowCount(), 0);
}

TEST_P(ReservationsTest, LendingTheHeldCopyFulfilsTheReservation) {
    addReader("R1");
    addReader("R2");
    // B1 starts in the held status 预借 with two readers queued for it.
    addCopy("B1", "预借");
    db().execute("insert into tsyj (dzzh,tmh) values ('R1','B1')");
    db().execute("insert into tsyj (dzzh,tmh) values ('R2','B1')");
    // Lending to R1 deletes R1's reservation and leaves R2's.
    ASSERT_TRUE(lendReservedCopy(db(), "B1", "R1", LendingRules{3, 30, 2}, kToday).lent());
    EXPECT_EQ(count("select count(*) from tsyj where dzzh='R1'"), 0);
    // At the return the next reserver is named, not the reader who had it.
    returnCopy(db(), "B1", kToday);
    // Only one reservation row remains, so the scalar reads R2's.
    EXPECT_EQ(db().scalar("select dzzh from tsyj").toString(), "R2");
}

}  // namespace

// Runs every test in this file once per database backend.
FOLIUM_DB_TEST_BACKENDS(ReservationsTest);

}  // namespace folium::lending::testing
