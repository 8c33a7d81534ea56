// The program's start and its main window: the operator's right, log rows,
// the print entries choosing their list, leaving only on Yes.

#include "acquisitions/yelk/frm_cgdy.h"
#include "acquisitions/yelk/yelk_start.h"

#include "yelk_fixture.h"

#include "common/db/database.h"
#include "common/launch/launch_line.h"
#include "common/dialogs/testing/window_watch.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>

namespace folium::yelk {
namespace {

using namespace testing;

// Sets up an operator row and a launch line so YelkStart::Main can run from the process
// environment, and counts log rows written by the program 图书采购.
class StartWindowTest : public YelkTest {
protected:
    // cg is the right under test: 0 is refused, 1 is let in. The fixed id 12 is what
    // session.userId must read back.
    void addOperator(int cg) {
        db().execute("insert into \"user\" (yhxm, dlm, yhmm, zt, cg, id) values (?, ?, ?, ?, ?, ?)",
                     {kOperator, QStringLiteral("wang"), QStringLiteral("stored"), 0, cg, 12});
    }
    // Builds the launch line for the operator "wang", with the stored password, the test
    // database's connection string and a library name. const_cast is needed because line() is
    // const and testDatabase() is not.
    QString line() const {
        return QStringLiteral("wang,%1,stored,%2,,测试图书馆")
            .arg(kOperator, const_cast<StartWindowTest*>(this)->testDatabase().connectionString().toString());
    }
    // Counts only rows of this program, so log rows from other programs do not affect the result.
    int logRows(const QString& action) {
        return db().scalar(QStringLiteral("select count(*) from log where cz=? and xt=?"),
                           {action, QStringLiteral("图书采购")})
            .toInt();
    }
    // Runs `open` and reports which modal window it showed ("name|option checked"), closing it.
    static QString modalOpenedBy(const std::function<void()>& open) {
        // Reports the modal's object name. For a print form it appends "|i" for each of the three
        // opt buttons that is checked, so "frm_cgdy|1" means the second list kind is preselected.
        return ui::testing::modalOpenedBy(open, [](QWidget& modal) -> QString {
            QString seen = modal.objectName();
            if (auto* print = qobject_cast<frm_cgdy*>(&modal))
                for (int i = 0; i < 3; ++i)
                    if (print->opt[i]->isChecked()) seen += QStringLiteral("|%1").arg(i);
            return seen;
        });
    }
};

// Refusal returns 1, builds no main window, shows exactly one message and writes no "进入" row.
TEST_P(StartWindowTest, AnOperatorWithoutTheAcquisitionsRightIsRefused) {
    addOperator(0);
    qputenv(launch::kEnvironmentVariable, line().toUtf8());
    YelkStart start;
    EXPECT_EQ(start.Main(), 1);
    EXPECT_EQ(start.mainWindow(), nullptr);
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(logRows(QStringLiteral("进入")), 0);
}

TEST_P(StartWindowTest, StartWritesEnterOpensTheFormsAndLeavesOnlyOnYes) {
    addOperator(1);
    qputenv(launch::kEnvironmentVariable, line().toUtf8());
    YelkStart start;
    ASSERT_EQ(start.Main(), YelkStart::kKeepRunning) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(start.start.session.userId, 12);
    // The session carries the barcode length read at start, expected here as 7.
    EXPECT_EQ(start.start.session.barcodeLen, 7);
    MDI_main* main = start.mainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("图书采购"));
    EXPECT_EQ(main->stb[0]->text(), QStringLiteral("操作员：") + kOperator);
    // The login date comes from the fixture's TestClock, which stands at kToday.
    EXPECT_EQ(main->stb[1]->text(), QStringLiteral("登录日期：2026-03-10"));
    EXPECT_EQ(logRows(QStringLiteral("进入")), 1);
    photograph(*main, QStringLiteral("yelk_main"));

    // Each list entry opens the print form with its own kind checked: dgqd 0, ysqd 1, wdqd 2. The
    // toolbar's cgdy opens it with no kind checked.
    EXPECT_EQ(modalOpenedBy([&] { main->entry("dgqd")->trigger(); }), QStringLiteral("frm_cgdy|0"));
    EXPECT_EQ(modalOpenedBy([&] { main->entry("ysqd")->trigger(); }), QStringLiteral("frm_cgdy|1"));
    EXPECT_EQ(modalOpenedBy([&] { main->entry("wdqd")->trigger(); }), QStringLiteral("frm_cgdy|2"));
    EXPECT_EQ(modalOpenedBy([&] { main->Tlbr_ButtonClick("cgdy"); }), QStringLiteral("frm_cgdy"));
    EXPECT_EQ(modalOpenedBy([&] { main->Tlbr_ButtonClick("tsdg"); }), QStringLiteral("frm_tsdg"));
    // The entry tsdd opens the acceptance window frm_tsys, as the toolbar's tsys does.
    EXPECT_EQ(modalOpenedBy([&] { main->entry("tsdd")->trigger(); }), QStringLiteral("frm_tsys"));
    EXPECT_EQ(modalOpenedBy([&] { main->Tlbr_ButtonClick("tsys"); }), QStringLiteral("frm_tsys"));
    // The menu's 图书采购 (Ctrl+E) opens the ordering form as the toolbar's key does.
    EXPECT_EQ(main->entry("tsdg")->shortcut(), QKeySequence("Ctrl+E"));
    EXPECT_EQ(modalOpenedBy([&] { main->entry("tsdg")->trigger(); }), QStringLiteral("frm_tsdg"));

    bool ended = false;
    main->setEndProcess([&] { ended = true; });
    // A No answer to kLeaveQuestion keeps the window. The end callback is not run and no "退出" row
    // is written.
    dialogs.answer(ui::Button::No);
    main->close();
    EXPECT_FALSE(ended);
    EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(kLeaveQuestion));
    EXPECT_EQ(logRows(QStringLiteral("退出")), 0);
    // Yes through the toolbar's tcxt runs the end callback and writes exactly one "退出" row.
    dialogs.answer(ui::Button::Yes);
    main->Tlbr_ButtonClick("tcxt");
    EXPECT_TRUE(ended);
    EXPECT_EQ(logRows(QStringLiteral("退出")), 1);
}

FOLIUM_DB_TEST_BACKENDS(StartWindowTest);

}  // namespace
}  // namespace folium::yelk
