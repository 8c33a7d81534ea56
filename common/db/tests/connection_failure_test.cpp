// A failed connection told to the user: what failed in Chinese first, the
// server's text after it without the client library's indentation.

#include "common/db/connection/connection_failure.h"
#include "common/db/connection/refused_access.h"

#include <gtest/gtest.h>

namespace folium::db {
namespace {

TEST(ConnectionFailure, SaysWhatFailedThenTheServersOwnLines) {
    const ConnectionString pg = ConnectionString::postgres(QStringLiteral("localhost"), 5432, QStringLiteral("sa"), {});
    const struct {
        const char* reason;
        const char* sentence;
    } cases[] = {
        {"connection to server at \"localhost\" (::1), port 5432 failed: FATAL:  role \"sa\" does not exist\n"
         "\tconnection to server at \"localhost\" (127.0.0.1), port 5432 failed: FATAL:  role \"sa\" does not exist\n",
         "数据库服务器[localhost:5432]上没有账号[sa]。"},
        {"connection to server at \"localhost\" (::1), port 5432 failed: FATAL:  password authentication failed for user \"sa\"",
         "数据库服务器[localhost:5432]不接受账号[sa]和所填的密码。"},
        {"connection to server at \"localhost\" (127.0.0.1), port 5432 failed: Connection refused\n"
         "\tIs the server running on that host and accepting TCP/IP connections?",
         "连接不上数据库服务器[localhost:5432]：服务器没有运行、地址或端口不对，或网络不通。"},
        // A line that went silent while a statement waited, and one cut.
        {"could not receive data from server: Connection timed out",
         "连接不上数据库服务器[localhost:5432]：服务器没有运行、地址或端口不对，或网络不通。"},
        {"server closed the connection unexpectedly\n\tThis probably means the server terminated abnormally\n",
         "连接不上数据库服务器[localhost:5432]：服务器没有运行、地址或端口不对，或网络不通。"},
        {"FATAL:  database \"folium\" does not exist", "数据库服务器[localhost:5432]上没有数据库[folium]。"},
        // The three limits, each with what makes room.
        {"connection to server at \"localhost\" (127.0.0.1), port 5432 failed: FATAL:  too many connections for role \"sa\"",
         "账号[sa]同时连接数据库服务器[localhost:5432]的数目已经达到它的上限：请关闭用这个账号连接的其它程序后再试，"
         "或者请数据库管理员提高它的连接数上限。"},
        {"FATAL:  too many connections for database \"folium\"",
         "数据库服务器[localhost:5432]上数据库[folium]的连接数已经达到它的上限：请关闭一些连接它的程序后再试，"
         "或者请数据库管理员提高它的连接数上限。"},
        {"FATAL:  sorry, too many clients already",
         "数据库服务器[localhost:5432]的连接已满：请关闭一些连接它的程序后再试，或者请数据库管理员提高服务器的连接数（max_connections）。"},
        {"FATAL:  remaining connection slots are reserved for roles with the SUPERUSER attribute",
         "数据库服务器[localhost:5432]的连接已满：请关闭一些连接它的程序后再试，或者请数据库管理员提高服务器的连接数（max_connections）。"},
        // Refused the right to connect: told by the server's code, in whatever
        // language the server spoke; its words alone tell nothing.
        {"FATAL:  permission denied for database \"folium\"\nDETAIL:  User does not have CONNECT privilege.\n(42501)",
         "账号[sa]不是数据库服务器[localhost:5432]上数据库[folium]这个图书馆的账号，数据库[folium]不接受它连接："
         "每个馆的数据库只接受本馆的馆员账号、本馆检索终端的账号和数据库服务器的管理员。"
         "请填写数据库[folium]的账号，或者检查所填的数据库是否是本馆的。"},
        {"致命错误:  对数据库 \"folium\" 权限不够\n(42501)",
         "账号[sa]不是数据库服务器[localhost:5432]上数据库[folium]这个图书馆的账号，数据库[folium]不接受它连接："
         "每个馆的数据库只接受本馆的馆员账号、本馆检索终端的账号和数据库服务器的管理员。"
         "请填写数据库[folium]的账号，或者检查所填的数据库是否是本馆的。"},
        {"FATAL:  permission denied for database \"folium\"", "无法以账号[sa]连接数据库服务器[localhost:5432]。"},
        {"something else entirely", "无法以账号[sa]连接数据库服务器[localhost:5432]。"},
    };
    for (const auto& c : cases) {
        const QString told = connectionFailure(pg, QString::fromUtf8(c.reason));
        SCOPED_TRACE(told.toStdString());
        EXPECT_TRUE(told.startsWith(QString::fromUtf8(c.sentence) + QStringLiteral("\n服务器的答复：")));
        EXPECT_FALSE(told.contains(QLatin1Char('\t')));
        EXPECT_FALSE(told.endsWith(QLatin1Char('\n')));
        // Worded where the connection failed, the text stays as it is.
        EXPECT_EQ(connectionFailure(pg, told), told);
    }
    EXPECT_EQ(serverText(QStringLiteral("a:  b\n\n\tc  d\n")), QStringLiteral("a: b\nc d"));

    // A sentence of ours stays as it is; a file names the file.
    EXPECT_EQ(connectionFailure(pg, QStringLiteral("数据库文件不存在：/x.db")), QStringLiteral("数据库文件不存在：/x.db"));
    EXPECT_EQ(connectionFailure(ConnectionString::sqlite(QStringLiteral("/srv/f.db")), QStringLiteral("unable to open")),
              QStringLiteral("无法打开数据库文件[/srv/f.db]。\nSQLite的答复：unable to open"));
    // SQLite's reasons in the one wording of the system's reasons.
    EXPECT_EQ(connectionFailure(ConnectionString::sqlite(QStringLiteral("/srv/f.db")), QStringLiteral("unable to open database file")),
              QStringLiteral("无法打开数据库文件[/srv/f.db]。\n原因：数据库引擎无法打开该文件"));
    // A bare reason, said in Chinese, still names the file it is about.
    EXPECT_EQ(connectionFailure(ConnectionString::sqlite(QStringLiteral("/srv/f.db")), QStringLiteral("没有访问权限")),
              QStringLiteral("无法打开数据库文件[/srv/f.db]。\n原因：没有访问权限"));
}

// A privilege the server refuses is said in Chinese, naming what was refused and by
// its name as the server gives it, never in the server's words.
TEST(RefusedAccess, IsToldInChineseWithWhatWasRefused) {
    EXPECT_TRUE(isRefusedAccess(QStringLiteral("42501")));
    EXPECT_FALSE(isRefusedAccess(QStringLiteral("42P01")));
    const struct {
        const char* server;
        const char* login;
        const char* told;
    } cases[] = {
        {"ERROR:  permission denied for table fzfl\n(42501)", "pc_1",
         "数据库服务器拒绝了账号[pc_1]对数据表 fzfl 的访问：这个账号没有这项权限，请数据库管理员为它授权。"},
        {"ERROR:  permission denied for view folium_schema_version", "t",
         "数据库服务器拒绝了账号[t]对视图 folium_schema_version 的访问：这个账号没有这项权限，请数据库管理员为它授权。"},
        {"ERROR:  permission denied for function current_borrower", "t",
         "数据库服务器拒绝了账号[t]对函数 current_borrower 的访问：这个账号没有这项权限，请数据库管理员为它授权。"},
        {"ERROR:  permission denied for materialized view \"a \"\"b\"", "",
         "数据库服务器拒绝了本程序的账号对物化视图 a \"b 的访问：这个账号没有这项权限，请数据库管理员为它授权。"},
        {"ERROR:  must be owner of table sm", "staff", "数据库服务器拒绝了账号[staff]的这项操作：只有数据表 sm 的所有者才能这样做。"},
        {"ERROR:  permission denied to create role", "staff",
         "数据库服务器拒绝了账号[staff]的这项操作：这个账号没有所需的权限，请数据库管理员为它授权。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusedAccessMessage(QString::fromUtf8(c.server), QString::fromUtf8(c.login)), QString::fromUtf8(c.told))
            << c.server;
}

}  // namespace
}  // namespace folium::db
