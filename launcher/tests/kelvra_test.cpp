// The server utility: its checks and messages, attach, backup and restore
// through the form on SQLite and PostgreSQL, the daily backup's scheduler entry
// run as the scheduler runs it, and the web catalogue's alias and logo.

#include "launcher/kelvra/kelvra.h"
#include "launcher/kelvra/kelvra_start.h"
#include "launcher/session/server_utility.h"
#include "launcher/kelvra/set_pic.h"
#include "test_support.h"
#include "launcher/session/web_catalogue.h"

#include "common/backup/backup.h"
#include "common/backup/restore_login.h"
#include "common/backup/working_copies.h"
#include "common/db/dialect.h"
#include "common/db/logins/login_names.h"
#include "common/db/logins/staff_login.h"
#include "common/db/setup/setup.h"
#include "common/db/terminal/login_judgement.h"
#include "common/db/terminal/search_role.h"
#include "common/db/testing/library_names.h"
#include "common/db/testing/marked_names.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/platform/single_instance.h"
#include "common/platform/testing/killed_run.h"
#include "common/settings/connection_settings.h"
#include "common/settings/store.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>

#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace folium::launcher {
namespace {

using db::testing::Backend;
using testing::ScopedEnv;
using testing::TestMachine;

TEST(ServerUtilityRules, BackupTimeIsATimeOfDay) {
    const struct {
        const char* box;
        const char* parameter;  // nullptr: refused
    } cases[] = {
        {"12:00", "120000"}, {"00:00", "000000"}, {"07:30", "073000"}, {"23:59", "235900"},
        {"25:00", nullptr},  {"12:60", nullptr},  {"24:30", nullptr},  {"24:00", nullptr},
        {"1_:30", nullptr},  {"12:3_", nullptr},  {"__:__", nullptr},  {"_2:30", nullptr},
        {"12:_0", nullptr},  {"", nullptr},       {"1230", nullptr},   {"12:300", nullptr},
    };
    for (const auto& c : cases) {
        const auto parameter = backupTimeParameter(QString::fromLatin1(c.box));
        if (c.parameter) {
            ASSERT_TRUE(parameter) << c.box;
            EXPECT_EQ(*parameter, QString::fromLatin1(c.parameter)) << c.box;
        } else {
            EXPECT_FALSE(parameter) << c.box;
        }
    }
}

TEST(ServerUtilityRules, DatedFilesAndInstances) {
    const QDate day(2026, 12, 13);
    EXPECT_EQ(datedBackupFile("/var/backups/folium.bak", day), "/var/backups/folium_20261213.bak");
    EXPECT_EQ(datedBackupFile("/b/图书馆 数据/a.b.bak", day), "/b/图书馆 数据/a.b_20261213.bak");
    EXPECT_EQ(datedBackupFile("/b/folium", day), "/b/folium_20261213");

    const db::ConnectionString local = serverConnection(" (local) ", " sa ", " pw ");
    EXPECT_TRUE(local.isPostgres());
    EXPECT_EQ(local.host, "localhost");
    EXPECT_EQ(local.user, "sa");
    EXPECT_EQ(local.password, " pw ");
    EXPECT_EQ(local.database, "folium");
    EXPECT_EQ(serverConnection("db.example.org:5433", "lib", "").port, 5433);
    EXPECT_TRUE(serverConnection("/srv/folium.db", "sa", "").isSqlite());
}

TEST(ServerUtilityRules, SchedulerEntryKeepsPathsOutOfTheCommand) {
    const QString entry = cronEntry("073000", "/opt/图书 馆/kelvra", "/etc/folium/connect.conf", "root");
    EXPECT_TRUE(entry.contains("\nFOLIUM_KELVRA=/opt/图书 馆/kelvra\n"));
    EXPECT_TRUE(entry.contains("\nFOLIUM_SETTINGS=/etc/folium/connect.conf\n"));
    EXPECT_TRUE(entry.endsWith("\n30 7 * * * root \"$FOLIUM_KELVRA\" --scheduled-backup\n")) << entry.toStdString();
    EXPECT_TRUE(cronEntry("073000", "/opt/x\n* * * * * root rm", "/etc/f.conf", "root").isEmpty());
}

TEST(ServerUtilityRules, AliasIsReadOnly) {
    const QString text = aliasFileText("/opt/folium/foliumweb");
    EXPECT_TRUE(text.contains("Alias /folium \"/opt/folium/foliumweb\"\n"));
    EXPECT_TRUE(text.contains("<Directory \"/opt/folium/foliumweb\">"));
    EXPECT_TRUE(text.contains("-ExecCGI"));
    EXPECT_TRUE(text.contains("SetHandler None"));
    EXPECT_TRUE(text.contains("<LimitExcept GET HEAD OPTIONS>\n        Require all denied"));
    EXPECT_TRUE(text.contains("default.asp\n"));
    EXPECT_FALSE(text.contains("+ExecCGI"));
    EXPECT_TRUE(aliasFileText("/opt/a\"b").isEmpty());
}

// The server utility's creation holds to the one rule for a library's names, as a
// restore does: a name it allows is made whole, its terminals' login searching at
// once; one it refuses is told in Chinese, in the restore's words, before the
// library's name is asked and before anything is made.
TEST(ServerUtilityCreation, TheRuleForALibrarysNameHoldsAsForTheRestore) {
    testing::ensureApp();
    db::ConnectionString server;
    QString error;
    ASSERT_TRUE(db::testing::testServer(&server, &error)) << error.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString m = QStringLiteral("kv%1n").arg(QCoreApplication::applicationPid());
    const auto marked = [&](db::testing::Marked what) {
        return db::testing::markedNames(*db::Database::open(server), what, m);
    };
    const auto dropAll = [&] { db::testing::dropMarked(*db::Database::open(server), m); };
    dropAll();
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{dropAll};
    const QList<db::testing::LibraryNameCase> cases = db::testing::libraryNameCases(m);
    const QString backup = dir.filePath(QStringLiteral("made.bak"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        db::ConnectionString cs = server;
        cs.database = c.name;
        ServerSession session;
        ASSERT_TRUE(connectServer(cs, &session, &error)) << error.toStdString();
        const QStringList databases = marked(db::testing::Marked::Databases), roles = marked(db::testing::Marked::Roles);
        if (c.refused) {
            EXPECT_FALSE(databaseMayBeMade(session, &error));
            EXPECT_TRUE(error.startsWith(QStringLiteral("数据库名[") + c.name + QStringLiteral("]"))) << error.toStdString();
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refused))) << error.toStdString();
            QString attached, restored;
            EXPECT_FALSE(attachDatabase(session, QStringLiteral("图书馆"), &attached));
            EXPECT_EQ(attached, error);
            EXPECT_FALSE(backup::restoreDatabase(cs, backup, &restored));
            EXPECT_EQ(restored, error);
            EXPECT_EQ(marked(db::testing::Marked::Databases), databases);
            EXPECT_EQ(marked(db::testing::Marked::Roles), roles);
            continue;
        }
        ASSERT_TRUE(databaseMayBeMade(session, &error)) << error.toStdString();
        ASSERT_TRUE(attachDatabase(session, QStringLiteral("图书馆"), &error, QStringLiteral("馆员的登录密码 1"))) << error.toStdString();
        db::SearchLogin login;
        ASSERT_TRUE(makeSearchLogin(session, &login, &error)) << error.toStdString();
        session.master.reset();
        if (!QFile::exists(backup)) {
            ASSERT_TRUE(backup::backupDatabase(cs, backup, &error)) << error.toStdString();
        }
        db::ConnectionString terminalCs = cs;
        terminalCs.user = login.name;
        terminalCs.password = login.password;
        auto terminal = db::Database::openReadOnly(terminalCs, &error);
        ASSERT_TRUE(terminal) << error.toStdString();
        EXPECT_EQ(db::judgeLogin(*terminal, db::terminalsRole(*terminal)).beyond, db::LoginBeyond::Nothing);
        EXPECT_GT(terminal->scalar("select count(*) from para").toInt(), 0);
        EXPECT_EQ(terminal->scalar("select count(*) from current_borrowers").toInt(), 0);
    }
}

