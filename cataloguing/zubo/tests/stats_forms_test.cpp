// The statistics windows driven by their controls on both databases: what the
// grids show against a hand count, the totals row, the printed footers against
// the grid and the workbooks they write.

#include "zubo_fixture.h"

#include "cataloguing/statistics/class_statistics.h"
#include "cataloguing/zubo/frm_bmtj.h"
#include "cataloguing/zubo/frm_fltj.h"
#include "cataloguing/zubo/frm_lxtj.h"
#include "cataloguing/zubo/stats_grid.h"
#include "common/db/guard/procedures.h"
#include "common/platform/clock.h"
#include "common/report/layout.h"
#include "common/workbook/testing/sheet_reader.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace folium::zubo::testing {
namespace {

using workbook::testing::readFirstSheet;
using workbook::testing::SheetCells;

// A picture of the window when FOLIUM_SCREENSHOT_DIR names a folder.
void photograph(QWidget& window, const QString& name) {
    // Pictures are taken only when the variable names a folder, so ordinary runs never show the
    // window.
    const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    window.show();
    window.raise();
    window.activateWindow();
    // The wait gives the shown window time to paint before it is grabbed.
    QTest::qWait(300);
    window.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

// The whole report of the last query as a PDF when FOLIUM_SCREENSHOT_DIR names a folder.
void keepPdf(const report::Report& drp, const QString& name) {
    const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR");
    if (!dir.isEmpty()) drp.writePdf(QDir(dir).filePath(name + QStringLiteral(".pdf")));
}

// The texts of grid row r across every column, hidden columns included, so one comparison checks a
// whole row.
QStringList row(const StatsGrid& g, int r) {
    QStringList out;
    for (int c = 0; c < g.columnCount(); ++c) out << g.text(r, c);
    return out;
}

// The text a footer control printed on the last page.
QString footer(const report::LaidOutReport& out, const char* control) {
    // value(0) yields an empty string when the control printed nothing on the last page, so a
    // missing footer fails the comparison instead of crashing.
    return out.pages.last().texts(QString::fromLatin1(control)).value(0);
}

// Three consecutive days. Every range in these tests lies within them or outside all of the data,
// and copy A7 falls outside the ranges built from them.
const QDate d1(2026, 3, 1), d2(2026, 3, 2), d3(2026, 3, 3);

// Four titles, seven copies (see the hand counts in the tests). Titles 1 and 3
// share a class number; title 5's copies have no price.
class StatsFormsTest : public ZuboDbTest {
protected:
    void SetUp() override {
        ZuboDbTest::SetUp();
        // Registers the real statistics routines, including sel_fltj, for the forms to call.
        stats::registerStatisticsRoutines(db::ProcedureRegistry::instance());
        session = sessionFor();
        // Two location rows, each given its own status, feed the location and status combo boxes.
        for (const char* place : {"一楼书库", "二楼书库"}) db().execute("insert into para (gcdz) values (?)", {place});
        db().execute("update para set gczt=? where gcdz=?", {"馆藏", "一楼书库"});
        db().execute("update para set gczt=? where gcdz=?", {"借出", "二楼书库"});
        const struct {
            const char* kzh;
            const char* flh;
            QVariant lx;
            const char* czy;
            QDate bmrq;
        } titles[] = {{"1", "I247", "普通图书", "张", d1}, {"2", "K9", "普通图书", "李", d2},
                      {"3", "I247", "普通图书", "李", d2}, {"4", "L1", "期刊", "张", d3}, {"5", "TP3", "地图", "张", d3}};
        // Titles: 1 and 3 share class I247; 2 is K9, 4 is L1 and 5 is TP3. Cataloguer 张 has titles
        // 1, 4 and 5 and 李 has 2 and 3.
        for (const auto& t : titles)
            db().execute("insert into sm (kzh,sm,flh,lx,czy,bmrq) values (?,?,?,?,?,?)",
                         {t.kzh, QString("书") + t.kzh, t.flh, t.lx, t.czy, t.bmrq});
        const struct {
            const char* tmh;
            const char* kzh;
            const char* cz;
            const char* zt;
            QVariant jg;
            QDate rkrq;
            const char* czy;
        } copies[] = {
            {"A1", "1", "一楼书库", "馆藏", 1250, d1, "张"}, {"A2", "1", "一楼书库", "借出", 1255, d1, "张"},
            {"A3", "2", "二楼书库", "馆藏", 3000, d2, "李"}, {"A4", "3", "一楼书库", "馆藏", 999, d2, "李"},
            {"A5", "4", "一楼书库", "馆藏", 2000, d3, "张"}, {"A6", "5", "二楼书库", "馆藏", QVariant(), d3, "张"},
            {"A7", "1", "一楼书库", "馆藏", 700, QDate(2026, 4, 1), "张"},
        };
        // The jg prices display divided by 100, so 1250 shows as 12.5. Copy A6 has a null price
        // and A7 lies outside every range built from d1 to d3.
        for (const auto& c : copies)
            db().execute("insert into scxx (tmh,kzh,cz,zt,jg,rkrq,czy) values (?,?,?,?,?,?,?)",
                         {c.tmh, c.kzh, c.cz, c.zt, c.jg, c.rkrq, c.czy});
    }
    void TearDown() override {
        // fakeCount replaces sel_fltj in the process-wide registry; registering again restores the
        // real routine for the next test.
        stats::registerStatisticsRoutines(db::ProcedureRegistry::instance());  // the real sel_fltj again
        ZuboDbTest::TearDown();
    }
    // Sets both date edits before a query; the range includes both ends.
    static void range(QDateEdit* from, QDateEdit* to, QDate a, QDate b) {
        from->setDate(a);
        to->setDate(b);
    }
    cat::CatalogueSession session;
    QTemporaryDir dir;
};

// Checks the window's state straight after construction: default choices, disabled print and
// export buttons, and a grid of 25 labelled rows.
TEST_P(StatsFormsTest, ClassStatisticsOpensWithItsChoicesAndLabelledRows) {
    frm_fltj w(session, db());
    photograph(w, "frm_fltj_opened");
    EXPECT_EQ(w.windowTitle(), "图书分类统计");
    EXPECT_EQ(w.Combo1->itemText(0), "所有状态");
    EXPECT_EQ(w.Combo1->count(), 3);
    EXPECT_EQ(w.Combo2->currentText(), "所有藏址");
    EXPECT_EQ(w.DTPk0->date(), QDate(2003, 9, 1));
    EXPECT_EQ(w.DTPk1->date(), platform::clock().today());
    EXPECT_FALSE(w.Command2->isEnabled());
    EXPECT_FALSE(w.Command4->isEnabled());
    // Rows are one heading, 22 class letters from A to Z (L and M are absent, so K is row 11 and N
    // row 12), the "other" row and the totals row.
    ASSERT_EQ(w.msgrd->rowCount(), 25);
    EXPECT_EQ(w.msgrd->text(0, 0), "类  别");
    EXPECT_EQ(w.msgrd->text(1, 0), " A 类");
    EXPECT_EQ(w.msgrd->text(11, 0), " K 类");
    EXPECT_EQ(w.msgrd->text(12, 0), " N 类");
    EXPECT_EQ(w.msgrd->text(22, 0), " Z 类");
    EXPECT_EQ(w.msgrd->text(23, 0), " 其 它");
    EXPECT_EQ(w.msgrd->text(24, 0), " 合 计");
    // Column 1 holds the class key ("I", "其它") that each row is matched on; it stays hidden.
    EXPECT_TRUE(w.msgrd->isColumnHidden(1));

    // A start date after the end date is refused with an input-hint dialog, and printing stays
    // disabled.
    range(w.DTPk0, w.DTPk1, d2, d1);
    w.Command1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"统计时间设置错误，请重新设置！"});
    EXPECT_EQ(dialogs.asked().last().title, "输入提示");
    EXPECT_FALSE(w.Command2->isEnabled());

