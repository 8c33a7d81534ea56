// The settings tool's form, driven headless: its load, the required boxes,
// saving (and a save that cannot be written), and the connection test against
// a real SQLite file and a real PostgreSQL server.

#include "launcher/config/frm_set.h"
#include "launcher/config/settings_tool_start.h"
#include "common/db/logins/login_names.h"
#include "common/platform/single_instance.h"
#include "launcher/session/server_utility.h"
#include "launcher/session/settings_tool.h"
#include "search/catalogue/search_connection.h"
#include "launcher/main/main_function.h"
#include "test_support.h"

#include "common/db/connection/connection_failure.h"
#include "common/db/dialect.h"
#include "common/db/logins/staff_login.h"
#include "common/db/terminal/search_role.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/firstrun/unreadable_settings.h"
#include "common/platform/starter.h"
#include "common/settings/store.h"

#include <QApplication>
#include <QDir>

#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <QCheckBox>
#include <QSqlQuery>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSysInfo>
#include <QPushButton>

#include <gtest/gtest.h>

namespace folium::launcher {
namespace {

using testing::TestMachine;

class SettingsToolForm : public ::testing::Test {
protected:
    SettingsToolForm() { testing::ensureApp(); }
    void open() {
        form = std::make_unique<frm_set>();
        form->show();
        Text1 = form->findChild<QLineEdit*>("Text1");
        Text2 = form->findChild<QLineEdit*>("Text2");
        Text3 = form->findChild<QLineEdit*>("Text3");
        Text4 = form->findChild<QLineEdit*>("Text4");
        ASSERT_TRUE(Text1 && Text2 && Text3 && Text4);
    }
    void press(const char* button) {
        dialogs.clear();
        form->findChild<QPushButton*>(QString::fromLatin1(button))->click();
    }
    void fill(const QString& server, const QString& user, const QString& pass, const QString& web = {}) {
        Text1->setText(server);
        Text2->setText(user);
        Text3->setText(pass);
        Text4->setText(web);
    }
    // The PostgreSQL test server, and on it the name of the library's database.
    static void testServer(db::ConnectionString* server, db::ConnectionString* folium) {
        QString error;
        db::testing::ensureQtApplication();
        ASSERT_TRUE(db::testing::testServer(server, &error)) << error.toStdString();
        *folium = *server;
        folium->database = QStringLiteral("folium");
    }
    // The test server as testServer() gives it, and on it a new library's database.
    static void testLibrary(db::ConnectionString* server, db::ConnectionString* folium) {
        ASSERT_NO_FATAL_FAILURE(testServer(server, folium));
        QString error;
        db::dropServerDatabase(*folium);
        ASSERT_TRUE(db::createServerDatabase(*folium, &error)) << error.toStdString();
        auto library = db::Database::open(*folium, &error);
        ASSERT_TRUE(library) << error.toStdString();
        db::testing::workOnLibraryTables(*library);  // the administrator's own
        db::createDatabase(*library, QStringLiteral("图书馆"));
    }
    // Puts a barcode font where the tool looks first, so that the test only
    // says something about the connection.
    void installFont() {
        QFile font(QDir(machine.programDir()).filePath(QStringLiteral("3of9.ttf")));
        ASSERT_TRUE(font.open(QIODevice::WriteOnly));
    }

    TestMachine machine;
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope dialogsScope{dialogs};
    platform::ScriptedStarter starter;
    platform::StarterScope starterScope{starter};
    std::unique_ptr<frm_set> form;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr;
};

// Terminals' logins of this machine made on the test server, dropped by the tests.
void dropTerminalLogins(db::Database& admin, const QString& database) {
    const QString base = db::searchLoginName(database, QSysInfo::machineHostName());
    QStringList names;
    QSqlQuery query = admin.exec(QStringLiteral("select rolname from pg_roles where rolname = ? or rolname like ? escape '!'"),
                                 {base, base + QStringLiteral("!_%")});
    while (query.next()) names << query.value(0).toString();
    for (const QString& name : names) admin.execute(QStringLiteral("drop role \"%1\"").arg(name));
}

// A server login of the test made by the test server's superuser, dropped with it.
struct ServerLoginScope {
    ServerLoginScope(db::Database& admin, QString name, const QString& attributes) : admin(admin), name(std::move(name)) {
        admin.execute(QStringLiteral("drop role if exists \"%1\"").arg(this->name));
        admin.execute(QStringLiteral("create role \"%1\" login %2").arg(this->name, attributes));
    }
    ~ServerLoginScope() {
        try {
            // With the right to connect to a library granted it.
            admin.execute(QStringLiteral("drop owned by \"%1\"").arg(name));
            admin.execute(QStringLiteral("drop role if exists \"%1\"").arg(name));
        } catch (const db::DbError&) {
        }
    }
    db::Database& admin;
    QString name;
};

// A library the server utility made, named `database` on the test server: its
// staff login's connection (the staff login made with `staffPassword`).
static db::ConnectionString madeLibrary(const db::ConnectionString& server, const QString& database,
                                        const QString& staffPassword) {
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    db::ConnectionString cs = serverConnection(instance, server.user, server.password);
    cs.database = database;
    db::dropServerDatabase(cs);
    const QString staff = db::staffLoginName(database);
    if (auto admin = db::Database::open(server)) admin->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(staff)));
    ServerSession session;
    QString error;
    EXPECT_TRUE(connectServer(cs, &session, &error)) << error.toStdString();
    EXPECT_TRUE(attachDatabase(session, QStringLiteral("图书馆"), &error, staffPassword)) << error.toStdString();
    db::ConnectionString workstations = serverConnection(instance, staff, staffPassword);
    workstations.database = database;
    return workstations;
}

static void dropMadeLibrary(const db::ConnectionString& server, const db::ConnectionString& library) {
    db::ConnectionString cs = server;
    cs.database = library.database;
    db::dropServerDatabase(cs);
    if (auto admin = db::Database::open(server)) admin->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(library.user)));
}

// F1 opens the help file of the programs' folder.
// Runs the launcher on this machine's settings up to its question for the library's
// first operator (cancelled there); whether it had connected to the library by then.
static bool launcherConnectedAtTheFirstOperator() {
    bool connected = false;
    MainFunction launcher;
    testing::whenWindowShows(QStringLiteral("frm_firstoperator"), [&](QWidget* dialog) {
        connected = launcher.gConn != nullptr;
        dialog->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
    });
    EXPECT_EQ(launcher.Main(), 0);
    return connected;
}

