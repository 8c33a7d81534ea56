#pragma once
// Operations on the whole catalogue (catalogue maintenance, system initialisation,
// batch changes, purges, weeding, restore) run one at a time over all workstations:
// each holds this lock while it runs, and a second one, on this workstation or
// another, is refused at once instead of waiting (two at once would crawl for each
// other's locks row by row).
//
//   db::WholeCatalogueLock lock(db, QStringLiteral("编目维护"));   // throws WholeCatalogueBusy
//   for (each step) {
//       db::Transaction tx(db);
//       ... the step ...
//       lock.commit(tx);                    // stored only while the lock is held
//   }
//   lock.check();                           // before it says it succeeded, when steps may store nothing
//                                                                  // released by the destructor
//
// The lock lives as long as its session: a server restarted, or an administrator who
// ends the session, lets it go, and another workstation may then begin its own
// operation. The operation's own connection opens anew by itself (database.h), so
// nothing else tells it: every step is committed through commit(), which first
// checks that the lock's session is still there, and an operation whose last steps
// may store nothing (and so commit nothing) checks once more before it tells of its
// success. A lock found lost throws WholeCatalogueLost: the step's transaction is
// rolled back, the operation stops and tells the operator. (A session ended between
// the check and the commit's answer is not seen: one round trip's time.)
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

// The lock's session ended while the operation `operation` ran.
class WholeCatalogueLost : public DbError {
public:
    explicit WholeCatalogueLost(const QString& operation);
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

    // Throws WholeCatalogueLost unless the lock is still held: on PostgreSQL its session
    // is asked (one round trip). Once lost it stays lost. A lock file is not lost that
    // way (it lasts as long as this program), so on SQLite there is nothing to ask.
    void check() const;
    // check(), then tx.commit(); a lost lock rolls `tx` back before it throws.
    void commit(Transaction& tx) const;

private:
    QString m_operation;
    mutable bool m_lost = false;
    std::unique_ptr<Database> m_holder;  // PostgreSQL
    std::unique_ptr<QLockFile> m_file;   // SQLite
};

}  // namespace folium::db
