// The catalogue, subscribers, the expected copies of every issue and the
// routine upd_qksl that stores them.

#include "periodicals_fixture.h"

#include "periodicals/records/form_numbers.h"
#include "periodicals/records/frequency.h"

#include "common/db/row.h"

#include "common/db/guard/row_as_read.h"

#include <gtest/gtest.h>

using namespace folium;
using namespace folium::periodicals;

namespace {

// A March date, so each save through subscribe recounts the year 2004.
const QDate kMarch2004(2004, 3, 1);

}  // namespace

TEST_P(PeriodicalsTest, UpdQkslMakesARowWithNothingArrivedAndLaterKeepsWhatCheckInAndBindingWrote) {
    const db::ProcedureRegistry& r = db::ProcedureRegistry::instance();
    // The year is passed as text and the other parameters as numbers, by their @ names.
    auto call = [&](int qs, int ydsl) {
        r.call(db(), QStringLiteral("UPD_QKSL"),
               {{QStringLiteral("@nf"), QStringLiteral("2004")}, {QStringLiteral("@qkid"), 7},
                {QStringLiteral("@qs"), qs}, {QStringLiteral("@ydsl"), ydsl}});
    };
    // A bare catalogue row with a fixed id, entered without addPeriodical.
    db().execute(QStringLiteral("insert into qkml (id,bkmc) values (7,'读者')"));
    // The first call creates the row for issue 1, with 3 expected copies.
    call(1, 3);
    db::ResultTable t = db().select(QStringLiteral("select nf,ydsl,sdsl,zdbj,ddrq,bz from ddgl where qkbh=7"));
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.row(0).integer("nf"), 2004);
    EXPECT_EQ(t.row(0).integer("sdsl"), 0);  // 0, not Null: the lists and binding compare it
    EXPECT_EQ(t.row(0).integer("zdbj"), 0);
    EXPECT_TRUE(t.row(0).isNull("ddrq"));

    // This stands in for what check-in and binding write into the row.
    db().execute(QStringLiteral("update ddgl set sdsl=2,ddrq=?,bz='缺页',zdbj=1 where qkbh=7"), {QDate(2004, 2, 3)});
    // A second call on the same issue replaces only ydsl. The checks below show that sdsl, zdbj,
    // ddrq and bz keep their values.
    call(1, 5);
    t = db().select(QStringLiteral("select ydsl,sdsl,zdbj,ddrq,bz from ddgl where qkbh=7"));
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.row(0).integer("ydsl"), 5);
    EXPECT_EQ(t.row(0).integer("sdsl"), 2);
    EXPECT_EQ(t.row(0).integer("zdbj"), 1);
    EXPECT_EQ(t.row(0).date("ddrq"), QDate(2004, 2, 3));
    EXPECT_EQ(t.row(0).text("bz"), QStringLiteral("缺页"));

    // The routine is named in lower case here, and the year text is not a number. The call must
    // raise db::DbError.
    EXPECT_THROW(r.call(db(), QStringLiteral("upd_qksl"),
                        {{QStringLiteral("@nf"), QStringLiteral("2004/")}, {QStringLiteral("@qkid"), 7},
                         {QStringLiteral("@qs"), 1}, {QStringLiteral("@ydsl"), 1}}),
                 db::DbError);
}

// Both subscribers count from issue 1 whatever their March date. Issues 1–6 get 2 + 1 = 3 copies
// and issues 7–12 get 2.
TEST_P(PeriodicalsTest, ExpectedCopiesOfAMonthlyCountEverySubscriberReachingTheIssue) {
    const int qkid = addPeriodical(QStringLiteral("读者"));
    subscribe(qkid, QStringLiteral("001"), QStringLiteral("一室"), kMarch2004, 12, 2);
    subscribe(qkid, QStringLiteral("002"), QStringLiteral("二室"), kMarch2004, 6, 1);
    EXPECT_EQ(expected(qkid, 2004), (QList<int>{3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2}));

    // 24 issues of a monthly reach every issue; still no row 13.
    subscribe(qkid, QStringLiteral("003"), QStringLiteral("三室"), kMarch2004, 24, 1);
    EXPECT_EQ(expected(qkid, 2004), (QList<int>{4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3}));

    // A subscriber dated 2005 makes 2005 rows that count all of them; 2004 stays.
    subscribe(qkid, QStringLiteral("004"), QStringLiteral("四室"), QDate(2005, 1, 10), 12, 1);
    EXPECT_EQ(expected(qkid, 2005), (QList<int>{5, 5, 5, 5, 5, 5, 4, 4, 4, 4, 4, 4}));
    EXPECT_EQ(expected(qkid, 2004).first(), 4);
}