// The form on a machine of the test's own.
class KelvraForm : public ::testing::Test {
protected:
    KelvraForm() { testing::ensureApp(); }
    void open() {
        form = std::make_unique<kelvra>();
        form->show();
    }
    void press(QPushButton* button) {
        dialogs.clear();
        button->click();
    }
    void trigger(QAction* action) {
        dialogs.clear();
        action->trigger();
    }
    // The next `boxes` message boxes are answered OK, the status line read while
    // each is up (statusAtTheBoxes).
    void readStatusAtTheBoxes(int boxes) {
        statusAtTheBoxes.clear();
        for (int i = 0; i < boxes; ++i)
            dialogs.answer(ui::Button::Ok, [this] { statusAtTheBoxes << form->Label2->text(); });
    }
    QStringList statusAtTheBoxes;
    QString stored(const char* name) {
        return settings::Settings::read().stored(QString::fromLatin1(name)).value_or(QStringLiteral("<none>"));
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TestMachine machine;
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope dialogsScope{dialogs};
    std::unique_ptr<kelvra> form;
};

// F1 opens the help file of the programs' folder.
TEST_F(KelvraForm, F1OpensTheHelp) {
    open();
    testing::expectF1OpensTheHelp(form.get(), machine);
}

TEST_F(KelvraForm, OpensWithTheLocalServerItsNotesAndTipsAndRefusesASecondInstance) {
    std::unique_ptr<platform::SingleInstance> guard;
    auto first = openServerUtility(guard);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->windowTitle(), "服务器配置工具");
    // A machine without a library: the local server and its installation login.
    EXPECT_EQ(first->Text1->text(), "(local)");
    EXPECT_EQ(first->Text2->text(), "postgres");
    EXPECT_EQ(first->Text3->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(first->Check1->isVisible());
    EXPECT_EQ(first->msk->displayText(), "12:00");
    EXPECT_EQ(first->Label3->text(), "注意：\n      自动备份由本机的[cron定时任务服务]执行，配置前请确认它已经开启，并使之与操作系统同时启动。");
    EXPECT_EQ(first->Command3->toolTip(), "选择要备份或恢复的数据文件！");

    std::unique_ptr<platform::SingleInstance> second;
    EXPECT_FALSE(openServerUtility(second));
    EXPECT_EQ(dialogs.messages(), QStringList{"数据库配置工具已经运行!"});
}

TEST_F(KelvraForm, EmptyBoxesGiveTheirMessages) {
    open();
    form->Text1->setText("  ");
    press(form->Command1);
    EXPECT_EQ(dialogs.messages(), QStringList{"SQL实例名称不能为空！"});
    EXPECT_EQ(dialogs.asked().first().title, "系统提示");
    form->Text1->setText("db.example.org");
    form->Text2->setText("");
    press(form->Command2);
    EXPECT_EQ(dialogs.messages(), QStringList{"系统账号不能为空！"});
    form->Text1->setText(machine.path("folium.db"));  // a file has no accounts

    form->Text2->setText("sa");
    form->Text4->setText("   ");
    press(form->Command2);
    EXPECT_EQ(dialogs.messages(), QStringList{"没有选择数据文件！"});
    EXPECT_EQ(form->Text4->text(), "   ");
    for (QPushButton* button : {form->Command4, form->Command5}) {
        form->Text4->setText("   ");
        press(button);
        EXPECT_EQ(dialogs.messages(), QStringList{"备份文件名不能为空！"});
        EXPECT_EQ(dialogs.asked().first().title, "系统提示");
        EXPECT_EQ(form->Text4->text(), "");
    }

    // A cancelled file dialog leaves its initial name.
    form->Text4->setText("/x/y.bak");
    dialogs.clear();
    dialogs.answerFile(std::nullopt);
    form->Command3->click();
    EXPECT_EQ(form->Text4->text(), "Folium");
    EXPECT_EQ(dialogs.asked().first().file.title, "选择Folium系统数据备份文件");
    EXPECT_EQ(dialogs.asked().first().file.filter, "数据文件|*.bak|所有文件|*.*");
    dialogs.clear();
    dialogs.answerFile(machine.path("chosen.bak"));
    form->Command3->click();
    EXPECT_EQ(form->Text4->text(), machine.path("chosen.bak"));
}

// The boxes offer the embedded library's file, or what was typed last time
// (never the password); a refused server login says in Chinese what failed.
TEST_F(KelvraForm, OffersThisMachinesLibraryThenWhatWasTypedLast) {
    machine.store({{"server", machine.path("lib/folium.db")}, {"user", ""}, {"pass", ""}});
    open();
    EXPECT_EQ(form->Text1->text(), machine.path("lib/folium.db"));
    EXPECT_EQ(form->Text2->text(), "");

    form->Text1->setText(" 127.0.0.1:1 ");
    form->Text2->setText("librarian");
    form->Text3->setText("secret");
    press(form->Command2);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("数据库连接错误：连接不上数据库服务器[127.0.0.1:1]"))
        << dialogs.messages()[0].toStdString();
    EXPECT_FALSE(dialogs.messages()[0].contains('\t'));
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);

    QDir().mkpath(machine.path("lib"));
    form->Text1->setText(machine.path("lib/folium.db"));
    form->Text4->setText(machine.path("lib/folium.bak"));
    dialogs.clear();
    dialogs.answer(ui::Button::No);
    form->Command2->click();  // a file's folder that is there: the login is accepted
    EXPECT_EQ(dialogs.messages(), QStringList{"您确定要将数据库备份到[" + machine.path("lib/folium.bak") + "]吗？"});
    form.reset();
    EXPECT_FALSE(read(rememberedServerFile()).contains("secret"));
    open();
    EXPECT_EQ(form->Text1->text(), machine.path("lib/folium.db"));
    EXPECT_EQ(form->Text2->text(), "librarian");
    EXPECT_EQ(form->Text3->text(), "");
}

