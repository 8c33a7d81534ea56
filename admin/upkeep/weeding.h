#pragma once
// Weeding ("图书剔旧"): copies are gathered into a pending list by one of three
// selections, then each listed copy's row moves from scxx into tscc, stamped
// with the day and the operator, in a transaction of its own.
//
//   ResultTable rows = selectByBarcodes(db, "0001", "0200");   // sm, zzmc, tmh, jg, rkrq
//   db::WholeCatalogueLock lock(db, QStringLiteral("剔除图书"));
//   WeedOutcome o = weedCopy(db, lock, "0000123", today, "王管理");
//   if (o == WeedOutcome::OnLoan || o == WeedOutcome::Reserved) tell weedingRefusal(barcode, o);
//
// The copy is looked at under the lock the desks take on it to lend, return, renew
// or reserve it (db::copyLoansLock), so no loan or reservation slips in between the
// look and the move. A copy on loan (a loan row, renewed or not, or the status the
// desk gives a lent copy) or reserved by a reader is not weeded and nothing is
// written for it; a copy that is no longer in scxx (listed twice, weeded meanwhile)
// is passed over. A renewal counter left behind by no loan goes with its copy, and so
// does a reservation by a reader no longer there (left by an older version), which
// does not keep the copy. A copy whose record is gone is selected and weeded too.

#include "common/db/result_table.h"

#include <QDate>
#include <QString>

namespace folium::db {
class Database;
class WholeCatalogueLock;
}

namespace folium::upkeep {

// The statuses the status selection offers.
QStringList weedingStatuses();

// Title, author, barcode, price, accession date of the copies, in barcode order.
db::ResultTable selectAccessionedBy(db::Database& db, const QDate& lastDay);  // accessioned on or before
db::ResultTable selectByBarcodes(db::Database& db, const QString& from, const QString& to);  // texts compared
db::ResultTable selectByStatus(db::Database& db, const QString& status);

enum class WeedOutcome { Weeded, OnLoan, Reserved, NotFound };

// Under `lock`, taken by the caller for the whole list: a copy is moved only while it
// is held (db::WholeCatalogueLost, nothing written for the copy, when it is lost).
WeedOutcome weedCopy(db::Database& db, const db::WholeCatalogueLock& lock, const QString& barcode, const QDate& today,
                     const QString& operatorName);

// "图书[0000123]已借出，不能剔旧！" / "图书[0000123]尚有预约，不能剔旧！"; empty for the others.
QString weedingRefusal(const QString& barcode, WeedOutcome outcome);

}  // namespace folium::upkeep
