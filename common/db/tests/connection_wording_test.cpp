// A connection refused for each cause is told by the cause's code: the same Chinese
// sentence whether the server speaks English or Chinese and whatever the language
// of the machine (the client library's), the server's words after it as they are.
// A right refused to a statement and a stale plan are known by their codes too.
#include "common/db/connection/connection_failure.h"
#include "common/db/database.h"
#include "common/db/testing/own_server.h"
#include "common/db/testing/second_host.h"
#include "common/db/testing/test_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <memory>

using namespace folium::db;
using folium::db::testing::OwnServer;
using folium::db::testing::ensureQtApplication;

namespace {

bool hasChinese(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) return true;
    return false;
}

// What the opening of `cs` said; empty when it opened.
QString openingOf(const ConnectionString& cs) {
    QString error;
    const std::unique_ptr<Database> db = Database::open(cs, &error);
    return db ? QString() : error;
}

// Has the server speak `locale` to every new session; empty when done.
QString speak(const OwnServer& server, const QString& locale) {
    QString error;
    {
        auto db = Database::open(server.connectionString(), &error);
        if (!db) return error;
        try {
            db->execute(QStringLiteral("alter system set lc_messages = '%1'").arg(locale));
            db->scalar(QStringLiteral("select pg_reload_conf()"));
        } catch (const DbError& e) {
            return e.message();
        }
    }
    // A new session takes the settings the server has read last.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        auto db = Database::open(server.connectionString(), &error);
        if (!db) return error;
        if (db->scalar(QStringLiteral("show lc_messages")).toString() == locale) return {};
        QThread::msleep(20);
    }
    return QStringLiteral("the server did not take lc_messages=%1").arg(locale);
}

