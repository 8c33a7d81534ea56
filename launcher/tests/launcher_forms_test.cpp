// The launcher's windows, driven headless by object name; every message is
// read back through the scripted dialogs, every start through the scripted
// starter, and the time of day comes from the test clock.

#include "launcher/main/frm_login.h"
#include "launcher/main/frm_main.h"
#include "launcher/main/frm_prt.h"
#include "launcher/main/frm_splash.h"
#include "launcher/main/main_function.h"
#include "test_support.h"

#include "admin/operators/operator_rows.h"
#include "admin/operators/operator_store.h"
#include "common/auth/password_hash.h"
#include "common/auth/scramble.h"
#include "common/db/row.h"
#include "common/db/testing/lock_waiters.h"
#include "common/db/testing/test_database.h"
#include "common/firstrun/first_operator_dialog.h"
#include "common/firstrun/first_run_dialog.h"
#include "common/dialogs/qt_dialogs.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/firstrun/unreadable_settings.h"
#include "common/dialogs/testing/window_watch.h"
#include "common/launch/launch_line.h"
#include "common/platform/clock.h"
#include "common/platform/single_instance.h"
#include "common/platform/starter.h"
#include "common/settings/store.h"
#include "common/widgets/help_file.h"
#include "common/widgets/help_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace folium::launcher {
namespace {

using testing::OperatorRow;
using testing::TestMachine;
using testing::addOperator;
using testing::whenWindowShows;

// Drives the launcher's login, first-operator, main and reminder windows headless, finding
// controls by object name and checking every outcome through the scripted dialogs, the scripted
// starter and the test clock instead of real message boxes, processes or time. Each fixture owns a
// Seams bundle, declared before the MainFunction or form it tests, so the fakes are in place when
// that object is built and outlive it. A window that a call shows modally is answered ahead of
// time by a whenWindowShows callback, registered before the call that opens it. LoginForm and
// FirstOperatorStart run on both databases; LauncherRun, LauncherFirstStart and LauncherStartup
// drive MainFunction::Main over a settings file naming a SQLite database, or over none.
// kStartupErrorTail is the sentence start-up errors end with, kept with its leading space.
const QString kStartupErrorTail = QStringLiteral(" 请参考帮助文件中的文档《常见故障及处理》。");

// Looks up a descendant of parent by type and object name; a miss records a non-fatal failure
// carrying the name and returns nullptr, so the test goes on to its later checks.
template <typename T>
T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// True while any top-level widget is shown; used after a start has ended to check that it left no
// window open.
bool anyVisibleWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) return true;
    return false;
}

// Types a login into the dialog that is about to show and presses 确定(&O).
void loginWhenAsked(const QString& name, const QString& password) {
    // The callback runs once a window named frm_login becomes visible; name and password are
    // captured by value because this helper returns long before the dialog shows.
    whenWindowShows(QStringLiteral("frm_login"), [name, password](QWidget* dialog) {
        child<QLineEdit>(dialog, "Text1")->setText(name);
        child<QLineEdit>(dialog, "Text2")->setText(password);
        child<QPushButton>(dialog, "Command1")->click();
    });
}

// Same watch as loginWhenAsked, but presses Command2, the cancel button, so the login ends
// Rejected without anything typed.
void cancelWhenAsked() {
    whenWindowShows(QStringLiteral("frm_login"),
                    [](QWidget* dialog) { child<QPushButton>(dialog, "Command2")->click(); });
}

// The seams every test of this file uses.
struct Seams {
    // The application object is ensured in the constructor body, which runs only after every
    // member below has been constructed.
    Seams() { testing::ensureApp(); }
    TestMachine machine;
    ui::ScriptedDialogs dialogs;
    // Each Scope member takes the fake declared just above it; declared after that fake, it is
    // destroyed before it.
    ui::DialogsScope dialogsScope{dialogs};
    platform::ScriptedStarter starter;
    platform::StarterScope starterScope{starter};
    // Every test starts at 10:00 on the same day; tests that depend on the hour or on midnight set
    // the clock themselves.
    platform::TestClock clock{QDate(2026, 12, 14), QTime(10, 0, 0)};
    platform::ClockScope clockScope{clock};
    // Counts the calls to the hold callback that quickHold installs.
    int serves = 0;

    // Replaces the wait while the splash is held: each call counts itself, moves the test clock
    // 250 ms on and processes pending events, so a hold measured on the clock ends without real
    // time passing; a two-second hold gives 2000 / 250 = 8 calls.
    void quickHold(MainFunction& module) {
        module.setHoldServe([this] {
            ++serves;
            clock.advance(250);
            QCoreApplication::processEvents();
        });
    }
};

// ---------------------------------------------------------------------------
// The login dialog, on both databases.

class LoginForm : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    // The application must exist before DbTest::SetUp and the dialog create anything that needs
    // it.
    void SetUp() override {
        testing::ensureApp();
        DbTest::SetUp();
        // Operator 7 is active, operator 8 has status 1, which the refusal cases show is refused
        // as stopped; both have the password abc.
        addOperator(db(), {7, "zhang", QStringLiteral("张三"), testing::hashOf("abc"), 0});
        addOperator(db(), {8, "stopped", QStringLiteral("李四"), testing::hashOf("abc"), 1});
        // The module gets its own connection, separate from db(); the refusal, success and cancel
        // tests check whether the dialog keeps or releases it.
        module.gConn = testDatabase().openAnother();
        module.gConnectString = testDatabase().connectionString().toString();
        login = std::make_unique<frm_login>(module);
        // Shown, so that focusWidget and isVisible reflect a real window.
        login->show();
        Text1 = child<QLineEdit>(login.get(), "Text1");
        Text2 = child<QLineEdit>(login.get(), "Text2");
        Command1 = child<QPushButton>(login.get(), "Command1");
    }
    // The dialog is destroyed before the test database is torn down.
    void TearDown() override {
        login.reset();
        DbTest::TearDown();
    }
    // Clears the recorded dialogs first, so asked() afterwards holds only what this one attempt
    // showed.
    void typeAndConfirm(const QString& name, const QString& password) {
        dialogs.clear();
        Text1->setText(name);
        Text2->setText(password);
        Command1->click();
    }

    Seams seams;
    // A reference into seams, so tests can write dialogs instead of seams.dialogs.
    ui::ScriptedDialogs& dialogs = seams.dialogs;
    MainFunction module;
    std::unique_ptr<frm_login> login;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
};