TEST_F(KelvraForm, TheTimeBoxRefusesWhatIsNoTimeOfDay) {
    ScopedEnv cron(kCronDirVariable, machine.path("cron.d"));
    QDir().mkpath(machine.path("cron.d"));
    open();
    form->Text1->setText(machine.path("folium.db"));
    form->Text4->setText(machine.path("folium.bak"));
    for (const char* typed : {"25:00", "12:60", "24:30", "1_:30", "12:3_", "__:__"}) {
        form->msk->setText(QString::fromLatin1(typed));
        EXPECT_EQ(form->msk->displayText(), QString::fromLatin1(typed));
        press(form->Command5);
        EXPECT_EQ(dialogs.messages(), QStringList{"备份时间错误！"}) << typed << " shown as " << form->msk->displayText().toStdString();
        EXPECT_TRUE(form->msk->hasFocus() || !form->isActiveWindow());
    }
    EXPECT_FALSE(QFile::exists(machine.path("cron.d/folium-backup")));
}

TEST_F(KelvraForm, WebCatalogueAliasAndLogo) {
    ScopedEnv conf(kWebConfDirVariable, machine.path("apache"));
    open();
    form->Text1->setText(machine.path("folium.db"));
    form->Text3->setText(" p ");

    // No web server; the status line says so while the boxes are up.
    dialogs.clear();
    readStatusAtTheBoxes(2);
    form->pzwstsg->trigger();
    EXPECT_EQ(dialogs.messages(), (QStringList{"IIS不存在,\r\n请验证IIS是否已正确安装!", "网上图书馆配置失败！请检查IIS并重新配置。"}));
    EXPECT_EQ(statusAtTheBoxes, (QStringList{"网上图书馆配置失败！", "网上图书馆配置失败！"}));
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Critical);
    // The connection string is stored before the web server is touched.
    EXPECT_EQ(stored(settings::kConStr), serverConnection(machine.path("folium.db"), "sa", " p ").toString());

    // A missing folder keeps the previous alias.
    QDir().mkpath(machine.path("apache"));
    const QString alias = machine.path("apache/folium.conf");
    {
        QFile previous(alias);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous alias\n");
    }
    trigger(form->pzwstsg);
    const QString folder = machine.programDir() + "/foliumweb";
    EXPECT_EQ(dialogs.messages(), (QStringList{"网上图书馆目录[" + folder + "]不存在!", "网上图书馆配置失败！请检查IIS并重新配置。"}));
    EXPECT_EQ(read(alias), "previous alias\n");
    EXPECT_EQ(form->Label2->text(), "网上图书馆配置失败！");

    // Twice over: one alias, read-only, for the folder.
    QDir().mkpath(folder + "/images");
    trigger(form->pzwstsg);
    trigger(form->pzwstsg);
    EXPECT_EQ(dialogs.messages(),
              QStringList{"网上图书馆配置成功！本机可以在IE中输入[localhost/folium]访问；其它机器可以通过[服务器名称或IP地址/folium]访问。"});
    EXPECT_EQ(form->Label2->text(), "网上图书馆配置成功！");
    EXPECT_EQ(QString::fromUtf8(read(alias)), aliasFileText(folder));
    EXPECT_EQ(QDir(machine.path("apache")).entryList(QDir::Files), QStringList{"folium.conf"});

    // The logo: a picture of any size is written as it is, as JPEG.
    QImage picture(400, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(machine.path("logo.bmp")));
    SetPic pic(form.get());
    dialogs.clear();
    dialogs.answerFile(machine.path("logo.bmp"));
    pic.CmdSel->click();
    EXPECT_EQ(dialogs.asked().first().file.filter, "图片文件|*.jpg;*.gif;*.bmp;*.ico");
    pic.CmdSav->click();
    const QImage logo(folder + "/images/logo.jpg", "JPG");
    EXPECT_EQ(logo.size(), QSize(400, 60));
    EXPECT_EQ(pic.result(), QDialog::Accepted);

    // No images folder: the form says why and stays.
    QDir(folder + "/images").removeRecursively();
    SetPic again(form.get());
    again.show();
    dialogs.clear();
    dialogs.answerFile(machine.path("logo.bmp"));
    again.CmdSel->click();
    again.CmdSav->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().contains(folder + "/images"));
    EXPECT_TRUE(again.isVisible());
}

// The database operations, on SQLite and on PostgreSQL.
class KelvraDatabase : public KelvraForm, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        db::testing::ensureQtApplication();
        if (GetParam() == Backend::SQLite) {
            instance = machine.path("data/folium.db");
            QDir().mkpath(machine.path("data"));
            login = "sa";
        } else {
            db::ConnectionString server;
            QString error;
            ASSERT_TRUE(db::testing::testServer(&server, &error)) << error.toStdString();
            instance = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
            login = server.user;
            password = server.password;
            dropFolium();
        }
        open();
        form->Text1->setText(instance);
        form->Text2->setText(login);
        form->Text3->setText(password);
        // The staff login's password, typed twice (the embedded database has no logins).
        form->Text5->setText(kStaffPassword);
        form->Text6->setText(kStaffPassword);
    }
    void TearDown() override {
        form.reset();
        if (GetParam() == Backend::PostgreSQL) {
            dropFolium();
            db::ConnectionString server = folium();
            server.database = QStringLiteral("postgres");
            if (auto admin = db::Database::open(server)) {
                for (const QString& terminal : {db::searchLoginName(folium().database), db::searchLoginName(folium().database, QSysInfo::machineHostName())})
                    admin->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(terminal)));
                admin->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(backup::restoreLoginName(folium().database))));
                admin->execute("drop role if exists folium_staff");
            }
        }
    }
    void dropFolium() {
        db::ConnectionString cs = folium();
        db::dropServerDatabase(cs);
        for (const char* suffix : {"_restoring", "_replaced"}) {
            db::ConnectionString other = cs;
            other.database += QLatin1String(suffix);
            db::dropServerDatabase(other);
        }
    }
    db::ConnectionString folium() const { return serverConnection(instance, login, password); }
    // What the creation stores for the workstations: the staff login on a server.
    db::ConnectionString workstations() const {
        return GetParam() == Backend::SQLite ? folium() : serverConnection(instance, "folium_staff", kStaffPassword);
    }
    QString createdStatus() const {
        return GetParam() == Backend::SQLite ? QStringLiteral("数据库配置成功！")
                                             : QStringLiteral("数据库配置成功！各工作站请用馆员账号[folium_staff]登录。");
    }
    static inline const QString kStaffPassword = QStringLiteral("馆员 pass 1");
    // The library as the workstations open it (the staff login on a server: the
    // server's administrator works in no library's tables).
    std::unique_ptr<db::Database> openFolium() {
        QString error;
        auto db = db::Database::open(workstations(), &error);
        EXPECT_TRUE(db) << error.toStdString();
        return db;
    }
    QStringList titles() {
        auto db = openFolium();
        QStringList rows;
        QSqlQuery q = db->exec("select kzh from sm order by kzh");
        while (q.next()) rows << q.value(0).toString();
        return rows;
    }
    // 备份数据库 into machine.path("folium.bak"), which succeeds; the utility is
    // shown again.
    void backUp() {
        const QString file = machine.path("folium.bak");
        form->Text4->setText(file);
        dialogs.clear();
        dialogs.answer(ui::Button::Yes);
        form->Command2->click();
        ASSERT_EQ(dialogs.messages().last(), "数据库操作成功！");
        ASSERT_TRUE(QFile::exists(file));
        form->show();
    }
    // The library attached with record 0001, backed up (backUp()), then 0002 added.
    void backUpOneRecordThenAddAnother() {
        attach();
        {
            auto db = openFolium();
            db->execute("insert into sm (kzh, marc) values (?, ?)", {"0001", "a\x1e"});
        }
        ASSERT_NO_FATAL_FAILURE(backUp());
        auto db = openFolium();
        db->execute("insert into sm (kzh, marc) values (?, ?)", {"0002", "b"});
    }
    void attach() {
        dialogs.clear();
        dialogs.answerInput(QStringLiteral(" 东城区图书馆 "));
        dialogs.answer(ui::Button::Ok, [this] {
            labelAtTheBox = form->Label2->text();
            storedAtTheBox = stored(settings::kConStr);
        });
        form->Command1->click();
        ASSERT_EQ(dialogs.messages(), QStringList{"数据库配置成功!"});
    }
    // What the status line and the settings file held while the success box was up.
    QString labelAtTheBox, storedAtTheBox;

    QString instance, login, password;
};