    // Without any status the box offers its "all" entry alone.
    db().execute("update para set gczt=null");
    frm_fltj bare(session, db());
    EXPECT_EQ(bare.Combo1->count(), 1);
    EXPECT_EQ(bare.Combo1->currentText(), "所有状态");
    EXPECT_EQ(bare.Combo2->count(), 3);
}

TEST_P(StatsFormsTest, ClassStatisticsCountsPrintsAndExportsTheSameTotals) {
    frm_fltj w(session, db());
    range(w.DTPk0, w.DTPk1, d1, d3);
    w.Command1->click();
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    photograph(w, "frm_fltj");
    // I: titles 1 and 3 (one class number), copies A1 A2 A4, 34.04 of 85.04;
    // K: A3; T: A6 without a price; the rest: A5 (class L). Copies 6.
    EXPECT_EQ(row(*w.msgrd, 9), (QStringList{" I 类", "I", "2", "3", "35.04", "41.2", "50"}));
    EXPECT_EQ(row(*w.msgrd, 11), (QStringList{" K 类", "K", "1", "1", "30", "35.28", "16.67"}));
    EXPECT_EQ(row(*w.msgrd, 18), (QStringList{" T 类", "T", "1", "1", "0", "0", "16.67"}));
    EXPECT_EQ(row(*w.msgrd, 23), (QStringList{" 其 它", "其它", "1", "1", "20", "23.52", "16.67"}));
    // The total of 5 titles excludes title 1's copy A7, entered outside the range; the six copies
    // are A1 to A6.
    EXPECT_EQ(row(*w.msgrd, 24), (QStringList{" 合 计", "", "5", "6", "85.04", "100", "100"}));
    EXPECT_EQ(row(*w.msgrd, 1), (QStringList{" A 类", "A", "0", "0", "0", "0", "0"}));
    // The routine's rows in fltj are gone once the grid is filled.
    EXPECT_EQ(db().scalar("select count(*) from fltj").toInt(), 0);
    EXPECT_TRUE(w.Command2->isEnabled());
    EXPECT_TRUE(w.Command4->isEnabled());

    // The printed footer sums what the grid's totals row shows, the amount to the cent.
    const std::unique_ptr<report::Report> drp = w.boundReport();
    keepPdf(*drp, "Drp_fltj");
    const report::LaidOutReport out = report::layOut(*drp);
    EXPECT_EQ(footer(out, "Function1"), w.msgrd->text(24, 2));
    EXPECT_EQ(footer(out, "Function2"), w.msgrd->text(24, 3));
    // The amount is compared as money as well as text, so 85.04 must match to the cent.
    EXPECT_EQ(Money::parse(footer(out, "Function3")), Money::parse(w.msgrd->text(24, 4)));
    EXPECT_EQ(footer(out, "Function3"), "85.04");
    EXPECT_EQ(footer(out, "label11"), w.msgrd->text(24, 5) + "%");
    EXPECT_EQ(footer(out, "label2"), w.msgrd->text(24, 6) + "%");
    EXPECT_EQ(out.pages.first().texts("label1").value(0), "测试图书馆图书分类统计表");
    w.Command2->click();
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Preview).size(), 1);

    // Only the first location, only the lent copies.
    w.Combo2->setCurrentText("一楼书库");
    w.Combo1->setCurrentText("借出");
    w.Command1->click();
    // Only A2 is lent among the first location's copies in range, so each total is 1, the amount
    // is 12.55 and both shares are 100.
    EXPECT_EQ(row(*w.msgrd, 24), (QStringList{" 合 计", "", "1", "1", "12.55", "100", "100"}));

    // The workbook: title, information line, the grid in rows 4 to 28.
    const QString file = dir.filePath("fltj.xlsx");
    dialogs.answerFile(file);
    w.Command4->click();
    EXPECT_EQ(dialogs.messages().last(), "数据导出成功，保存为文件[" + file + "]！");
    const ui::FileRequest asked = dialogs.asked(ui::DialogKind::SaveFile).last().file;
    EXPECT_EQ(asked.defaultSuffix, "xlsx");
    EXPECT_TRUE(asked.fileName.startsWith("测试图书馆图书分类统计表"));
    const SheetCells cells = readFirstSheet(file);
    EXPECT_TRUE(cells.value("A1").text.startsWith("测试图书馆图书分类统计表"));
    EXPECT_EQ(cells.value("A3").text, "入藏日期从 ：2026-03-01 到： 2026-03-03   藏址：一楼书库  图书状态：借出");
    EXPECT_EQ(cells.value("A4").text, "类  别");
    EXPECT_EQ(cells.value("A5").text, " A 类");
    EXPECT_EQ(cells.value("A27").text, " 其 它");
    EXPECT_EQ(cells.value("A28").text, " 合 计");
    EXPECT_EQ(cells.value("D28").text.toDouble(), 12.55);
    // Nothing is written below the totals row.
    EXPECT_FALSE(cells.contains("A29"));

    // A cancelled save dialog writes nothing and says nothing.
    const int said = int(dialogs.messages().size());
    // A nullopt answer acts as a cancelled save dialog.
    dialogs.answerFile(std::nullopt);
    w.Command4->click();
    EXPECT_EQ(dialogs.messages().size(), said);
}

