/*
 * Reads and writes reservations in tsyj. lookupReserveReader() joins the reader with the type's
 * rule row to decide the right to reserve, and readReservations() and lookupReservationCopy() feed
 * the desk's list. newReservation() builds a pending row with id 0. saveReservations() deletes
 * rows by id and inserts the pending ones in one transaction under named locks; it re-checks
 * readers, copies and quotas first and stops at the first failure with an outcome, a message and,
 * for a missing copy, a row index.
 */
#include "reservations.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/rows/loan_duplicates.h"
#include "common/db/guard/named_lock.h"
#include "common/db/guard/row_as_read.h"
#include "common/readercard/reader_holdings.h"
#include "common/text/call_number.h"

#include <QHash>

namespace folium::lending {

namespace {

bool zeroOrNull(const QVariant& v) { return v.isNull() || v.toInt() == 0; }

}  // namespace

bool ReserveReader::mayReserve() const {
    // A Null right counts as granted and only an explicit 0 turns it off, while quota and days
    // must both be non-Null and nonzero: right Null, quota 3, days 7 may reserve; quota Null may
    // not.
    const bool rightOff = !right.isNull() && right.toInt() == 0;
    return !rightOff && !zeroOrNull(quota) && !zeroOrNull(days);
}

std::optional<ReserveReader> lookupReserveReader(db::Database& db, const QString& card) {
    const db::ResultTable t = db.select(
        QStringLiteral("select a.dzxm,a.sex,a.dzlx,a.dzdw,b.yjsl,b.yjts,b.ws from reader a,para b "
                       "where a.dzlx=b.dzlx and a.dzzh=? order by b.id"),
        {card});
    // The inner join needs a rule row for the reader's type, so both a missing reader and a type
    // without a rule row give nullopt; order by b.id takes the type's first row.
    if (t.rowCount() == 0) return std::nullopt;
    ReserveReader r;
    r.name = t.value(0, 0).toString();
    r.sex = t.value(0, 1).toString();
    r.type = t.value(0, 2).toString();
    r.unit = t.value(0, 3).toString();
    r.quota = t.value(0, 4);
    r.days = t.value(0, 5);
    r.right = t.value(0, 6);
    return r;
}

QList<Reservation> readReservations(db::Database& db, const QString& card) {
    const db::ResultTable t = db.select(
        QStringLiteral("select id,tmh,tm,ssh,yyrq,sxrq,dzzh from tsyj where dzzh=? order by id"), {card});
    QList<Reservation> list;
    for (int r = 0; r < t.rowCount(); ++r) {
        list << Reservation{t.value(r, 0).toLongLong(), t.value(r, 1).toString(), t.value(r, 2).toString(),
                            t.value(r, 3),  db::readDate(t.value(r, 4)), db::readDate(t.value(r, 5)),
                            t.value(r, 6).toString()};
    }
    return list;
}

QList<ReservationCopy> lookupReservationCopy(db::Database& db, const QString& barcode) {
    const db::ResultTable t = db.select(
        QStringLiteral("select b.tmh,a.sm,a.flh,a.zch,b.jc from sm a,scxx b where a.kzh=b.kzh and b.tmh=?"),
        {barcode});
    QList<ReservationCopy> copies;
    for (int r = 0; r < t.rowCount(); ++r) {
        ReservationCopy c{t.value(r, 0).toString(), t.value(r, 1).toString(), {}};
        const QVariant flh = t.value(r, 2), zch = t.value(r, 3), jc = t.value(r, 4);
        // The call number is built only when both flh and zch are non-Null; otherwise it stays an
        // empty QVariant.
        if (!flh.isNull() && !zch.isNull())
            c.callNumber = text::copyCallNumber(flh.toString() + QLatin1Char('/') + zch.toString(), jc);
        copies << c;
    }
    return copies;
}

Reservation newReservation(const ReservationCopy& copy, const QString& card, const QDate& today, int days) {
    // Expires `days` after today, so with 7 days it expires a week later; id 0 marks the row
    // pending for saveReservations().
    return Reservation{0, copy.barcode, copy.title, copy.callNumber, today, today.addDays(days), card};
}

ReservationSave saveReservations(db::Database& db, const QList<Reservation>& list, const QList<qint64>& deletedIds) {
    ReservationSave out;
    out.list = list;
    // Records the outcome, the message and the row index (-1 when no single row is at fault) and
    // returns before commit, with the list's ids not yet filled in.
    auto refuse = [&out](ReservationSaveOutcome outcome, const QString& message, int row = -1) {
        out.outcome = outcome;
        out.message = message;
        out.refusedRow = row;
        return out;
    };
    db::Transaction tx(db);
    // A new reservation is made under the desks' locks on its reader, as a loan is,
    // and on its copy: a deletion or a new card number of the reader, a deletion of
    // the copy and another desk's save for the reader are over before it looks.
    QStringList cards, barcodes;
    // Only pending rows (id 0) supply cards and barcodes, so a save of deletions alone takes no
    // locks.
    for (const Reservation& r : list) {
        if (r.id != 0) continue;
        if (!cards.contains(r.card)) cards << r.card;
        if (!barcodes.contains(r.barcode)) barcodes << r.barcode;
    }
    // Sorting makes every save take the same names in the same order.
    cards.sort();
    barcodes.sort();
    QStringList locks;
    for (const QString& card : cards) locks << readercard::readerDeskLocks(card);
    for (const QString& barcode : barcodes) locks << db::copyLoansLock(barcode);
    if (!locks.isEmpty()) db::lockNamed(db, locks);

    QHash<QString, int> quotas;
    // Each reader is re-read after the locks are held; the quota kept here is used by the count
    // below.
    for (const QString& card : cards) {
        const std::optional<ReserveReader> reader = lookupReserveReader(db, card);
        if (!reader) return refuse(ReservationSaveOutcome::ReaderGone, QStringLiteral("您输入的读者未找到，请重新输入!"));
        if (!reader->mayReserve())
            return refuse(ReservationSaveOutcome::NoRight, QStringLiteral("此读者无[预约借书]权限!"));
        quotas.insert(card, reader->quota.toInt());
    }
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].id != 0) continue;
        // Each pending copy must still have its scxx row; the refused row index points into
        // `list`.
        if (db.scalar(QStringLiteral("select count(*) from scxx where tmh=?"), {list[i].barcode}).toInt() == 0)
            return refuse(ReservationSaveOutcome::CopyGone, QStringLiteral("对不起，您输入的图书未找到！"), i);
    }
    for (qint64 id : deletedIds) {
        // A deletion that touches no row means the row changed since it was read, and the whole
        // save is refused.
        if (db.execute(QStringLiteral("delete from tsyj where id=?"), {id}) == 0)
            return refuse(ReservationSaveOutcome::RowGone, db::rowChangedMessage());
    }
    // What each reader holds once the deletions are made, counted under his lock.
    for (const QString& card : cards) {
        // The pending flag adds 1 per new row of this reader: with a quota of 3, two stored rows
        // and two pending, 2 + 2 = 4 > 3 refuses.
        int pending = 0;
        for (const Reservation& r : list) pending += r.id == 0 && r.card == card;
        const int stored = db.scalar(QStringLiteral("select count(*) from tsyj where dzzh=?"), {card}).toInt();
        if (stored + pending > quotas.value(card))
            return refuse(ReservationSaveOutcome::QuotaFull,
                          QStringLiteral("读者[") + card + QStringLiteral("]预约数量已满！"));
    }
    // Inserts through out.list, so the ids are written back into the returned list; a Null call
    // number is bound as a typed Null string.
    for (Reservation& r : out.list) {
        if (r.id != 0) continue;
        db.execute(QStringLiteral("insert into tsyj (dzzh,tmh,tm,ssh,yyrq,sxrq) values(?,?,?,?,?,?)"),
                   {r.card, r.barcode, r.title, r.callNumber.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.callNumber,
                    r.reserved, r.expires});
        // The id is read back as the highest id for this card and barcode, that is, the row just
        // inserted.
        r.id = db.scalar(QStringLiteral("select max(id) from tsyj where dzzh=? and tmh=?"), {r.card, r.barcode})
                   .toLongLong();
    }
    // Reached only when every check has passed and every write has run.
    tx.commit();
    return out;
}

}  // namespace folium::lending