TEST_F(SettingsToolForm, F1OpensTheHelp) {
    open();
    testing::expectF1OpensTheHelp(form.get(), machine);
}

TEST_F(SettingsToolForm, CaptionsAndControls) {
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("客户端配置工具"));
    EXPECT_EQ(form->findChild<QGroupBox*>("Frame1")->title(), QStringLiteral("系统参数"));
    EXPECT_EQ(form->findChild<QPushButton*>("Command1")->text(), QStringLiteral("保存(&S)"));
    EXPECT_EQ(form->findChild<QPushButton*>("Command2")->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(form->findChild<QPushButton*>("Command3")->text(), QStringLiteral("测试(&T)"));
    EXPECT_EQ(Text3->echoMode(), QLineEdit::Password);
    QStringList labels;
    for (QLabel* label : form->findChildren<QLabel*>()) labels << label->text();
    EXPECT_EQ(labels, (QStringList{"服务器：", "账　号：", "密　码：", "网上图书馆：", "检索账号：", "检索密码："}));
    EXPECT_EQ(form->findChild<QLineEdit*>("Text6")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->findChild<QCheckBox*>("Check1")->text(), QStringLiteral("本机是检索终端（不保存账号和密码）"));
}

TEST_F(SettingsToolForm, LoadsTheStoredValuesTrimmedAndEmptyWithoutSettings) {
    open();
    EXPECT_TRUE(Text1->text().isEmpty() && Text2->text().isEmpty() && Text3->text().isEmpty() &&
                Text4->text().isEmpty());
    EXPECT_TRUE(dialogs.asked().isEmpty());
    machine.store({{"server", " db.example.org "}, {"user", " lib "}, {"pass", " pw "}, {"folium", " http://opac "},
                   {"searchuser", " opac "}});
    open();
    EXPECT_EQ(form->findChild<QLineEdit*>("Text5")->text(), QStringLiteral("opac"));
    EXPECT_EQ(Text1->text(), QStringLiteral("db.example.org"));
    EXPECT_EQ(Text2->text(), QStringLiteral("lib"));
    EXPECT_EQ(Text3->text(), QStringLiteral("pw"));
    EXPECT_EQ(Text4->text(), QStringLiteral("http://opac"));
}

// A settings file it cannot read: told as the launcher and the first start
// tell it; the boxes stay empty.
TEST_F(SettingsToolForm, AnUnreadableSettingsFileIsToldAsEveryStartTellsIt) {
    ASSERT_TRUE(machine.makeSettingsUnreadable());
    open();
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].text, firstrun::unreadableSettingsText(settings::Settings::read()));
    EXPECT_TRUE(dialogs.asked()[0].text.startsWith(QStringLiteral("无法读取配置文件：无法读取设置文件 ") + machine.settingsFile()))
        << dialogs.asked()[0].text.toStdString();
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(Text1->text().isEmpty());
}

TEST_F(SettingsToolForm, ServerAndLoginAreRequiredBeforeSavingOrTesting) {
    open();
    for (const char* button : {"Command1", "Command3"}) {
        SCOPED_TRACE(button);
        fill(QStringLiteral("  "), QStringLiteral("lib"), {});
        press(button);
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("服务器名称不能为空！"));
        EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("系统提示"));
        EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(form->focusWidget(), Text1);

        fill(QStringLiteral("db"), QStringLiteral(" "), {});
        press(button);
        ASSERT_EQ(dialogs.asked().size(), 1);
        EXPECT_EQ(dialogs.asked()[0].text, QStringLiteral("系统账号不能为空！"));
        EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("系统提示"));
        EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(form->focusWidget(), Text2);
    }
    EXPECT_FALSE(QFile::exists(machine.settingsFile()));
    EXPECT_TRUE(starter.opened().isEmpty());
    EXPECT_TRUE(form->isVisible());
}

// The embedded database is a file without accounts: its path alone is saved.
TEST_F(SettingsToolForm, AnEmbeddedDatabaseNeedsNoAccount) {
    open();
    fill(QStringLiteral("/var/lib/folium/folium.db"), {}, {});
    press("Command1");
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('|').toStdString();
    EXPECT_FALSE(form->isVisible());
    const settings::Settings stored = settings::Settings::read();
    EXPECT_EQ(stored.stored("server"), QStringLiteral("/var/lib/folium/folium.db"));
    EXPECT_EQ(stored.stored("user"), QString());
}

// The library's staff login as typed (the test server takes its logins without a
// password), with a search login typed in so that none is made.
TEST_F(SettingsToolForm, SaveStoresTheValuesAndTheLauncherReadsThemTrimmed) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testServer(&server, &folium));
    const db::ConnectionString staff = madeLibrary(server, folium.database, QStringLiteral("staff-secret-68"));
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    open();
    fill(" " + instance + " ", " " + staff.user + " ", QStringLiteral(" pw "));
    form->findChild<QLineEdit*>("Text5")->setText(QStringLiteral("opac"));
    press("Command1");
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('|').toStdString();
    EXPECT_FALSE(form->isVisible());

    const settings::Settings stored = settings::Settings::read();
    EXPECT_EQ(stored.stored("server"), instance);
    EXPECT_EQ(stored.stored("pass"), QStringLiteral(" pw "));
    EXPECT_EQ(stored.stored("folium"), QString());
    EXPECT_EQ(stored.stored("path"), machine.programDir());

    MainFunction launcher;
    EXPECT_EQ(launcher.GetSet("server"), instance);
    EXPECT_EQ(launcher.GetSet("user"), staff.user);
    EXPECT_EQ(launcher.GetSet("pass"), QStringLiteral("pw"));
    EXPECT_EQ(launcher.GetSet("folium"), QString());
    dropMadeLibrary(server, staff);
}

TEST_F(SettingsToolForm, ASaveThatCannotBeWrittenIsReportedAndTheFormStays) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testServer(&server, &folium));
    const db::ConnectionString staff = madeLibrary(server, folium.database, QStringLiteral("staff-secret-69"));
    QFile blocker(machine.path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    testing::ScopedEnv unwritable(settings::kEnvironmentVariable, machine.path("blocker/connect.conf"));
    open();
    fill(QStringLiteral("%1:%2").arg(server.host).arg(server.port), staff.user, staff.password);
    form->findChild<QLineEdit*>("Text5")->setText(QStringLiteral("opac"));
    press("Command1");
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(dialogs.asked()[0].text.isEmpty());
    EXPECT_TRUE(form->isVisible());
    dropMadeLibrary(server, staff);
}

