#pragma once
// The maintenance of the copy-cataloguing pool tsm as a whole, and the
// operation-log remarks of a run.
//
//   PoolStatements(PoolOption::Tidy)   "delete from tsm where kzh='' or sm=''",
//                                      then "update tsm set zch='0'"
//   PoolStatements(PoolOption::Empty)  "delete from tsm"
//   RunPoolStatement(db, option, i)    runs statement i (no transaction: what
//                                      ran stays done); throws db::DbError
//   PoolDoneRemark / PoolCancelRemark / PoolFailedRemark   "[date][time]…"
//   WritePoolLog(db, operator, remark) action "操作", system "系统管理"
//
// A Null kzh or sm is no empty text: such rows stay in the pool.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::marcbatch {

enum class PoolOption { Tidy, Empty };

inline constexpr char kPoolTidyCaption[] = "套录数据维护";
inline constexpr char kPoolEmptyCaption[] = "删除套录数据";

QString PoolOptionCaption(PoolOption option);
QString PoolProgressCaption(PoolOption option);
QStringList PoolStatements(PoolOption option);
void RunPoolStatement(db::Database& db, PoolOption option, int index);

QString PoolDoneRemark(const QDateTime& now, PoolOption option);
QString PoolCancelRemark(const QDateTime& now, const QTime& cancelledAt);
QString PoolFailedRemark(const QDateTime& now, const QString& error);
void WritePoolLog(db::Database& db, const QString& operatorName, const QString& remark);

}  // namespace folium::marcbatch