TEST_P(LoginForm, CaptionsAndControls) {
    EXPECT_EQ(login->windowTitle(), QStringLiteral("系统登录"));
    EXPECT_EQ(Command1->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(child<QPushButton>(login.get(), "Command2")->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(Text2->echoMode(), QLineEdit::Password);
    Text2->setText(QStringLiteral("ab1"));
    // Three characters typed give three mask characters; the field is cleared again so no later
    // check sees them.
    EXPECT_EQ(Text2->displayText(), QStringLiteral("***"));
    Text2->clear();
    QStringList labels;
    for (QLabel* label : login->findChildren<QLabel*>()) labels << label->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("登录名：")));
    EXPECT_TRUE(labels.contains(QStringLiteral("密　码：")));
}

TEST_P(LoginForm, RefusalsShowTheirMessageAndPutTheFocusBack) {
    // Each case: the login name and password typed, the message and title expected, and the object
    // name of the field that should have the focus afterwards.
    struct Case { const char* name; const char* password; const char* message; const char* title; const char* focus; };
    const Case cases[] = {
        {"  ", "abc", "登录名称不能为空！", "", "Text1"},
        {"nobody", "abc", "登录名称错误！", "输入提示", "Text1"},
        {"stopped", "wrong", "用户账号已经停用！", "输入提示", "Text1"},
        {"zhang", "abc ", "密码错误！", "输入提示", "Text2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        typeAndConfirm(QString::fromUtf8(c.name), QString::fromUtf8(c.password));
        // Exactly one message per refused attempt; after it the dialog stays open and the module
        // keeps its connection for the next try.
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.asked()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Information);
        EXPECT_EQ(login->focusWidget()->objectName(), QString::fromLatin1(c.focus));
        EXPECT_TRUE(login->isVisible());
        EXPECT_NE(module.gConn, nullptr);
    }
}

TEST_P(LoginForm, ADatabaseFailureIsAWarningAndTheDialogStays) {
    // Nulling operator 7's name makes reading that operator fail; the test expects this as one
    // Exclamation warning, not as a refusal, with no main window opened.
    db().execute(QStringLiteral("update \"user\" set yhxm = null where id = 7"));
    typeAndConfirm(QStringLiteral("zhang"), QStringLiteral("abc"));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Exclamation);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(module.mainWindow(), nullptr);
}

TEST_P(LoginForm, EnterMovesOnAndThenConfirms) {
    // The name carries spaces on both sides; the session later holds zhang, so the login name is
    // trimmed.
    Text1->setText(QStringLiteral(" zhang "));
    Text1->setFocus();
    // Return in the name field moves focus to the password without checking anything; Enter in the
    // password field then confirms, as Return does.
    QTest::keyClick(Text1, Qt::Key_Return);
    EXPECT_EQ(login->focusWidget(), Text2);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    Text2->setText(QStringLiteral("abc"));
    QTest::keyClick(Text2, Qt::Key_Enter);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_FALSE(login->isVisible());
    ASSERT_NE(module.mainWindow(), nullptr);
    EXPECT_EQ(module.session.loginName, QStringLiteral("zhang"));
}

TEST_P(LoginForm, EnterOnAButtonPressesIt) {
    Text1->setText(QStringLiteral("zhang"));
    Text2->setText(QStringLiteral("abc"));
    // Return sent to the focused confirm button presses it like a click.
    QTest::keyClick(Command1, Qt::Key_Return);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(login->result(), QDialog::Accepted);
    ASSERT_NE(module.mainWindow(), nullptr);
}

TEST_P(LoginForm, SuccessReleasesTheConnectionAndOpensTheMainWindow) {
    typeAndConfirm(QStringLiteral("zhang"), QStringLiteral("abc"));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(login->result(), QDialog::Accepted);
    // On success the module's connection is released and the session holds operator 7's id, name
    // and the seeded library name.
    EXPECT_EQ(module.gConn, nullptr);
    ASSERT_NE(module.mainWindow(), nullptr);
    EXPECT_TRUE(module.mainWindow()->isVisible());
    EXPECT_EQ(module.session.userId, 7);
    EXPECT_EQ(module.session.operatorName, QStringLiteral("张三"));
    EXPECT_EQ(module.session.libraryName, QString::fromUtf8(db::testing::kTestLibraryName));
}

TEST_P(LoginForm, CancelReleasesTheConnectionAndKeepsNothing) {
    // Cancel ends the dialog Rejected, releases the connection and leaves the session's login name
    // empty.
    child<QPushButton>(login.get(), "Command2")->click();
    EXPECT_EQ(login->result(), QDialog::Rejected);
    EXPECT_EQ(module.gConn, nullptr);
    EXPECT_EQ(module.mainWindow(), nullptr);
    EXPECT_TRUE(module.session.loginName.isEmpty());
}

