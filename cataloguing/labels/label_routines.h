#pragma once
// The database routines that choose the copies whose spine labels are printed.
//
//   printbytmh(tmh1, tmh2, flag)            copies whose barcode lies in the range
//                                           (compared as text)
//   printbydate(rq1, rq2, name, flag)       copies accessioned on the days rq1 to rq2
//                                           (both included) whose operator matches the
//                                           LIKE pattern name ("%": every copy)
//
// Only copies with a title row are found, in barcode order. The flag:
//   0  spine labels of the copies whose label is not printed yet (scxx.dybj 0 or
//      Null); the copies returned are marked printed (dybj 1) in the same
//      transaction, so that the next call leaves them out
//   1  spine labels of every copy, marked printed too (forced printing)
//   3, 4  the label list, for the back of the label sheet, of every copy; nothing
//      is marked (3 beside a normal print, 4 beside a forced one)
// Labels have the columns flh, zch, jc; the list sm (the title's last nine
// characters), tmh and flh (class number/sequence number/volume). Another flag
// is refused (DbError). Two workstations marking at once never both get a copy
// under flag 0.

#include "common/db/guard/procedures.h"

namespace folium::labels {

enum class LabelFlag { Normal = 0, Forced = 1, NormalList = 3, ForcedList = 4 };

db::ResultTable printbytmh(db::Database& db, const QString& first, const QString& last, int flag);
db::ResultTable printbydate(db::Database& db, const QDate& first, const QDate& last, const QString& name,
                            int flag);

void registerLabelRoutines(db::ProcedureRegistry& registry);

}  // namespace folium::labels
