/*
 * Runs readOperator and checkStart against a database on each backend the fixture is instantiated
 * for, with operators inserted into the "user" table and looked up by login name.
 */
#include "common/launch/operator_lookup.h"

#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::launch;
using folium::db::testing::DbTest;

namespace {

class OperatorLookup : public DbTest {
protected:
    // Inserts one row with yhxm 张三, cg 0, bm as given and every other right column 1; the table
    // name is quoted because user is a reserved word in standard SQL.
    void addOperator(int id, const QString& login, const QVariant& zt, const QString& yhmm, int bm) {
        db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, cg, bm, jimu, lt, gaxu, qiro, wopa, id) "
                     "values (?, ?, ?, ?, 0, ?, 1, 1, 1, 1, 1, ?)",
                     {QString::fromUtf16(u"张三"), login, yhmm, zt, bm, id});
    }
};

}  // namespace

TEST_P(OperatorLookup, ReadsTheRowOfTheLoginName) {
    const QString login = QString::fromUtf16(u"a'b;--中");  // reaches the database only as a bound value
    addOperator(12, login, QVariant(), "X", 1);
    addOperator(13, "a", 1, "Y", 0);

    const std::optional<OperatorRow> row = readOperator(db(), login);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, 12);
    EXPECT_EQ(row->zt, std::nullopt);
    EXPECT_EQ(row->yhmm, QString("X"));
    EXPECT_EQ(row->rights[size_t(RightFlag::cg)], 0);
    EXPECT_EQ(row->rights[size_t(RightFlag::bm)], 1);
    EXPECT_EQ(row->rights[size_t(RightFlag::wopa)], 1);

    EXPECT_EQ(readOperator(db(), "nobody"), std::nullopt);
    // A prefix of the stored login finds no row: the name must match whole.
    EXPECT_EQ(readOperator(db(), "a'b"), std::nullopt);
}

TEST_P(OperatorLookup, CheckAtStart) {
    addOperator(12, "a", 0, "X", 1);
    addOperator(13, "b", 1, "Y", 1);
    EXPECT_TRUE(checkStart(db(), "a", "X", "zubo").allowed());
    // yelk needs the cg right, which addOperator always sets to 0.
    EXPECT_EQ(checkStart(db(), "a", "X", "yelk").status, CheckStatus::NoRight);
    // A password differing only in letter case counts as changed.
    EXPECT_EQ(checkStart(db(), "a", "x", "zubo").status, CheckStatus::PasswordChanged);
    EXPECT_EQ(checkStart(db(), "b", "Y", "zubo").status, CheckStatus::Stopped);
    EXPECT_EQ(checkStart(db(), "c", "X", "zubo").status, CheckStatus::UnknownOperator);

    // With the table gone the query fails, and checkStart returns DatabaseError with words rather
    // than passing the error on.
    db().execute("drop table \"user\"");
    const CheckResult r = checkStart(db(), "a", "X", "zubo");
    EXPECT_EQ(r.status, CheckStatus::DatabaseError);
    EXPECT_FALSE(r.message.isEmpty());
}

FOLIUM_DB_TEST_BACKENDS(OperatorLookup);