// An operator whose password is stored in the older form logs in at one desk
// while the administrator sets him a new password at another: the login's
// re-hash, written after the administrator's save, leaves the new password, and
// the login is checked against it. The administrator's save is held open until
// the login is about to write, so that it lands between the login's read and its
// write.
TEST_P(LoginForm, ALoginDoesNotUndoAPasswordSetMeanwhile) {
    QString older = QStringLiteral("abc");
    // User_jm stores abc in the older form, so a correct abc would make the login write a re-hash
    // of the row.
    addOperator(db(), {9, "wang", QStringLiteral("王五"), auth::User_jm(older), 0});
    // Set once the administrator's change is written but not yet committed, or once it has failed,
    // so the wait below always ends.
    std::promise<void> saved;
    QString adminError;
    std::thread administrator([&] {
        try {
            QString error;
            // A connection of its own, so its open transaction holds locks against the login's
            // connection.
            const auto conn = db::Database::open(testDatabase().connectionString(), &error);
            if (!conn) throw db::DbError(error);
            db::Transaction tx(*conn);
            admin::OperatorRow row;
            for (const admin::OperatorRow& r : admin::readOperators(*conn))
                if (r.id == 9) row = r;
            admin::OperatorInput input;
            input.name = row.name;
            input.login = row.login;
            input.unit = row.unit;
            input.remark = row.remark;
            input.status = 0;
            input.rights = row.rights;
            input.password = input.confirmation = QStringLiteral("new");
            admin::changeOperator(*conn, row, input);
            saved.set_value();
            // Keeps the transaction open until some other connection waits on a lock, which here
            // is the login's write, then commits so that write goes on after the new password is
            // in place.
            EXPECT_TRUE(db::testing::waitUntilALockIsWaitedFor(*conn));
            tx.commit();
        } catch (const std::exception& e) {
            // The error is carried out as text and the promise still set, so the main thread
            // neither waits forever nor misses the failure.
            adminError = QString::fromUtf8(e.what());
            saved.set_value();
        }
    });
    saved.get_future().wait();
    // Typed with the older password: the login reads the row, meets the held lock on its write,
    // and after the commit the test expects it refused with the wrong-password message.
    typeAndConfirm(QStringLiteral("wang"), QStringLiteral("abc"));
    administrator.join();
    // Checked after join, so an error from the administrator's thread is reported before the
    // stored password is examined.
    ASSERT_TRUE(adminError.isEmpty()) << adminError.toStdString();

    // The stored hash verifies new, so the login's write did not put the older password back.
    const QString stored = db().scalar(QStringLiteral("select yhmm from \"user\" where id = 9")).toString();
    EXPECT_TRUE(auth::verifyPassword(QStringLiteral("new"), stored));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("密码错误！"));
    EXPECT_TRUE(login->isVisible());

    typeAndConfirm(QStringLiteral("wang"), QStringLiteral("new"));
    EXPECT_TRUE(dialogs.asked().isEmpty());
    // The new password logs in, and the session keeps exactly the hash now stored in the row.
    EXPECT_EQ(module.session.storedPassword, stored);
}

// Runs every LoginForm test on both databases.
FOLIUM_DB_TEST_BACKENDS(LoginForm);

// ---------------------------------------------------------------------------
// A database without operators (made by the server utility): the first
// operator is asked for before the login, on both databases.

// Fills the first-operator dialog that is about to show and presses 确定(&O).
void firstOperatorWhenAsked(const QString& login, const QString& name, const QString& password,
                            const std::function<void(QWidget*)>& beforeOk = {}) {
    // Captures everything by value, beforeOk included, because the callback runs only when the
    // dialog shows; the repeat field gets the same password, and beforeOk runs after the fields
    // are filled and before OK is pressed, so it can change fields or the database.
    whenWindowShows(QStringLiteral("frm_firstoperator"), [=](QWidget* dialog) {
        child<QLineEdit>(dialog, "TxtLogin")->setText(login);
        child<QLineEdit>(dialog, "TxtName")->setText(name);
        child<QLineEdit>(dialog, "TxtPassword")->setText(password);
        child<QLineEdit>(dialog, "TxtRepeat")->setText(password);
        if (beforeOk) beforeOk(dialog);
        child<QPushButton>(dialog, "CmdOk")->click();
    });
}

class FirstOperatorStart : public db::testing::DbTest {
protected:
    db::testing::Schema schema() const override { return db::testing::Schema::Seeded; }
    void SetUp() override {
        testing::ensureApp();
        DbTest::SetUp();
        // The module is given its own connection to the seeded database, which starts with no
        // operators.
        module.gConn = testDatabase().openAnother();
    }
    // Counts every row of the operator table, stopped ones included.
    qint64 operatorCount() { return db().scalar(QStringLiteral("select count(*) from \"user\"")).toLongLong(); }
    // Runs the start's step; the exit code it ends the launcher with, or -1 when it goes on.
    int ask() {
        try {
            module.AskFirstOperator();
            return -1;
        } catch (const ProcessEnd& end) {
            return end.code;
        }
    }

    Seams seams;
    ui::ScriptedDialogs& dialogs = seams.dialogs;
    MainFunction module;
};

TEST_P(FirstOperatorStart, IsStoredWithAHashAndEveryRightAndThenLogsIn) {
    QString title;
    // Login and name are padded with spaces and the password holds an inner space; the row below
    // shows the first two stored trimmed and the password accepted as typed.
    firstOperatorWhenAsked(QStringLiteral(" admin "), QStringLiteral(" 王馆长 "), QStringLiteral("s3cret pw"),
                           [&](QWidget* dialog) {
                               title = dialog->windowTitle();
                               // Two passwords that differ: said so, and the dialog stays.
                               child<QLineEdit>(dialog, "TxtRepeat")->setText(QStringLiteral("s3cret"));
                               child<QPushButton>(dialog, "CmdOk")->click();
                               EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("两次输入的密码不一致！")});
                               EXPECT_TRUE(dialog->isVisible());
                               EXPECT_EQ(operatorCount(), 0);
                               dialogs.clear();
                               child<QLineEdit>(dialog, "TxtRepeat")->setText(QStringLiteral("s3cret pw"));
                           });
    EXPECT_EQ(ask(), -1);
    EXPECT_EQ(title, QStringLiteral("建立第一位操作员"));
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('\n').toStdString();

    const db::ResultTable rows = db().select(QStringLiteral(
        "select id, dlm, yhxm, yhmm, zt, cg, bm, jimu, lt, gaxu, qiro, wopa from \"user\""));
    ASSERT_EQ(rows.rowCount(), 1);
    const db::Row row = rows.row(0);
    // The first operator gets id 1, status 0 and every one of the seven right columns set to 1.
    EXPECT_EQ(row.integer("id"), 1);
    EXPECT_EQ(row.text("dlm"), QStringLiteral("admin"));
    EXPECT_EQ(row.text("yhxm"), QStringLiteral("王馆长"));
    // The password is stored as a hash, and checking the typed password against it is Accepted.
    EXPECT_TRUE(auth::isPasswordHash(row.text("yhmm")));
    EXPECT_EQ(auth::checkPassword(QStringLiteral("s3cret pw"), row.text("yhmm")), auth::PasswordCheck::Accepted);
    EXPECT_EQ(row.integer("zt"), 0);
    for (const char* right : {"cg", "bm", "jimu", "lt", "gaxu", "qiro", "wopa"})
        EXPECT_EQ(row.integer(QString::fromLatin1(right)), 1) << right;

    // The login that follows accepts the new operator.
    frm_login login(module);
    login.show();
    login.Text1->setText(QStringLiteral("admin"));
    login.Text2->setText(QStringLiteral("s3cret pw"));
    login.Command1->click();
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('\n').toStdString();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(module.session.userId, 1);
    EXPECT_EQ(module.session.operatorName, QStringLiteral("王馆长"));
    // endProcess(0) closes the main window if the login opened one, without the closing reminder.
    if (module.mainWindow()) module.endProcess(0);
}

