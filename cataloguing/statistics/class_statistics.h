#pragma once
// The holdings counted by main class (图书分类统计).
//
//   sel_fltj(gcdz, name, rq1, rq2, caller)      a routine of the registry
//     counts the copies accessioned from the start of rq1 to the end of rq2 whose
//     location matches the LIKE pattern gcdz and whose status matches name, and
//     leaves in fltj 23 rows under the key caller (its earlier rows replaced):
//     xh 1 … 22 the main classes of kClassLetters (lb the letter), xh 23 the rest
//     (lb "其它": class numbers of other letters, none, or a copy without its
//     title). Per row: zls the titles (distinct control numbers), zcs the copies,
//     je the sum of their prices (a price missing adds nothing), jeb and kcb the
//     row's share of all amounts and of all copies, percent to two places
//     (rounded half to even; 0 when there is nothing to share).
//
//   const db::ResultTable rows = countByClass(db, "%", "%", start, end);
//     the window's query: sel_fltj under a key of its own, the rows read back in
//     their order (lb, zls, zcs, je, jeb, kcb) and deleted from fltj.
//   ClassTotals t = totalClassRows(rows);   Nulls become 0, the rest is added up
//   wholePercent(t.amountShare)             the totals row's percentages
//
// Database failures throw db::DbError.

#include "common/db/result_table.h"
#include "common/money/money.h"

#include <QDate>
#include <QString>

namespace folium::db {
class Database;
class ProcedureRegistry;
}  // namespace folium::db

namespace folium::stats {

inline constexpr int kClassRows = 23;   // 22 main classes and the rest
inline constexpr char kOtherClass[] = "其它";

// sel_fltj and sel_bmtj (work_statistics.h).
void registerStatisticsRoutines(db::ProcedureRegistry& registry);

// The pattern of a box's choice: "%" for its "all" entry, else "%" + text + "%".
QString choicePattern(bool all, const QString& text);

// The pieces of countByClass, for a caller that keeps its own key.
void runClassCount(db::Database& db, const QString& locationPattern, const QString& statusPattern,
                   const QDate& start, const QDate& end, const QString& caller);
db::ResultTable readClassCount(db::Database& db, const QString& caller);
void clearClassCount(db::Database& db, const QString& caller);

db::ResultTable countByClass(db::Database& db, const QString& locationPattern, const QString& statusPattern,
                             const QDate& start, const QDate& end);

struct ClassTotals {
    qint64 titles = 0;
    qint64 copies = 0;
    Money amount;
    qint64 amountShare = 0;  // hundredths of a percent
    qint64 copyShare = 0;
};

// Over the rows of countByClass (columns by position 1 … 5): a Null count, amount
// or share becomes 0 in the rows; the others are added exactly. A share that is no
// number throws db::DbError.
ClassTotals totalClassRows(db::ResultTable& rows);

// A share in hundredths of a percent (as read from jeb or kcb).
qint64 shareHundredths(const QVariant& value);
// a / b as percent in hundredths, half to even; 0 when b is 0.
qint64 sharePercent(qint64 a, qint64 b);
// Hundredths of a percent rounded to a whole percent, half to even (99.5 and 100.5 give 100).
qint64 wholePercent(qint64 hundredths);

}  // namespace folium::stats