// A staff workstation's login the library does not open with is refused, saying
// why as the connection's failure says it (decided by its code), and nothing is
// stored: a server that does not answer, a login the library does not let in.
TEST_F(SettingsToolForm, ALoginTheLibraryDoesNotOpenWithIsNotStored) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testServer(&server, &folium));
    const db::ConnectionString staff = madeLibrary(server, folium.database, QStringLiteral("staff-secret-70"));
    auto admin = db::Database::open(server);
    ASSERT_TRUE(admin);
    const ServerLoginScope stranger(*admin, folium.database + QStringLiteral("_stranger"), QStringLiteral("nocreaterole"));
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    machine.store({{"server", "db.example.org"}, {"user", "lib"}, {"pass", "old"}});
    QFile file(machine.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    db::ConnectionString strangerCs = serverConnection(instance, stranger.name, QStringLiteral("pw"));
    strangerCs.database = folium.database;
    const struct {
        const char* what;
        QString server, login;
        QString says;  // what the refusal begins with
    } cases[] = {
        {"no server there", QStringLiteral("127.0.0.1:1"), staff.user,
         db::unreachableServer(serverConnection(QStringLiteral("127.0.0.1:1"), staff.user, QStringLiteral("pw")))},
        {"another login", instance, stranger.name, db::notTheLibrarysLogin(strangerCs)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        fill(c.server, c.login, QStringLiteral("pw"));
        form->findChild<QLineEdit*>("Text5")->setText(QStringLiteral("opac"));
        press("Command1");
        ASSERT_EQ(dialogs.asked().size(), 1) << dialogs.messages().join('|').toStdString();
        EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("设置没有保存：") + c.says))
            << dialogs.messages()[0].toStdString();
        EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("系统提示"));
        EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
        EXPECT_TRUE(form->isVisible());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
        file.close();
    }
    dropMadeLibrary(server, staff);
}

TEST_F(SettingsToolForm, CancelWritesNothing) {
    open();
    fill(QStringLiteral("db"), QStringLiteral("lib"), QStringLiteral("pw"));
    press("Command2");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(QFile::exists(machine.settingsFile()));
}

TEST_F(SettingsToolForm, TestAgainstARealSqliteFile) {
    QString error;
    auto database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Tables, &error);
    ASSERT_NE(database, nullptr) << error.toStdString();
    installFont();
    open();
    fill(database->connectionString().database, QStringLiteral("lib"), {}, QStringLiteral("opac.example.org"));
    press("Command3");
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("连接成功，请保存配置！")});
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Information);
    ASSERT_EQ(starter.opened().size(), 2);
    EXPECT_TRUE(starter.opened()[0].toLocalFile().endsWith(QStringLiteral("/3of9.ttf")));
    EXPECT_EQ(starter.opened()[1].host(), QStringLiteral("opac.example.org"));
    EXPECT_FALSE(QFile::exists(machine.settingsFile()));
}

TEST_F(SettingsToolForm, TestAgainstARealPostgresServer) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testServer(&server, &folium));
    const db::ConnectionString staff = madeLibrary(server, folium.database, QStringLiteral("staff-secret-71"));
    installFont();
    open();
    fill(QStringLiteral("%1:%2").arg(server.host).arg(server.port), staff.user, staff.password);
    press("Command3");
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("连接成功，请保存配置！")});
    dropMadeLibrary(server, staff);
}

// A readers' terminal: the login typed (one that may create logins) makes the
// terminal's own login and is not stored; the file holds the server and that login,
// which the public search opens and accepts. Opened again, the form knows the
// terminal, and saving again makes no other login.
TEST_F(SettingsToolForm, ATerminalStoresItsOwnLoginAndNoStaffLogin) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testLibrary(&server, &folium));
    auto admin = db::Database::open(server);
    ASSERT_TRUE(admin);
    dropTerminalLogins(*admin, folium.database);
    const QString expected = db::searchLoginName(folium.database, QSysInfo::machineHostName());
    const QString staffPassword = QStringLiteral("staff-secret-4711");
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    installFont();
    open();
    auto* Check1 = form->findChild<QCheckBox*>("Check1");
    ASSERT_TRUE(Check1);
    EXPECT_FALSE(Check1->isChecked());
    fill(instance, server.user, staffPassword);
    Check1->setChecked(true);
    press("Command1");
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('|').toStdString();
    EXPECT_FALSE(form->isVisible());

    const settings::Settings saved = settings::Settings::read();
    EXPECT_EQ(saved.value(settings::kServer), instance);
    EXPECT_EQ(saved.value(settings::kUser), QString());
    EXPECT_EQ(saved.value(settings::kPass), QString());
    EXPECT_EQ(saved.value(settings::kSearchUser), expected);
    EXPECT_GE(saved.value(settings::kSearchPass).size(), 20);
    db::ConnectionString named;
    ASSERT_TRUE(db::ConnectionString::parse(saved.value(settings::kConStr), &named));
    EXPECT_TRUE(named.user.isEmpty() && named.password.isEmpty()) << named.toString().toStdString();
    QFile file(machine.settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    EXPECT_FALSE(whole.contains(staffPassword.toUtf8()));
    EXPECT_FALSE(whole.contains("user=" + server.user.toUtf8())) << whole.constData();

    QString error;
    auto terminal = search::openSearchDatabase(saved, &error);
    ASSERT_TRUE(terminal) << error.toStdString();
    EXPECT_EQ(terminal->scalar(QStringLiteral("select session_user")).toString(), expected);
    EXPECT_TRUE(search::serverRefusesWrites(*terminal));
    terminal.reset();

    open();
    EXPECT_TRUE(form->findChild<QCheckBox*>("Check1")->isChecked());
    EXPECT_TRUE(Text2->text().isEmpty() && Text3->text().isEmpty());
    EXPECT_EQ(form->findChild<QLineEdit*>("Text5")->text(), expected);
    press("Command1");
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('|').toStdString();
    EXPECT_EQ(settings::Settings::read().value(settings::kSearchPass), saved.value(settings::kSearchPass));
    EXPECT_EQ(admin->scalar(QStringLiteral("select count(*) from pg_roles where rolname like ?"), {expected + "%"}).toInt(),
              1);

    // A staff workstation stores its login (one that may do no more on the server
    // than a staff login) as before, and a login typed in the search boxes stays.
    const ServerLoginScope staffLogin(*admin, folium.database + QStringLiteral("_plain_workstation"),
                                      QStringLiteral("nocreaterole"));
    admin->execute(QStringLiteral("grant connect on database %1 to %2")
                       .arg(db::quotedAnyName(folium.database), db::quotedAnyName(staffLogin.name)));
    machine.removeSettings();
    open();
    fill(instance, staffLogin.name, staffPassword);
    form->findChild<QLineEdit*>("Text5")->setText(QStringLiteral("own_login"));
    press("Command1");
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('|').toStdString();
    const settings::Settings staff = settings::Settings::read();
    EXPECT_EQ(staff.value(settings::kUser), staffLogin.name);
    EXPECT_EQ(staff.stored(settings::kPass), staffPassword);
    EXPECT_EQ(staff.value(settings::kSearchUser), QStringLiteral("own_login"));
    dropTerminalLogins(*admin, folium.database);
    db::dropServerDatabase(folium);
}

