#pragma once
// Purging circulation records by date ("删除流通记录", "删除罚款记录"): the
// loan history (ltjl, by loan date jsrq) and the fines (fk, by fine date
// fkrq). Both ends of a range are included. Only the chosen rows go: the
// readers' arrears (reader.qkje) and their cards' status keep their values.
//
//   ResultTable rows = searchRecords(db, PurgeTable::Fines, from, to);   // id first, columns by position
//   deleteRecord(db, PurgeTable::Fines, rows.rows[i]);
//   int gone = purgeRange(db, PurgeTable::Loans, from, to);

#include "common/db/result_table.h"

#include <QDate>

namespace folium::db {
class Database;
}

namespace folium::upkeep {

enum class PurgeTable { Loans, Fines };

// ltjl: id, tmh, dzzh, jsrq, hsrq; fk: id, tmh, dzzh, fklb, fkje, fkrq, qkje, jkrq (in id order).
db::ResultTable searchRecords(db::Database& db, PurgeTable table, const QDate& from, const QDate& to);
// Deletes one row of searchRecords' (`asRead`, id first) while it still holds what
// was read; false when it was gone already; db::RowChangedError, nothing deleted,
// when another workstation changed it meanwhile (a fine paid).
bool deleteRecord(db::Database& db, PurgeTable table, const QVariantList& asRead);
// Deletes every row of the range, listed or not; returns how many.
int purgeRange(db::Database& db, PurgeTable table, const QDate& from, const QDate& to);

}  // namespace folium::upkeep
