#pragma once
// Weeding ("图书剔旧"): copies are gathered into a pending list by one of three
// selections, then each listed copy's row moves from scxx into tscc, stamped
// with the day and the operator, in a transaction of its own.
//
//   ResultTable rows = selectByBarcodes(db, "0001", "0200");   // sm, zzmc, tmh, jg, rkrq
//   WeedOutcome o = weedCopy(db, "0000123", today, "王管理");
//
// A copy on loan is not weeded; a copy that is no longer in scxx (listed twice,
// weeded meanwhile) is passed over. A weeded copy's reservations go with it.

#include "common/db/result_table.h"

#include <QDate>
#include <QString>

namespace folium::db {
class Database;
}

namespace folium::upkeep {

// The statuses the status selection offers.
QStringList weedingStatuses();

// Title, author, barcode, price, accession date of the copies, in barcode order.
db::ResultTable selectAccessionedBy(db::Database& db, const QDate& lastDay);  // accessioned on or before
db::ResultTable selectByBarcodes(db::Database& db, const QString& from, const QString& to);  // texts compared
db::ResultTable selectByStatus(db::Database& db, const QString& status);

enum class WeedOutcome { Weeded, OnLoan, NotFound };

WeedOutcome weedCopy(db::Database& db, const QString& barcode, const QDate& today, const QString& operatorName);

}  // namespace folium::upkeep
