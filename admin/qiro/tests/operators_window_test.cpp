// The operators window: adding, changing and deleting operators, the save
// checks, and that an added operator logs in through the launcher.

#include "qiro_fixture.h"

#include "admin/operators/operator_id.h"
#include "admin/qiro/frm_yhgl.h"
#include "admin/qiro/mdi_main.h"
#include "admin/qiro/qiro_session.h"

#include "common/db/guard/procedures.h"
#include "common/forms/testing/column_texts.h"
#include "common/forms/testing/failing_read.h"
#include "common/db/guard/row_as_read.h"
#include "launcher/session/login_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace folium::qiro::testing {
namespace {

// Exercises frm_yhgl, the operator list window, over a [user] table that SetUp resets to three
// operators with ids 2 to 4 and status 0. Tests load with Form_Load, move through the grid with
// gridClick and act through Command1 to Command4, whose meaning follows the window's mode:
// Command1 starts an add and then saves, and Command3 deletes while browsing but cancels while
// adding or changing. Results are read from grid columns, the ScriptedDialogs record and direct
// queries. One test logs the new operator in through launcher::checkLogin, and others open the
// window from MDI_main, including while the table cannot be read.
class OperatorsWindowTest : public QiroTest {
protected:
    void SetUp() override {
        QiroTest::SetUp();
        // The operator routines go into the shared ProcedureRegistry before any window is built;
        // clearing [user] next leaves only the three rows added below, which fixes grid order and
        // the next id.
        admin::registerOperatorRoutines(db::ProcedureRegistry::instance());
        db().execute("delete from [user]");
        addUser(2, "zhao", QStringLiteral("赵一"));
        addUser(3, "qian", QStringLiteral("钱二"));
        addUser(4, "sun", QStringLiteral("孙三"));
    }
    // Every seeded operator gets status 0, bm 1, qiro 0 and the password text x; tests change
    // these columns directly when they need another state.
    void addUser(int id, const char* login, const QString& name) {
        db().execute("insert into [user] (yhxm, dlm, yhmm, zt, bm, qiro, id) values (?, ?, ?, 0, 1, 0, ?)",
                     {name, login, QStringLiteral("x"), id});
    }
    // Fills name, login, password and confirmation in one step; Text1[3] is left as it was.
    static void type(frm_yhgl& w, const QString& name, const QString& login, const QString& password,
                     const QString& confirmation) {
        w.Text1[0]->setText(name);
        w.Text1[1]->setText(login);
        w.Text1[2]->setText(password);
        w.txtConfirm->setText(confirmation);
    }
    // Reads one grid column top to bottom, where column 2 holds logins and column 5 the status
    // text; every cell in the column must have an item.
    QStringList gridColumn(frm_yhgl& w, int column) {
        QStringList out;
        for (int r = 0; r < w.msgrd->rowCount(); ++r) out << w.msgrd->item(r, column)->text();
        return out;
    }
};

TEST_P(OperatorsWindowTest, AddingAnOperatorWhoThenLogsIn) {
    frm_yhgl w(db());
    w.Form_Load();
    EXPECT_EQ(gridColumn(w, 2), (QStringList{"zhao", "qian", "sun"}));
    EXPECT_EQ(gridColumn(w, 5), (QStringList{"启用", "启用", "启用"}));
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("赵一"));
    EXPECT_TRUE(w.Text1[2]->text().isEmpty());  // a stored password is never shown
    EXPECT_TRUE(w.Check1[0]->isChecked());
    EXPECT_FALSE(w.fraData->isEnabled());
    photograph(w, QStringLiteral("frm_yhgl"));

