// The upgrade step that opens the worksheet of an older database for the ISBN
// and price and stops asking for 100$a.
#include "common/db/setup/setup.h"
#include "common/db/setup/upgrade/upgrade.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;
using folium::db::testing::Schema;

namespace {

class UpgradeWorksheetTest : public DbTest {
protected:
    Schema schema() const override { return Schema::Seeded; }

    int field(const char* column, const char* tag) {
        return db().scalar(QStringLiteral("select %1 from mrc where fno=?").arg(QLatin1String(column)), {tag}).toInt();
    }
    int subfield(const char* column, const char* tag, const char* code) {
        return db()
            .scalar(QStringLiteral("select %1 from mrcsub where fno=? and sno=?").arg(QLatin1String(column)),
                    {tag, code})
            .toInt();
    }
};

TEST_P(UpgradeWorksheetTest, ADatabaseSeededByTheVersionBeforeGetsTheNewWorksheet) {
    // The definitions as the version before seeded them.
    db().execute("update mrc set fmr=0 where fno='010'");
    db().execute("update mrcsub set sbb=1 where fno='100' and sno='a'");
    setStoredSchemaVersion(db(), 3);

    EXPECT_EQ(checkAndUpgradeSchema(db()), SchemaState::Ok);
    EXPECT_EQ(field("fmr", "010"), 1);
    EXPECT_EQ(subfield("smr", "010", "a"), 1);
    EXPECT_EQ(subfield("smr", "010", "d"), 1);
    EXPECT_EQ(subfield("sbb", "100", "a"), 0);
    EXPECT_EQ(field("fbb", "100"), 1);  // the field itself stays required
    EXPECT_EQ(subfield("sbb", "200", "a"), 1);
}

FOLIUM_DB_TEST_BACKENDS(UpgradeWorksheetTest);

}  // namespace
