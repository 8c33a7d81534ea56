// Rules of the launcher without windows or database: the program list, right
// flags, launch lines and starts, the closing reminder, value conversion, the
// connection settings and what the settings tool stores.

#include "launcher/session/backup_reminder.h"
#include "common/settings/connection_settings.h"
#include "launcher/session/program_list.h"
#include "launcher/session/program_start.h"
#include "launcher/session/server_utility.h"
#include "launcher/session/settings_tool.h"
#include "test_support.h"

#include "common/launch/launch_line.h"
#include "common/platform/starter.h"
#include "common/settings/store.h"

#include <gtest/gtest.h>

namespace folium::launcher {
namespace {

using testing::TestMachine;

// The separator between the fields of a Form A line, as the launch-line test compares.
const QChar kGs(29);

// An operator holding all seven right flags at 1; the stored password has spaces round it so the
// tests can see it passed on untrimmed.
OperatorSession sampleSession() {
    OperatorSession session;
    session.loginName = QStringLiteral("a");
    session.operatorName = QStringLiteral("张三");
    session.storedPassword = QStringLiteral(" X ");
    session.userId = 12;
    session.libraryName = QStringLiteral("L");
    session.rightFlags = {1, 1, 1, 1, 1, 1, 1};
    return session;
}

// Each row gives the item's key, caption, right flag (-1: no right needed, as the no-rights test
// shows), how it starts and its window; the list's index is its position plus one.
TEST(ProgramList, TenItemsInIndexOrderWithTheirRightsFormsAndWindows) {
    struct Row { const char* key; const char* caption; int flag; StartKind kind; WindowState window; };
    const Row expected[] = {
        {"yelk", "图书采购", 0, StartKind::FormB, WindowState::Maximised},
        {"zubo", "图书编目", 1, StartKind::FormA, WindowState::Maximised},
        {"wopa", "期刊管理", 6, StartKind::FormB, WindowState::Maximised},
        {"jimu", "读者管理", 2, StartKind::FormC, WindowState::Maximised},
        {"vexa", "图书流通", 3, StartKind::FormC, WindowState::Maximised},
        {"gaxu", "报表中心", 4, StartKind::FormC, WindowState::Maximised},
        {"tiqo", "检索工具", -1, StartKind::NoLine, WindowState::Normal},
        {"quillset", "MARC工具", -1, StartKind::FormC, WindowState::Maximised},
        {"folium", "网上图书馆", -1, StartKind::WebCatalogue, WindowState::Maximised},
        {"qiro", "系统管理", 5, StartKind::FormC, WindowState::Maximised},
    };
    const QList<ProgramItem>& items = programList();
    // ASSERT stops the test before the loop could index past a shorter list.
    ASSERT_EQ(items.size(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(items[i].index, i + 1);
        EXPECT_EQ(items[i].key, QString::fromUtf8(expected[i].key));
        EXPECT_EQ(items[i].caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(items[i].rightFlag, expected[i].flag);
        EXPECT_EQ(items[i].kind, expected[i].kind);
        EXPECT_EQ(items[i].window, expected[i].window);
    }
}

// Every item of a form kind must get the same form from launch::formFor and every other item none,
// so the two tables cannot drift apart.
TEST(ProgramList, FormsAgreeWithTheLaunchLineLibrary) {
    for (const ProgramItem& item : programList()) {
        SCOPED_TRACE(item.key.toStdString());
        const std::optional<launch::Form> form = launch::formFor(item.key);
        switch (item.kind) {
        case StartKind::FormA: EXPECT_EQ(form, launch::Form::A); break;
        case StartKind::FormB: EXPECT_EQ(form, launch::Form::B); break;
        case StartKind::FormC: EXPECT_EQ(form, launch::Form::C); break;
        default: EXPECT_FALSE(form.has_value());
        }
    }
}

// zubo (Form A) joins its fields with the separator and includes the user id 12; yelk (Form B)
// joins them with commas, user id included; vexa (Form C) uses commas without the id; tiqo gets no
// line.
TEST(LaunchLine, FormsABAndCForTheSameOperator) {
    const OperatorSession session = sampleSession();
    const QString cs = QStringLiteral("driver=sqlite;database=/d/f.db");
    EXPECT_EQ(*launchLineFor(*findProgram("zubo"), session, cs),
              QStringLiteral("a") + kGs + QStringLiteral("张三") + kGs + QStringLiteral(" X ") + kGs + cs + kGs +
                  QStringLiteral("12") + kGs + QStringLiteral("L"));
    EXPECT_EQ(*launchLineFor(*findProgram("yelk"), session, cs),
              QStringLiteral("a,张三, X ,") + cs + QStringLiteral(",12,L"));
    EXPECT_EQ(*launchLineFor(*findProgram("vexa"), session, cs),
              QStringLiteral("a,张三, X ,") + cs + QStringLiteral(",L"));
    EXPECT_FALSE(launchLineFor(*findProgram("tiqo"), session, cs).has_value());
}

TEST(LaunchLine, NamesAreWrittenTrimmedAndThePasswordAsStored) {
    OperatorSession session = sampleSession();
    session.operatorName = QStringLiteral(" 张三 ");
    session.libraryName = QStringLiteral("  某某图书馆 ");
    // jimu is Form C: names are trimmed, the password " X " keeps its spaces.
    const QString line = *launchLineFor(*findProgram("jimu"), session, QStringLiteral("cs"));
    EXPECT_EQ(line, QStringLiteral("a,张三, X ,cs,某某图书馆"));
}

// `scope` routes startItem's starts to `starter`, which records them in starts() for the tests to
// check; `machine` supplies the program folder.
struct StartFixture : ::testing::Test {
    TestMachine machine;
    platform::ScriptedStarter starter;
    platform::StarterScope scope{starter};
    OperatorSession session = sampleSession();
    QString cs = QStringLiteral("driver=sqlite;database=/d/f.db");
    StartOutcome start(const char* key, const QString& web = {}) {
        // `web` is copied into the lambda startItem calls for the catalogue's address; the default
        // empty text means no address is configured.
        return startItem(*findProgram(QString::fromLatin1(key)), session, cs, [web] { return web; });
    }
};

TEST_F(StartFixture, AProgramStartsByAbsolutePathWithItsLineInTheEnvironment) {
    const StartOutcome outcome = start("zubo");
    EXPECT_TRUE(outcome.started);
    EXPECT_TRUE(outcome.message.isEmpty());
    ASSERT_EQ(starter.starts().size(), 1);
    // A copy: starts() hands out a list of its own, gone at the end of the statement.
    const platform::StartRequest request = starter.starts().first();
    // Started by its absolute path under the program folder, with no arguments: the launch line
    // travels only in FOLIUM_LAUNCH.
    EXPECT_EQ(request.program, machine.programDir() + QStringLiteral("/zubo"));
    EXPECT_TRUE(request.arguments.isEmpty());
    EXPECT_EQ(request.environment.value(QStringLiteral("FOLIUM_LAUNCH")),
              *launchLineFor(*findProgram("zubo"), session, cs));
    EXPECT_EQ(request.windowState, platform::WindowState::Maximised);
}

TEST_F(StartFixture, ThePublicSearchStartsWithoutALineInANormalWindow) {
    EXPECT_TRUE(start("tiqo").started);
    ASSERT_EQ(starter.starts().size(), 1);
    EXPECT_TRUE(starter.starts().first().environment.isEmpty());
    EXPECT_EQ(starter.starts().first().windowState, platform::WindowState::Normal);
}

TEST_F(StartFixture, OnlyAFlagOfExactlyOneAllows) {
    // 0, -1 and 2 are all refused with the same message and title, and none of them records a
    // start.
    for (const std::int16_t flag : {std::int16_t(0), std::int16_t(-1), std::int16_t(2)}) {
        session.rightFlags[RightCataloguing] = flag;
        const StartOutcome outcome = start("zubo");
        EXPECT_FALSE(outcome.started) << flag;
        EXPECT_EQ(outcome.message, QStringLiteral("您没有权限使用[图书编目]！"));
        EXPECT_EQ(outcome.title, QStringLiteral("系统提示"));
    }
    EXPECT_TRUE(starter.starts().isEmpty());
    // The same program starts once its flag is back at 1.
    session.rightFlags[RightCataloguing] = 1;
    EXPECT_TRUE(start("zubo").started);
}

TEST_F(StartFixture, ProgramsWithoutARightStartForAnOperatorWithNoRights) {
    // All seven flags at 0: quillset, tiqo and folium carry flag -1 and still start, qiro (flag 5)
    // does not.
    session.rightFlags = {0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(start("quillset").started);
    EXPECT_TRUE(start("tiqo").started);
    EXPECT_TRUE(start("folium", QStringLiteral("http://opac.example.org")).started);
    EXPECT_EQ(start("qiro").message, QStringLiteral("您没有权限使用[系统管理]！"));
}

TEST_F(StartFixture, AProgramThatCannotStartIsReportedNotInstalled) {
    // The scripted starter now reports failure, which startItem turns into the not-installed
    // message.
    starter.answer(false);
    const StartOutcome outcome = start("vexa");
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.message, QStringLiteral("此版本中[图书流通]未安装，请与供应商联系！"));
    EXPECT_EQ(outcome.title, QStringLiteral("系统提示"));
}

TEST_F(StartFixture, TheWebCatalogueOpensItsAddressOrSaysItIsNotConfigured) {
    // No address: the message, and nothing is opened.
    EXPECT_EQ(start("folium").message, QStringLiteral("当前未配置网上图书馆，请使用系统配置工具配置网上图书馆！"));
    EXPECT_TRUE(starter.opened().isEmpty());
    // An address without a scheme still opens, at host opac.example.org.
    EXPECT_TRUE(start("folium", QStringLiteral("opac.example.org/find")).started);
    ASSERT_EQ(starter.opened().size(), 1);
    EXPECT_EQ(starter.opened().first().host(), QStringLiteral("opac.example.org"));
    // A failed opening names the address; starts() stays empty because the catalogue is opened as
    // an address, never started as a program.
    starter.answer(false);
    EXPECT_EQ(start("folium", QStringLiteral("http://x")).message, QStringLiteral("无法打开网上图书馆地址：http://x"));
    EXPECT_TRUE(starter.starts().isEmpty());
}

TEST(BackupReminder, AsksFromHalfPastFourWithTheSettingOn) {
    struct Case { const char* prompt; QTime time; bool asks; };
    // Only the setting "1" asks, and only from 16:30:00 to the end of the day; midnight does not;
    // "0", "", "yes" and "01" never ask.
    const Case cases[] = {
        {"1", QTime(16, 29, 59), false}, {"1", QTime(16, 30, 0), true}, {"1", QTime(23, 59, 59), true},
        {"1", QTime(0, 0, 0), false},    {"0", QTime(17, 0, 0), false}, {"", QTime(17, 0, 0), false},
        {"yes", QTime(17, 0, 0), false}, {"01", QTime(17, 0, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shouldAskBackup(QString::fromLatin1(c.prompt), c.time), c.asks)
            << c.prompt << " " << c.time.toString().toStdString();
}

TEST(ConnectionSettings, ServerNamesAFileOrAHost) {
    struct Case { const char* server; const char* driver; const char* where; int port; };
    // A path or a name ending in .sqlite gives SQLite; anything else is a PostgreSQL host with an
    // optional port (bracketed IPv6 too), default port 5432, database "folium", and the password
    // with its ';' kept.
    const Case cases[] = {
        {"/var/lib/folium/folium.db", "sqlite", "/var/lib/folium/folium.db", 0},
        {"folium.sqlite", "sqlite", "folium.sqlite", 0},
        {"db.example.org", "postgres", "db.example.org", 5432},
        {"db.example.org:5433", "postgres", "db.example.org", 5433},
        {"127.0.0.1:6000", "postgres", "127.0.0.1", 6000},
        {"[::1]:5434", "postgres", "::1", 5434},
        {"[::1]", "postgres", "::1", 5432},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        const db::ConnectionString cs =
            settings::connectionFor({QString::fromUtf8(c.server), QStringLiteral("lib"), QStringLiteral("p;w")});
        EXPECT_EQ(cs.driver, QString::fromLatin1(c.driver));
        // A SQLite connection holds the path in `database`; only PostgreSQL carries host, port and
        // login.
        if (cs.isSqlite()) {
            EXPECT_EQ(cs.database, QString::fromUtf8(c.where));
        } else {
            EXPECT_EQ(cs.host, QString::fromUtf8(c.where));
            EXPECT_EQ(cs.port, c.port);
            EXPECT_EQ(cs.user, QStringLiteral("lib"));
            EXPECT_EQ(cs.password, QStringLiteral("p;w"));
            EXPECT_EQ(cs.database, QStringLiteral("folium"));
        }
    }
}

TEST(ConnectionSettings, AnEmptyPasswordStaysEmpty) {
    const db::ConnectionString cs = settings::connectionFor({QStringLiteral("db"), QStringLiteral("lib"), QString()});
    db::ConnectionString back;
    // Through toString and parse and back: the empty password comes back empty and the login
    // stays.
    ASSERT_TRUE(db::ConnectionString::parse(cs.toString(), &back));
    EXPECT_EQ(back.password, QString());
    EXPECT_EQ(back.user, QStringLiteral("lib"));
}

// One reading of the file's connection for every program: the server, login and
// password lines where a server is stored, in the database the connection string
// names; the connection string alone in an older server utility's file. What the
// server utility writes leaves every line naming its connection.
TEST(ConnectionSettings, TheFileNamesOneConnection) {
    TestMachine machine;
    const QString liba =
        db::ConnectionString::postgres(QStringLiteral("db"), 5433, QStringLiteral("liba_staff"), QStringLiteral("s"), QStringLiteral("liba"))
            .toString();
    const struct {
        const char* what;
        QList<QPair<QString, QString>> file;
        db::ConnectionString want;
    } cases[] = {
        {"the lines alone", {{"server", " db:5433 "}, {"user", " lib "}, {"pass", " pw "}},
         db::ConnectionString::postgres(QStringLiteral("db"), 5433, QStringLiteral("lib"), QStringLiteral("pw"))},
        {"the connection string alone", {{"ConStr", liba}}, db::ConnectionString::postgres("db", 5433, "liba_staff", "s", "liba")},
        {"the lines in the string's database", {{"ConStr", liba}, {"server", "db:5433"}, {"user", "liba_staff"}, {"pass", "s"}},
         db::ConnectionString::postgres("db", 5433, "liba_staff", "s", "liba")},
        {"an embedded file named by the lines", {{"ConStr", liba}, {"server", "/srv/folium.db"}, {"user", ""}, {"pass", ""}},
         db::ConnectionString::sqlite("/srv/folium.db")},
    };
    // Settings removed before each case, so no line of an earlier case leaks into the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        machine.removeSettings();
        machine.store(c.file);
        EXPECT_EQ(settings::storedConnection(settings::Settings::read()), c.want);
    }

    // A file holding the administrator's lines is overwritten by the staff connection's values.
    machine.store({{"server", "old"}, {"user", "postgres"}, {"pass", "administrator"}});
    const db::ConnectionString staff = db::ConnectionString::postgres("db", 5433, "liba_staff", " s ", "liba");
    ASSERT_TRUE(settings::writeValues(settings::connectionValues(staff)));
    const settings::Settings written = settings::Settings::read();
    EXPECT_EQ(written.value(settings::kUser), QStringLiteral("liba_staff"));
    // The password is read back with its spaces.
    EXPECT_EQ(written.stored(settings::kPass), QStringLiteral(" s "));
    EXPECT_EQ(written.value(settings::kServer), QStringLiteral("db:5433"));
    const db::ConnectionString read = settings::storedConnection(written);
    // The database comes from the connection string, liba, not the default.
    EXPECT_EQ(read.database, QStringLiteral("liba"));
    EXPECT_EQ(read.user, QStringLiteral("liba_staff"));
}

TEST(ConnectionSettings, TheSslModeAndTheLockWaitComeFromTheSettingsFile) {
    TestMachine machine;
    struct Case {
        const char* server;
        const char* sslmode;
        const char* lockwait;
        const char* wantMode;
        int wantWait;
        bool valid;
    };
    // Empty settings give no SSL mode and a wait of 10; " Require " is trimmed and lower-cased; an
    // unknown mode, 0 or a non-number is reported and leaves the default; a SQLite file refuses
    // the SSL mode yet takes the wait of 5.
    const Case cases[] = {
        {"db1", "", "", "", 10, true},
        {"db1", " Require ", "30", "require", 30, true},
        {"db1", "verify-full", "", "verify-full", 10, true},
        {"db1", "sometimes", "", "", 10, false},
        {"db1", "", "0", "", 10, false},
        {"db1", "", "ten", "", 10, false},
        {"/var/lib/folium/folium.db", "require", "5", "", 5, false},  // no SSL for a file
    };
    for (const Case& c : cases) {
        machine.store({{settings::kSslMode, c.sslmode}, {settings::kLockWait, c.lockwait}});
        db::ConnectionString cs = settings::connectionFor({c.server, QStringLiteral("lib"), QStringLiteral("pw")});
        const QString problem = settings::applyConnectionOptions(settings::Settings::read(), &cs);
        EXPECT_EQ(problem.isEmpty(), c.valid) << c.sslmode << "/" << c.lockwait;
        EXPECT_EQ(cs.sslMode, QString::fromLatin1(c.wantMode)) << c.sslmode;
        EXPECT_EQ(cs.lockWait, c.wantWait) << c.lockwait;
    }
    // What the settings tool saves keeps them in the connection string.
    machine.store({{settings::kSslMode, "require"}, {settings::kLockWait, "20"}});
    // Server, login and password only: address and search fields empty, no program folder;
    // values[0] is ConStr.
    const auto values = valuesToSave({QStringLiteral("db1"), QStringLiteral("lib"), QStringLiteral("pw"), {}, {}, {}}, {});
    db::ConnectionString saved;
    ASSERT_TRUE(db::ConnectionString::parse(values[0].second, &saved));
    EXPECT_EQ(saved.sslMode, QStringLiteral("require"));
    EXPECT_EQ(saved.lockWait, 20);
}

TEST(SettingsTool, SaveStoresTrimmedNamesAndThePasswordAsTyped) {
    const SettingsForm form{QStringLiteral(" db.example.org "), QStringLiteral(" lib "), QStringLiteral(" pw "),
                            QStringLiteral(" http://opac "), QStringLiteral(" opac "), QStringLiteral(" rp ")};
    const auto values = valuesToSave(form, QStringLiteral("/opt/图书/bin"));
    QStringList names;
    for (const auto& value : values) names << value.first;
    // The order is checked, so the indexes below name these settings.
    EXPECT_EQ(names, (QStringList{"ConStr", "server", "user", "pass", "path", "folium", "searchuser", "searchpass"}));
    EXPECT_EQ(values[1].second, QStringLiteral("db.example.org"));
    EXPECT_EQ(values[2].second, QStringLiteral("lib"));
    EXPECT_EQ(values[3].second, QStringLiteral(" pw "));
    EXPECT_EQ(values[4].second, QStringLiteral("/opt/图书/bin"));
    EXPECT_EQ(values[5].second, QStringLiteral("http://opac"));
    EXPECT_EQ(values[6].second, QStringLiteral("opac"));
    EXPECT_EQ(values[7].second, QStringLiteral(" rp "));
    db::ConnectionString cs;
    ASSERT_TRUE(db::ConnectionString::parse(values[0].second, &cs));
    EXPECT_EQ(cs.password, QStringLiteral(" pw "));
    EXPECT_EQ(cs.host, QStringLiteral("db.example.org"));
}

// On the database server the server utility stores only the complete
// connection string: the settings tool starts from it, and what it shows names
// the same connection again.
TEST(SettingsTool, WithoutAServerTheFormStartsFromTheServerUtilitysConnectionString) {
    TestMachine machine;
    struct Case {
        QString conStr;
        QString server;  // stored `server`
        QString wantServer, wantUser, wantPass;
    };
    // "(local)" with a padded login and password: the form must show "localhost" and "postgres"
    // trimmed, the password as given.
    const QString local = serverConnection("(local)", " postgres ", " p;w= ").toString();
    const Case cases[] = {
        {local, {}, "localhost", "postgres", " p;w= "},
        {serverConnection("db.example.org:5433", "lib", "pw").toString(), {}, "db.example.org:5433", "lib", "pw"},
        {serverConnection("[::1]:5434", "lib", "pw").toString(), {}, "[::1]:5434", "lib", "pw"},
        {serverConnection("[::1]", "lib", "pw").toString(), {}, "[::1]", "lib", "pw"},
        {serverConnection("/srv/图书/folium.db", "", "").toString(), {}, "/srv/图书/folium.db", "", ""},
        // A stored server is the settings tool's own: the string is not read.
        {local, "db2", "db2", "u2", "p2"},
        // A string of another kind names nothing the form can show.
        {"Provider=SQLOLEDB.1;User ID=sa;Password=x;Data Source=srv", {}, "", "u2", "p2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conStr.toStdString());
        machine.store({{settings::kConStr, c.conStr}, {settings::kServer, c.server}, {settings::kUser, "u2"},
                       {settings::kPass, "p2"}, {settings::kSearchUser, "folium_terminal"}, {settings::kSearchPass, "rp"}});
        const SettingsForm form = storedForm(settings::Settings::read());
        EXPECT_EQ(form.server, c.wantServer);
        EXPECT_EQ(form.user, c.wantUser);
        EXPECT_EQ(form.pass, c.wantPass);
        EXPECT_EQ(form.searchUser, QStringLiteral("folium_terminal"));
        EXPECT_EQ(form.searchPass, QStringLiteral("rp"));
        db::ConnectionString named;
        // Only where no server is stored and the string parses must the shown values name the same
        // connection again; the foreign provider string does not parse, so the stored u2 and p2
        // stand.
        if (c.server.isEmpty() && db::ConnectionString::parse(c.conStr, &named)) {
            EXPECT_EQ(settings::connectionFor({form.server, form.user, form.pass}), named);
        }
    }
}

}  // namespace
}  // namespace folium::launcher
