// Batch changes and purges refuse to start while another workstation runs a
// whole-catalogue operation, at once and without changing anything.

#include "admin/upkeep/batch_changes.h"
#include "admin/upkeep/history_purge.h"

#include "common/db/testing/test_database.h"
#include "common/db/guard/whole_catalogue_lock.h"

#include <gtest/gtest.h>

#include <functional>

namespace folium::upkeep {
namespace {

using WholeCatalogueRefusalTest = db::testing::DbTest;

// One copy, one reader and one loan-history row are each set up to match what one of the
// operations below would change, so a refusal can be told apart from a run that found nothing to
// do.
TEST_P(WholeCatalogueRefusalTest, BatchChangesAndPurgesWaitForNoOtherWorkstation) {
    db().execute("insert into scxx (tmh,zt,cz) values ('001','借','一楼')");
    db().execute("insert into reader (dzzh,dzdw,zt,yxq) values ('000001','一系','有效',?)", {QDate(2008, 6, 30)});
    db().execute("insert into ltjl (dzzh,tmh,jsrq) values ('000001','001',?)", {QDate(2008, 1, 1)});
    // A second connection to the same test database stands in for another workstation.
    auto other = testDatabase().openAnother();
    // Held until the end of the test, so every case below meets a lock that is already taken.
    const db::WholeCatalogueLock running(*other, QStringLiteral("编目系统维护"));

    // Each case is named, so a failure reports which operation did not refuse.
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"status", [&] { changeCopyStatus(db(), "借", "馆藏"); }},
        {"range", [&] { changeLocationByRange(db(), "二楼", "000", "999"); }},
        {"location", [&] { changeLocation(db(), "一楼", "二楼"); }},
        {"unit", [&] { changeReaderUnit(db(), "一系", "二系"); }},
        {"expiry", [&] { changeExpiry(db(), QDate(2008, 6, 30), QDate(2009, 6, 30)); }},
        {"delete", [&] { deleteReaders(db(), ReaderSelection::Unit, "一系"); }},
        {"cancel", [&] { cancelReaders(db(), "一系"); }},
        {"purge", [&] { purgeRange(db(), PurgeTable::Loans, QDate(2000, 1, 1), QDate(2030, 1, 1)); }},
    };
    // Every operation has to throw WholeCatalogueBusy rather than wait for the lock or change
    // anything first.
    for (const auto& c : cases) EXPECT_THROW(c.run(), db::WholeCatalogueBusy) << c.name;
    // Status and location are joined into one value, so a single read checks that neither one
    // changed.
    EXPECT_EQ(db().scalar("select zt||cz from scxx").toString(), QStringLiteral("借一楼"));
    EXPECT_EQ(db().scalar("select dzdw||zt from reader").toString(), QStringLiteral("一系有效"));
    EXPECT_EQ(db().scalar("select count(*) from ltjl").toInt(), 1);
}

FOLIUM_DB_TEST_BACKENDS(WholeCatalogueRefusalTest);

}  // namespace
}  // namespace folium::upkeep