TEST_P(PeriodicalsTest, IssuesAYearDecideHowManyRowsARecountWrites) {
    struct Case { const char16_t* frequency; int rows; };
    // A weekly gives 53 rows, a daily 365 and an empty frequency 0. The 400 issues reach every
    // row.
    for (const Case& c : {Case{u"周　刊", 53}, Case{u"日　报", 365}, Case{u"", 0}}) {
        const QString frequency = QString::fromUtf16(c.frequency);
        // The frequency is added to the name so that each case enters a periodical of its own.
        const int qkid = addPeriodical(QStringLiteral("刊") + frequency, frequency);
        Subscriber s = subscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), kMarch2004, 400, 1);
        saveSubscriber(db(), s, {qkid, 2004, issuesPerYear(frequency)});
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ddgl where qkbh=?"), {qkid}).toInt(), c.rows);
    }
}

TEST_P(PeriodicalsTest, ARecountThatFailsLeavesNeitherTheSubscriberNorAnyIssue) {
    const int qkid = addPeriodical(QStringLiteral("读者"));
    // An older row without copies cannot be counted.
    db().execute(QStringLiteral("insert into qkdh (dhhm,dhxm,qkbh,dyqs) values ('009','旧户',?,12)"), {qkid});
    // The failed recount undoes the save with it. The new subscriber gets no id, and only the old
    // row remains, with no issue rows.
    Subscriber s = subscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), kMarch2004, 12, 2);
    EXPECT_THROW(saveSubscriber(db(), s, {qkid, 2004, 12}), NumberError);
    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from qkdh")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ddgl")).toInt(), 0);
}

TEST_P(PeriodicalsTest, DeletingSubscribersAndAPeriodical) {
    const int qkid = addPeriodical(QStringLiteral("读者"));
    const int first = subscribe(qkid, QStringLiteral("001"), QStringLiteral("一室"), kMarch2004, 12, 2);
    const int second = subscribe(qkid, QStringLiteral("002"), QStringLiteral("二室"), kMarch2004, 6, 1);
    // Deletion is handed the subscriber as stored now, re-read from the database. An id not found
    // gives a default Subscriber.
    auto asRead = [&](int id) {
        for (const Subscriber& s : readSubscribers(db(), qkid))
            if (s.id == id) return s;
        return Subscriber{};
    };
    // One of two: recounted with the other.
    deleteSubscriber(db(), asRead(second), ExpectedCopiesRun{qkid, 2004, 12});
    EXPECT_EQ(expected(qkid, 2004), QList<int>(12, 2));
    // The only one: the stored expected copies stay.
    deleteSubscriber(db(), asRead(first), ExpectedCopiesRun{qkid, 2004, 12});
    EXPECT_EQ(expected(qkid, 2004), QList<int>(12, 2));

    const int other = addPeriodical(QStringLiteral("知音"));
    subscribe(other, QStringLiteral("003"), QStringLiteral("三室"), kMarch2004, 12, 1);
    // This is a snapshot of the periodical and its issues, taken before the third subscriber is
    // stored.
    const Periodical shown = *readPeriodical(db(), qkid);
    const PeriodicalIssues issuesShown = readPeriodicalIssues(db(), qkid);
    // A subscriber stored after the periodical was read without any: nothing deleted.
    const int third = subscribe(qkid, QStringLiteral("003"), QStringLiteral("三室"), QDate(2005, 2, 1), 12, 1);
    // deletePeriodical raises db::RowChangedError and leaves the periodical in place.
    EXPECT_THROW(deletePeriodical(db(), shown, issuesShown), db::RowChangedError);
    EXPECT_TRUE(readPeriodical(db(), qkid));
    // Gone again, he leaves the 2005 issues his save counted: not those shown until read again.
    deleteSubscriber(db(), asRead(third), std::nullopt);
    // The snapshot still lacks the 2005 issues, so the delete is still refused.
    EXPECT_THROW(deletePeriodical(db(), shown, issuesShown), db::RowChangedError);
    // With freshly read issues the delete goes through and removes every ddgl row of the
    // periodical.
    deletePeriodical(db(), shown, readPeriodicalIssues(db(), qkid));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ddgl where qkbh=?"), {qkid}).toInt(), 0);
    EXPECT_FALSE(readPeriodical(db(), qkid));
    // The 12 rows come from the other periodical's monthly subscriber.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ddgl")).toInt(), 12);  // the other's stay
}

