// The log list and its purge: one selection for both, "操作" rows kept.

#include "admin/logquery/log_query.h"

#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

namespace folium::admin {
namespace {

// The data covers names ending in 张三 (张三, 李张三) and one that does not (张三丰), plus a literal "%"
// name. It also has two 王五 rows in the same second, one without an action, and a row without an
// operator.
class LogQueryTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        const QString zs = QStringLiteral("张三"), zsf = QStringLiteral("张三丰"), ls = QStringLiteral("李张三");
        add(zs, {2024, 5, 1}, "08:00:00", QStringLiteral("进入"));
        add(zs, {2024, 5, 1}, "17:00:00", QStringLiteral("退出"));
        add(zs, {2024, 5, 2}, "09:00:00", QStringLiteral("操作"));
        add(zs, {2024, 5, 3}, "09:00:00", QStringLiteral("进入"));
        add(zsf, {2024, 5, 1}, "10:00:00", QStringLiteral("进入"));
        add(ls, {2024, 5, 1}, "10:00:00", QStringLiteral("进入"));
        add(QStringLiteral("王%"), {2024, 5, 1}, "11:00:00", QStringLiteral("进入"));
        add(QStringLiteral("王五"), {2024, 5, 1}, "11:00:00", QStringLiteral("进入"));
        add(QStringLiteral("王五"), {2024, 5, 1}, "11:00:00", QString());
        db().execute("insert into log (czy, rq, sj, cz) values (null, ?, '12:00:00', '进入')", {QDate(2024, 5, 1)});
    }
    void add(const QString& czy, QDate rq, const char* sj, const QString& cz) {
        db().execute("insert into log (czy, rq, sj, cz, xt, bz) values (?, ?, ?, ?, ?, ?)",
                     {czy, rq, sj, cz, QStringLiteral("系统管理"), QString()});
    }
    static QStringList keys(const QList<LogRow>& rows) {
        QStringList out;
        // Keys read operator@MMdd/hour+action, e.g. "张三@0501/17退出".
        for (const LogRow& r : rows) out << r.czy + "@" + r.rq.toString("MMdd") + "/" + r.sj.left(2) + r.cz;
        return out;
    }
    int left() { return db().scalar("select count(*) from log").toInt(); }
};

TEST_P(LogQueryTest, TheNameMatchesNamesEndingWithIt) {
    const LogSelection s{QDate(2024, 5, 1), QDate(2024, 5, 2), QStringLiteral("张三")};
    // On 0501 the latest time comes first: 17 退出, then 李张三 at 10, then 08. Day 0502 follows.
    EXPECT_EQ(keys(listLog(db(), s)),
              (QStringList{QStringLiteral("张三@0501/17退出"), QStringLiteral("李张三@0501/10进入"),
                           QStringLiteral("张三@0501/08进入"), QStringLiteral("张三@0502/09操作")}));
    // % in a name is no wildcard.
    EXPECT_EQ(listLog(db(), {QDate(2024, 5, 1), QDate(2024, 5, 1), QStringLiteral("王%")}).size(), 1);
    // No name: every row with an operator name; one day only.
    EXPECT_EQ(listLog(db(), {QDate(2024, 5, 1), QDate(2024, 5, 1), QString()}).size(), 7);
    // A start after the end gives no rows.
    EXPECT_TRUE(listLog(db(), {QDate(2024, 5, 2), QDate(2024, 5, 1), QString()}).isEmpty());
}

TEST_P(LogQueryTest, ThePurgeDeletesExactlyTheListedRowsButOperations) {
    const LogSelection s{QDate(2024, 5, 1), QDate(2024, 5, 2), QStringLiteral("张三")};
    const int before = left();
    // 3 rows go: 张三 at 08 and 17 and 李张三 at 10. The 0502 "操作" row stays.
    EXPECT_EQ(purgeLog(db(), s), 3);
    EXPECT_EQ(left(), before - 3);
    // What is left of the selection is the "操作" row; 张三丰 and the other days are untouched.
    EXPECT_EQ(keys(listLog(db(), s)), QStringList{QStringLiteral("张三@0502/09操作")});
    EXPECT_EQ(listLog(db(), {QDate(2024, 5, 1), QDate(2024, 5, 3), QStringLiteral("张三丰")}).size(), 1);
    EXPECT_EQ(listLog(db(), {QDate(2024, 5, 3), QDate(2024, 5, 3), QStringLiteral("张三")}).size(), 1);

    // Every operator of a day: rows without an action go too, rows without an operator stay.
    EXPECT_EQ(purgeLog(db(), {QDate(2024, 5, 1), QDate(2024, 5, 1), QString()}), 4);
    EXPECT_EQ(db().scalar("select count(*) from log where czy is null").toInt(), 1);
}

TEST_P(LogQueryTest, RowsOfOneSecondStandInAFixedOrder) {
    const QList<LogRow> rows = listLog(db(), {QDate(2024, 5, 1), QDate(2024, 5, 1), QStringLiteral("王五")});
    ASSERT_EQ(rows.size(), 2);
    // An empty action orders before "进入" when the date and time tie.
    EXPECT_EQ(rows[0].cz, QString());
    EXPECT_EQ(rows[1].cz, QStringLiteral("进入"));
}

FOLIUM_DB_TEST_BACKENDS(LogQueryTest);

}  // namespace
}  // namespace folium::admin
