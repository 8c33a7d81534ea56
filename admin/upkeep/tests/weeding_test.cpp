// Weeding: the selections and the move of a copy into tscc.

#include "admin/upkeep/weeding.h"

#include "cataloguing/routines/control_number.h"

#include "common/db/guard/whole_catalogue_lock.h"
#include "common/db/row.h"
#include "common/db/testing/parent_rows.h"
#include "common/db/testing/test_database.h"
#include "common/money/money.h"

#include <gtest/gtest.h>

namespace folium::upkeep {
namespace {

// Fixture run once per database backend (TEST_P with FOLIUM_DB_TEST_BACKENDS below) on the tables
// schema, so every test starts with empty tables apart from what SetUp writes.
class WeedingTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Tables; }
    void SetUp() override {
        DbTest::SetUp();
        // The one record, control number "1", that every copy made by copy() belongs to.
        db().execute("insert into sm (kzh,sm,zzmc) values (?,?,?)", {"1", "红楼梦", "曹雪芹"});
    }
    // Writes one copy of record "1" with a fixed location, a price of 2550 cents (read back as
    // "25.50") and volume "上" by default; passing a null QVariant leaves jc null, which the move
    // into tscc has to keep.
    void copy(const QString& tmh, const QString& zt, const QDateTime& rkrq, const QVariant& jc = QString("上")) {
        db().execute("insert into scxx (kzh,tmh,jc,cz,jg,tj,czy,rkrq,zt) values (?,?,?,?,?,?,?,?,?)",
                     {"1", tmh, jc, "一楼", Money::fromCents(2550).toDbValue(), Money::fromCents(5000).toDbValue(), "李",
                      rkrq, zt});
    }
    // A copy weeded under the whole-catalogue lock, as the window takes it for its list.
    WeedOutcome weed(const QString& tmh) {
        // Each call takes its own lock and weeds one copy with a fixed day, so the test can check
        // tjrq exactly.
        const db::WholeCatalogueLock lock(db(), QStringLiteral("剔除图书"));
        return weedCopy(db(), lock, tmh, QDate(2026, 3, 10), "王管理");
    }
    QStringList barcodes(const db::ResultTable& t) {
        QStringList out;
        // Column 2 is tmh in the selections' column order sm, zzmc, tmh, jg, rkrq.
        for (int r = 0; r < t.rowCount(); ++r) out << t.row(r).text(2);
        return out;
    }
};

// Four copies: "1" at 09:00 and "15" at 17:00 on 1 May, "2" on 2 May and "3" on 3 May; the
// statuses let each selection pick a different subset.
TEST_P(WeedingTest, SelectionsByDateRangeAndStatus) {
    const QDateTime morning(QDate(2020, 5, 1), QTime(9, 0));
    copy("1", "馆藏", morning);
    copy("15", "丢失", morning.addSecs(8 * 3600));
    copy("2", "损坏", morning.addDays(1));
    copy("3", "丢失", morning.addDays(2));
    // rkrq is compared with midnight of 2 May, so the 17:00 copy on 1 May is included and copy "2"
    // is not.
    EXPECT_EQ(barcodes(selectAccessionedBy(db(), QDate(2020, 5, 1))), QStringList({"1", "15"}));
    EXPECT_EQ(barcodes(selectByBarcodes(db(), "1", "2")), QStringList({"1", "15", "2"}));  // texts: 15 lies between
    EXPECT_EQ(barcodes(selectByBarcodes(db(), "2", "2")), QStringList({"2"}));
    // Both lost copies, in text order of barcode.
    EXPECT_EQ(barcodes(selectByStatus(db(), "丢失")), QStringList({"15", "3"}));
    const db::ResultTable t = selectByBarcodes(db(), "1", "1");
    EXPECT_EQ(t.columns, QStringList({"sm", "zzmc", "tmh", "jg", "rkrq"}));
    EXPECT_EQ(t.row(0).text(0), "红楼梦");
    // 2550 cents stored by copy() reads back as "25.50".
    EXPECT_EQ(t.row(0).money(3).toString(), "25.50");
}

