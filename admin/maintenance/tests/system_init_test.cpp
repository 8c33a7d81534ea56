// The initialisation's steps on a library with a row in every table: what goes,
// what stays, and the log remarks.

#include "admin/maintenance/system_init.h"

#include "common/db/guard/whole_catalogue_lock.h"
#include "common/db/testing/test_database.h"

namespace folium::admin {
namespace {

class SystemInitTest : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }

    // Every working table with a row, and every reference the database keeps with a
    // row that names its parent: the copy's record, the loan's, renewal counter's
    // and reservation's copy and reader, the periodical's subscriber and issue, the
    // order line's head, the book type's record.
    void fill() {
        const QList<std::pair<const char*, QVariantList>> rows = {
            {"insert into sm (kzh, sm, zch) values (?, ?, ?)", {"1", "红楼梦", "5"}},
            {"insert into sm (kzh, sm, zch) values (?, ?, ?)", {"2", "水浒传", "6"}},
            {"insert into scxx (tmh, kzh, zt) values (?, ?, ?)", {"0000001", "1", "馆藏"}},
            {"insert into reader (dzzh, dzxm, dzdw) values (?, ?, ?)", {"R001", "张三", "一班"}},
            {"insert into fk (tmh, dzzh) values (?, ?)", {"0000001", "R001"}},
            {"insert into lt (tmh, dzzh) values (?, ?)", {"0000001", "R001"}},
            {"insert into ltjl (tmh, dzzh) values (?, ?)", {"0000001", "R001"}},
            {"insert into log (czy, cz) values (?, ?)", {"王", "进入"}},
            {"insert into qkml (bkmc) values (?)", {"读者"}},
            {"insert into tsdd (ddbh) values (?)", {"O1"}},
            {"insert into tsdy (tmh, kzh) values (?, ?)", {"0000001", "1"}},
            {"insert into tscc (tmh, kzh) values (?, ?)", {"0000009", "2"}},
            {"insert into tsxj (dzzh, tmh) values (?, ?)", {"R001", "0000001"}},
            {"insert into tsyj (dzzh, tmh) values (?, ?)", {"R001", "0000001"}},
            {"insert into tsm (kzh, sm) values (?, ?)", {"9", "西游记"}},
            {"insert into dzbz (dzzh, dzxm) values (?, ?)", {"R001", "张三"}},
            {"update para set dzdw=?", {"一班"}},
        };
        for (const auto& [sql, binds] : rows) db().execute(QString::fromUtf8(sql), binds);
        const QVariant periodical = db().scalar("select max(id) from qkml");
        db().execute("insert into qkdh (dhhm, qkbh) values (?, ?)", {"D01", periodical});
        db().execute("insert into ddgl (qkbh, nf, qs) values (?, ?, ?)", {periodical, 2026, 1});
        const QString head = db().scalar("select max(id) from tsdd").toString();
        db().execute("insert into yelk (ddph, sm) values (?, ?)", {head, "三国演义"});
        // Rows naming nothing stay for their own steps.
        db().execute("insert into qkdh (dhhm) values (?)", {"D02"});
        db().execute("insert into yelk (sm) values (?)", {"西厢记"});
    }

    int count(const QString& table) { return db().scalar("select count(*) from " + table).toInt(); }

    // Steps run under the whole-catalogue lock, as the window takes it for the run.
    void runStep(int step, CatalogueChoice choice) {
        if (!m_lock) m_lock = std::make_unique<db::WholeCatalogueLock>(db(), QStringLiteral("系统初始化"));
        runInitStep(db(), *m_lock, step, choice);
    }
    void TearDown() override {
        m_lock.reset();  // its connection closed before the test's library goes
        DbTest::TearDown();
    }

private:
    std::unique_ptr<db::WholeCatalogueLock> m_lock;
};