TEST_P(KelvraDatabase, AttachCreatesTheDatabaseOnceAndStoresTheConnection) {
    // Settings stored before with the server's administrator: none of his is left.
    machine.store({{"server", "db.example.org"}, {"user", "postgres"}, {"pass", "administrator secret"}});
    // No database there yet: the library's name is asked; cancelled or empty, nothing is made.
    dialogs.clear();
    dialogs.answerInput(std::nullopt);
    form->Command1->click();
    ASSERT_EQ(dialogs.asked(ui::DialogKind::Input).size(), 1);
    EXPECT_EQ(dialogs.asked(ui::DialogKind::Input)[0].text, "请输入图书馆名称：");
    EXPECT_TRUE(dialogs.messages().isEmpty());
    dialogs.clear();
    dialogs.answerInput(QStringLiteral("  "));
    form->Command1->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"图书馆名称不能为空！"});
    EXPECT_EQ(stored(settings::kConStr), "<none>");
    // On a server the staff login's password, typed twice, is checked before the
    // library's name is asked.
    if (GetParam() == Backend::PostgreSQL) {
        for (const auto& [typed, again, says] : {std::tuple{"", "", "馆员账号的密码不能为空！"},
                                                 std::tuple{"12345678", "12345670", "两次输入的馆员账号密码不一致！"}}) {
            form->Text5->setText(QString::fromUtf8(typed));
            form->Text6->setText(QString::fromUtf8(again));
            dialogs.clear();
            form->Command1->click();
            EXPECT_TRUE(dialogs.asked(ui::DialogKind::Input).isEmpty());
            EXPECT_EQ(dialogs.messages(), QStringList{QString::fromUtf8(says)});
            EXPECT_EQ(dialogs.asked().first().title, "系统提示");
        }
        form->Text5->setText(kStaffPassword);
        form->Text6->setText(kStaffPassword);
    }

    attach();
    EXPECT_EQ(labelAtTheBox, createdStatus());
    EXPECT_EQ(storedAtTheBox, workstations().toString());
    EXPECT_EQ(form->Label2->text(), createdStatus());
    EXPECT_EQ(stored(settings::kConStr), workstations().toString());
    // Every line of the connection names the workstations' one, as the programs read it.
    const settings::ServerLogin lines = settings::serverLoginOf(workstations());
    EXPECT_EQ(stored(settings::kServer), lines.server);
    EXPECT_EQ(stored(settings::kUser), lines.user);
    EXPECT_EQ(stored(settings::kPass), lines.pass);
    EXPECT_EQ(settings::storedConnection(settings::Settings::read()), workstations());
    EXPECT_FALSE(read(machine.settingsFile()).contains("administrator secret"));
    EXPECT_FALSE(read(machine.settingsFile()).contains("user=postgres"));
    // Typed once, kept nowhere in the form.
    EXPECT_EQ(form->Text5->text(), "");
    EXPECT_EQ(form->Text6->text(), "");
    {
        auto db = openFolium();
        EXPECT_EQ(db::checkSchema(*db), db::SchemaState::Ok);
        EXPECT_GT(db->scalar("select count(*) from para").toInt(), 0);  // the seed rows
        EXPECT_EQ(db::libraryName(*db), "东城区图书馆");
    }
    if (GetParam() == Backend::PostgreSQL) {
        // This machine's terminal login, kept in the settings: it reads and cannot write.
        EXPECT_EQ(stored(settings::kSearchUser), db::searchLoginName(folium().database, QSysInfo::machineHostName()));
        db::ConnectionString terminal = folium();
        terminal.user = stored(settings::kSearchUser);
        terminal.password = stored(settings::kSearchPass);
        QString error;
        auto reading = db::Database::open(terminal, &error);
        ASSERT_TRUE(reading) << error.toStdString();
        EXPECT_GT(reading->scalar("select count(*) from para").toInt(), 0);
        EXPECT_THROW(reading->execute("delete from para"), db::DbError);
    } else {
        EXPECT_EQ(stored(settings::kSearchUser), "<none>");
    }

    // Again: the database is there, so it is refused before the library's name
    // is asked for; nothing is created, no ConStr is stored, and the status line
    // says so while the box is up.
    ASSERT_TRUE(settings::writeValue(settings::kConStr, "earlier"));
    dialogs.clear();
    readStatusAtTheBoxes(1);
    form->Command1->click();
    EXPECT_TRUE(dialogs.asked(ui::DialogKind::Input).isEmpty());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().first().startsWith("配置数据库错误:")) << dialogs.messages().first().toStdString();
    EXPECT_TRUE(dialogs.messages().first().contains("已经存在"));
    EXPECT_EQ(dialogs.asked().first().icon, ui::Icon::Critical);
    EXPECT_EQ(statusAtTheBoxes, QStringList{"配置数据库错误!"});
    EXPECT_EQ(form->Label2->text(), "配置数据库错误!");
    EXPECT_EQ(stored(settings::kConStr), "earlier");
    EXPECT_FALSE(form->gConn);
    {
        auto db = openFolium();
        EXPECT_EQ(db::libraryName(*db), "东城区图书馆");
    }

    // The next operation's question is not asked under that error.
    form->Text4->setText(machine.path("later.bak"));
    dialogs.clear();
    QString statusAtTheQuestion = QStringLiteral("<not asked>");
    dialogs.answer(ui::Button::No, [&] { statusAtTheQuestion = form->Label2->text(); });
    form->Command2->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"您确定要将数据库备份到[" + machine.path("later.bak") + "]吗？"});
    EXPECT_EQ(statusAtTheQuestion, QString());
}

