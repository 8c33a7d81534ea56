// The settings of a large read last only while its scope does, on both databases.
#include "common/db/search/large_read.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

class LargeReadTest : public DbTest {
protected:
    folium::db::testing::Schema schema() const override { return folium::db::testing::Schema::None; }
    // The setting the scope changes on this database, as the database reports it.
    QString setting() {
        return db().kind() == Kind::PostgreSQL ? db().scalar(QStringLiteral("select current_setting('work_mem')")).toString()
                                               : db().scalar(QStringLiteral("pragma mmap_size")).toString();
    }
};

TEST_P(LargeReadTest, SettingsAreSetBackWhenTheScopeEnds) {
    const QString before = setting();
    {
        LargeRead wide(db());
        if (db().kind() == Kind::PostgreSQL) {
            EXPECT_EQ(setting(), QStringLiteral("64MB"));
            EXPECT_EQ(db().scalar(QStringLiteral("select current_setting('plan_cache_mode')")).toString(),
                      QStringLiteral("force_custom_plan"));
        } else {
            EXPECT_GE(setting().toLongLong(), before.toLongLong());
        }
    }
    EXPECT_EQ(setting(), before);
    EXPECT_EQ(db().transactionDepth(), 0);

    // Inside the caller's transaction nothing outlives the scope either, and a
    // statement failing in the scope leaves that transaction usable.
    {
        Transaction tx(db());
        {
            LargeRead wide(db());
        }
        EXPECT_EQ(setting(), before);
        try {
            LargeRead wide(db());
            db().select(QStringLiteral("select * from no_such_table"));
            ADD_FAILURE() << "the select should fail";
        } catch (const DbError&) {
        }
        EXPECT_FALSE(db().transactionSpoiled());
        EXPECT_EQ(setting(), before);
        EXPECT_EQ(db().scalar(QStringLiteral("select 1")).toInt(), 1);
        tx.commit();
    }
    EXPECT_EQ(setting(), before);
}

FOLIUM_DB_TEST_BACKENDS(LargeReadTest);

}  // namespace
