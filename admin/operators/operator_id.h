#pragma once
// The id of a new operator: the database routine get_usrid (no parameters;
// one row whose field 0 is an id no operator row uses).
//
//   db::Transaction tx(db);
//   const qint16 id = newOperatorId(db);   // waits while another workstation adds an operator
//   db.execute("insert into [user] (id, ...) values (?, ...)", {id, ...});
//   tx.commit();                           // the next caller reads this row
//
// The routine takes the lock "user.id" for the rest of the caller's
// transaction, so it must run inside the transaction that inserts the
// operator; outside one it refuses (db::DbError). The id is the largest one
// plus one, or, once that would leave 16 bits, the lowest free id from 1.

#include <QtGlobal>

namespace folium::db {
class Database;
class ProcedureRegistry;
}  // namespace folium::db

namespace folium::admin {

inline constexpr char kOperatorIdLock[] = "user.id";

void registerOperatorRoutines(db::ProcedureRegistry& registry);

// Calls get_usrid through the program's registry. Throws db::DbError.
qint16 newOperatorId(db::Database& db);

}  // namespace folium::admin
