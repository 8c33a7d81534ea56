#pragma once
// The operation log as the administrator reads and purges it (table log).
//
//   LogSelection s{from, to, QStringLiteral("张三")};
//   listLog(db, s)   -> rows (czy, rq, sj, cz, xt, bz) of the days from..to
//                       whose operator name ends with "张三" (an empty name:
//                       every row with an operator name), by date and, within
//                       a day, latest time first
//   purgeLog(db, s)  -> deletes exactly the rows listLog(db, s) gives at that
//                       moment, except those whose action is "操作"; returns
//                       how many
//   purgeQuestion(s) -> "您确认要删除该操作员[张三]在[2026-03-01]到[2026-03-02]之间的所有系统日志吗？"
//                       ("所有操作员" for an empty name)
//
// The name is matched literally (% and _ in it are no wildcards), letter case
// not counting, alike on both databases. Rows of one date and time stand in a
// fixed order (operator, action, program, remark) on both databases.

#include <QDate>
#include <QList>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::admin {

inline constexpr char kKeptAction[] = "操作";

struct LogSelection {
    QDate from, to;
    QString operatorName;  // trimmed by the routines; empty: every operator
};

// The listed search still matches the pickers (the name compared trimmed).
bool sameSelection(const LogSelection& a, const LogSelection& b);
// The question before a purge names the operator and the days of the rows
// that will go.
QString purgeQuestion(const LogSelection& selection);
inline constexpr char kSearchFirst[] = "查询条件已改变，请先查找！";

struct LogRow {
    QString czy;  // operator
    QDate rq;     // date
    QString sj;   // time, HH:mm:ss
    QString cz;   // action
    QString xt;   // program
    QString bz;   // remark
};

// Throws db::DbError.
QList<LogRow> listLog(db::Database& db, const LogSelection& selection);
int purgeLog(db::Database& db, const LogSelection& selection);

}  // namespace folium::admin