    w.Command1->click();
    EXPECT_EQ(w.mode(), frm_yhgl::Mode::Adding);
    EXPECT_EQ(w.Command1->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(w.Command3->text(), QStringLiteral("取消(&C)"));
    EXPECT_FALSE(w.Command2->isEnabled());
    EXPECT_FALSE(w.Command4->isEnabled());
    EXPECT_FALSE(w.fraList->isEnabled());
    EXPECT_TRUE(w.Text1[0]->text().isEmpty());

    // The checks, in order; each leaves the window adding.
    type(w, QStringLiteral("李四"), QStringLiteral(" qian "), "pw", "pw ");
    // First save: the confirmation differs by a trailing blank, so the password check fails before
    // the login is compared.
    w.Command1->click();
    type(w, QStringLiteral("李四"), QStringLiteral(" qian "), "pw", "pw");
    // Second save: the passwords match, but the trimmed login equals an existing one, so the
    // duplicate check fails.
    w.Command1->click();
    EXPECT_EQ(w.Text1[1]->text(), "qian");  // the login name loses its blanks
    ASSERT_EQ(dialogs.asked().size(), 2);
    EXPECT_EQ(dialogs.messages(), (QStringList{"用户密码不一致，请重新输入！", "登录名称重复，请重新输入！"}));
    EXPECT_EQ(dialogs.asked()[1].title, QStringLiteral("输入提示"));
    EXPECT_EQ(dialogs.asked()[1].icon, ui::Icon::Information);
    EXPECT_EQ(w.mode(), frm_yhgl::Mode::Adding);
    EXPECT_EQ(count("select count(*) from [user]"), 3);

    type(w, QStringLiteral("李四"), QStringLiteral("Qian"), " pw ", " pw ");  // letter case counts
    w.Check1[4]->setChecked(true);  // 允许使用系统管理
    w.cmbStatus->setCurrentIndex(0);
    // This save passes, because the login differs from an existing one only in letter case and the
    // padded passwords match each other.
    w.Command1->click();
    EXPECT_EQ(w.mode(), frm_yhgl::Mode::Browsing);
    EXPECT_EQ(dialogs.asked().size(), 2);  // no message on success
    EXPECT_EQ(gridColumn(w, 2), (QStringList{"zhao", "qian", "sun", "Qian"}));
    EXPECT_EQ(w.currentRow(), 3);
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("李四"));
    EXPECT_EQ(db().scalar("select id from [user] where dlm='Qian'").toInt(), 5);  // get_usrid

    // The plain pw logs in although it was typed with blanks around it, and Check1[4] shows up as
    // the administration right only.
    const launcher::LoginOutcome login = launcher::checkLogin(db(), "Qian", "pw");
    EXPECT_EQ(login.result, launcher::LoginResult::Ok) << login.message.toStdString();
    EXPECT_EQ(login.session.rightFlags[launcher::RightAdministration], 1);
    EXPECT_EQ(login.session.rightFlags[launcher::RightCataloguing], 0);
}

// Every shown heading and the status names whole as the shown window draws them
// (the list's own width for the status, 30 pixels, cuts 启用).
TEST_P(OperatorsWindowTest, TheListShowsItsHeadingsAndStatusNamesWhole) {
    // Operator 4 gets status 1, so both status names appear in the list.
    db().execute("update [user] set zt=1 where id=4");
    frm_yhgl w(db());
    w.Form_Load();
    // The window is shown and exposed so column widths are real before cutTexts looks for clipped
    // headings or cells.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_EQ(gridColumn(w, 5), (QStringList{QStringLiteral("启用"), QStringLiteral("启用"), QStringLiteral("停用")}));
    EXPECT_EQ(ui::testing::cutTexts(*w.msgrd), QStringList());
}

