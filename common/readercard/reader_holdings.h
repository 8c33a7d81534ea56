#pragma once
// What a reader still holds at the desks — copies on loan, arrears, reservations —
// and the locks the desks take on a reader, so that whoever deletes a reader checks
// what he holds and deletes him with no loan, fine or reservation slipping in between:
//
//   db::Transaction tx(db);
//   db::lockNamed(db, readerDeskLocks(card));     // waits for a loan or a fine under way
//   const ReaderHoldings held = readerHoldings(db, card);
//   if (held.any()) return holdingsRefusal(card, held);   // nothing deleted
//   db.execute("delete from tsyj where dzzh=?", {card});  // reservations of copies gone
//   db.execute("delete from reader where dzzh=?", {card});
//   tx.commit();

#include "common/money/money.h"

#include <QString>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::readercard {

// The named locks (common/db/guard/named_lock.h) the desks take on a reader, in the order
// they take them: his loans' (lending) before his arrears' (fines and payments).
QStringList readerDeskLocks(const QString& card);

struct ReaderHoldings {
    QStringList loans;         // barcodes of the copies lent to him
    Money arrears;             // what he owes (nothing when zero or less)
    QStringList reservations;  // barcodes of the copies he reserved (of those still there)
    bool any() const { return !loans.isEmpty() || arrears > Money() || !reservations.isEmpty(); }
};

// Read as they stand now; take readerDeskLocks() first for an answer that holds.
ReaderHoldings readerHoldings(db::Database& db, const QString& card);

// "读者[000001]尚有借书1册（0000005）、欠款5.00元、预约1册（0000007），不能删除！"
// (only what he holds named).
QString holdingsRefusal(const QString& card, const ReaderHoldings& held);

}  // namespace folium::readercard
