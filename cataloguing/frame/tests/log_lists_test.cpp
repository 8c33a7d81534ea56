// Operation log rows and the para value lists, on both databases.
#include "cataloguing/frame/operation_log.h"
#include "cataloguing/frame/para_lists.h"

#include "common/db/dates.h"
#include "common/db/testing/test_database.h"
#include "common/platform/clock.h"

#include <gtest/gtest.h>

using namespace folium::cat;
using folium::db::DbError;
using folium::db::testing::DbTest;
using folium::db::testing::Schema;

namespace {

// ---- operation log ---------------------------------------------------------

class LogTest : public DbTest {
protected:
    // A fixed start time; the expected time strings below follow from it.
    folium::platform::TestClock clock{QDate(2026, 5, 4), QTime(9, 30, 5)};
    // Declared after clock, so it is constructed after the clock and destroyed before it.
    folium::platform::ClockScope scope{clock};

    // Columns come back as operator, date, time, action, system and remark, which the tests index
    // 0 to 5; sorting by time and then by action keeps rows written in the same second in a stable
    // order.
    QList<QVariantList> rows() {
        return db().select("select czy,rq,sj,cz,xt,bz from log order by sj, cz").rows;
    }
};

TEST_P(LogTest, EnteringAndLeavingTheCataloguingProgramWritesTwoRows) {
    // On success WriteLog returns no notice.
    EXPECT_FALSE(WriteLog(db(), LogProgram::Cataloguing, "张三", LogAction::Enter));
    // One minute on the test clock, so the second row's time reads 09:31:05, which shows that the
    // time is taken at each call.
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
}

// Each case gives a program, an action, the expected action text and the expected system name;
// MarcTools is logged under the same system name as Administration, and Cataloguing's Operation
// writes an empty action.
TEST_P(LogTest, OtherProgramsWriteTheirOwnCodes) {
    struct Case {
        LogProgram program;
        qint16 action;
        const char* cz;
        const char* xt;
    };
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
        // Emptying the table each time leaves exactly one row to check per case.
        db().execute("delete from log");
        // The apostrophe in the operator name and the brackets in the remark check that values are
        // stored exactly as given.
        WriteLog(db(), c.program, "O'Brien", c.action, "[2026-05-04]系统初始化!");
        const auto r = rows();
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0][0].toString(), "O'Brien");  // a quote is stored as typed
        EXPECT_EQ(r[0][3].toString(), QString::fromUtf8(c.cz)) << c.xt;
        EXPECT_EQ(r[0][4].toString(), QString::fromUtf8(c.xt));
        EXPECT_EQ(r[0][5].toString(), "[2026-05-04]系统初始化!");
    }
}

class NoTablesLogTest : public DbTest {
protected:
    // No tables are created, so every insert into log fails.
    Schema schema() const override { return Schema::None; }
};

TEST_P(NoTablesLogTest, OnlyTheReaderProgramCatchesAFailedInsert) {
    // For Cataloguing the failure propagates as DbError; for Readers it comes back as an
    // information notice carrying the error prefix.
    EXPECT_THROW(WriteLog(db(), LogProgram::Cataloguing, "张三", LogAction::Enter), DbError);
    const auto notice = WriteLog(db(), LogProgram::Readers, "张三", LogAction::Enter);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text.startsWith("写日志错误：")) << notice->text.toStdString();
    EXPECT_EQ(notice->icon, NoticeIcon::Information);
}

// ---- para lists ------------------------------------------------------------

class ParaListTest : public DbTest {
protected:
    // Rows in id order holding the given gcdz values (nullopt: Null).
    void fill(const QList<std::optional<QString>>& values) {
        // A Null is inserted as a null variant of type QString.
        for (const auto& v : values)
            db().execute("insert into para (gcdz) values (?)", {v ? QVariant(*v) : QVariant(QMetaType(QMetaType::QString))});
    }
    // The column in id order, Null written as "<null>".
    QStringList column(const char* name = "gcdz") {
        QStringList out;
        // The column name is spliced into the query text, so only the fixed names used by these
        // tests pass through it.
        for (const auto& r : db().select(QString("select %1 from para order by id").arg(name)).rows)
            out << (r[0].isNull() ? QString("<null>") : r[0].toString());
        return out;
    }
};

