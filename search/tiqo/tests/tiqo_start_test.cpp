// The search program's start: settings missing, a connection that fails, a
// second copy, and the splash held 3 seconds before the window.

#include "search/tiqo/frm_yjts.h"
#include "search/tiqo/tiqo_start.h"

#include "cataloguing/forms/frm_fzfl.h"

#include "common/db/database.h"
#include "common/db/logins/login_names.h"
#include "common/db/logins/staff_login.h"
#include "common/db/terminal/search_role.h"
#include "common/db/setup/setup.h"
#include "common/db/testing/second_host.h"
#include "common/db/setup/upgrade/upgrade.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/dialogs/testing/window_watch.h"
#include "common/platform/clock.h"
#include "common/platform/starter.h"
#include "common/platform/system_users.h"
#include "common/widgets/help_window.h"
#include "common/settings/store.h"
#include "common/settings/testing/test_machine.h"
#include "search/catalogue/search_connection.h"
#include "common/testing/wait_until.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <iostream>
#include <vector>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folium::tiqo {
namespace {

struct TiqoStartTest : ::testing::Test {
    settings::testing::TestMachine machine;
    ui::ScriptedDialogs dialogs;
    ui::DialogsScope dialogsScope{dialogs};
    platform::ScriptedStarter starter;
    platform::StarterScope starterScope{starter};
    platform::TestClock clock{QDate(2026, 12, 14), QTime(23, 59, 58)};
    platform::ClockScope clockScope{clock};
    int serves = 0;

    void quickHold(TiqoStart& module) {
        module.holdServe = [this] {
            ++serves;
            clock.advance(250);
            QCoreApplication::processEvents();
        };
    }
};

TEST_F(TiqoStartTest, WithoutSettingsItOpensHelpStartsTheSettingsToolAndEnds) {
    TiqoStart module;
    quickHold(module);
    // The help stays open in the program's own window until it is closed.
    QString helpShown;
    ui::testing::waitForWindow(
        QStringLiteral("the help window"), [] { return ui::testing::visibleWindowNamed("frm_help"); },
        [&](QWidget* help) {
            helpShown = static_cast<ui::HelpWindow*>(help)->txtHelp->source().toString();
            help->close();
        },
        {60000});
    EXPECT_EQ(module.Main(), 0);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("使用本系统前请先使用[系统配置工具]配置本系统"));
    EXPECT_TRUE(helpShown.endsWith("/folium.html#settings")) << helpShown.toStdString();
    EXPECT_TRUE(starter.opened().isEmpty());
    ASSERT_EQ(starter.starts().size(), 1);
    EXPECT_EQ(starter.starts()[0].program, machine.programDir() + "/config");
    EXPECT_EQ(module.searchWindow(), nullptr);
}

TEST_F(TiqoStartTest, AConnectionThatFailsEndsIt) {
    machine.store({{"server", machine.path("missing/folium.db")}, {"user", ""}, {"pass", ""}});
    TiqoStart module;
    quickHold(module);
    EXPECT_EQ(module.Main(), 1);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].startsWith("系统初始化错误：")) << dialogs.messages()[0].toStdString();
    EXPECT_EQ(module.searchWindow(), nullptr);
}

// On PostgreSQL the failure says in Chinese what failed, then the server's lines.
TEST_F(TiqoStartTest, AServerThatIsDownOrRefusesThePasswordIsToldInChinese) {
    db::testing::ensureQtApplication();
    db::ConnectionString server;
    QString error;
    ASSERT_TRUE(db::testing::testServer(&server, &error)) << error.toStdString();
    const QString running = QStringLiteral("%1:%2").arg(server.host).arg(server.port);
    const struct {
        const char* name;
        QString server;
        QString sentence;
        const char* english;
        QString leadIn;  // before the words: the client library's where no server answered
    } cases[] = {
        // Nothing listens on port 1.
        {"server down", QStringLiteral("127.0.0.1:1"), QStringLiteral("连接不上数据库服务器[127.0.0.1:1]"), "Connection refused",
         QStringLiteral("\n客户端程序库的说明：")},
        // The test server takes any password: a database that is not there stands
        // for a refusal by the server.
        {"refused by the server", running, QStringLiteral("数据库服务器[%1]上没有数据库[folium]").arg(running),
         "does not exist", QStringLiteral("\n服务器的答复：")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = dialogs.messages().size();
        machine.store({{"server", c.server}, {"user", server.user}, {"pass", server.password},
                       {"searchuser", server.user}, {"searchpass", QStringLiteral("not-the-password")}});
        TiqoStart module;
        quickHold(module);
        EXPECT_EQ(module.Main(), 1);
        ASSERT_EQ(dialogs.messages().size(), before + 1);
        const QString told = dialogs.messages().last();
        EXPECT_TRUE(told.startsWith(QStringLiteral("系统初始化错误：") + c.sentence)) << told.toStdString();
        EXPECT_EQ(dialogs.asked().last().icon, ui::Icon::Critical);
        // The server's own text after the sentence, or the client library's.
        EXPECT_GT(told.indexOf(c.leadIn), 0) << told.toStdString();
        EXPECT_GT(told.indexOf(QString::fromLatin1(c.english)), told.indexOf(c.leadIn)) << told.toStdString();
        EXPECT_EQ(module.searchWindow(), nullptr);
    }
}

TEST_F(TiqoStartTest, TheWindowAfterTheHoldAndNoSecondCopy) {
    QString error;
    auto library = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Tables, &error);
    ASSERT_TRUE(library) << error.toStdString();
    library->db().execute("insert into para (id,hmcd,wxlx) values (1,9,'中文图书')");
    machine.store({{"server", library->connectionString().database}, {"user", ""}, {"pass", ""}});

    TiqoStart module;
    quickHold(module);
    ASSERT_EQ(module.Main(), TiqoStart::kKeepRunning) << dialogs.messages().join('\n').toStdString();
    ASSERT_NE(module.searchWindow(), nullptr);
    // A fixed window, whole and in the middle of a screen of 1024×768.
    QWidget& window = *module.searchWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const QRect frame = window.frameGeometry();
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.width() << "x" << frame.height();
    // (the window manager's title bar, not known before the window shows, may move it a little)
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 16);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 16);
    EXPECT_GE(serves * 250, kSplashHoldMs);  // across midnight too
    EXPECT_EQ(module.gBarcodeLen, 9);
    EXPECT_EQ(module.gCardLen, 7);
    EXPECT_THROW(module.gConn()->execute("insert into log (czy) values ('x')"), db::DbError);

    TiqoStart second;
    EXPECT_EQ(second.Main(), 0);
    // The refusal names the process that runs it.
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString refusal = dialogs.messages().first();
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("图书检索工具已经运行!\n它在本机运行（进程号 %1，用户 ")
                                       .arg(QCoreApplication::applicationPid())))
        << refusal.toStdString();
    {
        // Nor on another display of the machine, nor for another user's session:
        // the machine's login holds the connections of one search.
        settings::testing::ScopedEnv display("DISPLAY", QStringLiteral(":77"));
        settings::testing::ScopedEnv runtime("XDG_RUNTIME_DIR", machine.path(QStringLiteral("another-user")));
        TiqoStart third;
        quickHold(third);
        EXPECT_EQ(third.Main(), 0);
        EXPECT_EQ(dialogs.messages().size(), 2);
        EXPECT_TRUE(dialogs.messages().last().startsWith(QStringLiteral("图书检索工具已经运行!\n")));
        EXPECT_EQ(third.searchWindow(), nullptr);
    }
    module.searchWindow()->close();
}