// A server login that may make databases but no logins cannot make the library's
// staff login: refused before the library's name is asked, nothing made or stored,
// the message naming the login to use.
TEST_P(KelvraDatabase, ALoginThatMayMakeNoLoginsIsRefusedBeforeAnythingIsMade) {
    if (GetParam() == Backend::SQLite) GTEST_SKIP() << "an embedded database has no logins";
    const QString role = QStringLiteral("folium_kelvra_createdb_%1").arg(QCoreApplication::applicationPid());
    db::ConnectionString server = folium();
    server.database = QStringLiteral("postgres");
    auto admin = db::Database::open(server);
    ASSERT_TRUE(admin);
    // The test server trusts its logins: the role needs no password.
    admin->execute(QStringLiteral("drop role if exists %1").arg(role));
    admin->execute(QStringLiteral("create role %1 login createdb").arg(role));
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] {
        form.reset();
        dropFolium();
        try {
            admin->execute(QStringLiteral("drop role if exists %1").arg(role));
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }};
    form->Text2->setText(role);
    form->Text3->setText(QString());
    dialogs.clear();
    readStatusAtTheBoxes(1);
    form->Command1->click();
    EXPECT_TRUE(dialogs.asked(ui::DialogKind::Input).isEmpty());
    EXPECT_EQ(dialogs.messages(),
              QStringList{QStringLiteral("配置数据库错误:登录账号[%1]不能建立登录账号，不能为数据库[folium]建立馆员账号[folium_staff]："
                                         "请用数据库服务器的管理员账号（超级用户，如 postgres）配置数据库。")
                              .arg(role)});
    EXPECT_EQ(statusAtTheBoxes, QStringList{"配置数据库错误!"});
    EXPECT_FALSE(admin->scalar("select 1 from pg_database where datname = 'folium'").isValid());
    EXPECT_FALSE(admin->scalar("select 1 from pg_roles where rolname = 'folium_staff'").isValid());
    EXPECT_EQ(stored(settings::kConStr), "<none>");
}

// A library the server's administrator came to own while its staff login stayed
// on the server: the staff login's start is told the owner's refusal (not that it
// is no login of the library); 配置数据库 hands the library to that staff login with
// the password typed twice, which the programs then start with. Where the staff
// login may do more (CREATEDB), the start and 配置数据库 name the statement that takes
// it back, whoever owns the library.
TEST_P(KelvraDatabase, ALibraryGoesToItsStaffLoginAlreadyThereOrItsRightsAreToldToTakeBack) {
    if (GetParam() == Backend::SQLite) GTEST_SKIP() << "an embedded database has no logins";
    attach();
    db::ConnectionString server = folium();
    server.database = QStringLiteral("postgres");
    auto admin = db::Database::open(server);
    ASSERT_TRUE(admin);
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] { admin->execute("alter role folium_staff nocreatedb"); }};
    {
        auto in = db::Database::open(folium());
        ASSERT_TRUE(in);
        in->execute("reassign owned by folium_staff to current_user");
    }
    const QString ownerRefusal =
        QStringLiteral("图书馆数据库[folium]的所有者是登录账号[%1]，它在数据库服务器上还有馆员账号不应有的权限（SUPERUSER）："
                       "程序不打开这样的账号所有的图书馆。请数据库服务器的管理员在服务器配置工具中按[配置数据库]，"
                       "把这个图书馆交给它的馆员账号[folium_staff]，再在系统配置工具中填写馆员账号[folium_staff]和它的密码。")
            .arg(login);
    const QString staffRights = QStringLiteral("馆员账号[folium_staff]在数据库服务器上还有馆员账号不应有的权限（CREATEDB）："
                                               "请数据库服务器的管理员执行：alter role \"folium_staff\" nocreatedb。");
    const auto startRefusal = [&](const db::ConnectionString& cs) {
        QString error;
        EXPECT_FALSE(settings::openLauncherDatabase(cs, &error));
        return error;
    };
    EXPECT_EQ(startRefusal(workstations()), ownerRefusal);
    const QString verifierBefore =
        admin->scalar("select cast(rolpassword as text) from pg_authid where rolname = 'folium_staff'").toString();
    admin->execute("alter role folium_staff createdb");
    EXPECT_EQ(startRefusal(workstations()), ownerRefusal + staffRights);
    const auto handOver = [&] {
        dialogs.clear();
        form->Text2->setText(login);
        form->Text3->setText(password);
        form->Command1->click();
        return dialogs.messages();
    };
    EXPECT_EQ(handOver(), QStringList{QStringLiteral("配置数据库错误:数据库[folium]属于账号[%1]，程序不打开这样的图书馆。").arg(login) +
                                      staffRights});
    EXPECT_EQ(admin->scalar("select pg_get_userbyid(datdba) from pg_database where datname = 'folium'").toString(), login);

    admin->execute("alter role folium_staff nocreatedb");
    const QString newPassword = QStringLiteral("新的 pass 2");
    form->Text5->setText(newPassword);
    form->Text6->setText(newPassword);
    // The staff login was there: its password is the one typed now, which every
    // other workstation has to be given.
    EXPECT_EQ(handOver(), QStringList{QStringLiteral("数据库[folium]原来属于账号[%1]，它在数据库服务器上还有馆员账号不应有的权限；"
                                                     "现在数据库和其中的数据表、视图和函数都交给了馆员账号[folium_staff]。"
                                                     "馆员账号[folium_staff]的密码已改为这次输入的密码：本机的连接设置已经保存了新密码，"
                                                     "其他每个工作站都要在系统配置工具中填入这个新密码，按[保存]，"
                                                     "才能再用馆员账号[folium_staff]登录。")
                                          .arg(login)});
    const db::ConnectionString renewed = serverConnection(instance, "folium_staff", newPassword);
    EXPECT_EQ(stored(settings::kConStr), renewed.toString());
    {
        QString error;
        auto db = settings::openLauncherDatabase(renewed, &error);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(db->scalar("select cast(current_user as text)").toString(), "folium_staff");
        EXPECT_EQ(db::notOwnedBy(*db, "folium_staff"), QStringList{});
    }
    // Its password set anew, as a verifier (the test server trusts its logins).
    const QString verifier =
        admin->scalar("select cast(rolpassword as text) from pg_authid where rolname = 'folium_staff'").toString();
    EXPECT_TRUE(verifier.startsWith("SCRAM-SHA-256$"));
    EXPECT_NE(verifier, verifierBefore);

    // The staff login that owns the library given more: no hand-over helps.
    admin->execute("alter role folium_staff createdb");
    EXPECT_EQ(startRefusal(renewed), QStringLiteral("程序不打开图书馆数据库[folium]：") + staffRights);
    EXPECT_EQ(handOver(), QStringList{QStringLiteral("配置数据库错误:数据库[folium]属于账号[folium_staff]，程序不打开这样的图书馆。") +
                                      staffRights});
}

