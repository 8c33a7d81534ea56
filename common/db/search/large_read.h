#pragma once
// Settings for a statement that reads a large part of the database at once (a
// statistics report over a year of loan history: millions of rows looked up and
// grouped), in force only while the scope lasts. Desk statements never see them.
//
//   {
//       db::LargeRead wide(db);
//       ResultTable t = db.select(...);
//   }
//
// The scope runs in a transaction of its own (a savepoint inside the caller's: a
// statement failing in it leaves the caller's transaction usable).
// PostgreSQL: more memory for sorts and hash tables (no spill to disk), a few
//   parallel workers, and a plan made for the values of each run (a kept
//   statement's generic plan cannot see that a year is a million rows). The
//   settings are the transaction's own and are set back when the scope ends.
// SQLite: the file is read through memory mapping while the scope lasts, so that
//   a million index look-ups need no read call each (only when the scope opens no
//   savepoint, outside the caller's transaction); the page cache keeps its size (a
//   larger one makes SQLite's large sorts slower).

#include "common/db/database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace folium::db {

class LargeRead {
public:
    explicit LargeRead(Database& db);
    ~LargeRead();
    LargeRead(const LargeRead&) = delete;
    LargeRead& operator=(const LargeRead&) = delete;

private:
    Database& m_db;
    std::optional<Transaction> m_tx;
    QList<QPair<QString, QString>> m_before;   // PostgreSQL: each setting and its value before
    qint64 m_mmapBefore = -1;                  // SQLite: the mapping size before, -1 when unchanged
};

}  // namespace folium::db