// What stands in the settings' place and cannot be read is told at the start, in
// Chinese, and never waited on or read whole: a named pipe, a folder, a file far
// larger than the programs write, another user's file he alone may read.
TEST_F(TiqoStartTest, ASettingsFileThatCannotBeReadIsToldAtTheStart) {
    const QString file = machine.settingsFile();
    const QByteArray name = QFile::encodeName(file);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    const struct {
        const char* what;
        std::function<void()> make;
        int user;  // the start's user; 0 for the test's own
        QStringList told;
        QStringList notTold;
    } cases[] = {
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(name.constData(), 0666), 0); }, 0,
         {QStringLiteral("这是一个命名管道（FIFO），不是设置文件")}, {QStringLiteral("原因不明")}},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(file)); }, 0, {QStringLiteral("这是一个文件夹")}, {}},
        // Sparse: no disk is taken, and the start reads none of it.
        {"eight gigabytes",
         [&] {
             QFile big(file);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             ASSERT_TRUE(big.resize(qint64(8) << 30));
         },
         0, {QStringLiteral("它有 8589934592 字节"), QStringLiteral("这不是本系统保存的设置文件")}, {}},
        // Another user's file (nobody's, in root's group, his alone), met by a third user.
        {"another user's",
         [&] {
             QFile other(file);
             ASSERT_TRUE(other.open(QIODevice::WriteOnly));
             other.write("server=db\n");
             other.close();
             ASSERT_EQ(::chown(name.constData(), 65534, 0), 0);
             ASSERT_EQ(::chmod(name.constData(), 0600), 0);
         },
         65533, {QStringLiteral("这个文件属于用户 "), QStringLiteral("权限 0600"), QStringLiteral("chown")},
         {QStringLiteral("adduser")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        QDir().rmdir(file);
        if (c.user != 0) {
            QString shut = ::geteuid() != 0 ? QStringLiteral("needs root to start as another user") : QString();
            for (QDir dir(machine.path(QStringLiteral("."))); shut.isEmpty() && dir.cdUp();) {
                if (!(QFileInfo(dir.path()).permissions() & QFile::ExeOther)) shut = dir.path() + QStringLiteral(" shuts other users out");
                if (dir.isRoot()) break;
            }
            if (!shut.isEmpty()) {
                std::cout << "[ SKIPPED  ] " << c.what << ": " << shut.toStdString() << "\n";
                continue;
            }
        }
        ASSERT_NO_FATAL_FAILURE(c.make());
        // The other user comes through the machine's folders to the file.
        const QString top = machine.path(QStringLiteral("."));
        if (c.user != 0) {
            ASSERT_EQ(::chmod(QFile::encodeName(top).constData(), 0711), 0);
        }
        dialogs.clear();
        QElapsedTimer clock;
        clock.start();
        int ended = -1;
        {
            TiqoStart module;
            quickHold(module);
            if (c.user != 0) {
                // Real and effective, as the user's own start has them; root kept as
                // the saved one to come back to.
                ASSERT_EQ(::setresuid(uid_t(c.user), uid_t(c.user), 0), 0);
                const auto back = qScopeGuard([] { (void)::setresuid(0, 0, 0); });
                ended = module.Main();
            } else {
                ended = module.Main();
            }
            EXPECT_EQ(module.searchWindow(), nullptr);
        }
        if (c.user != 0) ::chmod(QFile::encodeName(top).constData(), 0700);
        EXPECT_EQ(ended, 1);
        EXPECT_LT(clock.elapsed(), 5000);
        ASSERT_EQ(dialogs.messages().size(), 1);
        const QString told = dialogs.messages().first();
        EXPECT_TRUE(told.startsWith(QStringLiteral("注册表访问错误，请重新配置系统参数：无法读取设置文件 ") + file)) << told.toStdString();
        for (const QString& part : c.told) EXPECT_TRUE(told.contains(part)) << told.toStdString();
        for (const QString& part : c.notTold) EXPECT_FALSE(told.contains(part)) << told.toStdString();
    }
    QFile::remove(file);
    QDir().rmdir(file);
}