TEST_P(KelvraDatabase, BackupClosesTheUtilityAndRestoreBringsTheRowsBack) {
    attach();
    {
        auto db = openFolium();
        db->execute("insert into sm (kzh, marc) values (?, ?)", {"0001", "a\x1e"});
    }
    const QString file = machine.path("备份 文件/folium.bak");
    QDir().mkpath(machine.path("备份 文件"));
    form->Text4->setText(file);

    dialogs.clear();
    dialogs.answer(ui::Button::No);
    form->Command2->click();
    EXPECT_EQ(dialogs.messages(), QStringList{"您确定要将数据库备份到[" + file + "]吗？"});
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(form->isVisible());

    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form->Command2->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{"您确定要将数据库备份到[" + file + "]吗？", "数据库操作成功！"}));
    EXPECT_EQ(form->Label2->text(), "数据库备份成功,备份文件[" + file + "]");
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QFile::exists(file));

    {
        auto db = openFolium();
        db->execute("insert into sm (kzh, marc) values (?, ?)", {"0002", "b"});
    }
    form->show();
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form->Command4->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{"你确定要恢复位于[" + file + "]的数据库备份吗？", "恢复数据库成功!"}));
    EXPECT_EQ(form->Label2->text(), "恢复数据库成功!");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(titles(), QStringList{"0001"});

    // Not a backup of ours: refused, the database as it was.
    {
        QFile other(machine.path("other.bak"));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("SQLite format 3");
    }
    form->Text4->setText(machine.path("other.bak"));
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    readStatusAtTheBoxes(1);
    form->Command4->click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    // Worded as 数据恢复 words it: the file is the cause, no program is asked to be closed.
    EXPECT_EQ(dialogs.messages().last(), "数据库操作错误：文件[" + machine.path("other.bak") + "]不是本系统的数据库备份文件。");
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
    EXPECT_EQ(statusAtTheBoxes, QStringList{dialogs.messages().last()});
    EXPECT_EQ(form->Label2->text(), dialogs.messages().last());
    EXPECT_EQ(titles(), QStringList{"0001"});

    // A backup that fails says why and keeps the utility open; the folder is the
    // cause, so the other programs are not asked to be closed.
    form->Text4->setText(machine.path("no/such/folder/x.bak"));
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    readStatusAtTheBoxes(1);
    form->Command2->click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().last(),
              "数据库操作错误：文件夹[" + machine.path("no/such/folder") + "]不存在。");
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
    EXPECT_TRUE(statusAtTheBoxes.value(0).startsWith("数据库备份失败,请参考错误信息[")) << statusAtTheBoxes.value(0).toStdString();
    EXPECT_TRUE(form->isVisible());
}

TEST_P(KelvraDatabase, RestoreSaysHowManyProgramsAreStillConnected) {
    if (GetParam() == Backend::SQLite) GTEST_SKIP() << "SQLite keeps no list of the programs that have it open";
    attach();
    {
        auto db = openFolium();
        db->execute("insert into sm (kzh, marc) values (?, ?)", {"0001", "a\x1e"});
    }
    ASSERT_NO_FATAL_FAILURE(backUp());

    auto terminal = openFolium();  // a public search terminal, say, still working
    terminal->execute("insert into sm (kzh, marc) values (?, ?)", {"0002", "b"});
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form->Command4->click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    // The terminal at least; a test program run beside this one may hold the server's folium too.
    // Here, and only here, closing the other programs is the advice.
    const QRegularExpression refusal(
        QStringLiteral("^数据库操作错误：还有([1-9]\\d*)个其它程序连接着数据库：.+。请关闭其它客户端程序\\(包括本机主界面程序\\)重试!$"));
    EXPECT_TRUE(refusal.match(dialogs.messages().last()).hasMatch()) << dialogs.messages().last().toStdString();
    EXPECT_EQ(form->Label2->text(), dialogs.messages().last());
    terminal.reset();
    EXPECT_EQ(titles(), (QStringList{"0001", "0002"}));
}

// 恢复数据库 with the staff login typed: refused before anything changes, in an
// error box that says what to type in this very window's boxes instead.
TEST_P(KelvraDatabase, ARestoreWithTheStaffLoginSaysWhichLoginToTypeHere) {
    if (GetParam() == Backend::SQLite) GTEST_SKIP() << "an embedded database has no logins";
    ASSERT_NO_FATAL_FAILURE(backUpOneRecordThenAddAnother());

    form->Text2->setText(QStringLiteral("folium_staff"));
    form->Text3->setText(kStaffPassword);
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form->Command4->click();
    ASSERT_EQ(dialogs.asked().size(), 2) << dialogs.messages().join('|').toStdString();
    EXPECT_EQ(dialogs.messages().last(),
              QStringLiteral("数据库操作错误：登录账号[folium_staff]不能在数据库服务器上建立数据库，不能恢复数据库[folium]："
                             "恢复要用可以建立数据库的账号（数据库服务器的管理员，如 postgres）。请在服务器配置工具"
                             "（程序 kelvra）的[SQL账号]和[SQL密码]中填入这个账号和它的密码，再按[恢复数据库]。"));
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
    EXPECT_EQ(titles(), (QStringList{"0001", "0002"}));
}

// A restore refused because a database the restore cannot tell as its own stands on
// the server under its working name: the utility asks whether to drop it, drops it
// on 是, and the restore then goes through.
TEST_P(KelvraDatabase, ARestoreKeptByAWorkingCopyOffersToDropIt) {
    if (GetParam() == Backend::SQLite) GTEST_SKIP() << "an embedded library has no working copies on a server";
    ASSERT_NO_FATAL_FAILURE(backUpOneRecordThenAddAnother());
    const QString file = machine.path("folium.bak");
    const QString library = folium().database;
    const QString copy = library + QStringLiteral("_restoring");
    db::ConnectionString server = folium();
    server.database = QStringLiteral("postgres");
    {
        auto admin = db::Database::open(server);
        ASSERT_TRUE(admin);
        admin->execute(QStringLiteral("create database \"%1\"").arg(copy));
    }
    const auto copies = [&] {
        auto admin = db::Database::open(server);
        return admin->scalar("select count(*) from pg_database where datname = ?", {copy}).toInt();
    };
    const QString refusal = QStringLiteral("数据库操作错误：服务器上已有数据库[%1]（可能是以前中断的恢复留下的），不能恢复数据库[%2]："
                                           "请确认其中没有需要的数据后删除它，再恢复。")
                                .arg(copy, library);
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    dialogs.answer(ui::Button::Yes);
    form->Command4->click();
    EXPECT_EQ(dialogs.messages(),
              (QStringList{"你确定要恢复位于[" + file + "]的数据库备份吗？",
                           refusal + QStringLiteral("\n现在删除服务器上的数据库[%1]吗？删除后其中的数据不能再找回。").arg(copy),
                           QStringLiteral("已删除数据库[%1]，现在可以恢复了。").arg(copy)}));
    EXPECT_EQ(form->Label2->text(), refusal);
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(titles(), (QStringList{"0001", "0002"}));

    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form->Command4->click();
    EXPECT_EQ(dialogs.messages().last(), "恢复数据库成功!");
    EXPECT_EQ(titles(), QStringList{"0001"});
}