TEST_P(FirstOperatorStart, AnOperatorPresentMeansNoDialog) {
    // Status 1 marks this operator stopped; the test expects the dialog skipped all the same, so
    // any row at all counts.
    addOperator(db(), {7, "zhang", QStringLiteral("张三"), testing::hashOf("abc"), 1});  // even a stopped one
    // Were the dialog to show, it is noted and cancelled (the watch ends with the test).
    auto watching = std::make_shared<bool>(true);
    bool shown = false;
    ui::testing::whenWindow(
        [watching] {
            return *watching ? ui::testing::visibleWindowNamed(QStringLiteral("frm_firstoperator")) : nullptr;
        },
        [&shown](QWidget* dialog) {
            shown = true;
            child<QPushButton>(dialog, "CmdCancel")->click();
        });
    EXPECT_EQ(ask(), -1);
    *watching = false;
    EXPECT_FALSE(shown);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    EXPECT_EQ(operatorCount(), 1);
}

TEST_P(FirstOperatorStart, CancelEndsTheLauncherAndStoresNothing) {
    whenWindowShows(QStringLiteral("frm_firstoperator"), [](QWidget* dialog) {
        child<QLineEdit>(dialog, "TxtLogin")->setText(QStringLiteral("admin"));
        child<QPushButton>(dialog, "CmdCancel")->click();
    });
    // Cancel ends the launcher with exit code 0, and the login typed before it is not stored.
    EXPECT_EQ(ask(), 0);
    EXPECT_EQ(operatorCount(), 0);
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_P(FirstOperatorStart, AnotherWorkstationFirstKeepsItsOperatorAndGoesOnToTheLogin) {
    firstOperatorWhenAsked(QStringLiteral("admin"), QStringLiteral("王馆长"), QStringLiteral("pw"), [&](QWidget*) {
        // While the dialog is open another workstation stores operator 1; on OK the launcher keeps
        // that row, says so once and goes on to the login with -1.
        addOperator(db(), {1, "li", QStringLiteral("李四"), testing::hashOf("xyz"), 0});
    });
    EXPECT_EQ(ask(), -1);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("另一台工作站已经建立了操作员，请用该操作员登录。")});
    EXPECT_EQ(db().scalar(QStringLiteral("select dlm from \"user\"")).toString(), QStringLiteral("li"));
    EXPECT_EQ(operatorCount(), 1);
}

FOLIUM_DB_TEST_BACKENDS(FirstOperatorStart);

// ---------------------------------------------------------------------------
// Start-up and the main window over a settings file naming a SQLite database.

class LauncherRun : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        // A seeded SQLite database; the settings below name its file as the server.
        database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Seeded, &error);
        ASSERT_NE(database, nullptr) << error.toStdString();
        addOperator(database->db(), {7, "zhang", QStringLiteral("张三"), testing::hashOf("abc"), 0});
        // Operator li has all seven rights set to 0, so programs needing a right are refused to
        // him.
        addOperator(database->db(), {8, "li", QStringLiteral("李四"), testing::hashOf("xyz"), 0, {0, 0, 0, 0, 0, 0, 0}});
        // The server value is padded with spaces; the splash test shows it used trimmed, and empty
        // user and password fit a SQLite file.
        seams.machine.store({{"server", QStringLiteral(" ") + database->connectionString().database + QStringLiteral(" ")},
                             {"user", ""},
                             {"pass", ""}});
        // Makes the splash hold run on the test clock instead of real time.
        seams.quickHold(module);
    }
    void TearDown() override {
        // Close without the reminder question, as the test's end.
        if (module.mainWindow()) module.endProcess(0);
    }
    // Start-up up to the main window, as operator zhang.
    void startAsZhang() {
        // The login answer is registered before Main, which shows the dialog modally; kKeepRunning
        // means Main returned with the main window open, and the recorded dialogs are then cleared
        // for the test's own checks.
        loginWhenAsked(QStringLiteral("zhang"), QStringLiteral("abc"));
        ASSERT_EQ(module.Main(), MainFunction::kKeepRunning) << dialogs.messages().join('\n').toStdString();
        ASSERT_NE(module.mainWindow(), nullptr);
        dialogs.clear();
    }
    // Expects exactly one list item with that caption; on a miss value(0) gives nullptr.
    QListWidgetItem* item(const QString& caption) {
        const auto found = module.mainWindow()->Lsv->findItems(caption, Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1) << caption.toStdString();
        return found.value(0);
    }
    QPoint centreOf(QListWidgetItem* it) {
        // The item's centre in viewport coordinates, where the mouse events below are sent.
        return module.mainWindow()->Lsv->visualItemRect(it).center();
    }

    Seams seams;
    ui::ScriptedDialogs& dialogs = seams.dialogs;
    platform::ScriptedStarter& starter = seams.starter;
    std::unique_ptr<db::testing::TestDatabase> database;
    MainFunction module;
};