// A terminal's settings need a login that makes the terminal's own, or the
// terminal's login typed in: without either nothing is stored, and the tool
// says why.
TEST_F(SettingsToolForm, ATerminalWithoutALoginOfItsOwnSaysWhyAndStoresNothing) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testLibrary(&server, &folium));
    auto admin = db::Database::open(server);
    ASSERT_TRUE(admin);
    dropTerminalLogins(*admin, folium.database);
    const ServerLoginScope plain(*admin, folium.database + QStringLiteral("_plain_staff"), QStringLiteral("nocreaterole"));
    // One the library takes, as it takes its staff login.
    admin->execute(QStringLiteral("grant connect on database %1 to %2").arg(db::quotedAnyName(folium.database), db::quotedAnyName(plain.name)));
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    open();
    auto* Check1 = form->findChild<QCheckBox*>("Check1");
    Check1->setChecked(true);

    fill(instance, {}, {});
    press("Command1");
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("系统账号不能为空！")});

    fill(instance, plain.name, QStringLiteral("pw"));
    press("Command1");
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].text,
              QStringLiteral("没有建立检索账号：账号[%1]不能建立登录账号。请用可以建立账号的服务器账号保存，"
                             "或填入数据库管理员建立的检索账号和检索密码。")
                  .arg(plain.name));
    EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("系统提示"));
    EXPECT_EQ(form->focusWidget(), Text2);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFile::exists(machine.settingsFile()));

    // The terminal's login typed in: no other login is asked for.
    fill(instance, {}, {});
    form->findChild<QLineEdit*>("Text5")->setText(QStringLiteral("typed_terminal"));
    form->findChild<QLineEdit*>("Text6")->setText(QStringLiteral("tp"));
    press("Command1");
    EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('|').toStdString();
    const settings::Settings saved = settings::Settings::read();
    EXPECT_EQ(saved.value(settings::kSearchUser), QStringLiteral("typed_terminal"));
    EXPECT_EQ(saved.value(settings::kUser), QString());
    db::dropServerDatabase(folium);
}

// A login that may do more on the server than the library's staff login, by its
// attributes, by a role it belongs to, by a grant on a routine of the server's
// files or large objects (in the library or in another database, its own or a
// group's) or on a setting, is refused in Chinese naming the staff login and the
// statements that take each right back, before anything is made: the settings file
// stays as it was, byte for byte. A superuser is told as SUPERUSER alone.
TEST_F(SettingsToolForm, ALoginThatMayDoMoreThanTheStaffLoginIsNotStored) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testLibrary(&server, &folium));
    auto admin = db::Database::open(server);
    ASSERT_TRUE(admin);
    auto inLibrary = db::Database::open(folium);
    ASSERT_TRUE(inLibrary);
    dropTerminalLogins(*admin, folium.database);
    const auto name = [&](const char* what) { return folium.database + QLatin1Char('_') + QLatin1String(what); };
    const ServerLoginScope maker(*admin, name("role_maker"), QStringLiteral("createrole"));
    const ServerLoginScope member(*admin, name("program_runner"), QStringLiteral("nocreaterole"));
    const ServerLoginScope reader(*admin, name("file_reader"), {});
    const ServerLoginScope importer(*admin, name("importer"), {});
    const ServerLoginScope importers(*admin, name("importers"), {});
    const ServerLoginScope tuner(*admin, name("tuner"), {});
    const ServerLoginScope tuners(*admin, name("tuners"), {});
    const auto q = [](const ServerLoginScope& login) { return db::quotedAnyName(login.name); };
    admin->execute(QStringLiteral("grant pg_execute_server_program to %1").arg(q(member)));
    inLibrary->execute(QStringLiteral("grant execute on function pg_catalog.pg_read_binary_file(text) to %1").arg(q(reader)));
    // In the server's own database, to a group of the login's.
    admin->execute(QStringLiteral("grant execute on function pg_catalog.lo_import(text) to %1").arg(q(importers)));
    admin->execute(QStringLiteral("grant %1 to %2").arg(q(importers), q(importer)));
    admin->execute(QStringLiteral("grant alter system on parameter shared_buffers to %1").arg(q(tuners)));
    admin->execute(QStringLiteral("grant %1 to %2").arg(q(tuners), q(tuner)));
    for (const QString& login : {maker.name, member.name, reader.name, importer.name, tuner.name})
        admin->execute(QStringLiteral("grant connect on database %1 to %2")
                           .arg(db::quotedAnyName(folium.database), db::quotedAnyName(login)));
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    machine.store({{settings::kServer, instance}, {settings::kUser, QStringLiteral("folium_staff")},
                   {settings::kPass, QStringLiteral("staff pw")}});
    const auto fileBytes = [&] {
        QFile file(machine.settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = fileBytes();
    // The server's first superuser may not be made less: no statement is told for it.
    const QString superTakeBack =
        admin->scalar(QStringLiteral("select rolname = pg_get_userbyid(10) from pg_roles where rolname = ?"), {server.user})
                .toBool()
            ? QString()
            : QStringLiteral("alter role %1 nosuperuser").arg(db::quotedAnyName(server.user));
    const struct {
        QString login, password, rights, takeBack;
    } cases[] = {
        {server.user, server.password, QStringLiteral("SUPERUSER"), superTakeBack},
        {maker.name, QStringLiteral("pw"), QStringLiteral("CREATEROLE"),
         QStringLiteral("alter role %1 nocreaterole").arg(q(maker))},
        {member.name, QStringLiteral("pw"), QStringLiteral("pg_execute_server_program"),
         QStringLiteral("revoke \"pg_execute_server_program\" from %1").arg(q(member))},
        {reader.name, QStringLiteral("pw"), QStringLiteral("EXECUTE ON FUNCTION pg_catalog.pg_read_binary_file(pg_catalog.text)"),
         QStringLiteral("revoke EXECUTE ON FUNCTION pg_catalog.pg_read_binary_file(pg_catalog.text) from %1").arg(q(reader))},
        {importer.name, QStringLiteral("pw"),
         QStringLiteral("GRANT ON FUNCTION pg_catalog.lo_import(pg_catalog.text)（数据库 %1）").arg(server.database),
         QStringLiteral("revoke %1 from %2").arg(q(importers), q(importer))},
        {tuner.name, QStringLiteral("pw"), QStringLiteral("GRANT ON PARAMETER shared_buffers"),
         QStringLiteral("revoke %1 from %2").arg(q(tuners), q(tuner))},
    };
    const QString says = QStringLiteral("登录账号[%1]在数据库服务器上还有馆员账号不应有的权限（%2），不是馆员账号：本机的设置不保存这样的账号和它的密码。"
                                        "请填写图书馆的馆员账号[folium_staff]和它的密码。");
    // 测试 says what 保存 will say: the connection works, the login is not stored.
    for (const auto& c : cases)
    for (const char* button : {"Command1", "Command3"}) {
        SCOPED_TRACE(c.login.toStdString() + " " + button);
        open();
        fill(instance, c.login, c.password);
        press(button);
        ASSERT_EQ(dialogs.asked().size(), 1) << dialogs.messages().join('|').toStdString();
        EXPECT_EQ(dialogs.asked()[0].text,
                  says.arg(c.login, c.rights) +
                      (c.takeBack.isEmpty() ? QString()
                                            : QStringLiteral("要保存这个账号，请数据库服务器的管理员执行：") + c.takeBack +
                                                  QStringLiteral("。")));
        EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("系统提示"));
        EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(form->focusWidget(), Text2);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(fileBytes(), before);
        // Nothing made on the server either: no search login for this machine.
        EXPECT_EQ(admin->scalar(QStringLiteral("select count(*) from pg_roles where rolname like ?"),
                                {db::searchLoginName(folium.database, QSysInfo::machineHostName()) + "%"})
                      .toInt(),
                  0);
    }
    inLibrary.reset();
    db::dropServerDatabase(folium);
}

