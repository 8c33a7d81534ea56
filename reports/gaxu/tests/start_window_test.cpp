// The program's start and its main form: the launch line, the lengths, the
// list, the units and the dates, the log rows, the leave question, the views,
// the refresh and the number boxes.

#include "gaxu_fixture.h"

#include "reports/gaxu/gaxu_start.h"
#include "reports/gaxu/report_list_view.h"
#include "reports/routines/report_setup.h"

#include "common/forms/testing/failing_read.h"
#include "common/launch/launch_line.h"
#include "common/platform/programs.h"
#include "common/platform/starter.h"
#include "common/widgets/list_reading.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace folium::gaxu::testing {
namespace {

// Records program starts in a scripted starter and builds form-C launch lines with the fixture's
// operator and test database.
class StartWindowTest : public GaxuTest {
protected:
    void SetUp() override {
        GaxuTest::SetUp();
        starterScope = std::make_unique<platform::StarterScope>(starter);
    }
    void TearDown() override {
        // Released before the base teardown, and the launch variable is unset so no later test
        // reads this one's line.
        starterScope.reset();
        qunsetenv(launch::kEnvironmentVariable);
        GaxuTest::TearDown();
    }
    QString line(const QString& library = QStringLiteral("测试图书馆")) {
        launch::LaunchData data{"zhao", QStringLiteral("赵报表"), "stored-pass",
                                testDatabase().connectionString().toString(), 0, library};
        return launch::writeLine(launch::Form::C, data);
    }
    // Reads the item texts in index order, so a test compares both the items and their order.
    QStringList comboItems(const QComboBox& combo) {
        QStringList items;
        for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
        return items;
    }
    platform::ScriptedStarter starter;
    std::unique_ptr<platform::StarterScope> starterScope;
};

TEST_P(StartWindowTest, LaunchLines) {
    {
        GaxuStart start;
        // ParseLine refuses the line with an extra field, sets exit code 1 and says so in one
        // message.
        EXPECT_FALSE(start.ParseLine(line() + ",x"));  // six fields
        EXPECT_EQ(start.exitCode(), 1);
        EXPECT_EQ(dialogs.messages().size(), 1);
    }
    {
        GaxuStart start;
        // An empty library name is no error: exit code 0, and the main program is started instead,
        // as the scripted starter records.
        EXPECT_FALSE(start.ParseLine(line(QString())));  // no library name: the launcher instead
        EXPECT_EQ(start.exitCode(), 0);
        ASSERT_EQ(starter.starts().size(), 1);
        EXPECT_EQ(starter.starts().first().program, platform::programPath(QStringLiteral("main")));
    }
}

TEST_P(StartWindowTest, StartLoadsTheFormWritesEnterAndLeavesOnlyOnYes) {
    // The operator row must exist before Main reads the launch line from the environment.
    addOperator();
    db().execute("update para set dzdw=null");
    // Row 3 stores the unit padded with spaces, so the box must show it trimmed and ahead of row
    // 4's 一系.
    db().execute("update para set dzdw=? where id=3", {QStringLiteral(" 二系 ")});
    db().execute("update para set dzdw=? where id=4", {QStringLiteral("一系")});
    qputenv(launch::kEnvironmentVariable, line().toUtf8());
    GaxuStart start;
    // kKeepRunning means the start succeeded and left the main window open. On failure the
    // messages are printed.
    ASSERT_EQ(start.Main(), GaxuStart::kKeepRunning) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(start.session.userId, 6);
    EXPECT_EQ(start.session.lengths.barcode, 7);
    EXPECT_EQ(start.session.lengths.card, 7);
    frm_main* main = start.mainWindow();
    ASSERT_NE(main, nullptr);
    main->setEndProcess([] {});
    EXPECT_EQ(main->windowTitle(), QStringLiteral("报表中心"));
    EXPECT_EQ(main->stb[0]->text(), QStringLiteral("操作员：赵报表"));
    EXPECT_EQ(main->stb[1]->text(), QStringLiteral("登录日期：2026-03-10"));
    EXPECT_EQ(main->lv->count(), 14);
    EXPECT_EQ(main->lv->text(0), QStringLiteral("借书清单"));
    EXPECT_EQ(main->lv->view(), ReportListView::LargeIcons);
    EXPECT_EQ(comboItems(*main->Combo1),
              (QStringList{QStringLiteral("所有读者"), QStringLiteral("二系"), QStringLiteral("一系")}));  // stored order, trimmed
    EXPECT_EQ(main->Combo1->currentIndex(), 0);
    // 2026-02-08 is 30 days before the 2026-03-10 login date.
    EXPECT_EQ(main->dtpk1->date(), QDate(2026, 2, 8));
    EXPECT_EQ(main->dtpk2->date(), kToday);
    // Loading writes one 进入 row to log with the system's name and the operator's name.
    EXPECT_EQ(count("select count(*) from log where cz=? and xt=? and czy=?",
                    {QStringLiteral("进入"), QStringLiteral("报表中心"), QStringLiteral("赵报表")}),
              1);
    photograph(*main, QStringLiteral("gaxu_main"));

    dialogs.clear();
    // Answering No keeps the window and writes no 退出 row.
    dialogs.answer(ui::Button::No);
    main->toolbarButton(QStringLiteral("tcxt"))->click();
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(kLeaveQuestion)});
    EXPECT_EQ(count("select count(*) from log where cz=?", {QStringLiteral("退出")}), 0);
    // With Yes, closing the window asks again, two messages in all, and then writes exactly one 退出
    // row.
    dialogs.answer(ui::Button::Yes);
    main->close();  // the window's own close asks the same
    EXPECT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(count("select count(*) from log where cz=? and xt=?", {QStringLiteral("退出"), QStringLiteral("报表中心")}),
              1);
}