TEST_F(LauncherRun, StartsWithTheSplashHoldsTwoSecondsAndLogsIn) {
    // Start-up begins one second before midnight: 8 hold steps of 250 ms carry the clock 2000 ms
    // on, to 00:00:01 the next day, which the login-time panel shows.
    seams.clock.set(QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59)));
    bool splashSeen = false;
    whenWindowShows(QStringLiteral("frm_login"), [&](QWidget* dialog) {
        // Recorded when the login appears: the splash is still shown while the login is asked for,
        // and is gone once Main returns.
        splashSeen = module.splash() && module.splash()->isVisible();
        child<QLineEdit>(dialog, "Text1")->setText(QStringLiteral("zhang"));
        child<QLineEdit>(dialog, "Text2")->setText(QStringLiteral("abc"));
        child<QPushButton>(dialog, "Command1")->click();
    });
    ASSERT_EQ(module.Main(), MainFunction::kKeepRunning);
    EXPECT_TRUE(splashSeen);
    EXPECT_EQ(seams.serves, 8);  // 2 seconds in steps of 250 ms, across midnight
    EXPECT_EQ(module.splash(), nullptr);
    EXPECT_EQ(module.gConn, nullptr);
    EXPECT_TRUE(dialogs.asked().isEmpty());
    // The stored server was used trimmed.
    db::ConnectionString cs;
    // The connect string the module kept names the database file without the spaces around it in
    // the settings.
    ASSERT_TRUE(db::ConnectionString::parse(module.gConnectString, &cs));
    EXPECT_EQ(cs.database, database->connectionString().database);

    Frm_main* window = module.mainWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kavio图书文献综合管理系统"));
    EXPECT_EQ(window->panels[0]->text(), QStringLiteral("用户：") + QString::fromUtf8(db::testing::kTestLibraryName));
    EXPECT_EQ(window->panels[1]->text(), QStringLiteral("操作员：张三"));
    EXPECT_EQ(window->panels[2]->text(), QStringLiteral("登录时间：00:00:01"));

    // Activated again an hour later, it still shows when the operator logged in.
    seams.clock.set(QDateTime(QDate(2026, 12, 15), QTime(1, 0, 1)));
    // A window activation an hour later leaves the login time as it was, so the panel is not
    // refreshed from the clock.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &activate);
    EXPECT_EQ(window->panels[2]->text(), QStringLiteral("登录时间：00:00:01"));
}

TEST_F(LauncherRun, CancellingTheLoginEndsTheLauncher) {
    cancelWhenAsked();
    // Cancelling the login makes Main return 0 with no main window, no connection and no window
    // left shown.
    EXPECT_EQ(module.Main(), 0);
    EXPECT_EQ(module.mainWindow(), nullptr);
    EXPECT_EQ(module.gConn, nullptr);
    EXPECT_FALSE(anyVisibleWindow());
}

TEST_F(LauncherRun, MenusToolbarAndTheTenPrograms) {
    startAsZhang();
    Frm_main* window = module.mainWindow();
    EXPECT_EQ(window->ggyh->text(), QStringLiteral("更改用户"));
    EXPECT_EQ(window->bfsz->text(), QStringLiteral("设置备份提示"));
    EXPECT_EQ(window->tcxt->text(), QStringLiteral("退出系统"));
    EXPECT_EQ(window->guanyu->text(), QStringLiteral("关于本系统"));
    QStringList tips;
    // Separators carry no tooltip, so only the three toolbar actions are listed, by object name
    // and tooltip.
    for (QAction* action : window->Tlbr->actions())
        if (!action->isSeparator()) tips << action->objectName() + QLatin1Char('=') + action->toolTip();
    EXPECT_EQ(tips, (QStringList{QStringLiteral("ggyh=更改当前登录的用户"), QStringLiteral("bz=系统帮助"),
                                 QStringLiteral("tcxt=退出系统")}));
    QStringList captions;
    for (int i = 0; i < window->Lsv->count(); ++i) captions << window->Lsv->item(i)->text();
    EXPECT_EQ(captions, (QStringList{"图书采购", "图书编目", "期刊管理", "读者管理", "图书流通", "报表中心",
                                     "检索工具", "MARC工具", "网上图书馆", "系统管理"}));
}

TEST_F(LauncherRun, EachUserActionStartsTheProgramOnce) {
    startAsZhang();
    QListWidget* list = module.mainWindow()->Lsv;
    QListWidgetItem* cataloguing = item(QStringLiteral("图书编目"));

    // A single click starts the program once.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(cataloguing));
    EXPECT_EQ(starter.starts().size(), 1);
    // A double click: a click, then the second press arriving as a double click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(cataloguing));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centreOf(cataloguing));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centreOf(cataloguing));
    // The click and double click together give one more start, two in all, so the double click
    // does not start it a second time.
    EXPECT_EQ(starter.starts().size(), 2);
    list->setFocus();
    // Return on the focused list starts it a third time.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(starter.starts().size(), 3);

    for (const platform::StartRequest& request : starter.starts()) {
        // Every start runs the program's file from the program directory, with no arguments, and
        // passes the operator in one environment variable.
        EXPECT_EQ(request.program, seams.machine.programDir() + QStringLiteral("/zubo"));
        EXPECT_TRUE(request.arguments.isEmpty());
        const QString line = request.environment.value(QString::fromLatin1(launch::kEnvironmentVariable));
        // The value's fields are separated by character 29: it opens with the login name and
        // operator name and closes with the user id 7 and the library name.
        EXPECT_TRUE(line.startsWith(QStringLiteral("zhang") + QChar(29) + QStringLiteral("张三") + QChar(29)));
        EXPECT_TRUE(line.endsWith(QChar(29) + QStringLiteral("7") + QChar(29) +
                                  QString::fromUtf8(db::testing::kTestLibraryName)));
    }
    EXPECT_TRUE(dialogs.asked().isEmpty());
}

TEST_F(LauncherRun, NoRightAndNotInstalledAreReported) {
    startAsZhang();
    QListWidget* list = module.mainWindow()->Lsv;
    // From here every start fails, which the launcher reports as the program not installed in this
    // version.
    starter.answer(false);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("图书流通"))));
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("此版本中[图书流通]未安装，请与供应商联系！"));
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Information);

    // The web catalogue without an address.
    dialogs.clear();
    // The web catalogue needs an address in the settings; without one the launcher says so.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("网上图书馆"))));
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("当前未配置网上图书馆，请使用系统配置工具配置网上图书馆！")});
}

TEST_F(LauncherRun, ChangingTheUserGivesLaterProgramsTheNewLine) {
    startAsZhang();
    // The answer for the second login is registered before ggyh opens it; the new login leaves li
    // in the session and the module's connection released again.
    loginWhenAsked(QStringLiteral("li"), QStringLiteral("xyz"));
    module.mainWindow()->ggyh->trigger();
    EXPECT_EQ(module.session.loginName, QStringLiteral("li"));
    EXPECT_EQ(module.gConn, nullptr);
    EXPECT_EQ(module.mainWindow()->panels[1]->text(), QStringLiteral("操作员：李四"));

    QListWidget* list = module.mainWindow()->Lsv;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("图书编目"))));
    // Li has no cataloguing right, so that program is refused with one message; the MARC tool
    // still starts, once.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您没有权限使用[图书编目]！")});
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centreOf(item(QStringLiteral("MARC工具"))));
    ASSERT_EQ(starter.starts().size(), 1);
    EXPECT_TRUE(starter.starts()[0].environment.value(QStringLiteral("FOLIUM_LAUNCH")).startsWith(QStringLiteral("li,李四,")));

    // Cancelling a second change keeps the operator.
    cancelWhenAsked();
    module.mainWindow()->ggyh->trigger();
    EXPECT_EQ(module.session.loginName, QStringLiteral("li"));
    EXPECT_TRUE(module.mainWindow()->isVisible());
    EXPECT_FALSE(module.ended());
}

