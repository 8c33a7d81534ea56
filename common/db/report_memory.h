#pragma once
// Room for a report that groups a million rows in one statement.
//
//   db::Transaction tx(db);
//   db::useReportMemory(db);   // PostgreSQL: this transaction's sorts and hashes
//   db.select(...);            // keep their rows in memory instead of on disk
//   tx.commit();
//
// On PostgreSQL each sort or hash of the transaction may take up to 256 MB
// (work_mem, for this transaction only); nothing changes on SQLite. Inside a
// transaction only: it throws DbError outside one.

namespace folium::db {

class Database;

void useReportMemory(Database& db);

}  // namespace folium::db