// A reader's account outside the staff group, on a terminal whose machine's
// settings folder was made each way it can be: by the set-up, by the settings
// tool's first save (now, and as an earlier version made it, root's own), by the
// set-up after the tool had saved. Each start is refused in an error box that
// names the group and the account to add to it, never handing the reader the
// machine's file. The test's folder stands for /etc/folium and the group
// `nogroup` for the staff group, which the reader (uid 65533) is not in.
TEST_F(TiqoStartTest, AReaderOutsideTheStaffGroupIsToldWhichGroupToJoinWhoeverMadeTheFolder) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to start as another user";
    for (QDir dir(machine.path(QStringLiteral("."))); dir.cdUp();) {
        if (!(QFileInfo(dir.path()).permissions() & QFile::ExeOther))
            GTEST_SKIP() << dir.path().toStdString() << " shuts other users out";
        if (dir.isRoot()) break;
    }
    const gid_t staffGid = 65534;
    const QString staff = QStringLiteral("nogroup");
    const uid_t reader = 65533;
    const QString account = platform::userName(reader);
    const QString file = machine.settingsFile();
    const QString folder = QFileInfo(file).absolutePath();
    settings::testing::MachineFileScope machineFile(file, staff);

    const auto place = [](const QString& name, mode_t mode, gid_t group) {
        const QByteArray path = QFile::encodeName(name);
        ASSERT_EQ(::chown(path.constData(), 0, group), 0) << name.toStdString();
        ASSERT_EQ(::chmod(path.constData(), mode), 0) << name.toStdString();
    };
    const auto saveByHand = [&] {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("server=db\n");
    };
    const QString joinStaff = QStringLiteral("adduser %1 %2").arg(account, staff);
    const struct {
        const char* folder;
        std::function<void()> make;
        QStringList told;
    } cases[] = {
        {"made by the set-up",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             saveByHand();
             place(folder, 0750, staffGid);
             place(file, 0640, staffGid);
         },
         {QStringLiteral("本机的设置只有用户组 %1 的成员可以读取").arg(staff), joinStaff}},
        {"made by the settings tool's save",
         [&] {
             ASSERT_TRUE(settings::writeValues({{QString::fromLatin1(settings::kServer), QStringLiteral("db")}}, file));
             EXPECT_EQ(QFileInfo(folder).groupId(), staffGid);
             EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
         },
         {QStringLiteral("本机的设置只有用户组 %1 的成员可以读取").arg(staff), joinStaff}},
        {"made root's own by an earlier settings tool",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             saveByHand();
             place(folder, 0755, 0);
             place(file, 0640, 0);
         },
         {QStringLiteral("本机的设置应由用户组 %1 的成员读取").arg(staff), QStringLiteral("scripts/setup.sh"), joinStaff}},
        {"given the group after the file was saved",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             saveByHand();
             place(folder, 0750, staffGid);
             place(file, 0640, 0);
         },
         {QStringLiteral("本机的设置只有用户组 %1 的成员可以读取").arg(staff), joinStaff}},
        {"open to all, the file the group's",
         [&] {
             ASSERT_TRUE(QDir().mkpath(folder));
             saveByHand();
             place(folder, 0755, staffGid);
             place(file, 0640, 0);
         },
         {QStringLiteral("chown root:%1 ").arg(staff), joinStaff}},
    };
    const QByteArray top = QFile::encodeName(machine.path(QStringLiteral(".")));
    ASSERT_EQ(::chmod(top.constData(), 0711), 0);
    const auto closeTop = qScopeGuard([&] { ::chmod(top.constData(), 0700); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        QDir(folder).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(c.make());
        dialogs.clear();
        int ended = -1;
        {
            TiqoStart module;
            quickHold(module);
            // The reader's own ids and no group of root's: real and effective, root
            // kept as the saved ones to come back to.
            std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
            ASSERT_EQ(::getgroups(int(groups.size()), groups.data()), int(groups.size()));
            ASSERT_EQ(::setgroups(0, nullptr), 0);
            ASSERT_EQ(::setresgid(reader, reader, 0), 0);
            ASSERT_EQ(::setresuid(reader, reader, 0), 0);
            const auto back = qScopeGuard([&] {
                (void)::setresuid(0, 0, 0);
                (void)::setresgid(0, 0, 0);
                (void)::setgroups(groups.size(), groups.data());
            });
            ended = module.Main();
            EXPECT_EQ(module.searchWindow(), nullptr);
        }
        EXPECT_EQ(ended, 1);
        ASSERT_EQ(dialogs.asked().size(), 1);
        const ui::Asked& told = dialogs.asked().first();
        EXPECT_EQ(told.icon, ui::Icon::Critical);
        EXPECT_TRUE(told.text.startsWith(QStringLiteral("注册表访问错误，请重新配置系统参数：无法读取设置文件 ") + file))
            << told.text.toStdString();
        for (const QString& part : c.told) EXPECT_TRUE(told.text.contains(part)) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QStringLiteral("chown 您的登录名"))) << told.text.toStdString();
        EXPECT_FALSE(told.text.contains(QStringLiteral("chown ") + account)) << told.text.toStdString();
    }
    QDir(folder).removeRecursively();
}

// The library "folium" on the test server with a title and its copy, its staff
// login owning it as the server utility makes it, and a terminal's login made for
// it as the settings tool makes one; dropped with it. `db` is the administrator's.
struct TerminalLibrary {
    db::ConnectionString server, folium, staff;
    std::unique_ptr<db::Database> db;
    db::SearchLogin login;