TEST_P(OperatorsWindowTest, ChangingKeepsThePasswordUnlessOneIsTyped) {
    frm_yhgl w(db());
    w.Form_Load();
    // Row 1 is qian (id 3); its stored password is kept so it can be compared after a save with
    // empty password boxes.
    w.gridClick(1);
    const QString before = db().scalar("select yhmm from [user] where id=3").toString();
    w.Command2->click();
    EXPECT_EQ(w.mode(), frm_yhgl::Mode::Changing);
    EXPECT_TRUE(w.Command4->isEnabled());
    w.gridClick(0);  // the list does not move while changing
    EXPECT_EQ(w.currentRow(), 1);
    w.Text1[3]->setText(QStringLiteral("流通部"));
    // Unchecking the first box turns bm from its seeded 1 to 0, and status index 1 stores zt 1.
    w.Check1[0]->setChecked(false);
    w.cmbStatus->setCurrentIndex(1);
    w.Command1->click();  // its own login passes the duplicate test
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    const db::ResultTable t = db().select("select yhdw, zt, bm, yhmm from [user] where id=3");
    EXPECT_EQ(t.row(0).text(0), QStringLiteral("流通部"));
    EXPECT_EQ(t.row(0).integer(1), 1);
    EXPECT_EQ(t.row(0).integer(2), 0);
    EXPECT_EQ(t.row(0).text(3), before);
    EXPECT_EQ(w.currentRow(), 2);  // the last row after a save

    // A typed password replaces it; 取消 drops what was typed.
    w.gridClick(1);
    w.Command2->click();
    // Typing the row's own login again passes the duplicate check.
    type(w, QStringLiteral("钱二"), "qian", "neu", "neu");
    w.cmbStatus->setCurrentIndex(0);
    w.Command1->click();
    EXPECT_EQ(launcher::checkLogin(db(), "qian", "neu").result, launcher::LoginResult::Ok);
    w.gridClick(0);
    w.Command2->click();
    w.Text1[0]->setText(QStringLiteral("改名"));
    // Command3 in change mode cancels: the boxes reload from the row and nothing is written.
    w.Command3->click();
    EXPECT_EQ(w.mode(), frm_yhgl::Mode::Browsing);
    EXPECT_EQ(w.Text1[0]->text(), QStringLiteral("赵一"));
    EXPECT_EQ(db().scalar("select yhxm from [user] where id=2").toString(), QStringLiteral("赵一"));
}

TEST_P(OperatorsWindowTest, DeletingMovesToTheNextRowAndKeepsTheLast) {
    frm_yhgl w(db());
    w.Form_Load();
    w.gridClick(0);
    // Deleting row 0 moves the row below it up to index 0 and makes it current.
    w.Command3->click();  // no question
    EXPECT_EQ(gridColumn(w, 2), (QStringList{"qian", "sun"}));
    EXPECT_EQ(w.currentRow(), 0);
    EXPECT_EQ(w.Text1[1]->text(), "qian");
    w.gridClick(1);
    w.Command3->click();  // the last row: the one above becomes current
    EXPECT_EQ(gridColumn(w, 2), QStringList{"qian"});
    EXPECT_EQ(w.currentRow(), 0);
    // With one operator left, the delete is refused with a message titled as a delete prompt, and
    // the row stays.
    w.Command3->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"这是系统中最后一个用户，无法删除！"});
    EXPECT_EQ(dialogs.asked().first().title, QStringLiteral("删除提示"));
    EXPECT_EQ(count("select count(*) from [user]"), 1);
    EXPECT_EQ(dialogs.asked().size(), 1);
}

// Two workstations: desk B changes the operator desk A shows (his unit, in B's
// window); A's 删除 is refused with the shared message and the operator stays.
TEST_P(OperatorsWindowTest, DeletingAnOperatorChangedAtAnotherDeskIsRefused) {
    // Desk A loads its list before desk B changes operator 3 through a second connection, so A
    // holds a stale copy of the row when it deletes.
    frm_yhgl a(db());
    a.Form_Load();
    auto deskB = testDatabase().openAnother();
    frm_yhgl b(*deskB);
    b.Form_Load();
    b.gridClick(1);
    b.Command2->click();
    b.Text1[3]->setText(QStringLiteral("流通部"));
    b.Command1->click();
    ASSERT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join("|").toStdString();
    a.gridClick(1);
    a.Command3->click();
    // A's delete fails with the shared row-changed message, B's change stays, and A's grid keeps
    // all three rows.
    EXPECT_EQ(dialogs.messages(), QStringList{db::rowChangedMessage()});
    EXPECT_EQ(db().scalar("select yhdw from [user] where id=3").toString(), QStringLiteral("流通部"));
    EXPECT_EQ(gridColumn(a, 2), (QStringList{"zhao", "qian", "sun"}));
}