// A staff workstation set up as docs/shared-server.md says (the server, the library's staff
// login and its password, 测试, 保存): the staff login may make no login, so 保存
// asks for the server's administrator's login and password once, makes this
// machine's search login with them and stores neither; the public search then opens.
// Without them the tool says the search cannot run and stores nothing unless told
// to; what the search's refusal then tells, done, gives the login. A login typed
// there that may make none is told and nothing is stored.
TEST_F(SettingsToolForm, AStaffWorkstationSetUpAsTheReadmeSaysOpensTheSearch) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testServer(&server, &folium));
    db::dropServerDatabase(folium);
    auto admin = db::Database::open(server);
    ASSERT_TRUE(admin);
    const QString staff = db::staffLoginName(folium.database);
    admin->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(staff)));
    dropTerminalLogins(*admin, folium.database);
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    const QString staffPassword = QStringLiteral("馆员 secret 5");
    const QString adminPassword = QStringLiteral("administrator-secret-77");
    {
        // The server utility's creation, with the server's administrator.
        ServerSession session;
        QString error;
        ASSERT_TRUE(connectServer(serverConnection(instance, server.user, server.password), &session, &error))
            << error.toStdString();
        ASSERT_TRUE(attachDatabase(session, QStringLiteral("图书馆"), &error, staffPassword)) << error.toStdString();
    }
    const ServerLoginScope plain(*admin, folium.database + QStringLiteral("_plain_login"), QStringLiteral("nocreaterole"));
    // A login the library lets in that may make no logins.
    admin->execute(QStringLiteral("grant connect on database %1 to %2").arg(db::quotedAnyName(folium.database), db::quotedAnyName(plain.name)));
    const QString expected = db::searchLoginName(folium.database, QSysInfo::machineHostName());
    installFont();
    const auto setUp = [&] {
        open();
        fill(instance, staff, staffPassword);
        press("Command3");
        EXPECT_EQ(dialogs.messages().value(0), QStringLiteral("连接成功，请保存配置！"));
    };
    const auto loginAsked = [&](int index) {
        ASSERT_GT(dialogs.asked().size(), index);
        const ui::Asked& asked = dialogs.asked()[index];
        EXPECT_EQ(asked.kind, ui::DialogKind::Input);
        EXPECT_TRUE(asked.text.startsWith(QStringLiteral("账号[%1]不能建立登录账号").arg(staff))) << asked.text.toStdString();
        EXPECT_TRUE(asked.text.contains(QStringLiteral("不保存在本机"))) << asked.text.toStdString();
        EXPECT_EQ(asked.defaultText, QStringLiteral("postgres"));
    };
    const auto nothingStored = [&] {
        EXPECT_TRUE(form->isVisible());
        EXPECT_FALSE(QFile::exists(machine.settingsFile()));
        EXPECT_EQ(admin->scalar(QStringLiteral("select count(*) from pg_roles where rolname like ?"), {expected + "%"}).toInt(),
                  0);
    };

    {
        SCOPED_TRACE("the administrator's login not given, nothing stored");
        setUp();
        dialogs.clear();
        dialogs.answerInput(std::nullopt);
        dialogs.answer(ui::Button::No);
        form->Command1->click();
        loginAsked(0);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("没有为本机建立检索账号：本机的图书检索工具不能使用。")));
        nothingStored();
    }
    {
        SCOPED_TRACE("a login that may make none");
        dialogs.clear();
        dialogs.answerInput(plain.name);
        dialogs.answerInput(QStringLiteral("pw"));
        form->Command1->click();
        loginAsked(0);
        EXPECT_EQ(dialogs.messages(),
                  QStringList{QStringLiteral("没有建立检索账号：账号[%1]不能建立登录账号。请用可以建立账号的服务器账号保存，"
                                             "或填入数据库管理员建立的检索账号和检索密码。")
                                  .arg(plain.name)});
        nothingStored();
    }
    const auto searchOpens = [&](const settings::Settings& saved) {
        EXPECT_EQ(saved.value(settings::kUser), staff);
        EXPECT_EQ(saved.value(settings::kSearchUser), expected);
        QFile file(machine.settingsFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        EXPECT_FALSE(whole.contains(adminPassword.toUtf8()));
        EXPECT_FALSE(whole.contains("user=" + server.user.toUtf8())) << whole.constData();
        QString error;
        auto terminal = search::openSearchDatabase(saved, &error);
        ASSERT_TRUE(terminal) << error.toStdString();
        EXPECT_EQ(terminal->scalar(QStringLiteral("select session_user")).toString(), expected);
        EXPECT_EQ(search::searchStartProblem(*terminal, saved), QString());
    };
    {
        SCOPED_TRACE("the administrator's login typed once");
        dialogs.clear();
        dialogs.answerInput(server.user);
        dialogs.answerInput(adminPassword);
        form->Command1->click();
        loginAsked(0);
        EXPECT_EQ(dialogs.asked().size(), 2) << dialogs.messages().join('|').toStdString();
        EXPECT_FALSE(form->isVisible());
        searchOpens(settings::Settings::read());
    }
    // The settings lost and made again: the login made before bears this machine's
    // name, and no file holds its password.
    const auto logins = [&] {
        QStringList names;
        QSqlQuery query = admin->exec(QStringLiteral("select rolname from pg_roles where rolname like ? order by rolname"),
                                      {expected + "%"});
        while (query.next()) names << query.value(0).toString();
        return names;
    };
    const QString older = QStringLiteral("数据库服务器上已有以本机名命名的检索账号[%1]，本机的设置里没有它的密码。\n"
                                         "它是本机以前建立的（本机的设置丢失或清空后重新保存）吗？按[是]删除它，再为本机建立检索账号；"
                                         "同名的另一台计算机在用它时按[否]，保留它，为本机另建一个。");
    const QString numbered = db::numberedLoginName(expected, 2);
    {
        SCOPED_TRACE("settings lost, the older login another machine's of the same name");
        machine.removeSettings();
        setUp();
        dialogs.clear();
        dialogs.answerInput(server.user);
        dialogs.answerInput(adminPassword);
        dialogs.answer(ui::Button::No);
        form->Command1->click();
        ASSERT_EQ(dialogs.asked().size(), 3) << dialogs.messages().join('|').toStdString();
        EXPECT_EQ(dialogs.asked()[2].text, older.arg(expected));
        EXPECT_EQ(dialogs.asked()[2].title, QStringLiteral("建立检索账号"));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(settings::Settings::read().value(settings::kSearchUser), numbered);
        EXPECT_EQ(logins(), (QStringList{expected, numbered}));
    }
    {
        SCOPED_TRACE("settings lost, the older logins this machine's: dropped");
        machine.removeSettings();
        setUp();
        dialogs.clear();
        dialogs.answerInput(server.user);
        dialogs.answerInput(adminPassword);
        dialogs.answer(ui::Button::Yes);
        form->Command1->click();
        ASSERT_EQ(dialogs.asked().size(), 3) << dialogs.messages().join('|').toStdString();
        EXPECT_EQ(dialogs.asked()[2].text, older.arg(expected + QStringLiteral("、") + numbered));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(logins(), QStringList{expected});
        searchOpens(settings::Settings::read());
    }
    {
        SCOPED_TRACE("settings lost, the administrator's login not at hand: the login left named");
        machine.removeSettings();
        setUp();
        dialogs.clear();
        dialogs.answerInput(std::nullopt);
        dialogs.answer(ui::Button::Yes);
        form->Command1->click();
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages()[0],
                  QStringLiteral("没有为本机建立检索账号：本机的图书检索工具不能使用。\n数据库服务器上以本机名命名的检索账号[%1]，"
                                 "保存后本机的设置里没有它的密码：如果同名的另一台计算机不用它，请数据库服务器的管理员删除它。\n"
                                 "仍然保存其它设置吗？（以后在本机的系统配置工具中按[保存]，输入数据库服务器的管理员账号，"
                                 "即可建立检索账号）")
                      .arg(expected));
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(settings::Settings::read().value(settings::kSearchUser), QString());
        EXPECT_EQ(logins(), QStringList{expected});
    }
    {
        SCOPED_TRACE("saved without a search login when told to; the search's refusal, done as told");
        dropTerminalLogins(*admin, folium.database);
        machine.removeSettings();
        setUp();
        dialogs.clear();
        dialogs.answerInput(std::nullopt);
        dialogs.answer(ui::Button::Yes);
        form->Command1->click();
        EXPECT_FALSE(form->isVisible());
        const settings::Settings saved = settings::Settings::read();
        EXPECT_EQ(saved.value(settings::kUser), staff);
        EXPECT_EQ(saved.value(settings::kSearchUser), QString());
        QString error;
        auto staffSearch = search::openSearchDatabase(saved, &error);
        ASSERT_TRUE(staffSearch) << error.toStdString();
        const QString refusal = search::searchStartProblem(*staffSearch, saved);
        EXPECT_TRUE(refusal.contains(QStringLiteral("两项留空按[保存]时系统配置工具为本机建立；本机的账号是馆员账号时，"
                                                    "它请您输入一次数据库服务器管理员的账号（如 postgres）和密码来建立，不保存")))
            << refusal.toStdString();
        staffSearch.reset();

        open();
        EXPECT_EQ(Text2->text(), staff);
        EXPECT_TRUE(form->findChild<QLineEdit*>("Text5")->text().isEmpty());
        dialogs.clear();
        dialogs.answerInput(server.user);
        dialogs.answerInput(adminPassword);
        form->Command1->click();
        EXPECT_FALSE(form->isVisible());
        searchOpens(settings::Settings::read());
    }
    dropTerminalLogins(*admin, folium.database);
    db::dropServerDatabase(folium);
    admin->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(staff)));
}