    void make(const QString& machineName) {
        db::testing::ensureQtApplication();
        QString error;
        ASSERT_TRUE(db::testing::testServer(&server, &error)) << error.toStdString();
        folium = server;
        folium.database = QStringLiteral("folium");
        db::dropServerDatabase(folium);
        dropStaffLogin();
        ASSERT_TRUE(db::createServerDatabase(folium, &error)) << error.toStdString();
        db = db::Database::open(folium, &error);
        ASSERT_TRUE(db) << error.toStdString();
        db::testing::workOnLibraryTables(*db);  // the administrator's new library, filled
        db::createDatabase(*db, QString::fromUtf8(db::testing::kTestLibraryName));
        db->execute("insert into sm (kzh,sm,zzmc,lx) values ('1','红楼梦','曹雪芹','中文图书')");
        db->execute("insert into scxx (tmh,kzh,zt) values ('0000001','1','馆藏')");
        staff = db::testing::handToOwnerLogin(*db, db::staffLoginName(folium.database));
        login = db::createNewSearchLogin(*db, db::searchLoginName(folium.database, machineName));
    }
    void dropStaffLogin() {
        if (auto admin = db::Database::open(server))
            admin->execute(QStringLiteral("drop role if exists %1").arg(db::quotedAnyName(db::staffLoginName(folium.database))));
    }
    // The login's sessions (from `address` only, when given).
    int sessions(const QString& address = {}) {
        if (address.isEmpty())
            return db->scalar(QStringLiteral("select count(*) from pg_stat_activity where usename = ?"), {login.name}).toInt();
        return db->scalar(QStringLiteral("select count(*) from pg_stat_activity where usename = ? and client_addr = cast(? as inet)"),
                          {login.name, address})
            .toInt();
    }
    // The server's numbers of the login's sessions.
    QVariantList sessionPids() {
        QVariantList pids;
        for (const QVariantList& row :
             db->select(QStringLiteral("select pid from pg_stat_activity where usename = ?"), {login.name}).rows)
            pids << row.value(0);
        return pids;
    }
    // Waits until the server has let each of the sessions `pids` go, whether its program
    // closed it or the server found it dead: it then no longer counts against the
    // login's limit of connections, a little after it left the list of sessions.
    // (A number the system gave to another program's session since is left alone.)
    void awaitGone(const QVariantList& pids) {
        for (const QVariant& pid : pids)
            db->select(QStringLiteral("select pg_terminate_backend(p.pid, 10000) from (select cast(? as integer) as pid) p "
                                      "where not exists (select 1 from pg_stat_activity a "
                                      "                  where a.pid = p.pid and a.usename is distinct from ?)"),
                       {pid, login.name});
    }
    // The terminal's settings: the server as `host`, its login.
    QList<QPair<QString, QString>> terminalSettings(const QString& host) const {
        return {{QString::fromLatin1(settings::kServer), QStringLiteral("%1:%2").arg(host).arg(server.port)},
                {QString::fromLatin1(settings::kSearchUser), login.name},
                {QString::fromLatin1(settings::kSearchPass), login.password}};
    }
    ~TerminalLibrary() {
        if (!db) return;
        try {
            if (!login.name.isEmpty()) {
                db->execute("select pg_terminate_backend(pid) from pg_stat_activity where usename = ?", {login.name});
                db->execute(QStringLiteral("drop owned by \"%1\"").arg(login.name));
                db->execute(QStringLiteral("drop role \"%1\"").arg(login.name));
            }
        } catch (const db::DbError&) {
        }
        db.reset();
        db::dropServerDatabase(folium);
        try {
            dropStaffLogin();
        } catch (const db::DbError&) {
        }
    }
};

// On PostgreSQL a terminal never runs on a login that can write: the staff's
// login, read-only only by its session, is refused with the settings to change.
TEST_F(TiqoStartTest, ALoginThatCanWriteEndsItWithTheSettingToChange) {
    TerminalLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.make(QStringLiteral("writer")));
    machine.store({{"server", QStringLiteral("%1:%2").arg(library.server.host).arg(library.server.port)},
                   {"user", library.staff.user},
                   {"pass", library.staff.password}});
    TiqoStart module;
    quickHold(module);
    EXPECT_EQ(module.Main(), 1);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("配置中没有检索账号"))) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(dialogs.messages()[0].contains(machine.settingsFile()));
    EXPECT_EQ(module.searchWindow(), nullptr);
    EXPECT_EQ(module.gConn(), nullptr);
}

// A library whose owner may do more on the server than a staff login is searched
// by no terminal, whatever its login: the administrator's is to be handed to the
// staff login (配置数据库), the staff login's right more taken back; then it starts.
TEST_F(TiqoStartTest, ALibraryALoginThatMayDoMoreOwnsIsNotSearched) {
    TerminalLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.make(QStringLiteral("owned")));
    machine.store(library.terminalSettings(library.server.host));
    const QString staff = db::quotedAnyName(library.staff.user), folium = db::quotedAnyName(library.folium.database);
    const struct {
        const char* what;
        QStringList statements;
        QStringList told;  // what the refusal names; none: the search starts
    } cases[] = {
        {"the administrator's",
         {QStringLiteral("alter database %1 owner to %2").arg(folium, db::quotedAnyName(library.server.user))},
         {QStringLiteral("图书馆数据库[folium]的所有者是登录账号[%1]").arg(library.server.user), QStringLiteral("SUPERUSER"),
          QStringLiteral("[配置数据库]"), QStringLiteral("馆员账号[%1]").arg(library.staff.user)}},
        {"its staff login's, which may create databases",
         {QStringLiteral("alter database %1 owner to %2").arg(folium, staff), QStringLiteral("alter role %1 createdb").arg(staff)},
         {QStringLiteral("图书检索工具不打开图书馆数据库[folium]：馆员账号[%1]").arg(library.staff.user), QStringLiteral("（CREATEDB）"),
          QStringLiteral("alter role %1 nocreatedb").arg(staff)}},
        {"its staff login's, which may do no more", {QStringLiteral("alter role %1 nocreatedb").arg(staff)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& statement : c.statements) library.db->execute(statement);
        dialogs.clear();
        TiqoStart module;
        quickHold(module);
        const int code = module.Main();
        if (c.told.isEmpty()) {
            ASSERT_EQ(code, TiqoStart::kKeepRunning) << dialogs.messages().join('|').toStdString();
            module.searchWindow()->close();
            continue;
        }
        EXPECT_EQ(code, 1);
        EXPECT_EQ(module.searchWindow(), nullptr);
        ASSERT_EQ(dialogs.messages().size(), 1);
        for (const QString& named : c.told)
            EXPECT_TRUE(dialogs.messages()[0].contains(named)) << named.toStdString() << ": " << dialogs.messages()[0].toStdString();
    }
}

