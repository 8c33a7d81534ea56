#pragma once
// One way to "allocate the next number" and to "check, then act" (control numbers,
// barcodes, loan quotas) that is safe when several workstations do it at once, on
// both databases.
//
//   db::Transaction tx(db);
//   db::lockNamed(db, QStringLiteral("sm.kzh"));      // waits for the other holders
//   const int next = db.scalar("select max(cast(kzh as int)) from sm").toInt() + 1;
//   db.execute("insert into sm (kzh, ...) values (?, ...)", {QString::number(next), ...});
//   tx.commit();                                     // the lock ends with the transaction
//
// Everyone who reads and then writes the same thing takes the same name first;
// the lock is held until the transaction ends (commit or rollback), so a second
// workstation reads only after the first has committed. A wait longer than the
// connection's lock wait ends in DbError with lockWaitMessage() (lock_wait.h).
//
// SQLite: a transaction of ours holds the database's write lock from its start
// (begin immediate), which already serves every name one after the other.
// PostgreSQL: a row of folium_lock, one for each name (by its hash), locked for
// update. Locking a row needs the right to change the table, which the public
// search terminals' login does not have: a terminal cannot take or hold a lock
// that the staff's operations wait for (unlike an advisory lock, which any
// session may take on any key).

#include "common/db/database.h"

namespace folium::db {

// PostgreSQL: the tables of the locks (named locks' rows, the whole-catalogue lock's
// table, whole_catalogue_lock.h). Does nothing on SQLite.
void createLockTables(Database& db);

// Takes the lock `name` for the rest of the current transaction. Throws DbError
// when no transaction is open (the lock would end at once) or the wait runs out.
void lockNamed(Database& db, const QString& name);
// Several at once, in the order given (one round trip on PostgreSQL). Whoever takes
// two of a kind of names takes them in the same order (a reader's before a copy's),
// so that no two workstations wait for each other.
void lockNamed(Database& db, const QStringList& names);

}  // namespace folium::db
