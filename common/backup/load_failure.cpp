/*
 * Turns how a pg_restore run ended into a LoadFailure: a cause, a Chinese reason and whether the
 * line was lost. The cases are tried in a fixed order: a stop or failed start, then a lost line,
 * then a refused right, then an exit without words, then everything else.
 */
#include "common/backup/load_failure.h"

#include <QFileInfo>

namespace folium::backup {

namespace {

// insufficient_privilege
const char kRightRefused[] = "42501";

}  // namespace

LoadFailure loadFailure(const ToolRun& load, const QString& reader, bool lineLost, const QString& library,
                        const QString& owner) {
    // Every reason after the first two switch cases ends with this sentence.
    const QString unchanged = QStringLiteral("数据库[%1]没有改变。").arg(library);
    switch (load.end) {
    case ToolRun::End::Stopped: return {FailureCause::Database, stoppedRun()};
    case ToolRun::End::NotStarted: return {FailureCause::Database, load.notStarted};
    // Done and Failed both go on to the checks below.
    case ToolRun::End::Done:
    case ToolRun::End::Failed: break;
    }
    // This is the only case that sets lineLost, and it is checked before any refusal.
    if (lineLost)
        return {FailureCause::Connection,
                QStringLiteral("载入备份时与数据库服务器的连接中断了。") + unchanged + QStringLiteral("请检查网络和服务器后再恢复。"), true};
    const QString said = QLatin1Char('\n') + toolFailure(reader, load);
    // Only the first 42501 refusal, in the run's order, is named; any other refusal code falls
    // through to the final reason.
    for (const ServerRefusal& refused : load.refused) {
        if (refused.code != QLatin1String(kRightRefused)) continue;
        return {FailureCause::Rights,
                QStringLiteral("载入备份时，数据库服务器拒绝了备份中的语句「%1」所要的权限（%2）。备份只以图书馆的所有者[%3]的权限载入，"
                               "它没有这项权限，备份没有载入。")
                        .arg(refused.statement, refused.words, owner) +
                    unchanged + said};
    }
    const QString name = QFileInfo(reader).fileName();
    // A negative exit code with no refusal means the program was ended: a signal number above 0 is
    // named, otherwise the system is blamed.
    if (load.refused.isEmpty() && load.exitCode < 0) {
        const QString how = load.signal > 0 ? QStringLiteral("被信号%1结束").arg(load.signal) : QStringLiteral("被系统结束");
        return {FailureCause::Database, QStringLiteral("载入备份的程序%1自己结束了（%2），备份没有载入完，数据库服务器没有拒绝备份中的任何语句。")
                                            .arg(name, how) +
                                            unchanged + QStringLiteral("请再恢复一次。")};
    }
    // For example, exit code 1 with no lines said and nothing refused gives the message naming
    // status 1.
    if (load.refused.isEmpty() && load.said.isEmpty())
        return {FailureCause::Database, QStringLiteral("载入备份的程序%1自己结束了（退出码%2），没有说原因，备份没有载入完，"
                                                       "数据库服务器没有拒绝备份中的任何语句。")
                                            .arg(name)
                                            .arg(load.exitCode) +
                                            unchanged + QStringLiteral("请再恢复一次。")};
    return {FailureCause::Database, QStringLiteral("备份中的数据不能载入数据库服务器。") + unchanged +
                                        QStringLiteral("请确认备份文件完好、是本系统的备份，并用生成它的程序的同一版本或更新的版本恢复。") + said};
}

}  // namespace folium::backup