// A library still at schema 27 (the new programs installed, the library not yet
// upgraded): the search does not start, and says the library is to be upgraded
// first and how, on either database; once upgraded by the tables' owner it starts.
TEST_F(TiqoStartTest, ALibraryNotYetUpgradedIsToldToBeUpgradedFirst) {
    const auto refused = [&](const QString& version, const QString& login) {
        TiqoStart module;
        quickHold(module);
        EXPECT_EQ(module.Main(), 1);
        EXPECT_EQ(module.searchWindow(), nullptr);
        ASSERT_EQ(dialogs.messages().size(), 1);
        const QString told = dialogs.messages().first();
        EXPECT_TRUE(told.startsWith(QStringLiteral("图书馆的数据库%1，本程序用的是第%2版：数据库升级以前不能使用图书检索工具。")
                                        .arg(version)
                                        .arg(db::kSchemaVersion)))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("用%1启动本系统的程序").arg(login))) << told.toStdString();
        dialogs.clear();
    };
    {
        SCOPED_TRACE("SQLite");
        QString error;
        auto library = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Tables, &error);
        ASSERT_TRUE(library) << error.toStdString();
        library->db().execute("insert into para (id,hmcd,wxlx) values (1,7,'中文图书')");
        db::setStoredSchemaVersion(library->db(), 27);
        machine.store({{"server", library->connectionString().database}, {"user", ""}, {"pass", ""}});
        refused(QStringLiteral("是第27版"), QStringLiteral("工作人员的账号"));
    }
    SCOPED_TRACE("PostgreSQL");
    TerminalLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.make(QStringLiteral("older")));
    // As the last version left it: no version a terminal reads, the borrowers' view a
    // plain join of every reader, granted to the terminals.
    const std::unique_ptr<db::Database> staff = db::Database::open(library.staff);
    ASSERT_TRUE(staff);
    db::Database& owner = *staff;
    const QString terminals = db::terminalsRole(owner);
    owner.execute("drop view folium_schema_version");
    owner.execute("drop view current_borrowers");
    owner.execute("drop function current_borrower(text)");
    owner.execute("create view current_borrowers as select b.tmh, a.dzzh, a.dzxm, a.dzdw, b.jcrq, b.yhrq "
                  "from lt b join reader a on a.dzzh = b.dzzh");
    owner.execute(QStringLiteral("grant select on current_borrowers to \"%1\"").arg(terminals));
    db::setStoredSchemaVersion(owner, 27);
    machine.store(library.terminalSettings(library.server.host));
    refused(QStringLiteral("是较早的版本"), QStringLiteral("本馆的馆员账号[%1]（数据表的所有者）").arg(library.staff.user));

    EXPECT_EQ(db::checkAndUpgradeSchema(owner), db::SchemaState::Ok);
    TiqoStart module;
    quickHold(module);
    ASSERT_EQ(module.Main(), TiqoStart::kKeepRunning) << dialogs.messages().join('|').toStdString();
    module.searchWindow()->close();
}

// The row of `grid` whose first column is `text`; -1 when none.
int rowOf(const QTableWidget* grid, const QString& text) {
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->item(r, 0) && grid->item(r, 0)->text() == text) return r;
    return -1;
}