// A copy with no volume, so the move must leave jc out of the insert rather than write a null into
// it.
TEST_P(WeedingTest, AWeededCopyMovesIntoTsccByPosition) {
    copy("0001", "损坏", QDateTime(QDate(2020, 5, 1), QTime(9, 0)), QVariant());  // no volume
    // ASSERT because every check below reads the single tscc row.
    ASSERT_EQ(weed("0001"), WeedOutcome::Weeded);
    EXPECT_EQ(db().scalar("select count(*) from scxx").toInt(), 0);
    const db::ResultTable t = db().select("select * from tscc");
    ASSERT_EQ(t.rowCount(), 1);
    // The eight copy columns in kCopyColumns order, then the weeding day and operator.
    EXPECT_EQ(t.columns, QStringList({"tmh", "kzh", "jc", "cz", "zt", "jg", "czy", "rkrq", "tjrq", "tjczy"}));
    const db::Row r = t.row(0);
    EXPECT_EQ(r.text(0), "0001");
    EXPECT_EQ(r.text(1), "1");
    EXPECT_TRUE(r.isNull(2));  // Null is not written
    EXPECT_EQ(r.text(3), "一楼");
    EXPECT_EQ(r.text(4), "损坏");
    EXPECT_EQ(r.money(5).toString(), "25.50");
    EXPECT_EQ(r.text(6), "李");
    EXPECT_EQ(r.dateTime(7), QDateTime(QDate(2020, 5, 1), QTime(9, 0)));
    // The day weed() passes to weedCopy.
    EXPECT_EQ(r.date(8), QDate(2026, 3, 10));
    EXPECT_EQ(r.text(9), "王管理");
    // Listed twice: the second time there is nothing left to move.
    EXPECT_EQ(weed("0001"), WeedOutcome::NotFound);
    // NotFound writes nothing: tscc still holds the one row from the first weed.
    EXPECT_EQ(db().scalar("select count(*) from tscc").toInt(), 1);
}

// Two ways of being on loan: "0002" by its status alone, with no loan row, and "0003" by a loan
// row in lt while its status is "馆藏".
TEST_P(WeedingTest, ACopyOnLoanIsNotWeeded) {
    copy("0002", "借出", QDateTime(QDate(2020, 5, 1), QTime(9, 0)));
    copy("0003", "馆藏", QDateTime(QDate(2020, 5, 1), QTime(9, 0)));
    // The loan row below names reader "r", so that reader has to exist first.
    db::testing::ensureReader(db(), "r");
    db().execute("insert into lt (tmh,dzzh,jcrq,yhrq) values (?,?,?,?)", {"0003", "r", QDate(2026, 3, 1), QDate(2026, 4, 1)});
    for (const char* tmh : {"0002", "0003"}) {
        EXPECT_EQ(weed(tmh), WeedOutcome::OnLoan) << tmh;
        // A refused copy stays in scxx.
        EXPECT_EQ(db().scalar("select count(*) from scxx where tmh=?", {tmh}).toInt(), 1);
    }
    EXPECT_EQ(db().scalar("select count(*) from tscc").toInt(), 0);
}

// A copy whose record is gone (kept and listed by an upgrade) stays a copy of no
// record after new records are catalogued: still selected here with no title, and
// weeded as such; no new record takes it over.
TEST_P(WeedingTest, ACopyOfAGoneRecordStaysOneAfterNewRecordsAreCatalogued) {
    // A copy of record "2", which no sm row holds.
    db::testing::writeNamingNothing(db(), "insert into scxx (kzh,tmh,jg,zt) values (?,?,?,?)",
                                    {"2", "0000999", Money::fromCents(5000).toDbValue(), "馆藏"});
    // Catalogues three new records through GetControlNo, each in its own committed transaction.
    cat::CatalogueSession session;
    for (const char* title : {"新书", "又一本新书", "第三本新书"}) {
        db::Transaction tx(db());
        const QString kzh = cat::GetControlNo(db(), session).value;
        db().execute("insert into sm (kzh,sm) values (?,?)", {kzh, title});
        tx.commit();
        // No new record has a copy, so none of them took over the copy of the missing record "2".
        EXPECT_EQ(db().scalar("select count(*) from scxx where kzh=?", {kzh}).toInt(), 0) << title;
    }
    // The three new records got "3", "4" and "5": "2" was not handed out while a copy still names
    // it.
    EXPECT_EQ(db().scalar("select kzh from sm where sm=?", {"第三本新书"}).toString(), "5");
    const db::ResultTable listed = selectByBarcodes(db(), "0000999", "0000999");
    ASSERT_EQ(listed.rowCount(), 1);
    // The left join leaves the title empty for a copy with no record.
    EXPECT_TRUE(listed.row(0).text(0).isEmpty());
    EXPECT_EQ(weed("0000999"), WeedOutcome::Weeded);
    // The moved row keeps the control number of the missing record.
    EXPECT_EQ(db().scalar("select kzh from tscc where tmh=?", {"0000999"}).toString(), "2");
}

FOLIUM_DB_TEST_BACKENDS(WeedingTest);

}  // namespace
}  // namespace folium::upkeep
