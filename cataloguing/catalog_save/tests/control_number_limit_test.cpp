// A new record saved beside the largest control number: it takes the last one,
// then the save is refused in Chinese, naming the row that holds it; on SQLite
// and PostgreSQL.

#include "cataloguing/catalog_save/catalog_routines.h"
#include "cataloguing/catalog_save/catalog_row.h"
#include "marc_fixture.h"

#include "common/db/guard/procedures.h"
#include "common/db/testing/test_database.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

namespace folium::catsave {
namespace {

class ControlNumberLimitTest : public db::testing::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        registerCatalogueRoutines(db::ProcedureRegistry::instance());
        session.operatorName = QStringLiteral("王编目");
    }
    CatalogRecordResult saveNew() {
        auto t = testing::bookRecord();
        return CreateCatalogRecord(db(), session, t, leader, {"0", true, {}, {}, testing::rowAsRead(db(), "0")});
    }
    cat::CatalogueSession session;
    marc::Leader leader;
    platform::TestClock clock{QDate(2026, 12, 13), QTime(10, 0)};
    platform::ClockScope clockScope{clock};
};

TEST_P(ControlNumberLimitTest, TheLastNumberIsGivenThenTheSaveIsRefusedNamingItsHolder) {
    const QString full = QStringLiteral("取书目控制号错误：控制号2147483647已是最大，没有更大的号可给新书目；占用它的是");
    struct Case {
        const char* sql;        // the row there before
        const char* firstKzh;   // the first new record's number, "" when none is given
        QString reason;         // the refusal of the next save
    };
    const Case cases[] = {
        {"insert into sm (kzh, sm) values ('2147483646', '旧书')", "2147483647", full + QStringLiteral("书目“数据库原理”")},
        {"insert into tscc (tmh, kzh) values ('0000997', '2147483647')", "", full + QStringLiteral("剔旧图书，条形码“0000997”")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        for (const char* t : {"tscc", "sm"}) db().execute(QStringLiteral("delete from %1").arg(t));
        db().execute(QString::fromUtf8(c.sql));
        if (*c.firstKzh) {
            const CatalogRecordResult first = saveNew();
            ASSERT_TRUE(first.written) << first.notices.value(0).text.toStdString();
            EXPECT_EQ(first.kzh, c.firstKzh);
        }
        const int counted = db().scalar("select count(*) from sm").toInt();
        const CatalogRecordResult refused = saveNew();
        EXPECT_FALSE(refused.written);
        ASSERT_EQ(refused.notices.size(), 1);
        EXPECT_EQ(refused.notices.front().text, c.reason);
        EXPECT_EQ(db().scalar("select count(*) from sm").toInt(), counted);
        EXPECT_EQ(db().scalar("select count(*) from sm where kzh like '-%'").toInt(), 0);
    }
}

FOLIUM_DB_TEST_BACKENDS(ControlNumberLimitTest);

}  // namespace
}  // namespace folium::catsave