// Terminals made from one image have one machine name: the second is asked about
// the first's login (which its settings do not hold) and, told it is another
// machine's, gets a login of its own while the first keeps its login and password,
// whether the login that made them is a superuser or only may create roles. The
// public search accepts both. A terminal set up again after losing its settings,
// told the login is its own from before, has it dropped and made anew: no login is
// left on the server that no settings hold.
TEST_F(SettingsToolForm, TwoTerminalsOfOneNameKeepALoginEach) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testLibrary(&server, &folium));
    auto admin = db::Database::open(server);
    ASSERT_TRUE(admin);
    const ServerLoginScope maker(*admin, folium.database + QStringLiteral("_login_maker"),
                                 QStringLiteral("createrole nosuperuser"));
    // A library takes no login but its own and the superusers unless its owner lets it.
    admin->execute(QStringLiteral("grant connect on database %1 to %2").arg(db::quotedAnyName(folium.database), db::quotedAnyName(maker.name)));
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    const QString base = db::searchLoginName(folium.database, QSysInfo::machineHostName());
    for (const QString& login : {server.user, maker.name}) {
        SCOPED_TRACE(login.toStdString());
        dropTerminalLogins(*admin, folium.database);
        // A terminal's save on a machine of that name without settings; the answer
        // to the question about the logins there already, when there are some.
        const auto saveAsATerminal = [&](std::optional<ui::Button> answer) {
            machine.removeSettings();
            open();
            fill(instance, login, QStringLiteral("pw"));
            form->findChild<QCheckBox*>("Check1")->setChecked(true);
            dialogs.clear();
            if (answer) dialogs.answer(*answer);
            form->Command1->click();
            EXPECT_FALSE(form->isVisible()) << dialogs.messages().join('|').toStdString();
            return settings::Settings::read();
        };
        const auto askedAbout = [&](const QStringList& logins) {
            ASSERT_EQ(dialogs.asked().size(), 1) << dialogs.messages().join('|').toStdString();
            EXPECT_EQ(dialogs.asked()[0].text,
                      QStringLiteral("数据库服务器上已有以本机名命名的检索账号[%1]，本机的设置里没有它的密码。\n"
                                     "它是本机以前建立的（本机的设置丢失或清空后重新保存）吗？按[是]删除它，再为本机建立检索账号；"
                                     "同名的另一台计算机在用它时按[否]，保留它，为本机另建一个。")
                          .arg(logins.join(QStringLiteral("、"))));
            EXPECT_EQ(dialogs.asked()[0].title, QStringLiteral("建立检索账号"));
        };
        QList<settings::Settings> terminals;
        terminals << saveAsATerminal(std::nullopt);
        EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('|').toStdString();
        terminals << saveAsATerminal(ui::Button::No);
        askedAbout({base});
        const QString first = terminals[0].value(settings::kSearchUser);
        const QString second = terminals[1].value(settings::kSearchUser);
        EXPECT_EQ(first, base);
        EXPECT_EQ(second, db::numberedLoginName(base, 2));
        const QString verifierBefore =
            admin->scalar(QStringLiteral("select rolpassword from pg_authid where rolname = ?"), {first}).toString();
        EXPECT_TRUE(verifierBefore.startsWith(QStringLiteral("SCRAM-SHA-256$")));

        // The third save on a machine of that name goes on numbering.
        EXPECT_EQ(saveAsATerminal(ui::Button::No).value(settings::kSearchUser), db::numberedLoginName(base, 3));
        askedAbout({base, db::numberedLoginName(base, 2)});
        EXPECT_EQ(admin->scalar(QStringLiteral("select rolpassword from pg_authid where rolname = ?"), {first}).toString(),
                  verifierBefore);
        for (const settings::Settings& stored : terminals) {
            QString error;
            auto terminal = search::openSearchDatabase(stored, &error);
            ASSERT_TRUE(terminal) << error.toStdString();
            EXPECT_EQ(terminal->scalar(QStringLiteral("select session_user")).toString(), stored.value(settings::kSearchUser));
            EXPECT_TRUE(search::serverRefusesWrites(*terminal));
            EXPECT_TRUE(search::searchLoginProblem(*terminal, stored).isEmpty());
        }

        // Set up again after losing its settings: the logins there are this machine's.
        const settings::Settings again = saveAsATerminal(ui::Button::Yes);
        askedAbout({base, db::numberedLoginName(base, 2), db::numberedLoginName(base, 3)});
        EXPECT_EQ(again.value(settings::kSearchUser), base);
        EXPECT_EQ(admin->scalar(QStringLiteral("select count(*) from pg_roles where rolname like ?"), {base + "%"}).toInt(), 1);
        QString error;
        auto terminal = search::openSearchDatabase(again, &error);
        ASSERT_TRUE(terminal) << error.toStdString();
        EXPECT_EQ(terminal->scalar(QStringLiteral("select session_user")).toString(), base);
    }
    dropTerminalLogins(*admin, folium.database);
    db::dropServerDatabase(folium);
}

