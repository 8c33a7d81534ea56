#pragma once
// What the circulation program puts right each time it starts, before any desk
// opens: barcodes with more than one loan row lose all of them and their renewal
// counters, and their copies go back to 馆藏 (no copy stays 借出 without a loan),
// each under the copy's loan lock (db::copyLoansLock); and reservations whose
// last day has begun by the database server's clock (db/server_clock.h) are
// deleted: the expiry day's midnight is earlier than the server's date and time;
// and renewal counters that count no loan (their reader has no loan of their copy:
// a return or a clean-up missed them, or an older version left them naming a copy
// or a reader no longer there) are deleted, looked for only among the counters the
// triggers marked (db/renewal_counter_checks.h).

namespace folium::db {
class Database;
}

namespace folium::lending {

// Returns the number of loan rows deleted.
int clearDuplicatedLoans(db::Database& db);
// Returns the number of reservations deleted.
int clearExpiredReservations(db::Database& db);
// Returns the number of renewal counters deleted.
int clearCountersWithoutLoan(db::Database& db);

}  // namespace folium::lending
