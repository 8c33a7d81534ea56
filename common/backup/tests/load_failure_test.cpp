// Why a restore's loading failed, told from how pg_restore ended and from the
// server's codes of what it refused, never from their words: each way it ends with
// its words and cause.

#include "common/backup/load_failure.h"

#include <gtest/gtest.h>

namespace folium::backup {
namespace {

// Each case builds a failed ToolRun and checks the reason, cause and lost-line flag that
// loadFailure gives. The expected reasons are built from shared pieces, so changing one phrase
// changes it in every case that uses it.
TEST(LoadFailure, EachWayTheLoadingEndsIsToldAsWhatHappened) {
    // No expected reason contains this path; every one names the tool only as pg_restore.
    const QString reader = QStringLiteral("/usr/lib/postgresql/15/bin/pg_restore");
    // 42501 is SQLSTATE insufficient_privilege; whenever this refusal is present and the line
    // holds, the cause is Rights.
    const ServerRefusal right{QStringLiteral("42501"), QStringLiteral("CREATE EXTENSION IF NOT EXISTS dblink WITH SCHEMA public;"),
                              QStringLiteral("permission denied to create extension \"dblink\"")};
    // 42P07 (duplicate_table) is not a rights refusal, so a case with only this refusal ends with
    // the Database cause.
    const ServerRefusal other{QStringLiteral("42P07"), QStringLiteral("CREATE TABLE public.sm ("),
                              QStringLiteral("relation \"sm\" already exists")};
    const QString toolSaid = QStringLiteral("pg_restore: error: could not execute query");
    const QString unchanged = QStringLiteral("数据库[lib]没有改变。");
    const QString fileAdvice = QStringLiteral("请确认备份文件完好、是本系统的备份，并用生成它的程序的同一版本或更新的版本恢复。");
    // Only the exit-status-1 cases without a lost line append this. The signal-ended cases get
    // none, even when the tool said something.
    const QString saidAfter = QStringLiteral("\npg_restore没有完成。\npg_restore的答复：") + toolSaid;
    // The reason quotes the refused statement and the server's words, and names the owner login
    // passed to loadFailure as lib_staff.
    const QString rightRefused =
        QStringLiteral("载入备份时，数据库服务器拒绝了备份中的语句「CREATE EXTENSION IF NOT EXISTS dblink WITH SCHEMA public;」所要的权限"
                       "（permission denied to create extension \"dblink\"）。备份只以图书馆的所有者[lib_staff]的权限载入，"
                       "它没有这项权限，备份没有载入。") +
        unchanged;
    const struct {
        const char* what;
        int exitCode;
        // With exitCode -1, a signal of 0 is told as ended by the system.
        int signal;
        QString said;
        // A rights refusal decides the cause wherever it sits in this list, as the case with
        // {other, right} shows.
        QList<ServerRefusal> refused;
        // A lost line outweighs a rights refusal: the "line lost" case has {right} yet expects
        // Connection.
        bool lineLost;
        FailureCause cause;
        QString reason;
    } cases[] = {
        {"a right refused", 1, 0, toolSaid, {right}, false, FailureCause::Rights, rightRefused + saidAfter},
        {"a right refused after another refusal", 1, 0, toolSaid, {other, right}, false, FailureCause::Rights,
         rightRefused + saidAfter},
        {"a right refused, then the loader killed", -1, 9, QString(), {right}, false, FailureCause::Rights,
         rightRefused + QStringLiteral("\npg_restore意外终止。")},
        {"ended by a signal", -1, 9, QString(), {}, false, FailureCause::Database,
         QStringLiteral("载入备份的程序pg_restore自己结束了（被信号9结束），备份没有载入完，数据库服务器没有拒绝备份中的任何语句。") + unchanged +
             QStringLiteral("请再恢复一次。")},
        {"ended by a signal not told", -1, 0, toolSaid, {}, false, FailureCause::Database,
         QStringLiteral("载入备份的程序pg_restore自己结束了（被系统结束），备份没有载入完，数据库服务器没有拒绝备份中的任何语句。") + unchanged +
             QStringLiteral("请再恢复一次。")},
        {"ended with a status and no word", 3, 0, QString(), {}, false, FailureCause::Database,
         QStringLiteral("载入备份的程序pg_restore自己结束了（退出码3），没有说原因，备份没有载入完，数据库服务器没有拒绝备份中的任何语句。") +
             unchanged + QStringLiteral("请再恢复一次。")},
        {"another refusal of the server", 1, 0, toolSaid, {other}, false, FailureCause::Database,
         QStringLiteral("备份中的数据不能载入数据库服务器。") + unchanged + fileAdvice + saidAfter},
        {"the file not read", 1, 0, toolSaid, {}, false, FailureCause::Database,
         QStringLiteral("备份中的数据不能载入数据库服务器。") + unchanged + fileAdvice + saidAfter},
        {"the line lost", 1, 0, toolSaid, {right}, true, FailureCause::Connection,
         QStringLiteral("载入备份时与数据库服务器的连接中断了。") + unchanged + QStringLiteral("请检查网络和服务器后再恢复。")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolRun load;
        load.end = ToolRun::End::Failed;
        load.exitCode = c.exitCode;
        load.signal = c.signal;
        load.said = c.said;
        load.refused = c.refused;
        // "lib" is the database named in the unchanged-database sentence; "lib_staff" is the owner
        // named in rightRefused.
        const LoadFailure f = loadFailure(load, reader, c.lineLost, QStringLiteral("lib"), QStringLiteral("lib_staff"));
        EXPECT_EQ(f.reason, c.reason);
        EXPECT_EQ(f.cause, c.cause);
        // The flag is expected back exactly as it was passed in.
        EXPECT_EQ(f.lineLost, c.lineLost);
    }
}

}  // namespace
}  // namespace folium::backup
