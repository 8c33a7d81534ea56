// The program's start and its main window: the operator check, the log rows,
// the leave question, the menus.

#include "qiro_fixture.h"

#include "admin/qiro/mdi_main.h"
#include "admin/qiro/qiro_start.h"
#include "admin/qiro/set_combo.h"

#include "common/launch/launch_line.h"
#include "common/launch/startup_check.h"
#include "common/dialogs/testing/window_watch.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

// Each test runs on the fixture's database and dialogs. TearDown removes the launch line a test
// put in the environment before the base fixture's own teardown runs, so no later test starts from
// it.
class StartWindowTest : public QiroTest {
protected:
    void TearDown() override {
        qunsetenv(launch::kEnvironmentVariable);
        QiroTest::TearDown();
    }
    // Writes a launch line in form C for operator wang (王管理) with this backend's connection
    // string. It puts the line in the environment variable that the start is then run under.
    void putLine() {
        launch::LaunchData data{"wang", QStringLiteral("王管理"), "stored-pass",
                                testDatabase().connectionString().toString(), 0, QStringLiteral("测试图书馆")};
        qputenv(launch::kEnvironmentVariable, launch::writeLine(launch::Form::C, data).toUtf8());
    }
};

// With the operator added without the right (0), Main returns 1 and no main window exists. The
// operator is asked once under the launch message title, and no log row is written.
TEST_P(StartWindowTest, AnOperatorWithoutTheRightIsRefused) {
    addOperator(0);
    putLine();
    QiroStart start;
    EXPECT_EQ(start.Main(), 1);
    EXPECT_EQ(start.mainWindow(), nullptr);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked().first().title, QString::fromUtf8(launch::kMessageTitle));
    EXPECT_EQ(count("select count(*) from log"), 0);
}

// With the right (1) the start keeps running. The status bar shows the operator and the login
// date, and exactly one 进入 row names the subsystem and the operator.
TEST_P(StartWindowTest, StartWritesEnterAndLeavesOnlyOnYes) {
    addOperator(1);
    putLine();
    QiroStart start;
    // If the start stopped, the joined messages show why.
    ASSERT_EQ(start.Main(), QiroStart::kKeepRunning) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(start.session.userId, 5);
    MDI_main* main = start.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("系统管理"));
    EXPECT_EQ(main->stb[0]->text(), QStringLiteral("操作员：王管理"));
    EXPECT_EQ(main->stb[1]->text(), QStringLiteral("登录日期：2026-03-10"));
    EXPECT_EQ(count("select count(*) from log where cz=? and xt=? and czy=?",
                    {QStringLiteral("进入"), QStringLiteral("系统管理"), QStringLiteral("王管理")}),
              1);
    EXPECT_EQ(main->menu("sj")->title(), QStringLiteral("数据管理 (&G)"));
    EXPECT_EQ(main->entry("ltcs")->shortcut(), QKeySequence("Ctrl+N"));
    for (const char* name : {"tmcd", "dzzcd", "ltcs", "wxzt", "jqsz", "xgmm"})
        EXPECT_TRUE(main->entry(name)->isEnabled()) << name;
    photograph(*main, QStringLiteral("qiro_main"));

    // Each window the menus and toolbar open comes up modally and closes again.
    const QList<std::pair<QString, QString>> opens = {
        {"tmcd", "frm_tmcd|设置条码长度"}, {"dzzcd", "frm_dzzcd|设置读者证长度"}, {"ltcs", "frm_ltcs|流通参数"},
        {"wxzt", "frm_zt|定义文献状态"},   {"jqsz", "frm_jqsz|假期设置"},         {"xgmm", "frm_xgmm|修改用户密码"}};
    // Each entry's window is caught as it opens modally and is reported as its object name and
    // title joined by a bar.
    for (const auto& [entry, expected] : opens) {
        const QString opened =
            ui::testing::modalOpenedBy([&] { main->entry(entry)->trigger(); }, ui::testing::nameAndTitle);
        EXPECT_EQ(opened, expected) << entry.toStdString();
    }
    const QString opened = ui::testing::modalOpenedBy([&] { main->toolbarButton("ltcs")->click(); });
    EXPECT_EQ(opened, QStringLiteral("frm_ltcs"));

    // The process end is replaced by a flag, so the test can see whether leaving ended the program
    // without ending the test run.
    bool ended = false;
    main->setEndProcess([&] { ended = true; });
    // Answering No to the leave question keeps the program: nothing ends and no 退出 row is written.
    // The Yes that follows, given through the toolbar's tcxt button, ends it and writes one 退出
    // row.
    dialogs.answer(ui::Button::No);
    main->close();
    EXPECT_FALSE(ended);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("您将退出[系统管理]子系统，请确认！"));
    EXPECT_EQ(count("select count(*) from log where cz=?", {QStringLiteral("退出")}), 0);
    dialogs.answer(ui::Button::Yes);
    main->Tlbr_ButtonClick("tcxt");
    EXPECT_TRUE(ended);
    EXPECT_EQ(count("select count(*) from log where cz=? and xt=?", {QStringLiteral("退出"), QStringLiteral("系统管理")}),
              1);
}

// SetCombo replaces the box's items with the para column's values and selects the first. With para
// emptied it shows the parameters message once and leaves the box as it was, old item included.
TEST_P(StartWindowTest, SetComboFillsFromParaOrLeavesTheBox) {
    QComboBox box;
    box.addItem(QStringLiteral("旧"));
    const QString connect = testDatabase().connectionString().toString();
    SetCombo(&box, connect, QStringLiteral("gczt"));
    ASSERT_GT(box.count(), 1);
    EXPECT_EQ(box.itemText(0), QStringLiteral("馆藏"));
    EXPECT_EQ(box.currentText(), QStringLiteral("馆藏"));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    db().execute("delete from para");
    box.clear();
    box.addItem(QStringLiteral("旧"));
    SetCombo(&box, connect, QStringLiteral("gczt"));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("请先设置好系统各项参数！")});
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(box.itemText(0), QStringLiteral("旧"));
}

FOLIUM_DB_TEST_BACKENDS(StartWindowTest);

}  // namespace
}  // namespace folium::qiro::testing
