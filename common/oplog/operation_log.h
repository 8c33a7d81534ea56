#pragma once
// The operation log (table log): one row when an operator enters or leaves a
// working program, and a few rows for administrative actions.
//
//   WriteLog(db, LogProgram::Cataloguing, operatorName, LogAction::Enter)
//       the program picks its own system code and code-table variant
//   WriteLog(db, LogVariant::Standard, operatorName, action, system, remark)
//       the same with the raw 16-bit codes
//   LogActionText(variant, code), LogSystemText(variant, code)   the code tables
//
// Row: czy operator name, rq the workstation's date, sj its time (HH:mm:ss),
// cz action text, xt system text, bz remark; every value bound, a text with
// nothing in it as the empty text (never Null).
// A failing insert throws db::DbError, except in the reader-management variant,
// which catches it and returns the notice "写日志错误：" + the reason.

#include "common/notice/notice.h"

#include <QString>
#include <optional>

namespace folium::db {
class Database;
}

namespace folium::oplog {

// Action codes.
namespace LogAction {
inline constexpr qint16 Enter = 0;      // 进入
inline constexpr qint16 Leave = 1;      // 退出
inline constexpr qint16 Error = 2;      // 错误
inline constexpr qint16 Operation = 3;  // 操作 (administration and MARC tools only)
}  // namespace LogAction

// System codes.
namespace LogSystem {
inline constexpr qint16 Acquisitions = 0;    // 图书采购
inline constexpr qint16 Cataloguing = 1;     // 图书编目
inline constexpr qint16 Periodicals = 2;     // 期刊管理
inline constexpr qint16 Readers = 3;         // 读者管理
inline constexpr qint16 Circulation = 4;     // 图书流通
inline constexpr qint16 Administration = 5;  // 系统管理
inline constexpr qint16 Reserved = 6;        // 系统保留 (报表中心 in the report centre)
}  // namespace LogSystem

// The code tables differ slightly between the programs' writers.
enum class LogVariant {
    Standard,        // zubo, vexa, yelk, wopa: actions 0-2, other codes empty text
    Administration,  // qiro, Quillset: action 3 is "操作"
    Readers,         // jimu: every action but 0 and 1 is "错误"; failures are caught
    ReportCentre,    // gaxu: system 6 is "报表中心"
};

// The programs that write log rows.
enum class LogProgram { Cataloguing, Acquisitions, Periodicals, Readers, Circulation,
                        Administration, MarcTools, ReportCentre };

LogVariant variantOf(LogProgram program);
qint16 systemCodeOf(LogProgram program);

QString LogActionText(LogVariant variant, qint16 action);  // empty text for an unknown code
QString LogSystemText(LogVariant variant, qint16 system);  // empty text for an unknown code

// Inserts one row. Returns a notice only for the reader-management variant's
// caught failure; other variants throw db::DbError.
std::optional<Notice> WriteLog(db::Database& db, LogVariant variant, const QString& operatorName,
                               qint16 action, qint16 system, const QString& remark = {});
std::optional<Notice> WriteLog(db::Database& db, LogProgram program, const QString& operatorName,
                               qint16 action, const QString& remark = {});

}  // namespace folium::oplog
