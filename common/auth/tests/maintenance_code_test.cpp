// The maintenance access code: a new database starts with 486029318465, kept as a
// hash; a code stored in its place is the one asked for from then on.

#include "common/auth/maintenance_code.h"

#include "common/auth/password_hash.h"
#include "common/db/testing/test_database.h"

namespace folium::auth {
namespace {

using db::testing::DbTest;

class MaintenanceCodeTest : public DbTest {};

TEST_P(MaintenanceCodeTest, StartsWithTheBuiltInCodeKeptAsAHash) {
    const QString stored =
        db().scalar("select value from folium_info where name='maintenance_code'").toString();
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_FALSE(stored.contains("486029318465"));
    EXPECT_TRUE(maintenanceCodeMatches(db(), "486029318465"));
    for (const char* wrong : {"", "486029318466", " 486029318465", "486029318465 ", "48602931846"})
        EXPECT_FALSE(maintenanceCodeMatches(db(), QString::fromLatin1(wrong))) << wrong;
}

TEST_P(MaintenanceCodeTest, AnotherStoredCodeReplacesIt) {
    db().execute("update folium_info set value=? where name='maintenance_code'", {hashPassword("773311")});
    EXPECT_TRUE(maintenanceCodeMatches(db(), "773311"));
    EXPECT_FALSE(maintenanceCodeMatches(db(), "486029318465"));
    // A database whose row went missing has the starting code.
    db().execute("delete from folium_info where name='maintenance_code'");
    EXPECT_TRUE(maintenanceCodeMatches(db(), "486029318465"));
}

FOLIUM_DB_TEST_BACKENDS(MaintenanceCodeTest);

}  // namespace
}  // namespace folium::auth