// A counting routine that leaves rows as the test wants them (shares summing to
// 99.5 and 100.5, a class row all Null), under the caller's key.
void fakeCount(const QList<QVariantList>& rows) {
    // Replaces sel_fltj in the shared registry with a routine that inserts the given rows into
    // fltj, numbered from 1 and tagged with the caller argument the form passes.
    db::ProcedureRegistry::instance().add(
        "sel_fltj",
        {{"gcdz", QMetaType::QString}, {"name", QMetaType::QString}, {"rq1", QMetaType::QDate},
         {"rq2", QMetaType::QDate}, {"caller", QMetaType::QString}},
        [rows](db::Database& db, const db::ProcedureArgs& args) {
            int xh = 0;
            for (const QVariantList& r : rows)
                db.execute("insert into fltj (lb,zls,zcs,je,jeb,kcb,caller,xh) values (?,?,?,?,?,?,?,?)",
                           {r[0], r[1], r[2], r[3], r[4], r[5], args.text("caller"), ++xh});
            return db::ResultTable{};
        });
}

TEST_P(StatsFormsTest, ClassStatisticsTotalsRoundHalfToEvenAndNullsCountAsZero) {
    const QVariant null;
    // The copy shares add to 60.25 + 39.25 = 99.5 and the amount shares to 40.25 + 60.25 = 100.5.
    // Half-to-even rounding shows both as 100. The amount is 1000 + 1001 = 2001, shown as 20.01.
    QList<QVariantList> rows = {{"A", 1, 2, 1000, 60.25, 40.25}, {"B", null, null, null, null, null},
                                {"C", 2, 3, 1001, 39.25, 60.25}};
    fakeCount(rows);
    frm_fltj w(session, db());
    w.Command1->click();
    // Class B's row from the routine is all null, and every cell shows 0.
    EXPECT_EQ(row(*w.msgrd, 2), (QStringList{" B 类", "B", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(row(*w.msgrd, 24), (QStringList{" 合 计", "", "3", "5", "20.01", "100", "100"}));  // 99.5, 100.5
    EXPECT_EQ(w.msgrd->text(4, 0), " D 类");  // rows past the routine's stay empty, labelled by place
    EXPECT_EQ(w.msgrd->text(4, 2), "");
    const report::LaidOutReport out = report::layOut(*w.boundReport());
    EXPECT_EQ(footer(out, "label11"), "100%");
    EXPECT_EQ(footer(out, "label2"), "100%");
    EXPECT_EQ(footer(out, "Function3"), "20.01");
}

TEST_P(StatsFormsTest, DocumentTypesCountTitlesByControlNumberAndKeepMissingAmountsEmpty) {
    // Document-type statistics count titles by control number, and a type whose copies have no
    // price shows an empty amount.
    frm_lxtj w(session, db());
    EXPECT_EQ(w.Combo1->itemText(0), "一楼书库");
    EXPECT_EQ(w.Combo1->itemText(1), "全部藏址");
    EXPECT_EQ(w.Combo1->currentText(), "全部藏址");
    range(w.DTPk0, w.DTPk1, d1, d3);
    w.Command1->click();
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    photograph(w, "frm_lxtj");
    ASSERT_EQ(w.msgrd->rowCount(), 5);
    EXPECT_EQ(row(*w.msgrd, 0), (QStringList{"文献类型", "种　　数", "册　　数", "金　　额"}));
    // The map is title 5, whose only copy A6 has no price, so its amount stays empty instead of 0.
    EXPECT_EQ(row(*w.msgrd, 1), (QStringList{"地图", "1", "1", ""}));
    EXPECT_EQ(row(*w.msgrd, 2), (QStringList{"普通图书", "3", "4", "65.04"}));  // titles 1, 2, 3
    EXPECT_EQ(row(*w.msgrd, 3), (QStringList{"期刊", "1", "1", "20"}));
    // 6504 + 2000 = 8504 in the total, with A6 adding nothing.
    EXPECT_EQ(row(*w.msgrd, 4), (QStringList{"合　计", "5", "6", "85.04"}));

    const std::unique_ptr<report::Report> drp = w.boundReport();
    keepPdf(*drp, "Drp_lxtj");
    const report::LaidOutReport out = report::layOut(*drp);
    EXPECT_EQ(footer(out, "Function1"), "5");
    EXPECT_EQ(footer(out, "Function2"), "6");
    EXPECT_EQ(Money::parse(footer(out, "Function3")), Money::parse(w.msgrd->text(4, 3)));
    // Printing resets the location box to its "all" entry.
    w.Combo1->setCurrentIndex(0);
    w.Command2->click();
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Preview).size(), 1);
    EXPECT_EQ(w.Combo1->currentText(), "全部藏址");

    // The workbook: no message after it; headings in row 2.
    const QString file = dir.filePath("lxtj.xlsx");
    dialogs.answerFile(file);
    w.Command4->click();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    const SheetCells cells = readFirstSheet(file);
    EXPECT_EQ(cells.value("A2").text, "文献类型");
    EXPECT_EQ(cells.value("A3").text, "地图");
    // The map's empty amount writes no cell at D3.
    EXPECT_FALSE(cells.contains("D3"));
    EXPECT_EQ(cells.value("D6").text.toDouble(), 85.04);  // a number cell, as the sheet holds it

    // A location without copies in the range: the message, and printing does nothing.
    w.Combo1->setCurrentIndex(0);
    range(w.DTPk0, w.DTPk1, d3, d3);
    w.Combo1->setCurrentText("一楼书库");
    // Moving A5 to another location leaves the first location with no copy on d3.
    db().execute("update scxx set cz='三楼' where tmh='A5'");
    w.Command1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"无符合条件的记录，请重新输入！"});
    // A query that finds nothing leaves no report bound, so the print click opens no second
    // preview and the button stays enabled.
    EXPECT_EQ(w.boundReport(), nullptr);
    w.Command2->click();
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Preview).size(), 1);
    EXPECT_TRUE(w.Command2->isEnabled());
}