// At a terminal of a server library, with its own login: 选择分类号 shows the
// schedule's three lists, a class is chosen, and the search by it finds its title.
TEST_F(TiqoStartTest, TheClassPickerWorksWithTheTerminalsOwnLogin) {
    TerminalLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.make(QStringLiteral("picker")));
    db::Database& owner = *library.db;
    // A detailed class under the first lists the picker opens with (A, A1), and one
    // under I; the title is of the latter.
    owner.execute("insert into fzfl (jb,ej,mx,mxsm) values ('A','A1','A11','马克思、恩格斯全集'),"
                  "('I','I2','I207.41','古典小说')");
    owner.execute("insert into fzfl (jb,ej,ejsm) values ('I','I2','中国文学')");
    owner.execute("update sm set flh='I207.41', zch='C1' where kzh='1'");
    machine.store(library.terminalSettings(library.server.host));
    TiqoStart module;
    quickHold(module);
    ASSERT_EQ(module.Main(), TiqoStart::kKeepRunning) << dialogs.messages().join('|').toStdString();
    frm_yjts& window = *module.searchWindow();

    bool chosen = false;
    ui::testing::waitForWindow(QStringLiteral("the classification picker"), [] { return ui::testing::visibleWindowNamed(QStringLiteral("frm_fzfl")); }, [&](QWidget* shown) {
        auto* picker = static_cast<catforms::frm_fzfl*>(shown);
        const auto close = qScopeGuard([&] {
            if (picker->isVisible()) picker->reject();
        });
        const auto filled = [](const QTableWidget* grid, const QString& text) {
            return folium::testing::waitUntil([&] { return rowOf(grid, text) >= 0; });
        };
        ASSERT_TRUE(filled(picker->mfdl, QStringLiteral("I")));
        ASSERT_TRUE(filled(picker->mfej, QStringLiteral("A1")));
        ASSERT_TRUE(filled(picker->mfxf, QStringLiteral("A11")));
        picker->mfdl_Click(rowOf(picker->mfdl, QStringLiteral("I")) + 1);
        ASSERT_TRUE(filled(picker->mfej, QStringLiteral("I2")));
        picker->mfej_Click(rowOf(picker->mfej, QStringLiteral("I2")) + 1);
        ASSERT_TRUE(filled(picker->mfxf, QStringLiteral("I207.41")));
        picker->mfxf_Click(rowOf(picker->mfxf, QStringLiteral("I207.41")) + 1);
        chosen = true;
        picker->CmdOk->click();
    });
    // 分类号 opens the picker, which reads its lists behind the window; the class
    // chosen is searched by it.
    window.Option[2]->click();
    EXPECT_TRUE(folium::testing::waitUntil([&] { return chosen; }));
    EXPECT_EQ(window.Text1->text(), QStringLiteral("I207.41"));
    EXPECT_TRUE(folium::testing::waitUntil([&] { return window.titleFrame->title() == QStringLiteral("检中[1]种"); }))
        << window.titleFrame->title().toStdString();
    EXPECT_EQ(window.Label3[0]->text(), QStringLiteral("红楼梦"));
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
    window.close();
}

// A reading the server refuses the terminal's login (a grant an administrator took
// back) is told in Chinese on each of the search's paths, the server's words
// (naming the table) only after it: the start, the class picker, the search, a
// copy's loan.
TEST_F(TiqoStartTest, AReadingTheServerRefusesIsToldInChineseFirst) {
    TerminalLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.make(QStringLiteral("refused")));
    const std::unique_ptr<db::Database> staff = db::Database::open(library.staff);
    ASSERT_TRUE(staff);
    db::Database& owner = *staff;
    const QString terminals = db::terminalsRole(owner);
    machine.store(library.terminalSettings(library.server.host));
    const struct {
        const char* path;
        const char* table;
        std::function<void(frm_yjts&)> act;
    } cases[] = {
        {"the start", "para", {}},
        {"the class picker", "fzfl",
         // The picker stays open until its refused reading is told; it closes with
         // the window.
         [](frm_yjts& w) { w.Command1->click(); }},
        {"the search", "sm",
         [](frm_yjts& w) {
             w.Text1->setText(QStringLiteral("红楼"));
             w.Command3->click();
         }},
        {"a copy's loan", "current_borrowers",
         [](frm_yjts& w) {
             w.Text1->setText(QStringLiteral("红楼"));
             w.Command3->click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        db::grantSearchRole(owner);
        owner.execute(QStringLiteral("revoke select on %1 from \"%2\"").arg(QString::fromLatin1(c.table), terminals));
        dialogs.clear();
        {
            TiqoStart module;
            quickHold(module);
            const int started = module.Main();
            if (c.act) {
                ASSERT_EQ(started, TiqoStart::kKeepRunning) << dialogs.messages().join('|').toStdString();
                c.act(*module.searchWindow());
                EXPECT_TRUE(folium::testing::waitUntil([&] { return !dialogs.messages().isEmpty(); }));
                module.searchWindow()->close();
            } else {
                EXPECT_EQ(started, 1);
            }
        }
        ASSERT_FALSE(dialogs.messages().isEmpty());
        const QString told = dialogs.messages().join('|');
        const QString sentence = QStringLiteral("数据库服务器拒绝了账号[%1]的这项操作：这个账号没有所需的权限，"
                                                "请数据库管理员为它授权。\n服务器的答复：")
                                     .arg(library.login.name);
        const qsizetype at = told.indexOf(sentence);
        ASSERT_GE(at, 0) << told.toStdString();
        EXPECT_TRUE(told.mid(at + sentence.size()).contains(QLatin1String(c.table))) << told.toStdString();
        for (const char* english : {"permission", "denied", "42501"})
            EXPECT_FALSE(told.left(at).contains(QLatin1String(english), Qt::CaseInsensitive)) << told.toStdString();
        EXPECT_FALSE(told.contains(QLatin1String("42501"))) << told.toStdString();
    }
    db::grantSearchRole(owner);
}

// A second copy is kept out after the settings are saved while a copy runs: the
// save writes a new file and renames it over the one the copy holds.
TEST_F(TiqoStartTest, ASaveOfTheSettingsKeepsASecondCopyOut) {
    QString error;
    auto library = db::testing::TestDatabase::create(db::testing::Backend::SQLite, db::testing::Schema::Tables, &error);
    ASSERT_TRUE(library) << error.toStdString();
    library->db().execute("insert into para (id,hmcd,wxlx) values (1,7,'中文图书')");
    machine.store({{"server", library->connectionString().database}, {"user", ""}, {"pass", ""}});
    const auto fileNumber = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(machine.settingsFile()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    TiqoStart first;
    quickHold(first);
    ASSERT_EQ(first.Main(), TiqoStart::kKeepRunning) << dialogs.messages().join('\n').toStdString();
    const ino_t held = fileNumber();
    for (const char* prompt : {"0", "1"}) {
        SCOPED_TRACE(prompt);
        ASSERT_TRUE(settings::writeValues({{QString::fromLatin1(settings::kPrompt), QString::fromLatin1(prompt)}},
                                          machine.settingsFile()));
        EXPECT_NE(fileNumber(), held);  // another file in its place
        dialogs.clear();
        TiqoStart second;
        quickHold(second);
        EXPECT_EQ(second.Main(), 0);
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages().first().startsWith(QStringLiteral("图书检索工具已经运行!\n它在本机运行（进程号 %1")
                                                               .arg(QCoreApplication::applicationPid())))
            << dialogs.messages().first().toStdString();
        EXPECT_EQ(second.searchWindow(), nullptr);
    }
    first.searchWindow()->close();
}

// A login that is not this library's terminal login is refused first, in Chinese,
// before the library's version is read (which it may not read): one made by hand
// for an older version, left in the role all libraries shared, and another
// library's are refused by the server at connection, told that they are not this
// library's; the one made by hand, moved into the library's terminals' role, starts.
TEST_F(TiqoStartTest, ALoginThatIsNotThisLibrarysIsToldSoFirst) {
    TerminalLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.make(QStringLiteral("judged")));
    db::Database& owner = *library.db;
    const QString terminals = db::terminalsRole(owner);
    owner.execute("do $$ begin create role folium_search nologin; "
                  "exception when duplicate_object or unique_violation then null; end $$");
    const QString handMade = QStringLiteral("folium_handmade_login"), visitor = QStringLiteral("folium_visitor_login"),
                  otherRole = QStringLiteral("folium_other_terminals");
    const auto drop = qScopeGuard([&] {
        for (const QString& role : {handMade, visitor, otherRole})
            owner.execute(QStringLiteral("drop role if exists \"%1\"").arg(role));
    });
    owner.execute(QStringLiteral("create role \"%1\" login in role folium_search").arg(handMade));
    owner.execute(QStringLiteral("create role \"%1\" nologin").arg(otherRole));
    owner.execute(QStringLiteral("create role \"%1\" login connection limit 3 in role \"%2\"").arg(visitor, otherRole));
    // Neither may connect to the library: the server refuses them, and the start
    // says whose they are not.
    for (const QString& login : {handMade, visitor}) {
        SCOPED_TRACE(login.toStdString());
        machine.store({{QString::fromLatin1(settings::kServer), QStringLiteral("%1:%2").arg(library.server.host).arg(library.server.port)},
                       {QString::fromLatin1(settings::kSearchUser), login},
                       {QString::fromLatin1(settings::kSearchPass), QStringLiteral("any")}});
        dialogs.clear();
        TiqoStart module;
        quickHold(module);
        EXPECT_EQ(module.Main(), 1);
        ASSERT_EQ(dialogs.messages().size(), 1);
        const QString told = dialogs.messages().first();
        EXPECT_TRUE(told.contains(QStringLiteral("账号[%1]不是数据库服务器[").arg(login))) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("上数据库[%1]这个图书馆的账号").arg(library.folium.database))) << told.toStdString();
    }
    // Made the library's by the administrator, the login made by hand starts.
    for (const QString& statement : {QStringLiteral("grant \"%1\" to \"%2\"").arg(terminals, handMade),
                                     QStringLiteral("revoke \"folium_search\" from \"%1\"").arg(handMade),
                                     QStringLiteral("alter role \"%1\" connection limit 3").arg(handMade)})
        owner.execute(statement);
    machine.store({{QString::fromLatin1(settings::kSearchUser), handMade}});
    dialogs.clear();
    TiqoStart module;
    quickHold(module);
    ASSERT_EQ(module.Main(), TiqoStart::kKeepRunning) << dialogs.messages().join('|').toStdString();
    module.searchWindow()->close();
}

