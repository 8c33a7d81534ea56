// A whole-catalogue operation's step is stored only while its lock is held: once
// the administrator has ended the lock's session, another workstation takes the
// lock, and the first one's step is undone and told in Chinese.

#include "common/db/guard/named_lock.h"
#include "common/db/guard/whole_catalogue_lock.h"
#include "common/db/testing/ended_guard.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

class WholeCatalogueLockTest : public DbTest {
protected:
    folium::db::testing::Schema schema() const override { return folium::db::testing::Schema::None; }
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        createLockTables(db());
        db().execute(QStringLiteral("create table wcl (n integer)"));
    }
    void step(const WholeCatalogueLock& lock, int n) {
        Transaction tx(db());
        db().execute(QStringLiteral("insert into wcl (n) values (?)"), {n});
        lock.commit(tx);
    }
    int rows() { return db().scalar(QStringLiteral("select count(*) from wcl")).toInt(); }
};

TEST_P(WholeCatalogueLockTest, AStepIsStoredOnlyWhileTheLocksSessionLasts) {
    auto other = testDatabase().openAnother();
    WholeCatalogueLock lock(db(), QStringLiteral("编目系统维护"));
    step(lock, 1);
    lock.check();
    EXPECT_EQ(rows(), 1);
    // A lock file is held as long as its holder lives: nothing ends it under him.
    if (isSqlite()) return;

    ASSERT_EQ(folium::db::testing::endWholeCatalogueLockSession(*other), 1);
    WholeCatalogueLock second(*other, QStringLiteral("数据批修改"));  // free for another workstation now
    try {
        step(lock, 2);
        FAIL() << "a step stored after its lock was lost";
    } catch (const WholeCatalogueLost& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("[编目系统维护]持有的全库操作锁"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("已经停止，正在进行的一步没有保存")));
    }
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(rows(), 1);
    EXPECT_THROW(lock.check(), WholeCatalogueLost);  // lost stays lost
    second.check();
    // The operation's own connection goes on for whatever comes next.
    EXPECT_EQ(db().scalar(QStringLiteral("select 1")).toInt(), 1);
}

FOLIUM_DB_TEST_BACKENDS(WholeCatalogueLockTest);

}  // namespace