TEST_P(StatsFormsTest, CataloguersAreCountedPrintedAndExported) {
    frm_bmtj w(session, db());
    range(w.DTPk0, w.DTPk1, d2, d2);  // one day
    w.Command1->click();
    // On d2 alone only 李's titles 2 and 3 and copies A3 and A4 count.
    EXPECT_EQ(row(*w.msgrd, 1), (QStringList{"李", "2", "2"}));
    range(w.DTPk0, w.DTPk1, d1, d3);
    w.Command1->click();
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("; ").toStdString();
    photograph(w, "frm_bmtj");
    ASSERT_EQ(w.msgrd->rowCount(), 4);
    // 张 has titles 1, 4 and 5 and copies A1, A2, A5 and A6; A7 is outside the range.
    EXPECT_EQ(row(*w.msgrd, 1), (QStringList{"张", "3", "4"}));
    EXPECT_EQ(row(*w.msgrd, 2), (QStringList{"李", "2", "2"}));
    EXPECT_EQ(row(*w.msgrd, 3), (QStringList{"合　计", "5", "6"}));

    const std::unique_ptr<report::Report> drp = w.boundReport();
    keepPdf(*drp, "Drp_bmtj");
    const report::LaidOutReport out = report::layOut(*drp);
    EXPECT_EQ(footer(out, "Function1"), "5");
    EXPECT_EQ(footer(out, "Function2"), "6");
    EXPECT_EQ(out.pages.first().texts("label1").value(0), "测试图书馆图书编目统计表");

    const QString file = dir.filePath("bmtj.xlsx");
    dialogs.answerFile(file);
    w.Command4->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"数据导出成功，保存为文件[" + file + "]！"});
    const SheetCells cells = readFirstSheet(file);
    EXPECT_EQ(cells.value("A2").text, "姓　名");
    EXPECT_EQ(cells.value("A5").text, "合　计");
    EXPECT_EQ(cells.value("C5").text, "6");

    // An export that cannot be written says why: the file, not a program to install.
    dialogs.answerFile(dir.filePath("no/such/folder/bmtj.xlsx"));
    w.Command4->click();
    // The folder does not exist, so the save fails and the message names the file that could not
    // be written.
    EXPECT_TRUE(dialogs.messages().last().startsWith("导出报表错误：不能写入文件“" + dir.filePath("no/such/folder/bmtj.xlsx")))
        << dialogs.messages().last().toStdString();

    // A range before all the data clears the bound report and shows the no-records message.
    range(w.DTPk0, w.DTPk1, QDate(2025, 1, 1), QDate(2025, 1, 2));
    w.Command1->click();
    EXPECT_EQ(dialogs.messages().last(), "无符合条件的记录，请重新输入！");
    EXPECT_EQ(w.boundReport(), nullptr);
}

// Runs every StatsFormsTest case once on each backend the macro lists.
FOLIUM_DB_TEST_BACKENDS(StatsFormsTest);

}  // namespace
}  // namespace folium::zubo::testing
