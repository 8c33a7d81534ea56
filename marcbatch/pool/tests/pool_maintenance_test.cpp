// The pool maintenance's statements and log rows on both databases.

#include "marcbatch/pool/pool_maintenance.h"

#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

namespace folium::marcbatch {
namespace {

// Each backend gets six seeded tsm rows, all with zch '7' so that the reset is visible. They cover
// a row that stays, an empty-text and a Null kzh, an empty-text and a Null sm, and a kzh other
// than "0".
class PoolMaintenance : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // kzh, sm: "" is empty text, nullopt Null.
        const std::pair<std::optional<const char*>, std::optional<const char*>> rows[] = {
            {"0", "a"}, {"", "b"}, {std::nullopt, "c"}, {"0", ""}, {"0", std::nullopt}, {"12", "d"}};
        // For nullopt, a null QString QVariant is bound, so the column is stored as Null and not
        // as empty text.
        for (const auto& [kzh, sm] : rows)
            db().execute("insert into tsm (kzh, sm, zch) values (?, ?, '7')",
                         {kzh ? QVariant(QString::fromUtf8(*kzh)) : QVariant(QMetaType(QMetaType::QString)),
                          sm ? QVariant(QString::fromUtf8(*sm)) : QVariant(QMetaType(QMetaType::QString))});
    }
    // Runs every statement of the option in order, as a maintenance run does.
    void runAll(PoolOption option) {
        for (int i = 0; i < PoolStatements(option).size(); ++i) RunPoolStatement(db(), option, i);
    }
};

TEST_P(PoolMaintenance, TidyDeletesEmptyControlNumbersOrTitlesAndResetsTheRest) {
    runAll(PoolOption::Tidy);
    // Ordering by id keeps insertion order. Titles "b" (kzh '') and the row with sm '' are gone,
    // and every row left has zch "0".
    const auto left = db().select("select sm, zch from tsm order by id");
    QStringList titles;
    for (int r = 0; r < left.rowCount(); ++r) {
        titles << (left.value(r, 0).isNull() ? QStringLiteral("<null>") : left.value(r, 0).toString());
        EXPECT_EQ(left.value(r, 1).toString(), "0");
    }
    // Null is no empty text: the rows with a Null kzh or sm stay.
    EXPECT_EQ(titles, QStringList({"a", "c", "<null>", "d"}));
}

TEST_P(PoolMaintenance, EmptyDeletesEveryRowAndTheLogRowsCarryTheOutcome) {
    runAll(PoolOption::Empty);
    EXPECT_EQ(db().scalar("select count(*) from tsm").toInt(), 0);

    // A fixed time keeps the remark text exact: month, day and hour are written without leading
    // zeros.
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 5, 7));
    // The remark is written through WritePoolLog and read back from the log table's action, system
    // and remark columns.
    WritePoolLog(db(), QStringLiteral("王"), PoolDoneRemark(now, PoolOption::Empty));
    const auto log = db().select("select czy, cz, xt, bz from log");
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.value(0, 1).toString(), QStringLiteral("操作"));
    EXPECT_EQ(log.value(0, 2).toString(), QStringLiteral("系统管理"));
    EXPECT_EQ(log.value(0, 3).toString(), QStringLiteral("[2026-3-10][9:05:07]删除套录数据"));
    // The cancel remark shows both the run's stamp and the time of cancelling, 9:06:00.
    EXPECT_EQ(PoolCancelRemark(now, QTime(9, 6, 0)), QStringLiteral("[2026-3-10][9:05:07]书目数据维护操作于[9:06:00]取消!"));
    EXPECT_EQ(PoolFailedRemark(now, "boom"), QStringLiteral("[2026-3-10][9:05:07]书目数据维护!boom"));
}

TEST_P(PoolMaintenance, AMissingPoolFails) {
    // With the table dropped, the delete itself fails, and RunPoolStatement lets the db::DbError
    // out.
    db().execute("drop table tsm");
    EXPECT_THROW(RunPoolStatement(db(), PoolOption::Empty, 0), db::DbError);
}

FOLIUM_DB_TEST_BACKENDS(PoolMaintenance);

}  // namespace
}  // namespace folium::marcbatch
