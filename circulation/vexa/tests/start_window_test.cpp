// The program's start and its main window: launch line, clean-up, log rows,
// the leave question, the menus.

#include "vexa_fixture.h"

#include "circulation/vexa/mdi_main.h"
#include "circulation/vexa/vexa_start.h"

#include "common/launch/launch_line.h"
#include "common/platform/programs.h"
#include "common/platform/starter.h"
#include "common/dialogs/testing/window_watch.h"

#include <QAction>
#include <QMenu>
#include <QLabel>

#include <gtest/gtest.h>

namespace folium::vexa::testing {
namespace {

// Program starts go to a scripted starter for the whole test. TearDown clears the launch variable
// so the line cannot leak into the next test.
class StartWindowTest : public VexaTest {
protected:
    void SetUp() override {
        VexaTest::SetUp();
        starterScope = std::make_unique<platform::StarterScope>(starter);
    }
    void TearDown() override {
        starterScope.reset();
        qunsetenv(launch::kEnvironmentVariable);
        VexaTest::TearDown();
    }
    // Writes a form C launch line. It carries the fixture operator's login, name and stored
    // password, the test database's connection string, 0, and the library name.
    QString line(const QString& library = QStringLiteral("测试图书馆")) {
        launch::LaunchData data{"li", QStringLiteral("李流通"), "stored-pass",
                                testDatabase().connectionString().toString(), 0, library};
        return launch::writeLine(launch::Form::C, data);
    }
    platform::ScriptedStarter starter;
    std::unique_ptr<platform::StarterScope> starterScope;
};

TEST_P(StartWindowTest, LaunchLines) {
    {
        VexaStart start;
        EXPECT_FALSE(start.ParseLine(line() + ",x"));  // six fields
        // A malformed line ends with exit code 1 after exactly one message.
        EXPECT_EQ(start.exitCode(), 1);
        EXPECT_EQ(dialogs.messages().size(), 1);
    }
    {
        VexaStart start;
        EXPECT_FALSE(start.ParseLine(line(QString())));  // no library name: the launcher instead
        EXPECT_EQ(start.exitCode(), 0);
        // An empty library name makes the start launch the "main" program through the starter and
        // exit with code 0.
        ASSERT_EQ(starter.starts().size(), 1);
        EXPECT_EQ(starter.starts().first().program, platform::programPath(QStringLiteral("main")));
    }
}

TEST_P(StartWindowTest, StartCleansUpWritesEnterAndLeavesOnlyOnYes) {
    addOperator();
    addReader("R1");
    addCopy("B1", QStringLiteral("借出"));
    addLoan("B1", "R1", kToday, kToday.addDays(30));
    // A second loan on B1, for R2, whom addLoan adds. The start removes every lt row and puts B1
    // back to 馆藏.
    addLoan("B1", "R2", kToday, kToday.addDays(30));
    // Main reads the launch line from this environment variable.
    qputenv(launch::kEnvironmentVariable, line().toUtf8());
    VexaStart start;
    ASSERT_EQ(start.Main(), VexaStart::kKeepRunning) << dialogs.messages().join("|").toStdString();
    // userId is the fixture operator's id, 5.
    EXPECT_EQ(start.session.userId, 5);
    EXPECT_EQ(start.session.barcodeLen, 7);
    MDI_main* main = start.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("图书流通"));
    EXPECT_EQ(main->stb[0]->text(), QStringLiteral("　　授权用户：测试图书馆"));
    EXPECT_EQ(main->stb[1]->text(), QStringLiteral("操作员：李流通"));
    EXPECT_EQ(count("select count(*) from lt"), 0);
    EXPECT_EQ(statusOf("B1"), QStringLiteral("馆藏"));
    EXPECT_EQ(count("select count(*) from log where cz=? and xt=?", {QStringLiteral("进入"), QStringLiteral("图书流通")}), 1);
    for (const char* name : {"vexa", "chvexa", "yyjs", "czsz", "cbs", "fkcl", "xgmm", "lttj", "yyqd"})
        EXPECT_TRUE(main->entry(name)->isEnabled()) << name;
    EXPECT_EQ(main->entry("chvexa")->shortcut(), QKeySequence("Ctrl+A"));
    EXPECT_EQ(main->menu("gl")->title(), QStringLiteral("管理 (&S)"));

    // The desk opens on a connection of its own and closes again.
    const QString opened = ui::testing::modalOpenedBy([&] { main->runEntry("chvexa"); }, ui::testing::nameAndTitle);
    EXPECT_EQ(opened, QStringLiteral("frm_CHvexa|重号流通"));

    bool ended = false;
    // The hook replaces the real process end, so the test can see whether the program would end.
    main->setEndProcess([&] { ended = true; });
    // Answering No to the leave question keeps the program running and writes no 退出 log row.
    dialogs.answer(ui::Button::No);
    main->close();
    EXPECT_FALSE(ended);
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("您将退出[图书流通]子系统，请确认！"));
    EXPECT_EQ(count("select count(*) from log where cz=?", {QStringLiteral("退出")}), 0);
    dialogs.answer(ui::Button::Yes);
    // Answering Yes through the toolbar's tcxt button ends the program and writes the one 退出 row.
    main->Tlbr_ButtonClick("tcxt");
    EXPECT_TRUE(ended);
    EXPECT_EQ(count("select count(*) from log where cz=?", {QStringLiteral("退出")}), 1);
}

FOLIUM_DB_TEST_BACKENDS(StartWindowTest);

}  // namespace
}  // namespace folium::vexa::testing
