#pragma once
// Settings for one statement that writes many rows at once (编目系统维护's deletion of
// every catalogue record without copies), in force only while the scope lasts.
//
//   {
//       db::LargeWrite many(db);
//       db.execute(QStringLiteral("delete from sm where not exists (...)"));
//   }
//
// SQLite: the statement's temporary structures (the rows it is to delete, the pages
//   it changed kept for undoing the statement alone) are kept in memory rather than
//   in temporary files, which SQLite otherwise opens, fills and empties again row
//   after row: deleting 1,000 records with their index entries took 2.4 times as
//   long. Changed only outside a transaction (a change drops the connection's
//   temporary tables, of which the programs keep none), and set back afterwards.
// PostgreSQL: nothing.

#include "common/db/database.h"

namespace folium::db {

class LargeWrite {
public:
    explicit LargeWrite(Database& db) : m_db(db) {
        if (db.kind() != Kind::SQLite || db.transactionDepth() > 0) return;
        const int before = db.scalar(QStringLiteral("pragma temp_store")).toInt();
        if (before == kTempInMemory) return;
        db.exec(QStringLiteral("pragma temp_store=%1").arg(kTempInMemory));  // a number of ours
        m_tempStoreBefore = before;
    }
    ~LargeWrite() {
        try {
            if (m_tempStoreBefore >= 0 && m_db.transactionDepth() == 0)
                m_db.exec(QStringLiteral("pragma temp_store=%1").arg(m_tempStoreBefore));  // a number SQLite gave
        } catch (const DbError&) {
        }
    }
    LargeWrite(const LargeWrite&) = delete;
    LargeWrite& operator=(const LargeWrite&) = delete;

private:
    static constexpr int kTempInMemory = 2;  // SQLite's temp_store "memory"
    Database& m_db;
    int m_tempStoreBefore = -1;  // SQLite: the setting before, -1 when unchanged
};

}  // namespace folium::db
