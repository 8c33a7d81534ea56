#pragma once
// The database routines of circulation, as the desks call them:
//
//   sel_reader(dzzh)       the reader's row: card number, status, name, sex, unit, type,
//                          arrears, expiry date (fields 0-7), and by name zt, dzlx, qkje, yxq, zp
//   sel_tsxx(tmh)          the copy with its title: title, series title, author, call number
//                          (flh/zch), barcode, volume, location, price, set price (0-8), and zt
//   sel_list(srhm, flag)   open loans: flag "1" of the reader srhm, flag "0" of the reader who
//                          has the barcode srhm; twelve fields: barcode, title, author, call
//                          number, volume, location, price, loan date, due date, dzzh, kzh
//                          (the two hidden ones), set price; the earliest due first
//
//   registerLendingRoutines(db::ProcedureRegistry::instance());   once at start
//
// The desk reads what it needs around them in the same statement (one round trip):
//   readerAndType(db, card)   sel_reader's nine fields, then the first para row of the
//                             reader's type: id (Null when the type has none), pl, pl1,
//                             pl2, zdjs, jrrq, xjcs (fields 9-15); no row: no reader
//   copyAndLoan(db, barcode)  sel_tsxx's ten fields, then the loan and due dates of the
//                             copy's loan row (jcrq, yhrq; invalid dates when it has none)

#include "common/db/result_table.h"

namespace folium::db {
class Database;
class ProcedureRegistry;
}

namespace folium::lending {

db::ResultTable readerAndType(db::Database& db, const QString& card);
db::ResultTable copyAndLoan(db::Database& db, const QString& barcode);

void registerLendingRoutines(db::ProcedureRegistry& registry);

}  // namespace folium::lending
