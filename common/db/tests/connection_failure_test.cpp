// A failed connection told to the user: what failed in Chinese first, the
// server's text after it without the client library's indentation.

#include "common/db/connection/connection_failure.h"
#include "common/db/connection/refused_access.h"
#include "common/db/db_error.h"
#include "common/db/session/session_failure.h"

#include <gtest/gtest.h>

namespace folium::db {
namespace {

TEST(ConnectionFailure, SaysWhatFailedByItsCodeThenTheServersOwnLines) {
    const ConnectionString pg = ConnectionString::postgres(QStringLiteral("localhost"), 5432, QStringLiteral("sa"), {});
    const QString unreachable = QStringLiteral("连接不上数据库服务器[localhost:5432]：服务器没有运行、地址或端口不对，或网络不通。");
    const QString atLimit = QStringLiteral("数据库服务器[localhost:5432]不再接受新的连接：账号[sa]、数据库[folium]或者整个服务器的"
                                           "连接数已经达到上限（服务器的答复说明是哪一个）。请关闭一些连接它的程序后再试，"
                                           "或者请数据库管理员提高相应的连接数上限。");
    const QString notOurs = QStringLiteral("账号[sa]不是数据库服务器[localhost:5432]上数据库[folium]这个图书馆的账号，"
                                           "数据库[folium]不接受它连接：每个馆的数据库只接受本馆的馆员账号、本馆检索终端的账号"
                                           "和数据库服务器的管理员。请填写数据库[folium]的账号，或者检查所填的数据库是否是本馆的。");
    const QString otherwise = QStringLiteral("无法以账号[sa]连接数据库服务器[localhost:5432]。");
    ConnectionString withPassword = pg;
    withPassword.password = QStringLiteral("pw");
    constexpr auto client = WordsOf::ClientLibrary;
    // The code decides, in whatever language the words are; words without a code
    // decide nothing. The words are the server's answer where it sent a code, the
    // client library's where none came from a server.
    const struct {
        const char* code;
        const char* words;
        QString sentence;
        WordsOf whose = WordsOf::Server;
        bool passwordTyped = false;
    } cases[] = {
        {"28P01", "connection to server at \"localhost\" (::1), port 5432 failed: FATAL:  password authentication failed for user \"sa\"",
         QStringLiteral("数据库服务器[localhost:5432]不接受账号[sa]和所填的密码。"), WordsOf::Server, true},
        {"28P01", "连接到\"localhost\"上的服务器，端口5432失败：致命错误:  用户 \"sa\" Password 认证失败",
         QStringLiteral("数据库服务器[localhost:5432]不接受账号[sa]和所填的密码。"), WordsOf::Server, true},
        {"28P01", "connection to server at \"localhost\" (::1), port 5432 failed: fe_sendauth: no password supplied",
         QStringLiteral("数据库服务器[localhost:5432]不接受账号[sa]和所填的密码。"), client},
        {"28000", "connection to server at \"localhost\" (::1), port 5432 failed: FATAL:  role \"sa\" does not exist\n"
         "\tconnection to server at \"localhost\" (127.0.0.1), port 5432 failed: FATAL:  role \"sa\" does not exist",
         QStringLiteral("数据库服务器[localhost:5432]不允许账号[sa]从本机连接：服务器上没有这个账号，这个账号不能登录，"
                        "或者服务器的 pg_hba.conf 不允许本机以它连接。")},
        {"3D000", "致命错误:  数据库 \"folium\" 不存在", QStringLiteral("数据库服务器[localhost:5432]上没有数据库[folium]。")},
        {"3D000", "FATAL:  database \"folium\" does not exist", QStringLiteral("数据库服务器[localhost:5432]上没有数据库[folium]。")},
        // Each limit, one code: the server's words say which.
        {"53300", "FATAL:  too many connections for role \"sa\"", atLimit},
        {"53300", "致命错误:  已经有太多的客户", atLimit},
        // No server reached, in the client library's language of the machine.
        {"08001", "connection to server at \"localhost\" (127.0.0.1), port 5432 failed: Connection refused\n"
         "\tIs the server running on that host and accepting TCP/IP connections?",
         unreachable, client},
        {"08001", "连接到\"127.0.0.1\"上的服务器，端口5432失败：拒绝连接\n\t服务器是否在该主机上运行并接受TCP/IP连接?", unreachable,
         client},
        {"08001", "timeout expired", unreachable, client},
        // Refused the right to connect.
        {"42501", "FATAL:  permission denied for database \"folium\"\nDETAIL:  User does not have CONNECT privilege.", notOurs},
        {"42501", "致命错误:  对数据库 \"folium\" 权限不够", notOurs},
        // Refused, then accepted when asked why: to be tried again.
        {"08000", "FATAL:  too many connections for role \"sa\"",
         QStringLiteral("数据库服务器[localhost:5432]一时没有接受账号[sa]的连接，再试时已经接受：请再试一次。"), client},
        // Reached and failed otherwise, or words alone.
        {"08006", "SSL error: certificate verify failed", otherwise, client},
        {"57P03", "FATAL:  the database system is shutting down", otherwise},
        {"", "connection to server at \"localhost\" (127.0.0.1), port 5432 failed: Connection refused", otherwise, client},
        {"", "FATAL:  too many connections for role \"sa\"", otherwise, client},
        {"", "FATAL:  permission denied for database \"folium\"", otherwise, client},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        const SessionFailure failure = SessionFailure::ofConnection(c.passwordTyped ? withPassword : pg,
                                                                    SessionFailure::Opening::First, code,
                                                                    QString::fromUtf8(c.words));
        const QString& told = failure.text();
        SCOPED_TRACE(told.toStdString());
        const QString leadIn =
            c.whose == WordsOf::Server ? QStringLiteral("\n服务器的答复：") : QStringLiteral("\n客户端程序库的说明：");
        EXPECT_TRUE(told.startsWith(c.sentence + leadIn)) << c.words;
        EXPECT_FALSE(told.contains(QLatin1Char('\t')));
        EXPECT_FALSE(told.endsWith(QLatin1Char('\n')));
        // The cause is the code's, kept beside the text: a caller asks it, never the words.
        EXPECT_EQ(failure.cause(), SessionFailure::Cause::Connection);
        EXPECT_EQ(failure.code(), code);
        EXPECT_EQ(failure.atConnectionLimit(), code == QLatin1String("53300"));
        EXPECT_EQ(failure.refusedForAMoment(), code == QLatin1String("08000"));
    }
    // A session opened anew: a cause the code names, else the server away for now.
    const auto anew = [&](const char* code, const QString& words) {
        return SessionFailure::ofConnection(pg, SessionFailure::Opening::Anew, QString::fromLatin1(code), words).text();
    };
    EXPECT_TRUE(anew("3D000", QStringLiteral("致命错误:  数据库 \"x\" 不存在"))
                    .startsWith(QStringLiteral("数据库服务器[localhost:5432]上没有数据库[folium]。\n服务器的答复：致命错误: 数据库")));
    EXPECT_TRUE(anew("08001", QStringLiteral("拒绝连接")).startsWith(QStringLiteral("暂时连不上数据库服务器[localhost:5432]")));
    EXPECT_TRUE(anew("08001", QStringLiteral("拒绝连接")).endsWith(QStringLiteral("\n客户端程序库的说明：拒绝连接")));
    // A connection lost: the server's answer where it ended the session with its
    // code, else the client library's words.
    EXPECT_TRUE(connectionLossMessage(pg, ConnectionLoss::Unreachable, QStringLiteral("server closed the connection"))
                    .endsWith(QStringLiteral("\n客户端程序库的说明：server closed the connection")));
    EXPECT_TRUE(connectionLossMessage(pg, ConnectionLoss::TransactionCut, QStringLiteral("terminating connection"),
                                      QStringLiteral("57P01"))
                    .endsWith(QStringLiteral("\n服务器的答复：terminating connection")));
    EXPECT_EQ(serverText(QStringLiteral("a:  b\n\n\tc  d\n")), QStringLiteral("a: b\nc d"));

    // A sentence of ours stays as it is; a file names the file.
    const ConnectionString file = ConnectionString::sqlite(QStringLiteral("/srv/f.db"));
    EXPECT_EQ(SessionFailure::ofProgram(QStringLiteral("数据库文件不存在：/x.db")).text(), QStringLiteral("数据库文件不存在：/x.db"));
    EXPECT_EQ(SessionFailure::ofConnection(file, SessionFailure::Opening::Anew, QString(), QStringLiteral("unable to open")).text(),
              QStringLiteral("无法打开数据库文件[/srv/f.db]。\nSQLite的答复：unable to open"));
    // SQLite's reasons in the one wording of the system's reasons.
    EXPECT_EQ(connectionFailure(file, QString(), QStringLiteral("unable to open database file")),
              QStringLiteral("无法打开数据库文件[/srv/f.db]。\n原因：数据库引擎无法打开该文件"));
    // A bare reason, said in Chinese, still names the file it is about.
    EXPECT_EQ(connectionFailure(file, QString(), QStringLiteral("没有访问权限")),
              QStringLiteral("无法打开数据库文件[/srv/f.db]。\n原因：没有访问权限"));

    // A statement of the session's start: its code is the statement's and names no
    // refused connection; what the statements worded already is told as they did.
    const SessionFailure setUp = SessionFailure::ofStatement(
        pg, SessionFailure::Opening::First,
        DbError::inDriversWords(QStringLiteral("ERROR:  relation \"x\" does not exist"), QStringLiteral("select"),
                                QStringLiteral("42P01")));
    EXPECT_EQ(setUp.text(), otherwise + QStringLiteral("\n服务器的答复：ERROR: relation \"x\" does not exist"));
    EXPECT_EQ(setUp.cause(), SessionFailure::Cause::Statement);
    EXPECT_EQ(setUp.code(), QStringLiteral("42P01"));
    // A server that speaks Chinese is still told after our sentence: its words are
    // never taken for ours.
    EXPECT_EQ(SessionFailure::ofStatement(pg, SessionFailure::Opening::First,
                                          DbError::inDriversWords(QStringLiteral("错误:  关系 \"x\" 不存在"),
                                                                  QStringLiteral("select"), QStringLiteral("42P01")))
                  .text(),
              otherwise + QStringLiteral("\n服务器的答复：错误: 关系 \"x\" 不存在"));
    const QString lost = connectionLossMessage(pg, ConnectionLoss::Unreachable, QStringLiteral("server closed the connection"));
    EXPECT_EQ(SessionFailure::ofStatement(pg, SessionFailure::Opening::Anew,
                                          DbError(lost, QString(), QString(), ConnectionLoss::Unreachable))
                  .text(),
              lost);
}

// A privilege the server refuses is said in Chinese by its code alone, the same
// sentence whatever the server's words and their language; its words follow as
// they are (they name what was refused).
TEST(RefusedAccess, IsToldByItsCodeThenTheServersOwnWords) {
    EXPECT_TRUE(isRefusedAccess(QStringLiteral("42501")));
    EXPECT_FALSE(isRefusedAccess(QStringLiteral("42P01")));
    const QString pc1 = QStringLiteral("数据库服务器拒绝了账号[pc_1]的这项操作：这个账号没有所需的权限，请数据库管理员为它授权。");
    const struct {
        const char* server;
        const char* login;
        QString told;
    } cases[] = {
        {"ERROR:  permission denied for table fzfl\n(42501)", "pc_1",
         pc1 + QStringLiteral("\n服务器的答复：ERROR: permission denied for table fzfl")},
        {"错误:  对表 fzfl 权限不够\n(42501)", "pc_1", pc1 + QStringLiteral("\n服务器的答复：错误: 对表 fzfl 权限不够")},
        {"ERROR:  must be owner of table sm", "pc_1", pc1 + QStringLiteral("\n服务器的答复：ERROR: must be owner of table sm")},
        {"ERROR:  permission denied for materialized view \"a \"\"b\"", "",
         QStringLiteral("数据库服务器拒绝了本程序所用账号的这项操作：这个账号没有所需的权限，请数据库管理员为它授权。\n"
                        "服务器的答复：ERROR: permission denied for materialized view \"a \"\"b\"")},
        {"(42501)", "pc_1", pc1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusedAccessMessage(QString::fromUtf8(c.server), QString::fromUtf8(c.login)), c.told) << c.server;
}

}  // namespace
}  // namespace folium::db
