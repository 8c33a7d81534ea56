#pragma once
// Barcodes that stand on more than one loan row, found without reading every loan.
//
//   lt_dup   a barcode (tmh) a write to lt left with more than one loan row. Triggers
//            on lt put it there, whoever writes (another program too): after an
//            insert, or an update of tmh, that leaves the barcode on two or more rows.
//            No unique key: the same barcode may stand there many times.
//
// The circulation program's start-up clean-up takes the marks (takeDuplicatedLoans)
// and reads only their barcodes' loans again, so a start costs the same whatever
// the number of current loans. On PostgreSQL the trigger first takes the copy's
// lock (copyLoansLock, named_lock.h), which the desks lending the copy already
// hold: of two transactions writing the same barcode at once, the second counts
// after the first has committed and sees its row.

#include "common/db/database.h"

#include <QString>
#include <QVariantList>

namespace folium::db {

// The lock of a copy's loan rows: a desk lending, returning or renewing the copy
// holds it until its transaction ends.
inline QString copyLoansLock(const QString& barcode) { return QStringLiteral("lt.tmh:") + barcode; }

// The table and its triggers, and a mark for each barcode on two loans already.
void createLoanDuplicateMarks(Database& db);

// The triggers alone, for loading many loans into a table without its indexes.
void dropLoanDuplicateTriggers(Database& db);
void createLoanDuplicateTriggers(Database& db);

// Removes the marks this statement sees and returns their barcodes, each once, in
// order. Call it inside a transaction: when the work on them fails, the marks stay.
QVariantList takeDuplicatedLoans(Database& db);

}  // namespace folium::db