// Settings holding only the connection string of a database other than the
// default keep that database when the tool saves them, and again after that.
TEST_F(SettingsToolForm, ADatabaseOtherThanTheDefaultIsKept) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testServer(&server, &folium));
    const db::ConnectionString staff = madeLibrary(server, QStringLiteral("folium_kept_apart"), QStringLiteral("staff-secret-71"));
    machine.store({{settings::kConStr, staff.toString()}});
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        open();
        EXPECT_EQ(Text1->text(), QStringLiteral("%1:%2").arg(server.host).arg(server.port));
        // A search login typed in: none is made.
        form->findChild<QLineEdit*>("Text5")->setText(QStringLiteral("opac"));
        press("Command1");
        EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('|').toStdString();
        db::ConnectionString named;
        ASSERT_TRUE(db::ConnectionString::parse(settings::Settings::read().value(settings::kConStr), &named));
        EXPECT_EQ(named.database, staff.database);
        EXPECT_EQ(named.user, staff.user);
    }
    dropMadeLibrary(server, staff);
}

// The database server's machine after an older server utility made the library
// and stored only its connection string: the launcher offers the settings tool,
// which starts with the utility's server, staff login and password; once it saved,
// the launcher connects and goes on (here to the first operator, which the new
// library has not got yet).
TEST_F(SettingsToolForm, TheServerMachineStartsWithWhatTheServerUtilityStored) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testServer(&server, &folium));
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    const db::ConnectionString staff = madeLibrary(server, folium.database, QStringLiteral("staff-secret-66"));
    ASSERT_TRUE(settings::writeValues({{settings::kConStr, staff.toString()},
                                       {settings::kSearchUser, QStringLiteral("folium_terminal")},
                                       {settings::kSearchPass, QStringLiteral("rp")}}));

    QStringList shown;
    starter.whileRunning([&](const platform::StartRequest&) {
        frm_set tool;
        tool.show();
        for (const char* box : {"Text1", "Text2", "Text3", "Text5"})
            shown << tool.findChild<QLineEdit*>(QString::fromLatin1(box))->text();
        tool.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    const bool connectedAtFirstOperator = launcherConnectedAtTheFirstOperator();
    EXPECT_EQ(shown, (QStringList{instance, staff.user, staff.password, QStringLiteral("folium_terminal")}));
    EXPECT_TRUE(connectedAtFirstOperator);
    ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join('\n').toStdString();
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("使用本系统前请先使用[系统配置工具]")));
    const settings::Settings saved = settings::Settings::read();
    EXPECT_EQ(saved.value(settings::kServer), instance);
    EXPECT_EQ(saved.value(settings::kSearchUser), QStringLiteral("folium_terminal"));
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("frm_help")) widget->close();
    dropMadeLibrary(server, staff);
}

