#pragma once
// Operations on the whole catalogue (catalogue maintenance, system initialisation,
// batch changes, purges, weeding, restore) run one at a time over all workstations:
// each holds this lock while it runs, and a second one, on this workstation or
// another, is refused at once instead of waiting (two at once would crawl for each
// other's locks row by row).
//
//   db::WholeCatalogueLock lock(db, QStringLiteral("编目维护"));   // throws WholeCatalogueBusy
//   ... the operation, in as many transactions as it likes ...
//                                                                  // released by the destructor
//
// PostgreSQL: the table folium_whole_catalogue locked exclusively by a transaction of a
// connection of the lock's own, so that the operation's transactions, a spoiled
// transaction or a restore's reconnection do not end it; a workstation that dies
// drops it with its connection. The lock needs the right to change that table,
// which the public search terminals' login does not have (named_lock.h).
// SQLite: a lock file beside the database file, whose holder's death the next taker
// sees (same machine).

#include "common/db/database.h"

#include <QLockFile>

#include <memory>

namespace folium::db {

class WholeCatalogueBusy : public DbError {
public:
    explicit WholeCatalogueBusy(const QString& operation);
};

class WholeCatalogueLock {
public:
    // `operation` names what the caller runs, for the refusal's message.
    WholeCatalogueLock(Database& db, const QString& operation);
    // The same for the database of `cs` (a restore, which has no connection open).
    WholeCatalogueLock(const ConnectionString& cs, const QString& operation);
    ~WholeCatalogueLock();
    WholeCatalogueLock(const WholeCatalogueLock&) = delete;
    WholeCatalogueLock& operator=(const WholeCatalogueLock&) = delete;

private:
    std::unique_ptr<Database> m_holder;  // PostgreSQL
    std::unique_ptr<QLockFile> m_file;   // SQLite
};

}  // namespace folium::db