TEST_P(SystemInitTest, EmptiesTheWorkingDataAndKeepsTheRest) {
    for (const CatalogueChoice choice : {CatalogueChoice::ResetSequenceNumbers, CatalogueChoice::Empty}) {
        db().execute("delete from sm");
        db().execute("delete from tsm");
        db().execute("delete from dzbz");
        fill();
        const int users = count("\"user\""), paras = count("para"), fzfl = count("fzfl");
        const QVariant gcdz = db().scalar("select gcdz from para order by id");
        for (int step = 1; step <= kInitSteps; ++step) runStep(step, choice);

        for (const char* table : {"scxx", "reader", "fk", "lt", "ltjl", "log", "qkml", "qkdh", "ddgl", "tsdd", "tsdy",
                                  "tscc", "yelk", "tsxj", "tsyj"})
            EXPECT_EQ(count(table), 0) << table;
        EXPECT_EQ(count("tsm"), 1);
        EXPECT_EQ(count("dzbz"), 1);
        EXPECT_EQ(count("\"user\""), users);
        EXPECT_EQ(count("fzfl"), fzfl);
        EXPECT_EQ(count("para"), paras);
        EXPECT_EQ(db().scalar("select count(*) from para where dzdw is not null").toInt(), 0);
        EXPECT_EQ(db().scalar("select gcdz from para order by id"), gcdz);
        if (choice == CatalogueChoice::Empty) {
            EXPECT_EQ(count("sm"), 0);
        } else {
            const db::ResultTable sm = db().select("select kzh, zch from sm order by kzh");
            ASSERT_EQ(sm.rowCount(), 2);
            for (int i = 0; i < 2; ++i) EXPECT_EQ(sm.row(i).text(1), "0");
            EXPECT_EQ(sm.row(1).text(0), "2");
        }
    }
}

// A step takes with it only the rows that name what it deletes; the rest wait for
// their own steps, so that a run stopped between two steps leaves them.
TEST_P(SystemInitTest, AStepTakesTheRowsThatNameWhatItDeletes) {
    fill();
    const struct {
        int step;
        QList<std::pair<const char*, int>> counts;  // after the step
    } after[] = {
        {1, {{"scxx", 0}, {"lt", 0}, {"tsxj", 0}, {"tsyj", 0}, {"reader", 1}, {"fk", 1}, {"ltjl", 1}, {"tsdy", 1}}},
        {2, {{"reader", 0}, {"fk", 1}}},
        {7, {{"qkml", 0}, {"ddgl", 0}, {"qkdh", 1}}},
        {8, {{"qkdh", 0}}},
        {10, {{"tsdd", 0}, {"yelk", 1}}},
        {13, {{"yelk", 0}}},
    };
    int done = 0;
    for (const auto& a : after) {
        while (done < a.step) runStep(++done, CatalogueChoice::Empty);
        for (const auto& [table, expected] : a.counts) EXPECT_EQ(count(table), expected) << "step " << a.step << ": " << table;
    }
}

// Another workstation catalogues a copy and lends it while the run is between its
// first and its last step: 清空书目库 takes the copy and the loan with the records.
TEST_P(SystemInitTest, CopiesAddedDuringTheRunGoWithTheirRecords) {
    fill();
    for (int step = 1; step <= 16; ++step) runStep(step, CatalogueChoice::Empty);
    auto other = testDatabase().openAnother();
    other->execute("insert into scxx (tmh, kzh, zt) values (?, ?, ?)", {"0000002", "2", "借出"});
    other->execute("insert into reader (dzzh, dzxm) values (?, ?)", {"R002", "李四"});
    other->execute("insert into lt (tmh, dzzh) values (?, ?)", {"0000002", "R002"});
    other->execute("insert into scxx (tmh, zt) values (?, ?)", {"0000003", "馆藏"});  // of no record
    other.reset();
    runStep(kInitSteps, CatalogueChoice::Empty);
    EXPECT_EQ(count("sm"), 0);
    EXPECT_EQ(count("lt"), 0);
    EXPECT_EQ(db().scalar("select tmh from scxx").toString(), "0000003");
    EXPECT_EQ(count("reader"), 1);
}

TEST_P(SystemInitTest, ProgressTextsAndRemarks) {
    EXPECT_EQ(initProgressText(1), "正在初始化图书数据，请耐心等待……");
    EXPECT_EQ(initProgressText(9), "正在初始化订购信息，请耐心等待……");
    EXPECT_EQ(initProgressText(16), "");
    EXPECT_EQ(initProgressText(17), "正在初始化编目数据，请耐心等待……");
    const QDateTime now(QDate(2005, 3, 8), QTime(14, 7, 9));
    EXPECT_EQ(initDoneRemark(now), "[2005-3-8][14:07:09]系统初始化!");
    EXPECT_EQ(initCancelRemark(now), "[2005-3-8][14:07:09]系统初始化操作于[14:07:09]取消!");

    writeInitLog(db(), "王管理", initDoneRemark(now));
    const db::ResultTable log = db().select("select czy, cz, xt, bz from log");
    ASSERT_EQ(log.rowCount(), 1);
    EXPECT_EQ(log.row(0).text(1), "操作");
    EXPECT_EQ(log.row(0).text(2), "系统管理");
    EXPECT_EQ(log.row(0).text(3), "[2005-3-8][14:07:09]系统初始化!");
}

FOLIUM_DB_TEST_BACKENDS(SystemInitTest);

}  // namespace
}  // namespace folium::admin
