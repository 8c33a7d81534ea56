// The search program's start: settings missing, a connection that fails, a
// second copy, and the splash held 3 seconds before the window.

#include "search/tiqo/frm_yjts.h"
#include "search/tiqo/tiqo_start.h"

#include "common/db/database.h"
#include "common/db/setup.h"
#include "common/db/testing/test_database.h"
#include "common/dialogs/scripted_dialogs.h"
#include "common/dialogs/testing/window_watch.h"
#include "common/platform/clock.h"
#include "common/platform/starter.h"
#include "common/widgets/help_window.h"
#include "launcher/tests/test_support.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace folium::tiqo {
namespace {

struct TiqoStartTest : ::testing::Test {
    launcher::testing::TestMachine machine;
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
    ui::testing::whenWindow([] { return ui::testing::visibleWindowNamed("frm_help"); }, [&](QWidget* help) {
        helpShown = static_cast<ui::HelpWindow*>(help)->txtHelp->source().toString();
        help->close();
    });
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
    } cases[] = {
        // Nothing listens on port 1.
        {"server down", QStringLiteral("127.0.0.1:1"), QStringLiteral("连接不上数据库服务器[127.0.0.1:1]"), "Connection refused"},
        // The test server takes any password: a database that is not there stands
        // for a refusal by the server.
        {"refused by the server", running, QStringLiteral("数据库服务器[%1]上没有数据库[folium]").arg(running),
         "does not exist"},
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
        // The server's own text after the sentence.
        EXPECT_GT(told.indexOf(QString::fromLatin1(c.english)), 0) << told.toStdString();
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
    EXPECT_EQ(dialogs.messages(), QStringList{"图书检索工具已经运行!"});
    module.searchWindow()->close();
}

// On PostgreSQL a terminal never runs on a login that can write: the staff's
// login, read-only only by its session, is refused with the settings to change.
TEST_F(TiqoStartTest, ALoginThatCanWriteEndsItWithTheSettingToChange) {
    db::testing::ensureQtApplication();
    db::ConnectionString server;
    QString error;
    ASSERT_TRUE(db::testing::testServer(&server, &error)) << error.toStdString();
    db::ConnectionString folium = server;
    folium.database = QStringLiteral("folium");
    ASSERT_TRUE(db::createServerDatabase(folium, &error)) << error.toStdString();
    machine.store({{"server", QStringLiteral("%1:%2").arg(server.host).arg(server.port)},
                   {"user", server.user},
                   {"pass", server.password}});
    TiqoStart module;
    quickHold(module);
    EXPECT_EQ(module.Main(), 1);
    ASSERT_EQ(dialogs.asked().size(), 1);
    EXPECT_EQ(dialogs.asked()[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(dialogs.messages()[0].startsWith(QStringLiteral("配置中没有检索账号"))) << dialogs.messages()[0].toStdString();
    EXPECT_TRUE(dialogs.messages()[0].contains(machine.settingsFile()));
    EXPECT_EQ(module.searchWindow(), nullptr);
    EXPECT_EQ(module.gConn(), nullptr);
    db::dropServerDatabase(folium);
}

}  // namespace
}  // namespace folium::tiqo
