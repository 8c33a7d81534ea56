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
