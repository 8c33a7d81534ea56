#include "reservations.h"

#include "loans.h"

#include "common/db/database.h"
#include "common/db/dates.h"
#include "common/db/named_lock.h"
#include "common/db/row_as_read.h"
#include "common/readercard/reader_holdings.h"
#include "common/text/call_number.h"

namespace folium::lending {

namespace {

bool zeroOrNull(const QVariant& v) { return v.isNull() || v.toInt() == 0; }

}  // namespace

bool ReserveReader::mayReserve() const {
    const bool rightOff = !right.isNull() && right.toInt() == 0;
    return !rightOff && !zeroOrNull(quota) && !zeroOrNull(days);
}

std::optional<ReserveReader> lookupReserveReader(db::Database& db, const QString& card) {
    const db::ResultTable t = db.select(
        QStringLiteral("select a.dzxm,a.sex,a.dzlx,a.dzdw,b.yjsl,b.yjts,b.ws from reader a,para b "
                       "where a.dzlx=b.dzlx and a.dzzh=? order by b.id"),
        {card});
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
        if (!flh.isNull() && !zch.isNull())
            c.callNumber = text::copyCallNumber(flh.toString() + QLatin1Char('/') + zch.toString(), jc);
        copies << c;
    }
    return copies;
}

Reservation newReservation(const ReservationCopy& copy, const QString& card, const QDate& today, int days) {
    return Reservation{0, copy.barcode, copy.title, copy.callNumber, today, today.addDays(days), card};
}

namespace {

QList<Reservation> writeReservations(db::Database& db, const QList<Reservation>& list, const QList<qint64>& deletedIds) {
    QList<Reservation> saved = list;
    db::Transaction tx(db);
    // A new reservation is made under the desks' locks on its reader, as a loan is:
    // a deletion of the reader that found none is over before it goes in.
    QStringList cards;
    for (const Reservation& r : saved)
        if (r.id == 0 && !cards.contains(r.card)) cards << r.card;
    cards.sort();
    for (const QString& card : cards) db::lockNamed(db, readercard::readerDeskLocks(card));
    for (qint64 id : deletedIds) {
        if (db.execute(QStringLiteral("delete from tsyj where id=?"), {id}) == 0)
            throw db::DbError(QStringLiteral("预约记录已被其他工作站删除"));
    }
    for (Reservation& r : saved) {
        if (r.id != 0) continue;
        db.execute(QStringLiteral("insert into tsyj (dzzh,tmh,tm,ssh,yyrq,sxrq) values(?,?,?,?,?,?)"),
                   {r.card, r.barcode, r.title, r.callNumber.isNull() ? QVariant(QMetaType(QMetaType::QString)) : r.callNumber,
                    r.reserved, r.expires});
        r.id = db.scalar(QStringLiteral("select max(id) from tsyj where dzzh=? and tmh=?"), {r.card, r.barcode})
                   .toLongLong();
    }
    tx.commit();
    return saved;
}

}  // namespace

QList<Reservation> saveReservations(db::Database& db, const QList<Reservation>& list, const QList<qint64>& deletedIds) {
    try {
        return writeReservations(db, list, deletedIds);
    } catch (const db::DbError& e) {
        if (!db::isReferenceRefusal(e)) throw;
    }
    // A new reservation named a reader or a copy gone since the desk looked it up
    // (nothing was written): which one, in the desk's own words.
    for (const Reservation& r : list) {
        if (r.id != 0) continue;
        if (db.scalar(QStringLiteral("select count(*) from reader where dzzh=?"), {r.card}).toInt() == 0)
            throw db::DbError(QStringLiteral("您输入的读者不存在，请重新输入！"));
        if (db.scalar(QStringLiteral("select count(*) from scxx where tmh=?"), {r.barcode}).toInt() == 0)
            throw db::DbError(unregisteredCopyNotice().text);
    }
    throw db::DbError(db::rowChangedMessage());
}

}  // namespace folium::lending
