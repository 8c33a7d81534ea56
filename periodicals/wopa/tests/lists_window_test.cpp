// The two list forms with their reports, the main window and the program's start.

#include "wopa_fixture.h"

#include "periodicals/wopa/drp_lists.h"
#include "periodicals/wopa/frm_lists.h"
#include "periodicals/wopa/frm_bkdg.h"
#include "periodicals/wopa/frm_mdi.h"
#include "periodicals/wopa/wopa_start.h"

#include "periodicals/records/lists.h"

#include "common/db/database.h"
#include "common/forms/testing/working_window_place.h"
#include "common/platform/starter.h"
#include "common/report/layout.h"
#include "common/report/report.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace folium::wopa {
namespace {

using testing::WopaTest;

// The list-form tests use the shared periodicals fixture unchanged.
class ListFormsTest : public WopaTest {};

// Two subscribers take 2 and 1 copies of 12 issues. The three issues, each expecting 3, have 1, 0
// and 2 arrived. The form opens on the whole of 2004.
TEST_P(ListFormsTest, RangeChecksAndTheNotArrivedReportWithItsTotals) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addSubscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 1, 1), 12, 2);
    addSubscriber(qkid, QStringLiteral("002"), QStringLiteral("二室"), QDate(2004, 1, 1), 12, 1);
    addIssue(qkid, 2004, 1, 3, 1);
    addIssue(qkid, 2004, 2, 3, 0);
    addIssue(qkid, 2005, 1, 3, 2);
    frm_wdqd f(db(), QStringLiteral("测试图书馆"));
    f.Form_Load();
    EXPECT_EQ(f.DtpkS->date(), QDate(2004, 1, 1));
    EXPECT_EQ(f.DtpkE->date(), QDate(2004, 12, 31));

    // An end date before the start date is refused.
    f.DtpkS->setDate(QDate(2005, 2, 1));
    f.DtpkE->setDate(QDate(2005, 1, 31));
    f.CmdOk->click();
    f.DtpkS->setDate(QDate(2006, 1, 1));
    // A range with no open issue reports that nothing matches and shows no preview.
    f.DtpkE->setDate(QDate(2006, 1, 1));  // one day: allowed
    f.CmdOk->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("起止时间设置错误！"), QStringLiteral("没有符合条件的记录！")}));
    EXPECT_TRUE(dialogs.asked(ui::DialogKind::Preview).isEmpty());

    f.DtpkS->setDate(QDate(2004, 3, 1));
    f.DtpkE->setDate(QDate(2005, 1, 31));
    // From 2004-03-01 to 2005-01-31, only the check passes and one preview opens.
    f.CmdOk->click();
    ASSERT_EQ(dialogs.asked(ui::DialogKind::Preview).size(), 1);

    // Two subscribers, three open issues: six rows; 合计数量： the missing copies.
    auto drp = boundPeriodicalList(PeriodicalListKind::NotArrived,
                                   periodicals::notArrivedRows(db(), QDate(2004, 3, 1), QDate(2005, 1, 31)),
                                   QStringLiteral("测试图书馆"), QDate(2004, 3, 1), QDate(2005, 1, 31), QDate(2004, 3, 15));
    EXPECT_EQ(drp->caption(), QStringLiteral("打印未到报刊清单"));
    EXPECT_EQ(drp->sections(1).controls("label1").caption(), QStringLiteral("测试图书馆未到报刊清单"));
    const report::Page last = report::layOut(*drp).pages.back();
    // Two subscribers times three open issues gives six rows.
    EXPECT_EQ(last.texts("Function2"), QStringList{"6"});                // 记录数：
    // The missing copies per issue are 3 - 1, 3 - 0 and 3 - 2. Each issue shows on both subscriber
    // rows, so the total is 2 × 6 = 12.
    EXPECT_EQ(last.texts("Function1"), QStringList{QString::number(2 * (2 + 3 + 1))});  // 合计数量：
    // A PDF is written only when the screenshot directory is set in the environment.
    if (const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR"); !dir.isEmpty())
        drp->writePdf(QDir(dir).filePath(QStringLiteral("Drp_wdqd.pdf")));
}

TEST_P(ListFormsTest, TheSubscriptionReportSumsCopiesAndAmounts) {
    const int qkid = addPeriodical(QStringLiteral("读者"), QStringLiteral("2-1"));
    addSubscriber(qkid, QStringLiteral("001"), QStringLiteral("一室"), QDate(2004, 1, 1), 12, 2, 27200);
    addSubscriber(qkid, QStringLiteral("005"), QStringLiteral("一室"), QDate(2004, 12, 31), 12, 3, 14000);
    addSubscriber(qkid, QStringLiteral("002"), QStringLiteral("二室"), QDate(2004, 5, 1), 6, 1, 8300);
    auto drp = boundPeriodicalList(PeriodicalListKind::Subscriptions,
                                   periodicals::subscriptionRows(db(), QDate(2004, 1, 1), QDate(2004, 12, 31)),
                                   QStringLiteral("测试图书馆"), QDate(2004, 1, 1), QDate(2004, 12, 31), QDate(2004, 3, 15));
    const report::Page last = report::layOut(*drp).pages.back();
    EXPECT_EQ(last.texts("Function2"), QStringList{"4"});        // 合计数量： 3 + 1
    // The three amounts add to 27200 + 14000 + 8300 = 49500, shown as 495.00.
    EXPECT_EQ(last.texts("Function1"), QStringList{"495.00"});   // 合计金额：
    if (const QString dir = qEnvironmentVariable("FOLIUM_SCREENSHOT_DIR"); !dir.isEmpty())
        drp->writePdf(QDir(dir).filePath(QStringLiteral("Drp_dgqd.pdf")));
    // The form's default range also yields a preview.
    frm_dgqd f(db(), QStringLiteral("测试图书馆"));
    f.Form_Load();
    f.CmdOk->click();
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Preview).size(), 1);
    photograph(f, QStringLiteral("frm_dgqd"));
}

