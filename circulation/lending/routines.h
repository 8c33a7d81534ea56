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

namespace folium::db {
class ProcedureRegistry;
}

namespace folium::lending {

void registerLendingRoutines(db::ProcedureRegistry& registry);

}  // namespace folium::lending
