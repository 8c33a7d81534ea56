// Running a report from the list: the numbers checked first, the unit pattern,
// the messages for no rows, no layout and a failed routine, and each of the
// fourteen reports as printed, with its header, headings and closing total.

#include "gaxu_fixture.h"

#include "reports/gaxu/report_list_view.h"
#include "reports/routines/report_layouts.h"
#include "reports/routines/report_run.h"

#include "common/report/layout.h"
#include "common/report/report.h"
#include "common/widgets/typed_search.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace folium::gaxu::testing {
namespace {

class RunReportTest : public GaxuTest {
protected:
    // The library, its units in the list, the period of the routine tests.
    frm_main& ready() {
        // addLibrary fills the tables the reports read. The three para updates then leave exactly
        // two units, 一系 on row 1 and 二系 on row 2, so the unit box lists only those.
        addLibrary();
        db().execute("update para set dzdw=null");
        db().execute("update para set dzdw=? where id=1", {QStringLiteral("一系")});
        db().execute("update para set dzdw=? where id=2", {QStringLiteral("二系")});
        // The form is built after the units are written because loading reads them. The dates set
        // afterwards replace the ones the load chose.
        frm_main& main = mainForm();
        // The counts and the Label7 text expected below assume the period 2026-02-01 to
        // 2026-03-01.
        main.dtpk1->setDate(QDate(2026, 2, 1));
        main.dtpk2->setDate(QDate(2026, 3, 1));
        return main;
    }
    // The printed report of the last run, as one page.
    report::Page printed() {
        // With no report run yet, an empty page is returned, so a caller finds no items.
        const report::Report* drp = mainForm().lastReport();
        if (!drp) return {};
        // Items of every page are joined in order, so a control's texts cover all rows however
        // many pages they took.
        const report::LaidOutReport laid = report::layOut(*drp);
        report::Page all;
        for (const report::Page& p : laid.pages) all.items += p.items;
        return all;
    }
    QString one(const QString& control) { return printed().texts(control).join(QLatin1Char('/')); }
    // Counts previews asked since the dialogs were last cleared; each successful run asks one.
    int previews() { return int(dialogs.asked(ui::DialogKind::Preview).size()); }
};

TEST_P(RunReportTest, EachReportPrintsItsHeaderHeadingsAndTotal) {
    frm_main& main = ready();
    const QString library = QString::fromUtf8(db::testing::kTestLibraryName);
    // Each case holds a list key, its header pair Label6/Label7, the closing total in Function1
    // and the word after it. The money reports (fktj, qktj, dssh) end in 元, the others in 条记录.
    const struct {
        const char* key;
        const char* label6;
        const char* label7;
        const char* total;
        const char* after;  // Label16
    } cases[] = {
        {"sel_jsqd", "统计日期：", "2026-02-01 至 2026-03-01", "2", "条记录"},
        {"sel_hsqd", "统计日期：", "2026-02-01 至 2026-03-01", "1", "条记录"},
        {"sel_jylb", "打印日期：", "2026-03-10", "2", "条记录"},
        {"sel_dzchd", "打印日期：", "2026-03-10", "1", "条记录"},
        {"sel_dzbz", "打印日期：", "2026-03-10", "1", "条记录"},
        {"sel_dzphb", "打印日期：", "2026-03-10", "3", "条记录"},  // the readers, not their 5 loans
        {"sel_dzls", "读者证号：", "", "3", "条记录"},
        {"sel_wxls", "图书条码：", "", "3", "条记录"},
        {"sel_wxphb", "打印日期：", "2026-03-10", "2", "条记录"},
        {"sel_ccqd", "打印日期：", "2026-03-10", "1", "条记录"},
        {"sel_fktj", "打印日期：", "2026-03-10", "45.75", "元"},
        {"sel_qktj", "打印日期：", "2026-03-10", "35.25", "元"},
        {"sel_dssh", "打印日期：", "2026-03-10", "45.25", "元"},
        {"sel_dzgs", "打印日期：", "2026-03-10", "1", "条记录"},
    };
    // shown counts successful runs. A run that asks a message instead of a preview breaks the
    // equality and stops the test with the messages printed.
    int shown = 0;
    for (const auto& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        runReport(key);
        ASSERT_EQ(previews(), ++shown) << c.key << " " << dialogs.messages().join("|").toStdString();
        // Dereferenced unchecked; the headings expected are the layout's own, in its order.
        const reports::ReportLayout layout = *reports::findLayout(key);
        // The list text of the key is the report name. The caption is 打印 followed by that name,
        // and Label1 is the library name followed by it.
        QString name;
        for (int row = 0; row < main.lv->count(); ++row)
            if (main.lv->key(row) == key) name = main.lv->text(row);
        EXPECT_EQ(main.lastReport()->caption(), QStringLiteral("打印") + name) << c.key;
        EXPECT_EQ(one("Label1"), library + name) << c.key;
        EXPECT_EQ(one("Label6"), QString::fromUtf8(c.label6)) << c.key;
        EXPECT_EQ(one("Label7"), QString::fromUtf8(c.label7)) << c.key;
        // Label2 to Label5 and Label17 hold the five column headings.
        const QStringList headings = {one("Label2"), one("Label3"), one("Label4"), one("Label5"), one("Label17")};
        EXPECT_EQ(headings, layout.headings) << c.key;
        EXPECT_EQ(one("Label15"), QStringLiteral("共")) << c.key;
        EXPECT_EQ(one("Function1"), QString::fromLatin1(c.total)) << c.key;
        EXPECT_EQ(one("Label16"), QString::fromUtf8(c.after)) << c.key;
    }
    // No case may have left a message behind.
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();

    runReport(QStringLiteral("sel_jsqd"));  // the columns in order, two values in one field
    // Text4 pairs barcode and price, and Text5 lend and due dates, joined with '|'. The first row
    // is the earliest loan because sel_jsqd orders by jcrq.
    EXPECT_EQ(printed().texts(QStringLiteral("Text4")), (QStringList{"1000004|18.00", "1000001|20.50"}));
    EXPECT_EQ(printed().texts(QStringLiteral("Text5")).first(), QStringLiteral("2026-02-01|2026-03-03"));

    // Clearing flh of one title empties the last column of its loans in sel_dzls, yet the count
    // stays 3.
    db().execute("update sm set flh=null where kzh=?", {"K1000004"});
    runReport(QStringLiteral("sel_dzls"));  // a row with an empty last column is still a record
    EXPECT_EQ(printed().texts(QStringLiteral("Text1")).size(), 3);
    EXPECT_EQ(one("Function1"), QStringLiteral("3"));
}

TEST_P(RunReportTest, AMoneyReportThenACountingOneLeavesNothingBehind) {
    frm_main& main = ready();
    runReport(QStringLiteral("sel_fktj"));
    EXPECT_EQ(one("Function1"), QStringLiteral("45.75"));
    EXPECT_EQ(one("Label16"), QStringLiteral("元"));
    // After the money report, a counting one must print its own total word and header, not the
    // ones left from sel_fktj.
    runReport(QStringLiteral("sel_jsqd"));
    runReport(QStringLiteral("sel_jylb"));
    EXPECT_EQ(one("Function1"), QStringLiteral("2"));
    EXPECT_EQ(one("Label16"), QStringLiteral("条记录"));
    EXPECT_EQ(one("Label6"), QStringLiteral("打印日期："));
    EXPECT_EQ(one("Label7"), QStringLiteral("2026-03-10"));

    // One row: its amount is the sum. Dates in either order print as they stand.
    main.Text1->setText(QStringLiteral("0000002"));
    main.Text2->setText(QStringLiteral("0000002"));
    // With both numbers at 0000002 one owed fine remains, so the total 30.00 is that row's qkje.
    runReport(QStringLiteral("sel_qktj"));
    EXPECT_EQ(one("Function1"), QStringLiteral("30.00"));
    // The start date now lies after the end date. sel_jylb ignores the period and still previews,
    // the fifth in this test, while sel_jsqd matches nothing.
    main.dtpk1->setDate(QDate(2026, 3, 5));
    main.dtpk2->setDate(QDate(2026, 1, 1));
    main.Text1->clear();
    main.Text2->clear();
    runReport(QStringLiteral("sel_jylb"));  // the period does not bound this one
    EXPECT_EQ(previews(), 5);
    runReport(QStringLiteral("sel_jsqd"));  // nothing lies between
    // Only kNoRows is listed, because the previews are asked but are not messages.
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(reports::kNoRows)});

    // The number shape prints the start number as typed; a start alone bounds one side.
    main.Text1->setText(QStringLiteral("0000002"));
    // With only the start set, 2 of the 3 records remain, and Label7 prints the start as typed.
    runReport(QStringLiteral("sel_dzls"));
    EXPECT_EQ(one("Label7"), QStringLiteral("0000002"));
    EXPECT_EQ(one("Function1"), QStringLiteral("2"));
}

