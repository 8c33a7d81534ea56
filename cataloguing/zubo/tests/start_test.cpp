// The program's start: launch line, operator check, single instance, and the
// log rows of entering and leaving.

#include "zubo_fixture.h"

#include "cataloguing/zubo/mdi_main.h"
#include "cataloguing/zubo/zubo_start.h"

#include "common/db/setup/setup.h"
#include "common/launch/launch_line.h"
#include "common/platform/clock.h"
#include "common/platform/programs.h"
#include "common/platform/single_instance.h"
#include "common/platform/starter.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

namespace folium::zubo::testing {
namespace {

// Field separator for the raw launch lines the tests build by hand; a well-formed line is six
// fields joined by it.
const QChar kSep(29);

// Each test runs against a fresh fixture database; the launcher starter is swapped for a scripted
// one so launcher starts are recorded rather than performed.
class StartTest : public ZuboDbTest {
protected:
    void SetUp() override {
        ZuboDbTest::SetUp();
        // The scope installs the scripted starter for the whole test, so any launcher start made
        // while parsing the line is recorded in starter.
        starterScope = std::make_unique<platform::StarterScope>(starter);
    }
    void TearDown() override {
        // The scope is released and the launch variable cleared before the base teardown, so
        // neither reaches the next test even when runMain set the variable and Main did not remove
        // it.
        starterScope.reset();
        qunsetenv(launch::kEnvironmentVariable);
        ZuboDbTest::TearDown();
    }

    // Builds a Form A launch line for the operator row the fixture adds. The user id defaults to
    // 99 so tests can show that the id in the line is ignored in favour of the one the database
    // holds.
    QString lineFor(const OperatorSpec& op, int userId = 99) {
        launch::LaunchData data;
        data.loginName = op.login;
        data.operatorName = op.name;
        data.storedPassword = op.stored;
        data.connectString = testDatabase().connectionString().toString();
        data.userId = userId;
        data.libraryName = QStringLiteral("测试图书馆");
        return launch::writeLine(launch::Form::A, data);
    }

    // Main reads the launch line only from the environment, so the variable is set immediately
    // before the call.
    int runMain(ZuboStart& start, const QString& line) {
        qputenv(launch::kEnvironmentVariable, line.toUtf8());
        return start.Main();
    }

    // True only when exactly one start was recorded and it was the "main" program.
    bool launcherStarted() const {
        const auto starts = starter.starts();
        return starts.size() == 1 && starts.first().program == platform::programPath(QStringLiteral("main"));
    }

    QList<QVariantList> logRows() {
        // Sorting by time, then by cz, puts the entering row before the leaving row when their
        // times differ.
        return db().select("select czy, rq, sj, cz, xt, bz from log order by sj, cz").rows;
    }

