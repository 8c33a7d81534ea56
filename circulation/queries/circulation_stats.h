#pragma once
// Circulation statistics per main class of the classification.
//
//   sel_lttj(rq1 date, rq2 date, dzlx pattern)
//     one row per class letter of kClassLetters (common/classes), in that order, with the columns
//     lb   the class letter
//     jcs  copies lent in the period
//     jrs  lending person-times: a reader borrowing on one day counts once
//     hcs  copies returned in the period
//     hrs  returning person-times, counted the same way
//   The period runs from the start of rq1 to the end of rq2 (whole days). A loan is
//   counted on its loan date, from the open loans (lt) and the loan history (ltjl);
//   an open loan row carrying a renewal count is a renewal, not a new loan. A return
//   is a history row's return date. A copy's class is the first letter of its
//   title's class number; copies of other letters, or without a title, are not
//   counted. The reader's type is compared with dzlx by LIKE ("%" for all types;
//   a reader without a type, or no longer on file, counts only under "%").
//
//   The routine reads the day summary (common/db/rows/loan_day_summary.h), counting again
//   first the days of the period that writes have marked; countLoansDirect() gives
//   the same rows from the loans and history themselves.
//
//   registerCirculationQueryRoutines(db::ProcedureRegistry::instance());   once at start

#include "common/classes/class_letters.h"
#include "common/db/result_table.h"

#include <QDate>
#include <QList>
#include <QString>

namespace folium::db {
class Database;
class ProcedureRegistry;
}

namespace folium::circ {

void registerCirculationQueryRoutines(db::ProcedureRegistry& registry);

// sel_lttj's rows counted from lt, ltjl, tsxj, scxx, sm and reader directly (reads
// the whole period's history: seconds for a year of a large library).
db::ResultTable countLoansDirect(db::Database& db, const QDate& start, const QDate& end, const QString& pattern);

// The pattern the statistics pass for a reader type: "%" for all types (an empty
// type), otherwise "%" + type + "%".
QString readerTypePattern(const QString& type);

}  // namespace folium::circ