TEST_P(RunReportTest, TheUnitOfTheBoxChosenOrTyped) {
    frm_main& main = ready();
    // Choosing a listed unit keeps only the loan of 张一.
    main.Combo1->setCurrentIndex(main.Combo1->findText(QStringLiteral("一系")));
    runReport(QStringLiteral("sel_jylb"));
    EXPECT_EQ(printed().texts(QStringLiteral("Text1")), QStringList{QStringLiteral("张一")});
    main.Combo1->setEditText(QStringLiteral("二"));  // typed, in no item: "%二%"
    runReport(QStringLiteral("sel_jylb"));
    EXPECT_EQ(printed().texts(QStringLiteral("Text1")), QStringList{QStringLiteral("李二")});
    // Index 0 is 所有读者, after which both readers' loans list again.
    main.Combo1->setCurrentIndex(0);
    runReport(QStringLiteral("sel_jylb"));
    EXPECT_EQ(printed().texts(QStringLiteral("Text1")).size(), 2);
}

// The unit box takes no more than a reader's unit holds (reader.dzdw, 100), and
// the longest unit it takes finds its readers like any other.
TEST_P(RunReportTest, TheUnitBoxTakesNoMoreThanTheReadersUnitHolds) {
    // 100 characters fill reader.dzdw. The extra 系 typed past the box's limit is dropped, so the
    // text equals the stored unit and finds 李二.
    const QString longest(100, QChar(u'二'));
    frm_main& main = ready();
    db().execute("update reader set dzdw=? where dzxm=?", {longest, QStringLiteral("李二")});
    ASSERT_TRUE(main.Combo1->lineEdit());
    EXPECT_EQ(folium::ui::characterLimit(main.Combo1->lineEdit()), 100);
    main.Combo1->setEditText(longest + QStringLiteral("系"));
    EXPECT_EQ(main.Combo1->currentText(), longest);
    runReport(QStringLiteral("sel_jylb"));
    EXPECT_EQ(printed().texts(QStringLiteral("Text1")), QStringList{QStringLiteral("李二")});
}

