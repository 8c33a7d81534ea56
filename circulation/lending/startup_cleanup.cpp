#include "startup_cleanup.h"

#include "loans.h"

#include "common/db/database.h"
#include "common/db/rows/loan_duplicates.h"
#include "common/db/rows/renewal_counter_checks.h"
#include "common/db/guard/named_lock.h"
#include "common/db/server_clock.h"

namespace folium::lending {

namespace {

// The marked counters looked at by one statement: few enough for any database's
// count of bound values.
constexpr qsizetype kCountersAtOnce = 200;

}  // namespace

int clearDuplicatedLoans(db::Database& db) {
    // Only the barcodes the loans' triggers marked (db/loan_duplicates.h); at almost
    // every start none, and nothing more is read.
    if (db.select(QStringLiteral("select 1 from lt_dup limit 1")).rowCount() == 0) return 0;
    db::Transaction tx(db);
    int deleted = 0;
    for (const QVariant& tmh : db::takeDuplicatedLoans(db)) {
        // Read again inside the transaction, under the lock the desks take to lend,
        // return or renew the copy: a desk may have returned one meanwhile.
        db::lockNamed(db, db::copyLoansLock(tmh.toString()));
        if (db.scalar(QStringLiteral("select count(*) from lt where tmh=?"), {tmh}).toInt() < 2) continue;
        db.execute(QStringLiteral("update scxx set zt=? where zt=? and tmh=?"), {kOnShelf, kOnLoan, tmh});
        deleted += db.execute(QStringLiteral("delete from lt where tmh=?"), {tmh});
        // The renewal counters of the loans taken back go with them.
        db.execute(QStringLiteral("delete from tsxj where tmh=?"), {tmh});
    }
    tx.commit();
    return deleted;
}

int clearExpiredReservations(db::Database& db) {
    // sxrq is a day; it has passed once the server's clock is past its
    // midnight, so a reservation whose last day is today goes at the first
    // start of the day. Only at midnight exactly does today's stay.
    const QDateTime now = db::serverNow(db);
    const QDate firstKept = now.time() == QTime(0, 0) ? now.date() : now.date().addDays(1);
    return db.execute(QStringLiteral("delete from tsyj where sxrq < ?"), {firstKept});
}

int clearCountersWithoutLoan(db::Database& db) {
    // Only the counters the triggers marked (db/renewal_counter_checks.h): those a
    // renewal or a return left for a moment, or a write left without their loan. At a
    // start after a quiet night none, and nothing more is read.
    if (db.select(QStringLiteral("select 1 from tsxj_chk limit 1")).rowCount() == 0) return 0;
    db::Transaction tx(db);
    const QList<db::CounterCheck> marked = db::takeCounterChecks(db);
    int deleted = 0;
    for (qsizetype first = 0; first < marked.size(); first += kCountersAtOnce) {
        const QList<db::CounterCheck> slice = marked.mid(first, kCountersAtOnce);
        QStringList pairs;
        QVariantList binds;
        for (const db::CounterCheck& c : slice) {
            pairs << QStringLiteral("(?,?)");
            binds << c.dzzh << c.tmh;
        }
        // A renewal writes its counter in the transaction that writes the loan anew, a
        // return deletes both in one: a counter without its loan is none being made.
        deleted += db.execute(QStringLiteral("delete from tsxj where (dzzh, tmh) in (values %1) and not exists "
                                             "(select 1 from lt where lt.tmh=tsxj.tmh and lt.dzzh=tsxj.dzzh)")
                                  .arg(pairs.join(u',')),
                              binds);
    }
    tx.commit();
    return deleted;
}

}  // namespace folium::lending