// 关闭 while the window waits on a silent line ends the program there and then, not
// once its connections' threads have given up.
TEST_F(TiqoStartTest, ClosingWhileTheLineIsSilentEndsTheProgramAtOnce) {
    const db::testing::SecondHost host = db::testing::secondHost();
    if (!host.missing.isEmpty())
        GTEST_SKIP() << "no second host to cut off (network namespaces could not be made: "
                     << host.missing.toStdString() << ")";
    TerminalLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.make(QStringLiteral("closed")));
    machine.store(library.terminalSettings(host.serverAddress));
    QElapsedTimer sinceClose;
    qint64 endedAfter = -1;
    TiqoStart::processEnd() = [&] { endedAfter = sinceClose.elapsed(); };
    const auto noEnd = qScopeGuard([] { TiqoStart::processEnd() = nullptr; });
    auto module = std::make_unique<TiqoStart>();
    {
        db::testing::FromSecondHost there(host);
        ASSERT_TRUE(there.error().isEmpty()) << there.error().toStdString();
        quickHold(*module);
        ASSERT_EQ(module->Main(), TiqoStart::kKeepRunning) << dialogs.messages().join('|').toStdString();
    }
    const QPointer<frm_yjts> window = module->searchWindow();
    // Kept when closed, so that the search pressed may end here; the program itself
    // has ended by then.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    db::testing::SilentCut cut(host);
    ASSERT_TRUE(cut.error().isEmpty()) << cut.error().toStdString();
    QTimer::singleShot(2000, window, [&] {
        sinceClose.start();
        window->Command2->click();
    });
    window->Text1->setText(QStringLiteral("红楼"));
    window->Command3->click();  // waits on the silent line; 关闭 meanwhile
    EXPECT_TRUE(folium::testing::waitUntil([&] { return endedAfter >= 0; }));
    EXPECT_LT(endedAfter, 1000);
    EXPECT_FALSE(window->isVisible());
    module.reset();
}