    platform::ScriptedStarter starter;
    std::unique_ptr<platform::StarterScope> starterScope;
};

TEST_P(StartTest, SixFieldsStartTheProgramWithTheIdTheDatabaseHolds) {
    addOperator();
    ZuboStart start;
    // kKeepRunning means Main got as far as opening the main window; any dialog text is printed so
    // a failed start shows why it stopped.
    ASSERT_EQ(runMain(start, lineFor(OperatorSpec{}, 99)), ZuboStart::kKeepRunning) << dialogs.messages().join("|").toStdString();
    EXPECT_EQ(start.session.userId, 4);  // not the 99 of the line
    EXPECT_EQ(start.session.loginName, "wang");
    EXPECT_EQ(start.session.operatorName, QStringLiteral("王编目"));
    EXPECT_EQ(start.session.libraryName, QStringLiteral("测试图书馆"));
    // These session values are read from the database during start-up, not from the launch line.
    EXPECT_EQ(start.session.barcodeStep, 1);
    EXPECT_EQ(start.session.barcodeLen, 7);  // no para row 1
    EXPECT_EQ(start.session.maxRnt, 5);
    ASSERT_NE(start.mainWindow(), nullptr);
    EXPECT_EQ(start.mainWindow()->stbOperator->text(), QStringLiteral("操作员：王编目"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // A line that was accepted starts nothing else.
    EXPECT_TRUE(starter.starts().isEmpty());
    // The line is taken out of the environment: nothing started from here inherits it.
    EXPECT_TRUE(qgetenv(launch::kEnvironmentVariable).isEmpty());
}

// The two kinds of refusal: a malformed line shows one information dialog and starts nothing,
// while a blank line or a line with an empty library or login name silently starts the "main"
// program.
TEST_P(StartTest, LinesThatAreRefused) {
    const QString cs = testDatabase().connectionString().toString();
    struct Case {
        const char* what;
        QString line;
        bool launcher;  // the launcher is started, silently
    };
    // Six fields is the accepted count; the cases below vary the count or blank one field.
    const QStringList six = {"wang", "王编目", "p", cs, "4", "测试图书馆"};
    QStringList emptyLibrary = six;
    emptyLibrary[5] = "";
    QStringList emptyLogin = six;
    emptyLogin[0] = "";
    const Case cases[] = {
        {"seven fields", six.join(kSep) + kSep + "x", false},
        {"separator after the sixth field", six.join(kSep) + kSep, false},
        {"four fields", six.mid(0, 4).join(kSep), false},
        {"user id not a number", QStringList{"wang", "王编目", "p", cs, "abc", "馆"}.join(kSep), false},
        {"empty line", "   ", true},
        {"empty library name", emptyLibrary.join(kSep), true},
        {"empty login name", emptyLogin.join(kSep), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.clear();
        // Each case gets its own recording starter, so a start recorded by one case cannot satisfy
        // the count checked in the next.
        platform::ScriptedStarter fresh;
        platform::StarterScope scope(fresh);
        ZuboStart start;
        // ParseLine is called directly, so these cases reach no database or operator checks.
        EXPECT_FALSE(start.ParseLine(c.line));
        if (c.launcher) {
            EXPECT_TRUE(dialogs.messages().isEmpty());
            ASSERT_EQ(fresh.starts().size(), 1);
            EXPECT_EQ(fresh.starts().first().program, platform::programPath(QStringLiteral("main")));
        } else {
            EXPECT_EQ(dialogs.messages().size(), 1);
            EXPECT_FALSE(dialogs.messages().value(0).isEmpty());
            EXPECT_EQ(dialogs.asked().value(0).icon, ui::Icon::Information);
            EXPECT_TRUE(fresh.starts().isEmpty());
        }
    }
}

// The stored password is the third field; an empty value still passes parsing and starts nothing.
TEST_P(StartTest, AnEmptyStoredPasswordIsNoReasonToRefuseTheLine) {
    ZuboStart start;
    QStringList fields = {"wang", "王编目", "", testDatabase().connectionString().toString(), "4", "馆"};
    EXPECT_TRUE(start.ParseLine(fields.join(kSep)));
    EXPECT_TRUE(starter.starts().isEmpty());
}

// The operator row exists but is stopped, has a bm right of 0 or 2, or holds a different stored
// password. Each case ends Main with exactly its own message, no window and no log row.
TEST_P(StartTest, OperatorsWhoMayNotStartTheProgram) {
    struct Case {
        const char* what;
        OperatorSpec row;
        QString message;
    };
    OperatorSpec stopped;
    stopped.zt = 1;
    OperatorSpec noRight;
    noRight.bm = 0;
    OperatorSpec rightTwo;
    rightTwo.bm = 2;
    OperatorSpec otherPassword;
    otherPassword.stored = "changed-since";
    const Case cases[] = {
        {"stopped", stopped, QStringLiteral("用户账号已经停用！")},
        {"bm 0", noRight, QStringLiteral("您没有权限使用[图书编目]！")},
        {"bm 2", rightTwo, QStringLiteral("您没有权限使用[图书编目]！")},
        {"stored password differs", otherPassword, QStringLiteral("用户密码已经更改，请重新登录本系统！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is emptied before each case, so only that case's row can match the login in
        // the line.
        db().execute("delete from \"user\"");
        addOperator(c.row);
        dialogs.clear();
        ZuboStart start;
        EXPECT_NE(runMain(start, lineFor(OperatorSpec{})), ZuboStart::kKeepRunning);
        EXPECT_EQ(dialogs.messages(), QStringList{c.message});
        EXPECT_EQ(start.mainWindow(), nullptr);
        // The entering row is written only after all operator checks pass, so a refused operator
        // leaves the log empty.
        EXPECT_EQ(count("select count(*) from log"), 0);
    }
}

// No operator row was added, so the login in the line matches nothing.
TEST_P(StartTest, ALoginNameWithoutOperatorRowEnds) {
    ZuboStart start;
    EXPECT_NE(runMain(start, lineFor(OperatorSpec{})), ZuboStart::kKeepRunning);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("登录名称错误！")});
    EXPECT_EQ(start.mainWindow(), nullptr);
}

// The connection string names a file in a fresh temporary folder that was never created.
TEST_P(StartTest, AMissingDatabaseFileIsRefusedAndNotCreated) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("gone.db");
    launch::LaunchData data;
    data.loginName = "wang";
    data.operatorName = QStringLiteral("王编目");
    data.storedPassword = "stored-pass";
    data.connectString = db::ConnectionString::sqlite(file).toString();
    data.userId = 4;
    data.libraryName = QStringLiteral("测试图书馆");
    ZuboStart start;
    // A connection failure ends Main with 1, with the reason after the fixed message prefix.
    EXPECT_EQ(runMain(start, launch::writeLine(launch::Form::A, data)), 1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("无法连接数据库：")));
    // Opening the database must not create the SQLite file as a side effect of trying to connect.
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(start.mainWindow(), nullptr);
}

TEST_P(StartTest, ASecondInstanceIsRefused) {
    addOperator();
    // Holding the instance under the program's own name before Main runs makes Main see an
    // instance already running.
    platform::SingleInstance first(QString::fromLatin1(kProgramName));
    ASSERT_FALSE(first.alreadyRunning());
    ZuboStart start;
    // A second instance ends with 0, unlike the return of 1 for a database failure.
    EXPECT_EQ(runMain(start, lineFor(OperatorSpec{})), 0);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("此子系统已经运行！")});
    EXPECT_EQ(start.mainWindow(), nullptr);
}

TEST_P(StartTest, EnteringAndLeavingWriteTwoLogRows) {
    addOperator();
    // The scoped test clock fixes the time stamped on the entering row at 09:15:00.
    platform::TestClock clock(QDate(2026, 3, 5), QTime(9, 15, 0));
    platform::ClockScope clockScope(clock);
    ZuboStart start;
    ASSERT_EQ(runMain(start, lineFor(OperatorSpec{})), ZuboStart::kKeepRunning);
    MDI_main* window = start.mainWindow();
    int ended = 0;
    // The end-process hook is replaced by a counter, so a confirmed close is counted instead of
    // ending the test process.
    window->setEndProcess([&] { ++ended; });

    // The clock moves before closing, so the leaving row gets 11:40:05 and the two rows are told
    // apart by time.
    clock.set(QDateTime(QDate(2026, 3, 5), QTime(11, 40, 5)));
    // The answer is queued before close(), because the Yes/No question is asked during the close.
    dialogs.answer(ui::Button::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("您将退出[图书编目]子系统，请确认！")});
    EXPECT_EQ(dialogs.asked().first().buttons, ui::Buttons::YesNo);