TEST_P(OperatorsWindowTest, AStatusTheListCannotShowIsReported) {
    // The grid then shows status 1 by name, the null as empty and the unknown 7 as its number.
    db().execute("update [user] set zt=null, bm=0 where id=3");
    db().execute("update [user] set zt=1 where id=2");
    db().execute("update [user] set zt=7 where id=4");
    frm_yhgl w(db());
    w.Form_Load();
    EXPECT_EQ(gridColumn(w, 5), (QStringList{"停用", "", "7"}));
    // The box is checked beforehand so the failed fill can be seen to leave it as it was.
    w.Check1[0]->setChecked(true);
    w.gridClick(1);
    EXPECT_EQ(dialogs.messages(), QStringList{"用户状态无效："});
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::None);
    EXPECT_EQ(w.Text1[1]->text(), "qian");  // the boxes before the status are shown
    EXPECT_TRUE(w.Check1[0]->isChecked());   // those after it keep what they held
}

TEST_P(OperatorsWindowTest, TheMainWindowLeavesItOpenBesideItself) {
    QiroSession session;
    session.operatorName = QStringLiteral("赵一");
    MDI_main main(session, db());
    // runEntry opens the window as a visible, non-modal child of the main window; the toolbar
    // request that follows reuses it and makes no second one.
    main.runEntry(QStringLiteral("yhgl"));
    auto* window = main.findChild<frm_yhgl*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    main.Tlbr_ButtonClick(QStringLiteral("yhgl"));
    EXPECT_EQ(main.findChildren<frm_yhgl*>().size(), 1);
    // The window is dismissed through Command4, and pending events run before the main window goes
    // out of scope.
    window->Command4->click();
    QApplication::processEvents();
}

TEST_P(OperatorsWindowTest, OperatorsThatCannotBeReadOpenNoWindow) {
    QiroSession session;
    session.operatorName = QStringLiteral("赵一");
    MDI_main main(session, db());
    {
        // TableAway hides the user table only inside this block, and failureOf captures the error
        // that reading operators raises, for comparison with the shown message's first line.
        ui::testing::TableAway away(db(), QStringLiteral("user"));
        const QString failure = ui::testing::failureOf([&] { admin::readOperators(db()); });
        ASSERT_FALSE(failure.isEmpty());
        ui::testing::ShownWindows shown;
        // With the read failing, runEntry shows one message titled with the window's heading and
        // neither shows nor keeps a frm_yhgl.
        main.runEntry(QStringLiteral("yhgl"));
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(ui::testing::firstLine(dialogs.messages().first()), failure);
        EXPECT_EQ(dialogs.asked().last().title, QStringLiteral("用户管理"));
        EXPECT_FALSE(shown.saw(QStringLiteral("frm_yhgl"))) << shown.names().join(' ').toStdString();
        EXPECT_EQ(main.findChild<frm_yhgl*>(), nullptr);  // nothing left behind the main window either
    }
    // The table back, the window opens with every operator.
    main.runEntry(QStringLiteral("yhgl"));
    auto* window = main.findChild<frm_yhgl*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(gridColumn(*window, 2), (QStringList{"zhao", "qian", "sun"}));
    // The successful open adds no message to the one from the failed attempt.
    EXPECT_EQ(dialogs.messages().size(), 1);
    window->Command4->click();
    QApplication::processEvents();
}

FOLIUM_DB_TEST_BACKENDS(OperatorsWindowTest);

}  // namespace
}  // namespace folium::qiro::testing