TEST_P(PeriodicalsTest, CatalogueRowsRoundTripAndTheListsChooseByTheirIssues) {
    Periodical p;
    p.bkmc = QStringLiteral("人民日报");
    p.yfdh = QStringLiteral("1-1");
    p.issn = QStringLiteral("1672-8386");
    p.wxlx = QStringLiteral("报纸");
    p.fxlb = QStringLiteral("日　报");
    p.bkjb = QStringLiteral("中央级");
    p.yz = QStringLiteral("中文");
    p.dj = Money::fromCents(150);
    p.id = insertPeriodical(db(), p);
    ASSERT_GT(p.id, 0);
    std::optional<Periodical> back = readPeriodical(db(), p.id);
    ASSERT_TRUE(back);
    // texts() gives eleven fields in catalogue order. The address, fee and remark are unset and
    // read back empty, and a price of 150 cents shows as "1.5".
    EXPECT_EQ(back->texts(), (QStringList{QStringLiteral("人民日报"), QStringLiteral("1-1"), QStringLiteral("1672-8386"),
                                          QString(), QStringLiteral("报纸"), QStringLiteral("日　报"),
                                          QStringLiteral("中央级"), QStringLiteral("中文"), QStringLiteral("1.5"),
                                          QString(), QString()}));
    p.tdf = Money::fromCents(2000);
    p.bz = QStringLiteral("合订");
    // The update is given the row as read and the new values. The last two texts then show the fee
    // "20" and the remark.
    updatePeriodical(db(), *back, p);
    EXPECT_EQ(readPeriodical(db(), p.id)->texts().mid(9), (QStringList{QStringLiteral("20"), QStringLiteral("合订")}));

    const int waiting = addPeriodical(QStringLiteral("等待"));
    const int nullArrived = addPeriodical(QStringLiteral("空到"));
    const int arrived = addPeriodical(QStringLiteral("已到"));
    // The first periodical has 4 of 10 arrived, the second has a Null arrival, and the third has
    // all arrived, with more than expected in issue 2.
    addIssue(waiting, 2004, 1, 10, 4);
    addIssue(nullArrived, 2004, 1, 10, QVariant());
    addIssue(arrived, 2004, 1, 10, 10);
    addIssue(arrived, 2004, 2, 10, 12, 1);
    auto ids = [this](PeriodicalList which) {
        QList<int> out;
        for (const Periodical& x : readPeriodicals(db(), which)) out << x.id;
        return out;
    };
    // The All list includes the periodical without issue rows, in the order entered.
    EXPECT_EQ(ids(PeriodicalList::All), (QList<int>{p.id, waiting, nullArrived, arrived}));
    EXPECT_EQ(ids(PeriodicalList::AwaitingIssues), (QList<int>{waiting}));  // a Null arrival does not count
    // A Null arrival leaves the periodical out here too, as does having no issue rows at all.
    EXPECT_EQ(ids(PeriodicalList::WithArrivals), (QList<int>{waiting, arrived}));
}

TEST_P(PeriodicalsTest, KnownSubscriberListsSkipEmptyValuesEachOnItsOwn) {
    EXPECT_TRUE(knownSubscribers(db()).numbers.isEmpty());
    db().execute(QStringLiteral("insert into qkml (id,bkmc) values (1,'甲刊'),(2,'乙刊')"));
    db().execute(QStringLiteral("insert into qkdh (dhhm,dhxm,qkbh) values ('001','一室',1),('001','一室',2),"
                                "('','无号',1),(null,'空号',1),('002',null,1)"));
    const KnownSubscribers known = knownSubscribers(db());
    // The numbers are distinct and skip '' and Null, so '001' from both periodicals appears once.
    EXPECT_EQ(known.numbers, (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    // Three names remain: the Null name is skipped, and '一室' counts once.
    EXPECT_EQ(known.names.size(), 3);
    EXPECT_TRUE(known.names.contains(QStringLiteral("无号")));
    EXPECT_TRUE(known.names.contains(QStringLiteral("空号")));

    const QList<Subscriber> mine = readSubscribers(db(), 1);
    // The number is trimmed before comparing, and an id of 0 excludes no row.
    EXPECT_TRUE(numberTaken(mine, QStringLiteral(" 001 "), 0));
    EXPECT_FALSE(numberTaken(mine, QStringLiteral("001"), mine.first().id));  // the row itself, modified
    // A periodical with no subscribers has no number taken.
    EXPECT_FALSE(numberTaken(readSubscribers(db(), 3), QStringLiteral("001"), 0));
}

// Runs every TEST_P above once for each database backend.
FOLIUM_DB_TEST_BACKENDS(PeriodicalsTest);