// A terminal whose login holds every connection it may (three) is told in Chinese
// what to do, then the server's words.
TEST_F(TiqoStartTest, ATerminalWhoseConnectionsAreAllHeldIsToldWhatToDo) {
    TerminalLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.make(QStringLiteral("held")));
    db::ConnectionString cs = library.folium;
    cs.user = library.login.name;
    cs.password = library.login.password;
    std::vector<std::unique_ptr<db::Database>> held;
    for (int i = 0; i < db::kSearchLoginConnections; ++i) {
        QString error;
        held.push_back(db::Database::open(cs, &error));
        ASSERT_TRUE(held.back()) << error.toStdString();
    }
    machine.store(library.terminalSettings(library.server.host));
    {
        TiqoStart module;
        quickHold(module);
        EXPECT_EQ(module.Main(), 1);
        EXPECT_EQ(module.searchWindow(), nullptr);
    }
    ASSERT_EQ(dialogs.messages().size(), 1);
    const QString told = dialogs.messages()[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("系统初始化错误：检索账号[%1]在数据库服务器[%2:%3]上的连接已经用满：")
                                    .arg(library.login.name, library.server.host)
                                    .arg(library.server.port)))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("服务器在50秒内发现并清除它们：请等两分钟后再启动图书检索工具。"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\n服务器的答复：")) && told.contains(QStringLiteral("too many connections for role")))
        << told.toStdString();

    // Once they are let go, it starts.
    const QVariantList heldPids = library.sessionPids();
    held.clear();
    library.awaitGone(heldPids);
    TiqoStart again;
    quickHold(again);
    EXPECT_EQ(again.Main(), TiqoStart::kKeepRunning) << dialogs.messages().join('|').toStdString();
    if (again.searchWindow()) again.searchWindow()->close();
}

// A terminal whose line was cut and whose power went: its search's three sessions
// stay on the server with nothing to answer for them or reset them, and hold its
// login's connections. The server asks the silent terminal and drops them, so the
// terminal starts again and searches within the time docs/shared-server.md gives: its
// questions' time (here the login's own, a second apart, set as an administrator
// may set them), not the system's two hours.
TEST_F(TiqoStartTest, ATerminalCutOffStartsAgainOnceTheServerFindsItsSessionsDead) {
    const db::testing::SecondHost host = db::testing::secondHost();
    if (!host.missing.isEmpty())
        GTEST_SKIP() << "no second host to cut off (network namespaces could not be made: "
                     << host.missing.toStdString() << ")";
    TerminalLibrary library;
    ASSERT_NO_FATAL_FAILURE(library.make(QStringLiteral("cut")));
    for (const char* setting : {"tcp_keepalives_idle = 1", "tcp_keepalives_interval = 1", "tcp_keepalives_count = 2",
                                "tcp_user_timeout = 3000"})
        library.db->execute(QStringLiteral("alter role \"%1\" set %2").arg(library.login.name, QString::fromLatin1(setting)));

    // The public search running on the other host, as it runs on a terminal.
    QTemporaryDir terminalDir;
    ASSERT_TRUE(terminalDir.isValid());
    const QString terminalSettings = terminalDir.filePath(QStringLiteral("connect.conf"));
    ASSERT_TRUE(settings::writeValues(library.terminalSettings(host.serverAddress), terminalSettings));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QString::fromLatin1(settings::kEnvironmentVariable), terminalSettings);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), terminalDir.path());
    QProcess terminal;
    terminal.setProcessEnvironment(environment);
    terminal.setProcessChannelMode(QProcess::MergedChannels);
    terminal.start(QStringLiteral("ip"), {QStringLiteral("netns"), QStringLiteral("exec"), host.name,
                                          QStringLiteral(FOLIUM_TIQO_PROGRAM)});
    const auto stopTerminal = qScopeGuard([&] {
        terminal.kill();
        terminal.waitForFinished(-1);
    });
    ASSERT_TRUE(terminal.waitForStarted(-1));
    // Its window's connection and its list's two, from the other host.
    const bool searching = folium::testing::waitUntil(
        [&] { return terminal.state() != QProcess::Running || library.sessions(host.address) == db::kSearchLoginConnections; });
    ASSERT_TRUE(searching && terminal.state() == QProcess::Running)
        << library.sessions(host.address) << " sessions; the terminal said: " << terminal.readAll().toStdString();

    const QVariantList terminalPids = library.sessionPids();

    // The line is cut, then the power goes: nothing answers, nothing is reset.
    const QStringList link{QStringLiteral("ip"), QStringLiteral("-n"), host.name, QStringLiteral("link"),
                           QStringLiteral("set"), host.link};
    ASSERT_EQ(db::testing::runCommand(link + QStringList{QStringLiteral("down")}), QString());
    const auto mendTheLine = qScopeGuard([&] { db::testing::runCommand(link + QStringList{QStringLiteral("up")}); });
    terminal.kill();
    ASSERT_TRUE(terminal.waitForFinished(-1));

    // The server finds the sessions dead, within the time docs/shared-server.md gives.
    const int toldSeconds = db::kKeepaliveIdleSeconds + db::kKeepaliveIntervalSeconds * db::kKeepaliveCount;
    ASSERT_TRUE(QTest::qWaitFor([&] { return library.sessions() == 0; }, toldSeconds * 1000))
        << library.sessions() << " dead sessions still held";
    library.awaitGone(terminalPids);

    // The terminal, started again, searches.
    machine.store(library.terminalSettings(library.server.host));
    TiqoStart module;
    quickHold(module);
    ASSERT_EQ(module.Main(), TiqoStart::kKeepRunning) << dialogs.messages().join('|').toStdString();
    frm_yjts& window = *module.searchWindow();
    window.Text1->setText(QStringLiteral("红楼"));
    window.Command3->click();
    EXPECT_TRUE(folium::testing::waitUntil([&] { return window.titleFrame->title() == QStringLiteral("检中[1]种"); }))
        << window.titleFrame->title().toStdString();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();
    window.close();
}

}  // namespace
}  // namespace folium::tiqo