TEST_F(LauncherRun, AConnectionFailureDuringChangeUserEndsTheLauncher) {
    startAsZhang();
    // The settings now name a file in a directory that is not there, so the change of user fails
    // to connect.
    seams.machine.store({{"server", seams.machine.path("gone/folium.db")}});
    module.mainWindow()->ggyh->trigger();
    ASSERT_EQ(dialogs.asked().size(), 1);
    // That failure ends the launcher with one Critical start-up error, exit code 1 and the main
    // window hidden.
    EXPECT_TRUE(dialogs.asked()[0].text.startsWith(QStringLiteral("系统启动错误：")));
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(module.ended());
    EXPECT_EQ(module.exitCode(), 1);
    EXPECT_FALSE(module.mainWindow()->isVisible());
}

TEST_F(LauncherRun, TheClosingReminderFollowsTheSettingAndTheClock) {
    startAsZhang();
    Frm_main* window = module.mainWindow();
    const QDate day(2026, 12, 14);

    // Prompt 1 at 16:30: closing asks the YesNo question, and Yes cancels the close, so the window
    // stays shown and zhang stays logged in.
    seams.machine.store({{"prompt", "1"}});
    seams.clock.set(QDateTime(day, QTime(16, 30, 0)));
    dialogs.answer(ui::Button::Yes);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].text,
              QStringLiteral("为了您的数据安全，建议您下班前备份本系统数据。您确认现在需要备份数据吗？"));
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Information);
    EXPECT_EQ(dialogs.asked()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(module.session.loginName, QStringLiteral("zhang"));

    // Yes again keeps it, a second time.
    dialogs.answer(ui::Button::Yes);
    // Yes again keeps the window once more, with a second question recorded.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs.asked().size(), 2);

    // Before half past four: closes without a question.
    dialogs.clear();
    // One second before 16:30 the window closes without a question; show() reopens it for the next
    // case.
    seams.clock.set(QDateTime(day, QTime(16, 29, 59)));
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs.asked().isEmpty());
    window->show();

    // No lets it close.
    seams.clock.set(QDateTime(day, QTime(18, 0, 0)));
    dialogs.answer(ui::Button::No);
    // No lets the close go through after one question.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(dialogs.asked().size(), 1);
    window->show();

    // Setting off, or a value other than "1": never asks.
    for (const char* value : {"0", "", "yes"}) {
        dialogs.clear();
        seams.machine.store({{"prompt", QString::fromLatin1(value)}});
        EXPECT_TRUE(window->close()) << value;
        EXPECT_TRUE(dialogs.asked().isEmpty()) << value;
        window->show();
    }
}

TEST_F(LauncherRun, TheReminderSettingDialogReadsAndStoresTheValue) {
    startAsZhang();
    // The stored 0 shows as an unticked box, and OK with the box ticked stores 1.
    seams.machine.store({{"prompt", "0"}});
    bool wasTicked = true;
    whenWindowShows(QStringLiteral("FrmPrt"), [&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("设置提示备份数据库"));
        // The dialog is at least as wide as its title bar needs, so the whole title shows.
        EXPECT_GE(dialog->width(), ui::titleBarWidth(*dialog));  // the whole title shows
        auto* box = child<QCheckBox>(dialog, "Chk");
        EXPECT_EQ(box->text(), QStringLiteral("每天提示备份数据库"));
        wasTicked = box->isChecked();
        box->setChecked(true);
        child<QPushButton>(dialog, "CmdOk")->click();
    });
    module.mainWindow()->bfsz->trigger();
    EXPECT_FALSE(wasTicked);
    EXPECT_EQ(settings::Settings::read().value("prompt"), QStringLiteral("1"));

    // Closing it by its frame stores nothing.
    whenWindowShows(QStringLiteral("FrmPrt"), [&](QWidget* dialog) {
        auto* box = child<QCheckBox>(dialog, "Chk");
        wasTicked = box->isChecked();
        box->setChecked(false);
        // Closing by the frame leaves 1 stored, though the box was unticked first.
        dialog->close();
    });
    module.mainWindow()->bfsz->trigger();
    EXPECT_TRUE(wasTicked);
    EXPECT_EQ(settings::Settings::read().value("prompt"), QStringLiteral("1"));
}

TEST_F(LauncherRun, HelpOpensTheHelpFileInItsOwnWindowOrSaysItIsMissing) {
    startAsZhang();
    // A machine without a browser: the help needs none.
    starter.answer(false);
    module.mainWindow()->guanyu->trigger();
    ui::HelpWindow* help = ui::openHelpWindow();
    ASSERT_NE(help, nullptr);
    // The help window shows folium.html from the program directory.
    EXPECT_EQ(help->txtHelp->source().toLocalFile(), seams.machine.programDir() + QStringLiteral("/folium.html"));
    EXPECT_TRUE(starter.opened().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    delete help;
    // F1 reaches the main window only while it is the active window, so the test waits for that
    // before pressing it.
    ui::useHelpKey();
    module.mainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(module.mainWindow()));
    QTest::keyClick(module.mainWindow(), Qt::Key_F1);
    ASSERT_NE(ui::openHelpWindow(), nullptr);
    delete ui::openHelpWindow();
    // With the help file removed, asking for help gives one message naming the missing file and
    // opens no window.
    QFile::remove(seams.machine.programDir() + QStringLiteral("/folium.html"));
    module.mainWindow()->guanyu->trigger();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("找不到帮助文件：")));
    EXPECT_EQ(ui::openHelpWindow(), nullptr);
}

