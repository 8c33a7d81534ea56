#pragma once
// From the first layout of the tables to the present one: money columns held decimal
// amounts (numeric(14,2), a binary double on SQLite) and now hold whole cents in a
// 64-bit integer; SQLite's date columns could hold a date-time text and now hold a
// date (guarded as the server guards its columns, ddl.h).
//
//   convertMoneyAndDates(db);   // one step of the schema upgrade, in its transaction
//
// Money: every amount becomes its cents, rounded half away from zero (12.345 -> 1235,
// the 0.30 that three payments of 0.10 left as -2.78e-17 -> 0). Dates: a date column's
// "yyyy-MM-dd HH:mm:ss" becomes "yyyy-MM-dd", a date-time column's value its
// "yyyy-MM-dd HH:mm:ss" form; a value that is no date is kept as it was. Every row is
// kept. A table or column that is not there is passed over; a database already
// converted is left as it is. Throws DbError (the caller's transaction is then rolled back).

#include "common/db/database.h"

namespace folium::db {

void convertMoneyAndDates(Database& db);

}  // namespace folium::db
