/*
 * Builds the SQL of the two pool maintenance options and runs one statement of a run by index. It
 * also composes the operation-log remarks of the run's outcome. A caller takes PoolStatements to
 * learn how many steps there are and calls RunPoolStatement for each index in turn.
 * RunPoolStatement rebuilds the same list each time, so the two always agree. Every remark starts
 * with the bracketed date and time from stamp.
 */
#include "marcbatch/pool/pool_maintenance.h"

#include "common/db/database.h"
#include "common/oplog/operation_log.h"
#include "marcbatch/records/record_stamp.h"

#include <stdexcept>

namespace folium::marcbatch {

namespace {

// Gives "[date][time]". For 2026-03-10 09:05:07 the test expects "[2026-3-10][9:05:07]".
QString stamp(const QDateTime& now) {
    return QLatin1Char('[') + DateText(now.date()) + QStringLiteral("][") + TimeText(now.time()) +
           QLatin1Char(']');
}

}  // namespace

QString PoolOptionCaption(PoolOption option) {
    return QString::fromUtf8(option == PoolOption::Tidy ? kPoolTidyCaption : kPoolEmptyCaption);
}

QString PoolProgressCaption(PoolOption option) {
    return option == PoolOption::Tidy ? QStringLiteral("正在维护套录数据，请耐心等待……")
                                      : QStringLiteral("正在删除套录数据，请耐心等待……");
}

QStringList PoolStatements(PoolOption option) {
    // zch is a text column: the reset sequence number is the text "0".
    if (option == PoolOption::Tidy)
        return {QStringLiteral("delete from tsm where kzh='' or sm=''"), QStringLiteral("update tsm set zch='0'")};
    return {QStringLiteral("delete from tsm")};
}

void RunPoolStatement(db::Database& db, PoolOption option, int index) {
    const QStringList statements = PoolStatements(option);
    // An index outside the list throws before the database is touched. For example, 1 for Empty is
    // refused, since Empty has one statement.
    if (index < 0 || index >= statements.size()) throw std::out_of_range("no such pool statement");
    db.execute(statements[index]);
}

QString PoolDoneRemark(const QDateTime& now, PoolOption option) { return stamp(now) + PoolOptionCaption(option); }

QString PoolCancelRemark(const QDateTime& now, const QTime& cancelledAt) {
    return stamp(now) + QStringLiteral("书目数据维护操作于[") + TimeText(cancelledAt) + QStringLiteral("]取消!");
}

QString PoolFailedRemark(const QDateTime& now, const QString& error) {
    return stamp(now) + QStringLiteral("书目数据维护!") + error;
}

void WritePoolLog(db::Database& db, const QString& operatorName, const QString& remark) {
    // Stored under the MarcTools program with the Operation action.
    oplog::WriteLog(db, oplog::LogProgram::MarcTools, operatorName, oplog::LogAction::Operation, remark);
}

}  // namespace folium::marcbatch