// SetCombo returns the stored text unchanged, while ReadParaList trims it and also accepts the
// column name in upper case.
TEST_P(ParaListTest, ReadersSkipNullAndEmptyCells) {
    fill({QString("A"), std::nullopt, QString("B"), QString(""), QString(" C ")});
    const ComboItems combo = SetCombo(db(), "gcdz");
    EXPECT_TRUE(combo.filled());
    EXPECT_EQ(combo.items, QStringList({"A", "B", " C "}));  // as stored
    EXPECT_EQ(ReadParaList(db(), "GCDZ"), QStringList({"A", "B", "C"}));  // the editor trims
}

// With an empty para table the combo stays unfilled and carries an error notice; rows whose cells
// are all Null or empty fill it with no items and the kNoFirstItem notice.
TEST_P(ParaListTest, NoRowsAtAllIsAnInitialisationError) {
    const ComboItems combo = SetCombo(db(), "gczt");
    EXPECT_FALSE(combo.filled());
    EXPECT_EQ(combo.notice->text, "初始化参数错误!");
    fill({std::nullopt, QString("")});  // rows, but no item: emptied, nothing to select
    const ComboItems empty = SetCombo(db(), "gcdz");
    EXPECT_TRUE(empty.filled());
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_EQ(empty.notice->text, QString::fromUtf8(kNoFirstItem));
}

// Values are written into gcdz in id order; rows past the end of the list become Null, and other
// columns such as kb are left alone.
TEST_P(ParaListTest, SavingWritesRowByRowAndNullsTheRest) {
    fill({QString("A"), std::nullopt, QString("B")});
    db().execute("update para set kb='16开' where id=(select min(id) from para)");
    SaveParaList(db(), "gcdz", {"A", "B"});
    EXPECT_EQ(column(), QStringList({"A", "B", "<null>"}));
    EXPECT_EQ(column("kb")[0], "16开");  // other lists untouched

    // Four values for three rows, so a fourth row is added, and its other columns are Null.
    SaveParaList(db(), "gcdz", {"X", "  Y", "Z", "W"});  // longer: a row is appended
    EXPECT_EQ(column(), QStringList({"X", "  Y", "Z", "W"}));
    EXPECT_EQ(column("kb")[3], "<null>");

    // An empty list nulls every cell but removes no rows.
    SaveParaList(db(), "gcdz", {});
    EXPECT_EQ(column(), QStringList({"<null>", "<null>", "<null>", "<null>"}));
}

// Any name that is not a list column is refused with DbError, whether it is text carrying extra
// SQL, a non-list column such as hmcd, or the id key.
TEST_P(ParaListTest, OnlyListColumnsAreAccepted) {
    EXPECT_THROW(SetCombo(db(), "gcdz from para; drop table para --"), DbError);
    EXPECT_THROW(SaveParaList(db(), "hmcd", {"1"}), DbError);
    EXPECT_THROW(ReadParaList(db(), "id"), DbError);
}

// Names come back trimmed and ordered by id rather than by insert order, after a leading empty
// item.
TEST_P(ParaListTest, OperatorNamesAfterAnEmptyItem) {
    db().execute("insert into [user] (yhxm,dlm,id) values (?,?,?)", {" 李四 ", "ls", 2});
    db().execute("insert into [user] (yhxm,dlm,id) values (?,?,?)", {"张三", "zs", 1});
    EXPECT_EQ(FillUserCombo(db()), QStringList({"", "张三", "李四"}));
}

// Each fixture runs once for every database backend.
FOLIUM_DB_TEST_BACKENDS(LogTest);
FOLIUM_DB_TEST_BACKENDS(NoTablesLogTest);
FOLIUM_DB_TEST_BACKENDS(ParaListTest);

}  // namespace
