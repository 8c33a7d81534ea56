#pragma once
// Renewal counters that may count no loan, found without reading every counter.
//
//   tsxj_chk   a reader and barcode (dzzh, tmh) whose renewal counter a write may have
//              left without its loan. Triggers put it there, whoever writes (another
//              program too): after a loan row is deleted, or its barcode or card
//              number changed, while a counter of the reader and barcode is there; after
//              a counter is written, or its barcode or card number changed, while
//              no loan of the reader and barcode is there. A renewal (its loan row
//              replaced) and a return (the counter deleted after the loan) mark too.
//              No unique key: the same pair may stand there many times.
//
// The circulation program's start-up clean-up takes the marks (takeCounterChecks)
// and looks only at their counters, so a start costs the same whatever the number
// of counters.

#include "common/db/database.h"

#include <QList>
#include <QString>

namespace folium::db {

struct CounterCheck {
    QString dzzh;
    QString tmh;
};

// The table and its triggers, and a mark for each counter without its loan already.
void createCounterChecks(Database& db);

// The triggers alone, for loading many loans and counters at once.
void dropCounterCheckTriggers(Database& db);
void createCounterCheckTriggers(Database& db);

// Removes the marks this statement sees and returns their pairs, each once, in
// order. Call it inside a transaction: when the work on them fails, the marks stay.
QList<CounterCheck> takeCounterChecks(Database& db);

}  // namespace folium::db
