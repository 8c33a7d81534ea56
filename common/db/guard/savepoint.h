#pragma once
// Statements that are allowed to fail inside a transaction.
//
// A failed statement spoils the transaction it runs in (database.h). When a step
// may fail and the transaction should go on without it, run the step under a
// savepoint: on failure only the step's own changes are undone and the
// transaction stays usable, on SQLite and on PostgreSQL alike.
//
//   db::Transaction tx(db);
//   db.execute("update scxx set zt=? where tmh=?", {...});
//   if (auto error = db::tryInSavepoint(db, [&] { db.execute("insert into log ...", {...}); }))
//       notices << error->message();          // the update above still stands
//   tx.commit();
//
// Outside a transaction the step runs in a transaction of its own (all of it or
// nothing). A nested db::Transaction is the scope-guard form of the same savepoint.

#include "common/db/database.h"

#include <functional>
#include <optional>

namespace folium::db {

// Runs `step` under a savepoint. Returns nothing when it completed (its changes
// kept), the DbError when it threw one (its changes undone). Other exceptions
// undo the step and pass on.
std::optional<DbError> tryInSavepoint(Database& db, const std::function<void()>& step);

}  // namespace folium::db
