// The fourteen report routines on one small library, counted by hand, and the
// parameters that narrow them: the period with its whole end day, the unit
// pattern and the number range.

#include "report_fixture.h"

#include "reports/routines/report_run.h"

#include "cataloguing/routines/control_number.h"
#include "common/db/guard/procedures.h"
#include "common/money/money.h"

#include <gtest/gtest.h>

namespace folium::reports::testing {
namespace {

class ReportRoutinesTest : public ReportTest {
protected:
    QStringList run(const QString& procedure, RunParams params = defaults()) {
        return printedRows(runReport(db(), procedure, params));
    }
    // The form's dates a month back, ending on the day of the latest loan.
    static RunParams defaults() {
        RunParams p;
        p.start = QDate(2026, 2, 1);
        p.end = QDate(2026, 3, 1);
        return p;
    }
};

TEST_P(ReportRoutinesTest, EachReportGivesTheRowsCountedByHand) {
    addLibrary();
    const struct {
        const char* procedure;
        QStringList rows;
    } cases[] = {
        // Lent from 02-01 to the end of 03-01.
        {"sel_jsqd",
         {"李二 ; 二系 ; 围城 ; 1000004|18.00 ; 2026-02-01|2026-03-03",
          "张一 ; 一系 ; 红楼梦 ; 1000001|20.50 ; 2026-03-01|2026-03-31"}},
        // Returned in the period: 03-05 is after it.
        {"sel_hsqd", {"李二 ; 二系 ; 红楼梦 ; 1000001|20.50 ; 2026-01-05|2026-02-01"}},
        {"sel_jylb",
         {"张一 ; 一系 ; 红楼梦 ; 1000001|20.50 ; 2026-03-01|2026-03-31",
          "李二 ; 二系 ; 围城 ; 1000004|18.00 ; 2026-02-01|2026-03-03"}},
        // Due before today (03-10).
        {"sel_dzchd", {"李二 ; 二系 ; 围城 ; 1000004|18.00 ; 2026-02-01|2026-03-03"}},
        {"sel_dzbz", {"0000002 ; 李二 ; 女 ; 二系 ; 2026-02-15"}},
        // Current and finished loans together, most first, then by card.
        {"sel_dzphb",
         {"0000001 ; 张一 ; 一系 ; 学生 ; 2", "0000002 ; 李二 ; 二系 ; 学生 ; 2",
          "0000003 ; 王三 ; 二系 ; 学生 ; 1"}},
        {"sel_dzls",
         {"2026-01-10 ; 2026-03-05 ; 围城 ; 钱锺书 ; I246", "2026-01-05 ; 2026-02-01 ; 红楼梦 ; 曹雪芹 ; I242",
          "2025-12-01 ; 2025-12-20 ; 红楼梦 ; 曹雪芹 ; I242"}},
        {"sel_wxls",
         {"2025-12-01 ; 2025-12-20 ; 王三 ; 0000003 ; 二系", "2026-01-05 ; 2026-02-01 ; 李二 ; 0000002 ; 二系",
          "2026-01-10 ; 2026-03-05 ; 张一 ; 0000001 ; 一系"}},
        {"sel_wxphb",
         {"1000001 ; 7-02-000220-1 ; 红楼梦 ; 曹雪芹 ; 3", "1000004 ; 7-02-000223-4 ; 围城 ; 钱锺书 ; 2"}},
        {"sel_ccqd", {"1000009 ; 基本书库 ; 西游记 ; 12.00 ; 王馆员"}},
        {"sel_fktj",
         {"2026-02-10 ; 李二 ; 三国演义 ; 二系 ; 30.00", "2026-03-05 ; 张一 ; 围城 ; 一系 ; 0.50",
          "2026-03-06 ; 王三 ; 水浒传 ; 二系 ; 15.25"}},
        // Only what is still owed.
        {"sel_qktj", {"李二 ; 二系 ; 三国演义 ; 2026-02-10 ; 30.00", "王三 ; 二系 ; 水浒传 ; 2026-03-06 ; 5.25"}},
        {"sel_dssh", {"1000002 ; 丢失 ; 三国演义 ; I242/2 ; 30.00", "1000003 ; 损坏 ; 水浒传 ; I242 ; 15.25"}},
        {"sel_dzgs", {"0000002 ; 挂失 ; 李二 ; 二系 ; 2026-12-31"}},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.procedure), c.rows) << c.procedure;
}

// The largest record's copies weeded and the record deleted: the weeded copies keep
// its number, so the next records catalogued take others and the list names the
// copies' own title, which went with their record, never a later record's.
TEST_P(ReportRoutinesTest, WeededCopiesOfADeletedRecordNameNoLaterRecordsTitle) {
    db().execute("insert into sm (kzh,sm) values (?,?)", {QStringLiteral("99"), QStringLiteral("西游记")});
    db().execute("insert into sm (kzh,sm) values (?,?)", {QStringLiteral("100"), QStringLiteral("后来的新书")});
    for (const char* tmh : {"0000100", "0000200"})
        db().execute("insert into tscc (tmh,kzh,cz,jg,tjrq,tjczy) values (?,?,?,?,?,?)",
                     {tmh, QStringLiteral("100"), QStringLiteral("基本书库"), Money::fromCents(1200).toDbValue(),
                      QDate(2026, 3, 1), QStringLiteral("王馆员")});
    db().execute("insert into tscc (tmh,kzh,cz,jg,tjrq,tjczy) values (?,?,?,?,?,?)",
                 {QStringLiteral("0000099"), QStringLiteral("99"), QStringLiteral("基本书库"),
                  Money::fromCents(1200).toDbValue(), QDate(2026, 3, 1), QStringLiteral("王馆员")});
    db().execute("delete from sm where kzh=?", {QStringLiteral("100")});
    cat::CatalogueSession session;
    for (const char* title : {"再后来的新书", "又一本新书"}) {
        db::Transaction tx(db());
        const QString kzh = cat::GetControlNo(db(), session).value;
        db().execute("insert into sm (kzh,sm) values (?,?)", {kzh, QString::fromUtf8(title)});
        tx.commit();
    }
    EXPECT_EQ(run("sel_ccqd"), QStringList({"0000099 ; 基本书库 ; 西游记 ; 12.00 ; 王馆员",
                                            "0000100 ; 基本书库 ;  ; 12.00 ; 王馆员",
                                            "0000200 ; 基本书库 ;  ; 12.00 ; 王馆员"}));
}

TEST_P(ReportRoutinesTest, TheUnitPatternAndTheNumberRangeNarrowTheRows) {
    addLibrary();
    RunParams unit = defaults();
    unit.unitPattern = QStringLiteral("%一%");
    EXPECT_EQ(run("sel_jsqd", unit), QStringList{"张一 ; 一系 ; 红楼梦 ; 1000001|20.50 ; 2026-03-01|2026-03-31"});
    unit.unitPattern = QStringLiteral("%三系%");
    EXPECT_TRUE(run("sel_fktj", unit).isEmpty());

    RunParams cards = defaults();  // reader reports: card numbers, both ends included
    cards.from = QStringLiteral("0000002");
    cards.to = QStringLiteral("0000003");
    EXPECT_EQ(run("sel_qktj", cards).size(), 2);
    cards.to.clear();  // the start alone
    EXPECT_EQ(run("sel_dzphb", cards).size(), 2);
    cards.from.clear();
    cards.to = QStringLiteral("0000001");  // the end alone
    EXPECT_EQ(run("sel_jylb", cards).size(), 1);

    RunParams barcodes = defaults();  // copy reports: barcodes
    barcodes.from = barcodes.to = QStringLiteral("1000004");
    EXPECT_EQ(run("sel_wxls", barcodes), QStringList{"2026-01-10 ; 2026-03-05 ; 张一 ; 0000001 ; 一系"});
    EXPECT_EQ(run("sel_wxphb", barcodes).size(), 1);
    barcodes.from = barcodes.to = QStringLiteral("1000003");
    EXPECT_EQ(run("sel_dssh", barcodes).size(), 1);
}

TEST_P(ReportRoutinesTest, PeriodsCountTheirEndDayWholeAndAreTakenAsGiven) {
    addLibrary();
    RunParams oneDay;
    oneDay.start = oneDay.end = QDate(2026, 3, 1);
    EXPECT_EQ(run("sel_jsqd", oneDay).size(), 1);
    RunParams reversed;  // start after end: nothing lies between
    reversed.start = QDate(2026, 3, 1);
    reversed.end = QDate(2026, 2, 1);
    EXPECT_TRUE(run("sel_jsqd", reversed).isEmpty());
    EXPECT_TRUE(run("sel_hsqd", reversed).isEmpty());
}

TEST_P(ReportRoutinesTest, AnEmptyLibraryGivesNoRowsAndEveryReportHasFiveColumns) {
    for (const char* name : {"sel_jsqd", "sel_hsqd", "sel_jylb", "sel_dzchd", "sel_dzbz", "sel_dzphb", "sel_dzls",
                                "sel_wxls", "sel_wxphb", "sel_ccqd", "sel_fktj", "sel_qktj", "sel_dssh", "sel_dzgs"}) {
        const db::ResultTable t = runReport(db(), QString::fromLatin1(name), defaults());
        EXPECT_EQ(t.rowCount(), 0) << name;
        EXPECT_EQ(t.columnCount(), 5) << name;
    }
}

FOLIUM_DB_TEST_BACKENDS(ReportRoutinesTest);

}  // namespace
}  // namespace folium::reports::testing
