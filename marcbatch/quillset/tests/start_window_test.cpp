// The program's start and its main window: the log rows, the leave question,
// the menus and the windows they open.

#include "quillset_fixture.h"

#include "marcbatch/quillset/mdi_main.h"
#include "marcbatch/quillset/quillset_start.h"

#include "common/launch/launch_line.h"
#include "common/dialogs/testing/window_watch.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

namespace folium::quillset::testing {
namespace {

// Each test puts a launch line into the environment, and TearDown removes it so that no later test
// starts from it.
class StartWindowTest : public QuillsetTest {
protected:
    void TearDown() override {
        qunsetenv(launch::kEnvironmentVariable);
        QuillsetTest::TearDown();
    }
    // `extra` is put after the line as it is (",二馆" makes a sixth field).
    void putLine(const QString& extra = {}) {
        // The login, operator name and password match the user row the fixture inserts with id 5,
        // and the connection string points the start at this test's database.
        launch::LaunchData data{"wang", QStringLiteral("王编目"), "stored-pass",
                                testDatabase().connectionString().toString(), 0, QStringLiteral("测试图书馆")};
        // The line is written in form C, with `extra` appended as raw text, under the variable
        // named by launch::kEnvironmentVariable.
        qputenv(launch::kEnvironmentVariable, (launch::writeLine(launch::Form::C, data) + extra).toUtf8());
    }
};

TEST_P(StartWindowTest, StartWritesEnterAndLeavesOnlyOnYes) {
    putLine();
    QuillsetStart start;
    // Anything other than kKeepRunning means the start failed; the joined dialog messages show
    // why.
    ASSERT_EQ(start.Main(), QuillsetStart::kKeepRunning) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(start.session.userId, 5);
    MDI_main* main = start.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Marc工具"));
    EXPECT_EQ(main->stb[0]->text(), QStringLiteral("测试图书馆"));
    EXPECT_EQ(main->stb[1]->text(), QStringLiteral("操作员：王编目"));
    // The login date comes from the fixture's test clock (kToday), so the text is fixed.
    EXPECT_EQ(main->stb[2]->text(), QStringLiteral("登录日期：2026-03-10"));
    // Starting must write exactly one log row for this operator and system with the enter action.
    EXPECT_EQ(count("select count(*) from log where cz=? and xt=? and czy=?",
                    {QStringLiteral("进入"), QStringLiteral("系统管理"), QStringLiteral("王编目")}),
              1);
    EXPECT_EQ(main->menu("wj")->title(), QStringLiteral("MARC文件管理(&F)"));
    EXPECT_EQ(main->entry("czsz")->shortcut(), QKeySequence("Ctrl+Z"));
    photograph(*main, QStringLiteral("quillset_main"));

    // Each window the menus and toolbar open comes up modally and closes again.
    const QList<std::pair<QString, QString>> opens = {{"bmsz", "frm_MrcTools|导出(&O)"},
                                                      {"ljfwq", "frm_MrcTools|导入(&I)"},
                                                      {"dzzcdsz", "frm_FileIncise|分割Marc文件"},
                                                      {"gczt", "frm_MrcUnite|合并Marc文件"}};
    // Each entry is identified by the modal's object name plus its CmdSave button text, or the
    // window title when there is no such button. The first two entries both open frm_MrcTools and
    // differ only in that button's text.
    for (const auto& [entry, expected] : opens) {
        const QString opened = ui::testing::modalOpenedBy(
            [&] { main->runEntry(entry); },
            [](QWidget& modal) -> QString {
                auto* save = modal.findChild<QPushButton*>("CmdSave");
                return modal.objectName() + u'|' + (save ? save->text() : modal.windowTitle());
            });
        EXPECT_EQ(opened, expected) << entry.toStdString();
    }

    // Answering No to the leave question must keep the window open and must write no leave row.
    dialogs.answer(ui::Button::No);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(count("select count(*) from log where cz=?", {QStringLiteral("退出")}), 0);
    bool ended = false;
    // The hook lets the test observe that a confirmed close asks for the process to end.
    main->setEndProcess([&] { ended = true; });
    dialogs.answer(ui::Button::Yes);
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(ended);
    // The last question asked is the leave confirmation.
    EXPECT_EQ(dialogs.asked().last().text, QStringLiteral("您将退出[Marc工具]子系统，请确认！"));
    EXPECT_EQ(count("select count(*) from log where cz=? and xt=?", {QStringLiteral("退出"), QStringLiteral("系统管理")}), 1);
}

TEST_P(StartWindowTest, ALibraryNameWithACommaEndsTheStart) {
    putLine(QStringLiteral(",二馆"));
    QuillsetStart start;
    // With the comma the line gains a sixth field. Main returns 1, no main window is made, and the
    // log stays empty.
    EXPECT_EQ(start.Main(), 1);
    EXPECT_EQ(start.mainWindow(), nullptr);
    EXPECT_EQ(count("select count(*) from log"), 0);
}

FOLIUM_DB_TEST_BACKENDS(StartWindowTest);

}  // namespace
}  // namespace folium::quillset::testing
