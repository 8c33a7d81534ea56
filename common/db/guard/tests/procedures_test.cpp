/*
 * Registers one routine under a name with typed parameters and calls it through ProcedureRegistry.
 * The tests show that routine and parameter names match regardless of case and of a leading @,
 * that values arrive converted to the declared type, and that a parameter left out arrives as
 * null. Unknown routines, unknown parameters and values that do not convert are refused with
 * DbError, and the error names the routine asked for. The result table can also be read through
 * Recordset::fromTable.
 */
#include "common/db/guard/procedures.h"
#include "common/db/guard/recordset.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

using namespace folium::db;
using folium::db::testing::DbTest;

namespace {

// A routine of the kind the programs call: named typed inputs, a result table.
ResultTable countCopies(Database& db, const ProcedureArgs& args) {
    // zt is bound twice, once as the returned status and once in the where clause, and coalesce
    // counts a null dybj as 0. With the test's rows, zt 馆藏 and dybj at least 1 match only copy 1,
    // so n is 1.
    return db.select(QStringLiteral("select count(*) as n, ? as status from scxx where zt=? and coalesce(dybj,0) >= ?"),
                     {args.text(QStringLiteral("zt")), args.text(QStringLiteral("zt")), args.value(QStringLiteral("@dybj"))});
}

class ProceduresTest : public DbTest {
protected:
    ProcedureRegistry registry;
    void SetUp() override {
        DbTest::SetUp();
        // The names are registered as "@zt" and "dybj", but the call and countCopies use "ZT",
        // "zt" and "@dybj", which shows the @ plays no part in matching.
        registry.add(QStringLiteral("sel_count"), {{QStringLiteral("@zt"), QMetaType::QString}, {QStringLiteral("dybj"), QMetaType::Int}},
                     countCopies);
    }
};

TEST_P(ProceduresTest, CallsByNameWhateverItsCaseWithTypedParameters) {
    db().execute(QStringLiteral("insert into scxx (tmh, zt, dybj) values ('1', '馆藏', 1), ('2', '馆藏', 0), ('3', '借出', 1)"));
    // The dybj value "1" comes in as text and reaches countCopies as the declared Int.
    const ResultTable t = registry.call(db(), QStringLiteral("SEL_Count"), {{QStringLiteral("ZT"), QStringLiteral("馆藏")},
                                                                            {QStringLiteral("@dybj"), QStringLiteral("1")}});
    ASSERT_EQ(t.rowCount(), 1);
    EXPECT_EQ(t.value(0, QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(t.value(0, 1).toString(), QStringLiteral("馆藏"));
    // a result table reads like any other recordset
    Recordset rs = Recordset::fromTable(t);
    EXPECT_EQ(rs.value(QStringLiteral("N")).toInt(), 1);
    // a parameter left out is a typed null
    EXPECT_EQ(registry.call(db(), QStringLiteral("sel_count"), {{QStringLiteral("zt"), QStringLiteral("借出")}}).value(0, 0).toInt(), 0);
}

TEST_P(ProceduresTest, RefusesUnknownRoutinesAndParameters) {
    // An unknown routine, an unknown parameter, and a non-numeric and a blank value for the Int
    // parameter.
    const std::pair<QString, Params> bad[] = {
        {QStringLiteral("get_zch"), {}},
        {QStringLiteral("sel_count"), {{QStringLiteral("flh"), QStringLiteral("I")}}},
        {QStringLiteral("sel_count"), {{QStringLiteral("dybj"), QStringLiteral("abc")}}},
        {QStringLiteral("sel_count"), {{QStringLiteral("dybj"), QStringLiteral(" ")}}},
    };
    for (const auto& [name, params] : bad) EXPECT_THROW(registry.call(db(), name, params), DbError) << name.toStdString();
    // The message of the refusal names the routine that was asked for.
    try {
        registry.call(db(), QStringLiteral("get_zch"));
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("get_zch")));
    }
    EXPECT_TRUE(registry.contains(QStringLiteral("SEL_COUNT")));
    // names() lists the routine as it was registered, in lower case, even though contains matched
    // it in upper case.
    EXPECT_EQ(registry.names(), QStringList{QStringLiteral("sel_count")});
}

FOLIUM_DB_TEST_BACKENDS(ProceduresTest);

}  // namespace