// A login that may create databases but not roles (a member of the library's staff
// login) restores nothing, here a library that has no terminals' role either: it
// cannot make the restore's own login, which alone loads the backup, and is told so
// in Chinese, with the logins to use, before anything changes.
TEST_P(KelvraDatabase, ARestoreByALoginThatMayNotMakeLoginsIsRefusedBeforeAnythingChanges) {
    if (GetParam() == Backend::SQLite) GTEST_SKIP() << "an embedded database has no logins";
    const QString role = QStringLiteral("folium_kelvra_restorer_%1").arg(QCoreApplication::applicationPid());
    const QString terminals = db::terminalsRoleName(folium().database);
    db::ConnectionString server = folium();
    server.database = QStringLiteral("postgres");
    auto admin = db::Database::open(server);
    ASSERT_TRUE(admin);
    const auto dropRole = [&](const QString& name) {
        try {
            admin->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(name)));
        } catch (const db::DbError&) {
        }
    };
    dropRole(terminals);
    if (admin->scalar("select count(*) from pg_roles where rolname = ?", {terminals}).toInt() > 0)
        GTEST_SKIP() << "the server's " << terminals.toStdString() << " is granted something elsewhere";
    dropRole(role);
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] {
        form.reset();
        dropFolium();
        dropRole(role);
        dropRole(terminals);
    }};
    attach();
    // The library loses its terminals' role, as one made by a login that could not
    // make roles had none.
    {
        auto library = db::Database::open(folium());
        library->execute(QStringLiteral("drop owned by %1").arg(db::quotedAnyName(terminals)));
    }
    dropRole(terminals);
    admin->execute(QStringLiteral("create role %1 login createdb").arg(db::quotedAnyName(role)));
    admin->execute(QStringLiteral("grant folium_staff to %1").arg(db::quotedAnyName(role)));
    form->Text2->setText(role);
    form->Text3->setText(QString());
    const auto titles = [&] { return this->titles(); };
    openFolium()->execute("insert into sm (kzh, marc) values (?, ?)", {"0001", "a"});
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString file = machine.path("folium.bak");
    openFolium()->execute("insert into sm (kzh, marc) values (?, ?)", {"0002", "b"});
    const auto databases = [&] {
        // The library and its working copies only: other test programs make and
        // drop databases of their own on the server meanwhile.
        const QString name = folium().database;
        return admin->scalar("select string_agg(cast(datname as text), ' ' order by datname) from pg_database "
                             "where datname = ? or starts_with(cast(datname as text), ?) "
                             "or starts_with(cast(datname as text), ?)",
                             {name, name + QStringLiteral("_restoring"), name + QStringLiteral("_replaced")})
            .toString();
    };
    const QString before = databases();

    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form->Command4->click();
    // The reason as the restore gives it, in whatever words the window frames it.
    const QString refusal =
        QStringLiteral("登录账号[%1]不能在数据库服务器上建立登录账号，不能恢复数据库[%2]：恢复要另建一个只用于这次恢复、"
                       "只有图书馆所有者的权限的登录账号来载入备份，备份中的程序不在恢复者自己的账号下运行。"
                       "数据库没有恢复，没有任何改变。请用数据库服务器的超级用户（如 postgres），或可以建立登录账号和数据库的账号"
                       "（CREATEROLE、CREATEDB）恢复：在服务器配置工具（程序 kelvra）的[SQL账号]和[SQL密码]中填入这个账号和它的密码，"
                       "再按[恢复数据库]。")
            .arg(role, folium().database);
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().first(), "你确定要恢复位于[" + file + "]的数据库备份吗？");
    EXPECT_TRUE(dialogs.messages().last().contains(refusal)) << dialogs.messages().last().toStdString();
    EXPECT_TRUE(form->Label2->text().contains(refusal)) << form->Label2->text().toStdString();
    EXPECT_EQ(titles(), (QStringList{"0001", "0002"}));
    EXPECT_EQ(databases(), before);
    EXPECT_EQ(admin->scalar("select count(*) from pg_roles where rolname = ?", {terminals}).toInt(), 0);
}

// What a killed run left under the library's name is taken away by the window's
// next restore or creation, first of all, and named in its box: before a success,
// after a failure (the error first, then what was cleared).
TEST_P(KelvraDatabase, WhatAKilledRunLeftIsNamedBeforeTheWorksOutcome) {
    if (GetParam() == Backend::SQLite) GTEST_SKIP() << "an embedded database has no server";
    attach();
    ASSERT_NO_FATAL_FAILURE(backUp());
    const QString file = machine.path("folium.bak");
    // A restore's working copy, marked by a run killed since.
    const QString copy = backup::workingName(folium().database, false);
    const auto leaveCopy = [&] {
        platform::testing::KilledRun run(
            [&] {
                db::ConnectionString server = folium();
                server.database = QStringLiteral("postgres");
                auto master = db::Database::open(server).release();  // its session lasts until the kill
                master->execute(QStringLiteral("create database %1").arg(db::quotedAnyName(copy)));
                backup::markWorkingCopy(*master, copy, false, backup::databaseOid(*master, copy));
            },
            true);
        ASSERT_TRUE(run.killed());
    };
    const QString said = QStringLiteral("已删除以前中断的恢复留下的临时数据库[%1]。").arg(copy);

    leaveCopy();
    dialogs.clear();
    dialogs.answer(ui::Button::Yes);
    form->Command4->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{"你确定要恢复位于[" + file + "]的数据库备份吗？", said + "\n恢复数据库成功!"}));

    leaveCopy();
    dialogs.clear();
    form->Command1->click();
    // The error first, then what was cleared.
    EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("配置数据库错误:数据库[%1]已经存在。\n").arg(folium().database) + said});
    EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
}

TEST_P(KelvraDatabase, DailyBackupEntryRunsABackupAsTheSchedulerWould) {
    attach();
    {
        auto db = openFolium();
        db->execute("insert into sm (kzh, marc) values (?, ?)", {"0001", "每天"});
    }
    form->Text4->setText(" " + machine.path("folium.bak") + " ");

    // No scheduler on the machine.
    ScopedEnv noCron(kCronDirVariable, machine.path("no-cron"));
    press(form->Command5);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("自动备份配置错误，请检查[cron定时任务服务]是否安装并启动！文件夹["))
        << dialogs.messages()[0].toStdString();

    ScopedEnv cron(kCronDirVariable, machine.path("cron.d"));
    QDir().mkpath(machine.path("cron.d"));
    form->msk->setText("07:05");
    press(form->Command5);
    EXPECT_EQ(dialogs.messages(),
              QStringList{"自动备份配置成功!在不关闭服务器并启动了[cron定时任务服务]的情况下系统每天[07:05]自动进行数据库备份。"});
    EXPECT_EQ(form->Label2->text(), "数据库自动备份配置成功!");
    EXPECT_EQ(form->Text4->text(), machine.path("folium.bak"));
    EXPECT_EQ(stored(kBackupTime), "070500");
    form->msk->setText("12:00");
    press(form->Command5);
    EXPECT_EQ(stored(kBackupTime), "120000");
    EXPECT_EQ(stored(kBackupFile), machine.path("folium.bak"));
    // The job runs as the workstations' staff login: the server login typed here is
    // not kept.
    EXPECT_EQ(stored(kBackupConnection), workstations().toString());

    // The entry, read and run the way the scheduler does: environment lines, then
    // minute, hour, day, month, weekday, user and the command for /bin/sh.
    const QString entry = QString::fromUtf8(read(machine.path("cron.d/folium-backup")));
    QProcessEnvironment env;
    env.insert("HOME", machine.path(""));
    env.insert("PATH", "/usr/bin:/bin");
    QString command;
    for (const QString& line : entry.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('#')) continue;
        static const QRegularExpression assignment("^([A-Z_]+)=(.*)$");
        const auto m = assignment.match(line);
        if (m.hasMatch()) {
            env.insert(m.captured(1), m.captured(2));
            continue;
        }
        const QStringList fields = line.split(' ');
        ASSERT_GE(fields.size(), 7) << line.toStdString();
        EXPECT_EQ(fields.mid(0, 5), (QStringList{"0", "12", "*", "*", "*"}));
        command = fields.mid(6).join(' ');
    }
    EXPECT_EQ(command, "\"$FOLIUM_KELVRA\" --scheduled-backup");
    EXPECT_EQ(env.value("FOLIUM_KELVRA"), machine.programDir() + "/kelvra");
    EXPECT_EQ(env.value("FOLIUM_SETTINGS"), machine.settingsFile());
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELVRA_PROGRAM), env.value("FOLIUM_KELVRA")));

    QProcess run;
    run.setProcessEnvironment(env);
    run.start("/bin/sh", {"-c", command});
    ASSERT_TRUE(run.waitForFinished(-1));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QString dated = datedBackupFile(machine.path("folium.bak"), QDate::currentDate());
    ASSERT_TRUE(QFile::exists(dated)) << dated.toStdString();

    {
        auto db = openFolium();
        db->execute("delete from sm");
    }
    QString error;
    ASSERT_TRUE(backup::restoreDatabase(folium(), dated, &error)) << error.toStdString();
    EXPECT_EQ(titles(), QStringList{"0001"});
}