TEST(ConnectionWordingTest, CausesAreKnownByTheirCodesInEitherLanguageOfTheServer) {
    ensureQtApplication();
    // The server speaks Chinese only where it finds the locale: the one made for
    // the tests where the machine has none.
    const QString made = qEnvironmentVariable("FOLIUM_LOCALE_DIR");
    const bool chineseServer = !made.isEmpty() && QDir(made + QStringLiteral("/zh_CN.UTF-8")).exists();
    // The locale as a clone inside a home folder of mode 0700 has it, which the
    // server's user (`postgres` where the tests run as root) may not enter: the
    // test server is to speak Chinese all the same.
    QTemporaryDir home;  // mode 0700
    ASSERT_TRUE(home.isValid());
    const QString locales = home.filePath(QStringLiteral("locale"));
    if (chineseServer) {
        ASSERT_EQ(folium::db::testing::runCommand({QStringLiteral("cp"), QStringLiteral("-R"), made, locales}), QString());
        qputenv("LOCPATH", locales.toLocal8Bit());
    }
    OwnServer server;
    ASSERT_EQ(server.error(), QString());
    ASSERT_EQ(server.createLibrary(QStringLiteral("library")), QString());
    {
        QString error;
        auto db = Database::open(server.connectionString(), &error);
        ASSERT_TRUE(db) << error.toStdString();
        db->execute("create role pw_login login password 'right'");
        db->execute("create role refused_login login");
        db->execute("create role limited_login login connection limit 0");
        db->execute("create role stranger login");
        db->execute("revoke connect on database library from public");
        db->execute("create role no_rights login");
        db->execute("grant connect on database library to no_rights");
        auto library = Database::open(server.connectionString(QStringLiteral("library")), &error);
        ASSERT_TRUE(library) << error.toStdString();
        library->execute("create table kept (a integer)");
    }
    ASSERT_EQ(server.addAccessRule(QStringLiteral("host all pw_login 127.0.0.1/32 scram-sha-256")), QString());
    ASSERT_EQ(server.addAccessRule(QStringLiteral("host all refused_login 127.0.0.1/32 reject")), QString());

    const auto as = [&](const char* login, const char* password, const char* database = "library") {
        ConnectionString cs = server.connectionString(QString::fromUtf8(database));
        cs.user = QString::fromUtf8(login);
        cs.password = QString::fromUtf8(password);
        return cs;
    };
    const struct {
        const char* cause;
        ConnectionString cs;
        std::function<QString(const ConnectionString&)> sentence;
        bool serverSpeaks;  // the words after the sentence are the server's, not the client library's
    } cases[] = {
        {"a wrong password", as("pw_login", "wrong"),
         [](const ConnectionString& cs) {
             return QStringLiteral("数据库服务器[%1]不接受账号[pw_login]和所填的密码。").arg(serverName(cs));
         },
         true},
        {"no password where one is asked", as("pw_login", ""),
         [](const ConnectionString& cs) {
             return QStringLiteral("数据库服务器[%1]不接受账号[pw_login]和所填的密码。").arg(serverName(cs));
         },
         false},
        {"the access rules", as("refused_login", ""),
         [](const ConnectionString& cs) {
             return QStringLiteral("数据库服务器[%1]不允许账号[refused_login]从本机连接：服务器上没有这个账号，这个账号不能登录，"
                                   "或者服务器的 pg_hba.conf 不允许本机以它连接。").arg(serverName(cs));
         },
         true},
        {"no such database", as("postgres", "", "nowhere"),
         [](const ConnectionString& cs) { return QStringLiteral("数据库服务器[%1]上没有数据库[nowhere]。").arg(serverName(cs)); },
         true},
        {"the login's connection limit", as("limited_login", ""), [](const ConnectionString& cs) { return connectionsAtLimit(cs); },
         true},
        {"no right to connect to the library", as("stranger", ""),
         [](const ConnectionString& cs) { return notTheLibrarysLogin(cs); }, true},
    };
    // A plan one connection keeps, made stale by another's change of its table: the
    // server refuses it once and the statement is prepared anew, in either language.
    const auto planMadeStale = [&](const QString& table) {
        QString error;
        auto one = Database::open(server.connectionString(QStringLiteral("library")), &error);
        auto other = Database::open(server.connectionString(QStringLiteral("library")), &error);
        ASSERT_TRUE(one && other) << error.toStdString();
        one->execute(QStringLiteral("create table %1 (a integer)").arg(table));
        one->execute(QStringLiteral("insert into %1 (a) values (1)").arg(table));
        const QString read = QStringLiteral("select * from %1 where a = ?").arg(table);
        EXPECT_EQ(one->select(read, {1}).columnCount(), 1);
        EXPECT_EQ(one->select(read, {1}).columnCount(), 1);
        other->execute(QStringLiteral("alter table %1 add column b integer").arg(table));
        try {
            EXPECT_EQ(one->select(read, {1}).columnCount(), 2);
        } catch (const DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    };
    // A statement the server refuses for want of a right: the sentence by the code,
    // the server's words (naming the table) after it.
    const auto rightRefused = [&](bool chinese) {
        QString error;
        auto db = Database::open(as("no_rights", ""), &error);
        ASSERT_TRUE(db) << error.toStdString();
        QString said;
        try {
            db->select("select a from kept");
        } catch (const DbError& e) {
            said = e.message();
        }
        const QString sentence = QStringLiteral("数据库服务器拒绝了账号[no_rights]的这项操作：这个账号没有所需的权限，"
                                                "请数据库管理员为它授权。\n服务器的答复：");
        EXPECT_TRUE(said.startsWith(sentence)) << said.toStdString();
        EXPECT_TRUE(said.mid(sentence.size()).contains(QLatin1String("kept"))) << said.toStdString();
        EXPECT_EQ(hasChinese(said.mid(sentence.size())), chinese) << said.toStdString();
    };
    const auto eachCause = [&](bool chinese) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.cause);
            const QString said = openingOf(c.cs);
            const QString sentence = c.sentence(c.cs) + (c.serverSpeaks ? QStringLiteral("\n服务器的答复：")
                                                                         : QStringLiteral("\n客户端程序库的说明："));
            EXPECT_TRUE(said.startsWith(sentence)) << said.toStdString();
            // The server's own words follow, in its language.
            if (chinese && c.serverSpeaks) {
                EXPECT_TRUE(hasChinese(said.mid(sentence.size()))) << said.toStdString();
            }
        }
    };
    {
        SCOPED_TRACE("the server in English");
        eachCause(false);
        rightRefused(false);
        planMadeStale(QStringLiteral("plan_in_english"));
    }
    if (chineseServer) {
        SCOPED_TRACE("the server in Chinese");
        ASSERT_EQ(speak(server, QStringLiteral("zh_CN.UTF-8")), QString());
        eachCause(true);
        rightRefused(true);
        planMadeStale(QStringLiteral("plan_in_chinese"));
    }
    // No server at the address: the client library's words, in the machine's language.
    ASSERT_EQ(server.halt(OwnServer::Fast), QString());
    const QString said = openingOf(server.connectionString(QStringLiteral("library")));
    EXPECT_TRUE(said.startsWith(unreachableServer(server.connectionString()) + QStringLiteral("\n客户端程序库的说明：")))
        << said.toStdString();
    if (!chineseServer) GTEST_SKIP() << "no Simplified Chinese locale for the server (FOLIUM_LOCALE_DIR)";
}

}  // namespace