FOLIUM_DB_TEST_BACKENDS(ListFormsTest);

class MainWindowTest : public WopaTest {
protected:
    // The operator and library names set here appear in the status bar and the log.
    void SetUp() override {
        WopaTest::SetUp();
        session.operatorName = QStringLiteral("王馆员");
        session.libraryName = QStringLiteral("测试图书馆");
    }
    // Counts log rows for one action of this program only.
    int logRows(const char* action) {
        return db().scalar(QStringLiteral("select count(*) from log where cz=? and xt='期刊管理'"),
                           {QString::fromUtf8(action)}).toInt();
    }
    launch::SmallProgramSession session;
};

TEST_P(MainWindowTest, TheSubscriptionWindowOpensBelowTheMenuBarAndToolbar) {
    frm_MDI main(session, db());
    // An empty end step keeps the test process running.
    main.setEndProcess([] {});
    ui::testing::expectBelowMenuAndToolbar(
        main, [&] { return std::make_unique<frm_bkdg>(db(), &main); }, QStringLiteral("frm_bkdg_over_main"));
}

TEST_P(MainWindowTest, MenusKeysLogRowsAndTheExitQuestion) {
    frm_MDI w(session, db());
    int ended = 0;
    w.setEndProcess([&ended] { ++ended; });
    w.MDIForm_Load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("期刊管理"));
    EXPECT_EQ(w.stb[0]->text(), QStringLiteral("操作员：王馆员"));
    EXPECT_EQ(logRows("进入"), 1);
    ASSERT_NE(w.entry(QStringLiteral("bkdg")), nullptr);
    EXPECT_EQ(w.entry(QStringLiteral("bkdg"))->shortcut().toString(), QStringLiteral("Ctrl+E"));
    // Every menu entry is present under its key.
    for (const char* name : {"tcxt", "bkdd", "qkzd", "dgqd", "wdqd", "xgmx", "gyxt"})
        EXPECT_NE(w.entry(QString::fromLatin1(name)), nullptr) << name;
    for (const char* key : {"bkdg", "bkdd", "bkzd", "xgmm", "gyxt", "tcxt"})
        EXPECT_NE(w.toolbarButton(QString::fromLatin1(key)), nullptr) << key;
    // The two lists have menu entries but no toolbar buttons.
    EXPECT_EQ(w.toolbarButton(QStringLiteral("dgqd")), nullptr);  // the lists only in the menu
    EXPECT_EQ(w.toolbarButton(QStringLiteral("wdqd")), nullptr);

    // Declining the exit question keeps the window open, writes no exit row and does not end the
    // program.
    dialogs.answer(ui::Button::No);
    w.close();
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您将退出[报刊管理]子系统，请确认！")});
    EXPECT_EQ(logRows("退出"), 0);
    EXPECT_EQ(ended, 0);
    dialogs.answer(ui::Button::Yes);
    // The exit entry, once confirmed, logs the exit and ends the program exactly once.
    w.runEntry(QStringLiteral("tcxt"));
    EXPECT_EQ(logRows("退出"), 1);
    EXPECT_EQ(ended, 1);
}

TEST_P(MainWindowTest, TheStartOpensTheMainWindowForAnOperatorWithTheRight) {
    // The user row gives operator id 12 the wopa right.
    db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, cg, wopa, id) values ('王馆员', 'wang', 'stored', 0, 0, 1, 12)");
    platform::ScriptedStarter starter;
    // For the test's duration, the scripted starter stands in for the platform's process starter.
    platform::StarterScope starterScope(starter);
    WopaStart start;
    // The launch line holds the login, name, password, connection string, an empty field and the
    // library.
    ASSERT_TRUE(start.start.ParseLine(QStringLiteral("wang,王馆员,stored,%1,,测试图书馆")
                                          .arg(testDatabase().connectionString().toString())));
    ASSERT_EQ(start.openAndShow(), WopaStart::kKeepRunning) << dialogs.messages().join(u'|').toStdString();
    ASSERT_NE(start.mainWindow(), nullptr);
    // The session takes its user id from the user row, not from the launch line.
    EXPECT_EQ(start.start.session.userId, 12);
    EXPECT_EQ(logRows("进入"), 1);
    start.mainWindow()->setEndProcess([] {});
    photograph(*start.mainWindow(), QStringLiteral("frm_MDI"));
    // Confirming the exit question lets the close finish.
    dialogs.answer(ui::Button::Yes);
    start.mainWindow()->close();
}

FOLIUM_DB_TEST_BACKENDS(MainWindowTest);

}  // namespace
}  // namespace folium::wopa