// The database server's machine after this server utility made the library
// (docs/shared-server.md, step 4): it stored the server, the staff login and its
// password beside the connection string, so the launcher connects with them at once
// and goes on to the first operator; the settings tool is not started.
TEST_F(SettingsToolForm, TheServerMachineConnectsWithWhatThisServerUtilityStored) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testServer(&server, &folium));
    const db::ConnectionString staff = madeLibrary(server, folium.database, QStringLiteral("staff-secret-67"));
    ASSERT_TRUE(settings::writeValues(settings::connectionValues(staff)));
    const bool connectedAtFirstOperator = launcherConnectedAtTheFirstOperator();
    EXPECT_TRUE(connectedAtFirstOperator);
    EXPECT_TRUE(starter.starts().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('\n').toStdString();
    dropMadeLibrary(server, staff);
}

// The file names one library: where its connection string names a database the
// server line cannot, the launcher, the public search and the settings tool all
// take that one, and the settings tool saves it again.
TEST_F(SettingsToolForm, TheLauncherAndTheSearchReachTheLibraryTheFileNames) {
    db::ConnectionString server, folium;
    ASSERT_NO_FATAL_FAILURE(testServer(&server, &folium));
    const QString instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    const db::ConnectionString staff = madeLibrary(server, QStringLiteral("folium_named_apart"), QStringLiteral("staff-secret-67"));
    machine.store({{settings::kConStr, staff.toString()},
                   {settings::kServer, instance},
                   {settings::kUser, staff.user},
                   {settings::kPass, staff.password}});
    const auto reached = [&](const char* who, db::Database* db) {
        SCOPED_TRACE(who);
        ASSERT_TRUE(db);
        EXPECT_EQ(db->scalar(QStringLiteral("select current_database()")).toString(), staff.database);
    };
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        MainFunction launcher;
        launcher.OpenConnection();
        reached("the launcher", launcher.gConn.get());
        launcher.closeConnection();
        QString error;
        auto search = search::openSearchDatabase(settings::Settings::read(), &error);
        EXPECT_TRUE(search) << error.toStdString();
        reached("the public search", search.get());
        search.reset();

        open();
        EXPECT_EQ(Text1->text(), instance);
        // A search login typed in: none is made.
        form->findChild<QLineEdit*>("Text5")->setText(staff.user);
        form->findChild<QLineEdit*>("Text6")->setText(staff.password);
        press("Command1");
        EXPECT_TRUE(dialogs.asked().isEmpty()) << dialogs.messages().join('|').toStdString();
    }
    dropMadeLibrary(server, staff);
}

TEST_F(SettingsToolForm, TestAgainstAWrongServerSaysWhy) {
    installFont();
    open();
    for (const QString& server : {machine.path("nowhere/folium.db"), QStringLiteral("127.0.0.1:1")}) {
        SCOPED_TRACE(server.toStdString());
        fill(server, QStringLiteral("lib"), QStringLiteral("pw"));
        Text2->setFocus();
        press("Command3");
        ASSERT_EQ(dialogs.asked().size(), 1);
        const QString told = dialogs.asked()[0].text;
        // What failed in Chinese right after the prefix, the server's lines untabbed after it.
        EXPECT_TRUE(told.startsWith(server.contains(':') ? QStringLiteral("连接错误：连接不上数据库服务器[127.0.0.1:1]")
                                                         : QStringLiteral("连接错误：数据库文件不存在")))
            << told.toStdString();
        EXPECT_FALSE(told.contains(QLatin1Char('\t')));
        EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
        EXPECT_EQ(form->focusWidget(), Text1);
    }
    EXPECT_FALSE(QFile::exists(machine.path("nowhere/folium.db")));
}

TEST_F(SettingsToolForm, AMissingBarcodeFontIsMentionedAndTheTestGoesOn) {
    if (!findBarcodeFont().isEmpty()) GTEST_SKIP() << "a barcode font is installed on this machine";
    QString error;
    auto database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Tables, &error);
    ASSERT_NE(database, nullptr) << error.toStdString();
    open();
    fill(database->connectionString().database, {}, {});  // an embedded database: no account
    press("Command3");
    // The connection's result first, the notice after it.
    EXPECT_EQ(dialogs.messages(),
              (QStringList{QStringLiteral("连接成功，请保存配置！"),
                           QStringLiteral("未找到条码字体文件3of9.ttf。打印条码时不用这个字体，由程序直接画出条码，"
                                          "照样可以扫描。")}));
}

TEST_F(SettingsToolForm, ADesktopThatCannotOpenTheAddressIsToldAfterTheResult) {
    QString error;
    auto database = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Tables, &error);
    ASSERT_NE(database, nullptr) << error.toStdString();
    installFont();
    open();
    fill(database->connectionString().database, QStringLiteral("lib"), {}, QStringLiteral("http://opac"));
    starter.answer(true);
    starter.answer(false);
    press("Command3");
    EXPECT_EQ(dialogs.messages(), (QStringList{QStringLiteral("连接成功，请保存配置！"),
                                               QStringLiteral("无法打开网上图书馆地址：http://opac")}));
    EXPECT_EQ(form->focusWidget(), Text4);
}

}  // namespace
}  // namespace folium::launcher

namespace folium::launcher {
namespace {

TEST_F(SettingsToolForm, ASecondSettingsToolSaysSoAndEnds) {
    std::unique_ptr<platform::SingleInstance> first;
    std::unique_ptr<frm_set> firstForm = openSettingsTool(first);
    ASSERT_NE(firstForm, nullptr);
    EXPECT_TRUE(dialogs.asked().isEmpty());

    std::unique_ptr<platform::SingleInstance> second;
    EXPECT_EQ(openSettingsTool(second), nullptr);
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("系统配置工具已经运行!")});
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Information);
}

}  // namespace
}  // namespace folium::launcher