TEST_P(StartWindowTest, AMissingNumberLengthEndsTheStart) {
    addOperator();
    // A null number length on para row 2 makes Main return 1 with one message and no window.
    db().execute("update para set hmcd=null where id=2");
    qputenv(launch::kEnvironmentVariable, line().toUtf8());
    GaxuStart start;
    EXPECT_EQ(start.Main(), 1);
    EXPECT_EQ(start.mainWindow(), nullptr);
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_P(StartWindowTest, NoReportsNoUnitsAndTheRefresh) {
    // With no units and no report names the box holds only 所有读者 and the list is empty.
    db().execute("update para set dzdw=null, bbmc=null");
    frm_main& main = mainForm();
    EXPECT_EQ(comboItems(*main.Combo1), QStringList{QStringLiteral("所有读者")});
    EXPECT_EQ(main.lv->count(), 0);

    main.dtpk1->setDate(QDate(2020, 1, 1));
    main.runEntry(QStringLiteral("sx"));  // still nothing: said again, dates left alone
    // Only one kNoReports is listed although the load and the refresh both found nothing, because
    // mainForm cleared the load's dialogs.
    EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(reports::kNoReports)});
    EXPECT_EQ(main.dtpk1->date(), QDate(2020, 1, 1));

    // Three named rows make three reports. The toolbar refresh lists them and moves the start date
    // back to 30 days before today.
    db().execute("update para set bbmc=? where id<=3", {QStringLiteral("报表")});
    main.toolbarButton(QStringLiteral("sx"))->click();
    EXPECT_EQ(main.lv->count(), 3);
    EXPECT_EQ(main.dtpk1->date(), QDate(2026, 2, 8));
    main.entry(QStringLiteral("sx"))->trigger();  // cleared first, not doubled
    EXPECT_EQ(main.lv->count(), 3);
}

// Units and reports that cannot be read are not a library without them: both lists
// say that they were not read, and the refresh reads the reports again.
TEST_P(StartWindowTest, ListsThatCannotBeReadAreNotTakenForNone) {
    // Built here instead of through mainForm, so Form_Load runs while para is away and its dialogs
    // are kept.
    frm_main main(session(), db());
    main.setEndProcess([] {});
    {
        ui::testing::TableAway away(db(), "para");
        main.Form_Load();
        // Two messages, one for each list, and each names para.
        ASSERT_EQ(dialogs.messages().size(), 2) << dialogs.messages().join('|').toStdString();
        for (const QString& told : dialogs.messages()) EXPECT_TRUE(told.contains("para")) << told.toStdString();
        EXPECT_TRUE(ui::markedNotRead(*main.Combo1));
        EXPECT_EQ(main.Combo1->count(), 0);  // not "所有读者" alone
        EXPECT_TRUE(main.lv->markedNotRead());
        EXPECT_EQ(main.lv->count(), 0);
    }
    // With para back, the refresh reads the reports again and drops the mark without a new
    // message. The unit box is not read again here.
    main.runEntry(QStringLiteral("sx"));
    EXPECT_FALSE(main.lv->markedNotRead());
    EXPECT_GT(main.lv->count(), 0);
    EXPECT_EQ(dialogs.messages().size(), 2);
}

// Each entry sets a view number: xtb 1, lb 2, xxzl 3, dtb 0. Where a toolbar button shares the
// name, the view is reset to large icons first, so the click must change it again.
TEST_P(StartWindowTest, ViewsFromTheMenuAndTheToolbar) {
    frm_main& main = mainForm();
    const struct {
        const char* entry;
        int view;
    } cases[] = {{"xtb", 1}, {"lb", 2}, {"xxzl", 3}, {"dtb", 0}};
    for (const auto& c : cases) {
        main.entry(QString::fromLatin1(c.entry))->trigger();
        EXPECT_EQ(main.lv->view(), c.view) << c.entry;
        if (QToolButton* key = main.toolbarButton(QString::fromLatin1(c.entry))) {
            main.lv->setView(ReportListView::LargeIcons);
            key->click();
            EXPECT_EQ(main.lv->view(), c.view) << c.entry;
        }
    }
    EXPECT_EQ(main.toolbarButton(QStringLiteral("lb")), nullptr);  // the list view: menu only
    // The details view heads its first column 报表名称.
    EXPECT_EQ(main.lv->detailsView()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("报表名称"));
}

TEST_P(StartWindowTest, NumberBoxesTakeDigitsAndEnterCopiesTheStart) {
    frm_main& main = mainForm();
    main.show();
    // Only digits are taken: '12a-3 ' becomes 123.
    QTest::keyClicks(main.Text1, QStringLiteral("12a-3 "));
    EXPECT_EQ(main.Text1->text(), QStringLiteral("123"));
    // Backspace leaves 12. Return in the start box copies it over the end box's 999 and moves the
    // focus there.
    QTest::keyClick(main.Text1, Qt::Key_Backspace);
    main.Text2->setText(QStringLiteral("999"));
    QTest::keyClick(main.Text1, Qt::Key_Return);
    EXPECT_EQ(main.Text2->text(), QStringLiteral("12"));
    EXPECT_EQ(main.focusWidget(), main.Text2);
    main.Text2->end(false);
    // The letter is refused in the end box too, and Return there neither copies nor moves the
    // focus, so the box keeps 124.
    QTest::keyClicks(main.Text2, QStringLiteral("x4"));
    QTest::keyClick(main.Text2, Qt::Key_Return);  // only a beep
    EXPECT_EQ(main.Text2->text(), QStringLiteral("124"));
    EXPECT_EQ(main.focusWidget(), main.Text2);
}

FOLIUM_DB_TEST_BACKENDS(StartWindowTest);

}  // namespace
}  // namespace folium::gaxu::testing
