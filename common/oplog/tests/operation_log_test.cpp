// Operation log rows, on both databases.
#include "common/oplog/operation_log.h"

#include "common/db/dates.h"
#include "common/db/testing/test_database.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

using namespace folium::oplog;
using folium::NoticeIcon;
using folium::db::DbError;
using folium::db::testing::DbTest;
using folium::db::testing::Schema;

namespace {

// Every row is stamped by a fixed clock at 2026-05-04 09:30:05.
class LogTest : public DbTest {
protected:
    folium::platform::TestClock clock{QDate(2026, 5, 4), QTime(9, 30, 5)};
    // Members are set up in the order they are declared, so the clock exists before the scope that
    // installs it.
    folium::platform::ClockScope scope{clock};

    QList<QVariantList> rows() {
        // The rows are sorted by time, then by action text, so rows come back in a fixed order.
        return db().select("select czy,rq,sj,cz,xt,bz from log order by sj, cz").rows;
    }
};

TEST_P(LogTest, EnteringAndLeavingTheCataloguingProgramWritesTwoRows) {
    // EXPECT_FALSE means no notice came back, which is the result whenever the insert succeeds.
    EXPECT_FALSE(WriteLog(db(), LogProgram::Cataloguing, "张三", LogAction::Enter));
    // Advancing by 60000 moves the clock one minute, so the second row's time is 09:31:05.
    clock.advance(60'000);
    EXPECT_FALSE(WriteLog(db(), LogProgram::Cataloguing, "张三", LogAction::Leave));
    const auto r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0][0].toString(), "张三");
    EXPECT_EQ(folium::db::readDate(r[0][1]), QDate(2026, 5, 4));
    EXPECT_EQ(r[0][2].toString(), "09:30:05");
    EXPECT_EQ(r[0][3].toString(), "进入");
    EXPECT_EQ(r[0][4].toString(), "图书编目");
    EXPECT_EQ(r[0][5].toString(), "");
    EXPECT_EQ(r[1][2].toString(), "09:31:05");
    EXPECT_EQ(r[1][3].toString(), "退出");
    EXPECT_EQ(r[1][4].toString(), "图书编目");
    // No remark is the empty text, not Null; so is an action without a text.
    WriteLog(db(), LogProgram::Cataloguing, "张三", LogAction::Operation);
    // None of the three rows has a remark, and each is stored as '' rather than Null, so all three
    // match.
    EXPECT_EQ(db().scalar("select count(*) from log where bz=''").toInt(), 3);
    // Only the Operation row has an empty action text.
    EXPECT_EQ(db().scalar("select count(*) from log where cz=''").toInt(), 1);
}

TEST_P(LogTest, OtherProgramsWriteTheirOwnCodes) {
    struct Case {
        LogProgram program;
        qint16 action;
        const char* cz;
        const char* xt;
    };
    // Readers turns Operation into "错误". Cataloguing leaves it empty. The report centre names
    // system 6 "报表中心".
    const Case cases[] = {
        {LogProgram::Acquisitions, LogAction::Enter, "进入", "图书采购"},
        {LogProgram::Periodicals, LogAction::Leave, "退出", "期刊管理"},
        {LogProgram::Readers, LogAction::Operation, "错误", "读者管理"},
        {LogProgram::Circulation, LogAction::Error, "错误", "图书流通"},
        {LogProgram::Administration, LogAction::Operation, "操作", "系统管理"},
        {LogProgram::MarcTools, LogAction::Operation, "操作", "系统管理"},
        {LogProgram::ReportCentre, LogAction::Enter, "进入", "报表中心"},
        {LogProgram::Cataloguing, LogAction::Operation, "", "图书编目"},
    };
    for (const Case& c : cases) {
        // The table is emptied on each pass so that exactly one row is left to check.
        db().execute("delete from log");
        // The quote in the name and the brackets in the remark reach the table unchanged because
        // both are bound values.
        WriteLog(db(), c.program, "O'Brien", c.action, "[2026-05-04]系统初始化!");
        const auto r = rows();
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0][0].toString(), "O'Brien");  // a quote is stored as typed
        EXPECT_EQ(r[0][3].toString(), QString::fromUtf8(c.cz)) << c.xt;
        EXPECT_EQ(r[0][4].toString(), QString::fromUtf8(c.xt));
        EXPECT_EQ(r[0][5].toString(), "[2026-05-04]系统初始化!");
    }
}

// Schema::None creates no tables, so every insert into log fails.
class NoTablesLogTest : public DbTest {
protected:
    Schema schema() const override { return Schema::None; }
};

TEST_P(NoTablesLogTest, OnlyTheReaderProgramCatchesAFailedInsert) {
    // The Standard variant passes the database error on as a DbError.
    EXPECT_THROW(WriteLog(db(), LogProgram::Cataloguing, "张三", LogAction::Enter), DbError);
    const auto notice = WriteLog(db(), LogProgram::Readers, "张三", LogAction::Enter);
    ASSERT_TRUE(notice);
    // Only the prefix is checked, because the reason after it comes from the database.
    EXPECT_TRUE(notice->text.startsWith("写日志错误：")) << notice->text.toStdString();
    EXPECT_EQ(notice->icon, NoticeIcon::Information);
}

// Each TEST_P of the fixture runs on every database backend.
FOLIUM_DB_TEST_BACKENDS(LogTest);
FOLIUM_DB_TEST_BACKENDS(NoTablesLogTest);

}  // namespace