// The first windows a new library's start shows, each waiting modally as the
// start shows it: F1 opens the help in them as in the programs.
TEST(LauncherFirstStart, F1OpensTheHelpInTheNewLibraryDialogTheFirstOperatorAndTheLogin) {
    Seams seams;
    QString error;
    auto database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Seeded, &error);
    ASSERT_NE(database, nullptr) << error.toStdString();
    // Registers a watch for one window name: when that window shows, it is marked shown, F1 is
    // checked to open the help, and the dialog is rejected so its exec returns.
    const auto f1OpensTheHelp = [&](const char* name, bool& shown) {
        whenWindowShows(QString::fromLatin1(name), [&](QWidget* dialog) {
            shown = true;
            testing::expectF1OpensTheHelp(dialog, seams.machine);
            static_cast<QDialog*>(dialog)->reject();
        });
    };
    bool newLibraryShown = false, firstOperatorShown = false, loginShown = false;
    // The new-library dialog is given a database path on the test machine.
    firstrun::FirstRunDialog newLibrary(seams.machine.path(QStringLiteral("folium.db")));
    f1OpensTheHelp("frm_firstrun", newLibraryShown);
    EXPECT_EQ(newLibrary.exec(), QDialog::Rejected);
    firstrun::FirstOperatorDialog firstOperator(database->db());
    f1OpensTheHelp("frm_firstoperator", firstOperatorShown);
    EXPECT_EQ(firstOperator.exec(), QDialog::Rejected);

    // With an operator stored, Main skips the first-operator dialog and shows the login; rejecting
    // the login makes Main return 0.
    addOperator(database->db(), {7, "zhang", QStringLiteral("张三"), testing::hashOf("abc"), 0});
    seams.machine.store({{"server", database->connectionString().database}, {"user", ""}, {"pass", ""}});
    MainFunction module;
    seams.quickHold(module);
    f1OpensTheHelp("frm_login", loginShown);
    EXPECT_EQ(module.Main(), 0);
    EXPECT_TRUE(newLibraryShown && firstOperatorShown && loginShown);
}

TEST(LauncherFirstStart, AnEmptyOperatorTableAsksForTheFirstOperatorBeforeTheLogin) {
    Seams seams;
    QString error;
    auto database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Seeded, &error);
    ASSERT_NE(database, nullptr) << error.toStdString();
    seams.machine.store({{"server", database->connectionString().database}, {"user", ""}, {"pass", ""}});

    // Cancelled: the launcher ends before any login, and the table stays empty.
    {
        MainFunction module;
        seams.quickHold(module);
        whenWindowShows(QStringLiteral("frm_firstoperator"),
                        [](QWidget* dialog) { child<QPushButton>(dialog, "CmdCancel")->click(); });
        // Cancelling the first-operator dialog ends Main with 0 before any login, with no
        // connection and no window left, and the table still empty.
        EXPECT_EQ(module.Main(), 0);
        EXPECT_EQ(module.gConn, nullptr);
        EXPECT_FALSE(anyVisibleWindow());
        EXPECT_EQ(database->db().scalar(QStringLiteral("select count(*) from \"user\"")).toInt(), 0);
    }
    // Filled in: the login follows, and the new operator reaches the main window.
    MainFunction module;
    seams.quickHold(module);
    // Both answers are registered before Main, in the order their windows show: first operator,
    // then login.
    firstOperatorWhenAsked(QStringLiteral("admin"), QStringLiteral("王馆长"), QStringLiteral("pw"));
    loginWhenAsked(QStringLiteral("admin"), QStringLiteral("pw"));
    ASSERT_EQ(module.Main(), MainFunction::kKeepRunning) << seams.dialogs.messages().join('\n').toStdString();
    EXPECT_TRUE(seams.dialogs.asked().isEmpty());
    ASSERT_NE(module.mainWindow(), nullptr);
    EXPECT_EQ(module.mainWindow()->panels[1]->text(), QStringLiteral("操作员：王馆长"));
    module.endProcess(0);
}

// ---------------------------------------------------------------------------
// Start-up refusals.

struct LauncherStartup : ::testing::Test {
    Seams seams;
    MainFunction module;
    // Every start in these tests holds its splash on the test clock.
    void SetUp() override { seams.quickHold(module); }
};

TEST_F(LauncherStartup, WithoutSettingsItOpensHelpStartsTheSettingsToolAndEnds) {
    // No file at all, and the file the server utility leaves: both are no settings.
    for (const bool serverUtilityRan : {false, true}) {
        // Both iterations share the same seams, so the starter's earlier starts are counted before
        // each run.
        SCOPED_TRACE(serverUtilityRan ? "the server utility's file" : "no file");
        seams.dialogs.clear();
        const qsizetype startsBefore = seams.starter.starts().size();
        if (serverUtilityRan) seams.machine.storeServerUtilitysSettings();
        QString helpShown;
        // The help window opened for the missing settings is read and closed when it shows.
        whenWindowShows(QStringLiteral("frm_help"), [&](QWidget* help) {
            helpShown = static_cast<ui::HelpWindow*>(help)->txtHelp->source().toLocalFile();
            help->close();
        });
        MainFunction run;
        seams.quickHold(run);
        // Without settings Main returns 0 after one message, the help and a start of the settings
        // tool in a normal window, never reaching the main window.
        EXPECT_EQ(run.Main(), 0);
        ASSERT_EQ(seams.dialogs.asked().size(), 1);
        EXPECT_EQ(seams.dialogs.asked()[0].text,
                  QStringLiteral("使用本系统前请先使用[系统配置工具]配置本系统；如果您不清楚如何配置本系统请参考[系统帮助]或与技术支持人员联系！"));
        EXPECT_EQ(seams.dialogs.asked()[0].icon, ui::Icon::Information);
        EXPECT_EQ(helpShown, seams.machine.programDir() + QStringLiteral("/folium.html"));
        EXPECT_TRUE(seams.starter.opened().isEmpty());
        ASSERT_EQ(seams.starter.starts().size(), startsBefore + 1);
        EXPECT_EQ(seams.starter.starts().last().program, seams.machine.programDir() + QStringLiteral("/config"));
        EXPECT_EQ(seams.starter.starts().last().windowState, platform::WindowState::Normal);
        EXPECT_EQ(run.mainWindow(), nullptr);
        EXPECT_FALSE(anyVisibleWindow());
    }
}