TEST_P(RunReportTest, NumbersAreCheckedBeforeTheRoutineRuns) {
    frm_main& main = ready();
    const struct {
        const char* start;
        const char* end;
        const char* message;
    } cases[] = {
        {"12", "0000001", reports::kBadStartNumber},  // refused before the end is looked at
        {"12345678", "", reports::kBadStartNumber},
        {"0000001", "123", reports::kBadEndNumber},
        {"", "00000001", reports::kBadEndNumber},
    };
    // With the lengths of 7 from the session, starts of 2 and 8 digits and ends of 3 and 8 are
    // refused. The start is checked first, so a bad start is reported even beside a bad end. Each
    // case expects exactly one information message and no preview.
    for (const auto& c : cases) {
        dialogs.clear();
        main.Text1->setText(QString::fromLatin1(c.start));
        main.Text2->setText(QString::fromLatin1(c.end));
        runReport(QStringLiteral("sel_jylb"));
        EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(c.message)}) << c.start << "/" << c.end;
        EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Information);
        EXPECT_EQ(previews(), 0);
    }
}

TEST_P(RunReportTest, NoRowsNoLayoutAndAMissingRoutine) {
    frm_main& main = ready();
    // Para rows 20 to 22 get report names with an uppercase SEL_JYLB, an uppercase SEL_QKTJ and a
    // routine that does not exist.
    db().execute("update para set bbmc=?, ccgc=? where id=20", {QStringLiteral("大写"), QStringLiteral("SEL_JYLB")});
    db().execute("update para set bbmc=?, ccgc=? where id=21", {QStringLiteral("大写无行"), QStringLiteral("SEL_QKTJ")});
    db().execute("update para set bbmc=?, ccgc=? where id=22", {QStringLiteral("没有"), QStringLiteral("sel_none")});
    // runEntry("sx") refreshes the list, so the three new rows appear before they are run.
    main.runEntry(QStringLiteral("sx"));
    // Both numbers at 0000001 bound every report to that one reader.
    main.Text1->setText(QStringLiteral("0000001"));
    main.Text2->setText(QStringLiteral("0000001"));
    const struct {
        const char* key;
        QString message;
        ui::Icon icon;
    } cases[] = {
        {"sel_qktj", QString::fromUtf8(reports::kNoRows), ui::Icon::Information},  // his fine is paid
        {"SEL_JYLB", QString::fromUtf8(reports::kNotInstalled), ui::Icon::Information},
        {"SEL_QKTJ", QString::fromUtf8(reports::kNoRows), ui::Icon::Information},  // run before the match
        {"sel_none", QStringLiteral("报表中心错误：没有这个报表：sel_none"), ui::Icon::None},
    };
    // Each key asks exactly one dialog and leaves no last report. The unknown routine's error
    // comes with no icon, the others as information.
    for (const auto& c : cases) {
        dialogs.clear();
        runReport(QString::fromLatin1(c.key));
        ASSERT_EQ(dialogs.asked().size(), 1) << c.key;
        EXPECT_EQ(dialogs.asked().first().text, c.message) << c.key;
        EXPECT_EQ(dialogs.asked().first().icon, c.icon) << c.key;
        EXPECT_EQ(main.lastReport(), nullptr) << c.key;
    }
    photograph(main, QStringLiteral("gaxu_main_list"));
}

TEST_P(RunReportTest, PrintsAPdfOfAReport) {
    frm_main& main = ready();
    runReport(QStringLiteral("sel_fktj"));
    ASSERT_NE(main.lastReport(), nullptr);
    photograph(main, QStringLiteral("gaxu_fktj"));
    runReport(QStringLiteral("sel_jsqd"));
    // xxzl switches the list to the details view before the second picture.
    main.entry(QStringLiteral("xxzl"))->trigger();
    photograph(main, QStringLiteral("gaxu_jsqd"));
}

FOLIUM_DB_TEST_BACKENDS(RunReportTest);

}  // namespace
}  // namespace folium::gaxu::testing