    const QList<QVariantList> rows = logRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("王编目"));
    EXPECT_EQ(rows[0][1].toDate(), QDate(2026, 3, 5));
    EXPECT_EQ(rows[0][2].toString(), "09:15:00");
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("进入"));
    EXPECT_EQ(rows[0][4].toString(), QStringLiteral("图书编目"));
    EXPECT_EQ(rows[0][5].toString(), "");
    // Only the fields that differ from the entering row are checked on the leaving row.
    EXPECT_EQ(rows[1][2].toString(), "11:40:05");
    EXPECT_EQ(rows[1][3].toString(), QStringLiteral("退出"));
    EXPECT_EQ(rows[1][4].toString(), QStringLiteral("图书编目"));
    EXPECT_EQ(rows[1][5].toString(), "");
}

TEST_P(StartTest, AnsweringNoAtLeavingKeepsTheProgramAndWritesNothing) {
    addOperator();
    ZuboStart start;
    ASSERT_EQ(runMain(start, lineFor(OperatorSpec{})), ZuboStart::kKeepRunning);
    MDI_main* window = start.mainWindow();
    int ended = 0;
    window->setEndProcess([&] { ++ended; });
    // Answering No cancels the close: close() returns false, the window stays visible and the hook
    // is not called.
    dialogs.answer(ui::Button::No);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(count("select count(*) from log where cz = ?", {QStringLiteral("退出")}), 0);
    // The one row left is the entering row written at start-up.
    EXPECT_EQ(count("select count(*) from log"), 1);

    // The menu's "退出编目" asks the same question.
    dialogs.answer(ui::Button::Yes);
    // The menu entry is found by its name "tcbm"; triggering it with Yes queued ends the program
    // and writes the leaving row.
    window->entry("tcbm")->trigger();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(count("select count(*) from log where cz = ?", {QStringLiteral("退出")}), 1);
}

TEST_P(StartTest, LoadingRemovesMalformedPublisherPrefixes) {
    addOperator();
    // Of these four prefixes, start-up deletes the one without a trailing hyphen and the one
    // beginning with a letter; the other two are kept.
    for (const char* prefix : {"7-04", "A-04-", "7-04-", "978-7-5-"})
        db().execute("insert into chuban (cb_sbookno, cb_publish) values (?, ?)", {QString::fromLatin1(prefix), "x"});
    ZuboStart start;
    ASSERT_EQ(runMain(start, lineFor(OperatorSpec{})), ZuboStart::kKeepRunning);
    const auto rows = db().select("select cb_sbookno from chuban order by cb_sbookno").rows;
    QStringList kept;
    for (const auto& r : rows) kept << r[0].toString();
    EXPECT_EQ(kept, (QStringList{"7-04-", "978-7-5-"}));
}

// Instantiates every StartTest case once for each backend the macro lists.
FOLIUM_DB_TEST_BACKENDS(StartTest);

// A database that is not one of ours is refused before anything is read from it.
class StartOnForeignDatabaseTest : public StartTest {
protected:
    // Schema None leaves the database without the program's tables, so the only table is the one
    // the test creates.
    db::testing::Schema schema() const override { return db::testing::Schema::None; }
};

TEST_P(StartOnForeignDatabaseTest, ADatabaseWithoutOurTablesIsRefused) {
    db().execute("create table other (a integer)");
    ZuboStart start;
    // The schema check fails before any operator lookup, so Main returns 1 with the NotOurs
    // message and opens no window.
    EXPECT_EQ(runMain(start, lineFor(OperatorSpec{})), 1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().first(), db::schemaStateMessage(db::SchemaState::NotOurs));
    EXPECT_EQ(start.mainWindow(), nullptr);
}

FOLIUM_DB_TEST_BACKENDS(StartOnForeignDatabaseTest);

}  // namespace
}  // namespace folium::zubo::testing