// The settings tool saves before it ends: the start goes on with what it saved
// (here a file that is not there, so it stops at the connection).
TEST_F(LauncherStartup, AfterTheSettingsToolSavesTheStartGoesOn) {
    // Runs while the settings tool is started: it saves settings naming a missing file, so the
    // start continues and stops at the connection with exit code 1.
    seams.starter.whileRunning([&](const platform::StartRequest&) {
        seams.machine.store({{"server", seams.machine.path("missing/folium.db")}, {"user", ""}, {"pass", ""}});
    });
    EXPECT_EQ(module.Main(), 1);
    // Two messages: the one asking for configuration, then the start-up error from the connection.
    ASSERT_EQ(seams.dialogs.asked().size(), 2);
    EXPECT_TRUE(seams.dialogs.asked()[0].text.startsWith(QStringLiteral("使用本系统前请先使用[系统配置工具]")));
    EXPECT_TRUE(seams.dialogs.asked()[1].text.startsWith(QStringLiteral("系统启动错误："))) << seams.dialogs.asked()[1].text.toStdString();
    ASSERT_EQ(seams.starter.starts().size(), 1);
    EXPECT_EQ(seams.starter.starts()[0].program, seams.machine.programDir() + QStringLiteral("/config"));
    // The help opened for the settings stays open beside the start.
    bool helpOpen = false;
    // The help opened for the settings is still shown after Main returns, and is closed here so no
    // window outlives the test.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("frm_help") && widget->isVisible()) {
            helpOpen = true;
            widget->close();
        }
    EXPECT_TRUE(helpOpen);
}

TEST_F(LauncherStartup, AConnectionFailureEndsItBeforeTheLogin) {
    // A missing file, and an address with nothing listening; each fails to connect with exit code
    // 1 before any login.
    for (const QString& server : {seams.machine.path("missing/folium.db"), QStringLiteral("127.0.0.1:1")}) {
        SCOPED_TRACE(server.toStdString());
        seams.dialogs.clear();
        seams.machine.store({{"server", server}, {"user", "nobody"}, {"pass", ""}});
        bool loginShown = false;
        MainFunction run;
        EXPECT_EQ(run.Main(), 1);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QStringLiteral("frm_login")) loginShown = true;
        EXPECT_FALSE(loginShown);
        ASSERT_EQ(seams.dialogs.asked().size(), 1);
        const ui::Asked& asked = seams.dialogs.asked()[0];
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("系统启动错误："))) << asked.text.toStdString();
        // The tail always ends the message; a file failure has it after a space, a server failure
        // after a newline, so the check leaves out the first character.
        EXPECT_TRUE(asked.text.endsWith(kStartupErrorTail.mid(1)));
        // Longer than prefix plus tail, so there is a reason in between.
        EXPECT_GT(asked.text.size(), QStringLiteral("系统启动错误：").size() + kStartupErrorTail.size());
        if (!server.contains(QLatin1Char(':'))) {
            EXPECT_TRUE(asked.text.endsWith(kStartupErrorTail));
        }
        // A server none answers at: what failed in Chinese first, then the client library's own lines.
        if (server.contains(QLatin1Char(':'))) {
            // A server failure names the server first, then the client library's own text after
            // its own heading, with tabs removed.
            EXPECT_TRUE(asked.text.startsWith(QStringLiteral("系统启动错误：连接不上数据库服务器[127.0.0.1:1]")))
                << asked.text.toStdString();
            EXPECT_TRUE(asked.text.contains(QStringLiteral("\n客户端程序库的说明：")));
            EXPECT_TRUE(asked.text.endsWith(QLatin1Char('\n') + kStartupErrorTail.mid(1)));
            EXPECT_FALSE(asked.text.contains(QLatin1Char('\t')));
        }
        EXPECT_EQ(asked.icon, ui::Icon::Critical);
        EXPECT_FALSE(anyVisibleWindow());
    }
}

// Settings it cannot read: it says why once and ends, without trying to
// connect with nothing and without offering to configure the machine anew.
TEST_F(LauncherStartup, UnreadableSettingsSayWhyAndEndIt) {
    // The settings file can no longer be read; the launcher shows why once, Critical, starts
    // nothing and ends with 1.
    ASSERT_TRUE(seams.machine.makeSettingsUnreadable());
    EXPECT_EQ(module.Main(), 1);
    ASSERT_EQ(seams.dialogs.asked().size(), 1);
    // As the settings tool and the first start tell it.
    EXPECT_EQ(seams.dialogs.asked()[0].text, firstrun::unreadableSettingsText(settings::Settings::read()));
    EXPECT_TRUE(seams.dialogs.asked()[0].text.startsWith(QStringLiteral("无法读取配置文件：无法读取设置文件 ") +
                                                         seams.machine.settingsFile()))
        << seams.dialogs.asked()[0].text.toStdString();
    EXPECT_EQ(seams.dialogs.asked()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(seams.starter.starts().isEmpty());
    EXPECT_EQ(module.mainWindow(), nullptr);
    EXPECT_FALSE(anyVisibleWindow());
}

TEST_F(LauncherStartup, ASecondInstanceSaysSoAndEnds) {
    // This test holds the instance name itself before Main, so Main meets another holder.
    platform::SingleInstance first(QStringLiteral("main"));
    ASSERT_FALSE(first.alreadyRunning());
    // Main returns 0 with one message saying where the other instance runs, including this
    // process's id, and starts nothing.
    EXPECT_EQ(module.Main(), 0);
    ASSERT_EQ(seams.dialogs.messages().size(), 1);
    // Where the other one runs: this session, this process.
    EXPECT_TRUE(seams.dialogs.messages()[0].startsWith(QStringLiteral("本系统已经运行！\n它在本用户的这个会话")))
        << seams.dialogs.messages()[0].toStdString();
    EXPECT_TRUE(seams.dialogs.messages()[0].contains(QString::number(QCoreApplication::applicationPid())));
    EXPECT_EQ(seams.dialogs.asked()[0].icon, ui::Icon::Information);
    // The splash is never created, so the check comes before any other start-up step.
    EXPECT_EQ(module.splash(), nullptr);
    EXPECT_TRUE(seams.starter.starts().isEmpty());
}

}  // namespace
}  // namespace folium::launcher