// 配置 of the daily backup on a shared server: whatever the server typed (the name
// it was made with, localhost, another address of it), the job runs as the library's
// staff login this machine's settings hold, found by the library; where they hold
// none for that library (none at all, the server's administrator, another library's
// connection) it says so and stores nothing. No file holds the administrator's login
// or password.
TEST_P(KelvraDatabase, TheDailyBackupRunsAsTheStaffLoginWhateverTheServersSpelling) {
    if (GetParam() == Backend::SQLite) GTEST_SKIP() << "the embedded database has no logins";
    const QString adminPassword = QStringLiteral("administrator-secret-31");
    form->Text3->setText(adminPassword);
    attach();
    const QString port = instance.section(':', -1);
    ScopedEnv cron(kCronDirVariable, machine.path("cron.d"));
    QDir().mkpath(machine.path("cron.d"));
    form->Text4->setText(machine.path("folium.bak"));
    const auto holdsNoAdministrator = [&] {
        for (const QString& path : {machine.settingsFile(), machine.path("cron.d/folium-backup")}) {
            const QByteArray whole = read(path);
            EXPECT_FALSE(whole.contains(adminPassword.toUtf8())) << path.toStdString();
            EXPECT_FALSE(whole.contains("user=" + login.toUtf8() + ";")) << path.toStdString() << whole.constData();
        }
    };

    db::ConnectionString otherLibrary = workstations();
    otherLibrary.database = QStringLiteral("postgres");
    const struct {
        const char* what;
        QString conStr;
        QString says;
    } refused[] = {
        {"no staff login", QString(), QStringLiteral("本机的设置中没有数据库[folium]的馆员账号。")},
        {"the server's administrator", folium().toString(),
         QStringLiteral("本机设置中的登录账号[%1]在数据库服务器上还有馆员账号不应有的权限（").arg(login)},
        {"another library", otherLibrary.toString(),
         QStringLiteral("本机设置中的账号[folium_staff]连接的是服务器[%1]上的数据库[postgres]，不是要备份的数据库[folium]。")
             .arg(instance)},
    };
    // This machine's settings naming the connection `conStr`, or none.
    const auto storeConnection = [&](const QString& conStr) {
        machine.removeSettings();
        db::ConnectionString cs;
        if (db::ConnectionString::parse(conStr, &cs)) machine.store(settings::connectionValues(cs));
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        storeConnection(c.conStr);
        press(form->Command5);
        ASSERT_EQ(dialogs.messages().size(), 1);
        const QString said = dialogs.messages()[0];
        EXPECT_TRUE(said.startsWith(QStringLiteral("没有配置自动备份：自动备份只用本馆的馆员账号连接数据库，"
                                                   "不保存数据库服务器管理员的账号和密码：") +
                                    c.says))
            << said.toStdString();
        EXPECT_TRUE(said.endsWith(QStringLiteral("请先在本机用系统配置工具填写数据库服务器、馆员账号[folium_staff]和它的密码，"
                                                 "按[测试]、[保存]，再配置自动备份。")))
            << said.toStdString();
        EXPECT_EQ(form->Label2->text(), said);
        EXPECT_EQ(stored(kBackupConnection), "<none>");
        EXPECT_FALSE(QFile::exists(machine.path("cron.d/folium-backup")));
    }

    storeConnection(workstations().toString());
    for (const QString& server : {instance, QStringLiteral("localhost:") + port, QStringLiteral("127.1:") + port}) {
        SCOPED_TRACE(server.toStdString());
        form->Text1->setText(server);
        press(form->Command5);
        EXPECT_EQ(form->Label2->text(), "数据库自动备份配置成功!") << dialogs.messages().join('|').toStdString();
        EXPECT_EQ(stored(kBackupConnection), workstations().toString());
        holdsNoAdministrator();
    }
    // The job as stored backs the library up.
    QString written, error;
    ASSERT_TRUE(runScheduledBackup(&written, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(written));
}

// The scheduled run past its time is stopped, leaves no file and writes its failure
// as an error row of 系统管理 in the operation log and for the utility's next start,
// which tells it once; a later run that succeeds takes an earlier failure's notice away.
TEST_P(KelvraDatabase, AScheduledBackupPastItsTimeIsStoppedLoggedAndToldOnceAtTheNextStart) {
    attach();
    const QString folder = machine.path("backups");
    ASSERT_TRUE(QDir().mkpath(folder));
    machine.store({{QString::fromLatin1(kBackupConnection), workstations().toString()},
                   {QString::fromLatin1(kBackupFile), folder + "/folium.bak"}});
    const auto failedRows = [&] {
        auto db = openFolium();
        QStringList rows;
        QSqlQuery q = db->exec("select cz, xt, bz from log where czy = ?",
                               {QString::fromUtf8(kScheduledBackupOperator)});
        while (q.next()) rows << q.value(0).toString() + '|' + q.value(1).toString() + '|' + q.value(2).toString();
        return rows;
    };
    // Another start of the utility: what it told.
    const auto nextStart = [&] {
        open();
        dialogs.clear();
        form->tellScheduledBackupFailure();
        return dialogs.messages();
    };

    // No time at all: the run is stopped before it could end.
    QString written, error;
    EXPECT_FALSE(runScheduledBackup(&written, &error, std::chrono::milliseconds(0)));
    EXPECT_TRUE(error.contains("超过了允许的时间")) << error.toStdString();
    EXPECT_EQ(written, datedBackupFile(folder + "/folium.bak", QDate::currentDate()));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    const QStringList rows = failedRows();
    ASSERT_EQ(rows.size(), 1);
    const QString notice = rows[0].section('|', 2);
    EXPECT_TRUE(rows[0].startsWith("错误|系统管理|")) << rows[0].toStdString();
    EXPECT_TRUE(notice.startsWith("数据库自动备份没有完成（")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("备份文件[" + written + "]") && notice.endsWith(error)) << notice.toStdString();

    EXPECT_EQ(nextStart(), QStringList{notice});
    EXPECT_EQ(form->Label2->text(), notice);
    EXPECT_TRUE(nextStart().isEmpty());

    // Failed again, then a run that goes through: nothing is told after it.
    EXPECT_FALSE(runScheduledBackup(&written, &error, std::chrono::milliseconds(0)));
    EXPECT_EQ(failedRows().size(), 2);
    ASSERT_TRUE(runScheduledBackup(&written, &error)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_TRUE(nextStart().isEmpty());
    EXPECT_EQ(failedRows().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Db, KelvraDatabase, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         db::testing::BackendParamName());

}  // namespace
}  // namespace folium::launcher
