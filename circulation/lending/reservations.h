#pragma once
// Reservations of copies by readers (table tsyj): who may reserve, the copy
// looked up by barcode, a reader's list and the saving of the list's pending
// additions and deletions in one transaction.
//
//   std::optional<ReserveReader> r = lookupReserveReader(db, card);   // nullopt: no reader or no rule row
//   if (!r->mayReserve()) refuse "此读者无[预约借书]权限!";
//   QList<Reservation> list = readReservations(db, card);
//   list << newReservation(*copy, card, today, r->days);             // pending: id 0
//   saveReservations(db, list, deletedIds);                           // deleted rows found by id

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace folium::db {
class Database;
}

namespace folium::lending {

struct ReserveReader {
    QString name, sex, type, unit;
    QVariant quota;  // yjsl (may be Null)
    QVariant days;   // yjts (may be Null)
    QVariant right;  // ws (may be Null)
    // A right explicitly off, or no quota or no days, refuses the reader.
    bool mayReserve() const;
};

struct ReservationCopy {
    QString barcode, title;
    QVariant callNumber;  // flh/zch, then /jc when the copy has a volume; Null when flh or zch is Null
};

struct Reservation {
    qint64 id = 0;  // 0: not saved yet
    QString barcode, title;
    QVariant callNumber;
    QDate reserved, expires;
    QString card;
};

std::optional<ReserveReader> lookupReserveReader(db::Database& db, const QString& card);
QList<Reservation> readReservations(db::Database& db, const QString& card);
QList<ReservationCopy> lookupReservationCopy(db::Database& db, const QString& barcode);
Reservation newReservation(const ReservationCopy& copy, const QString& card, const QDate& today, int days);
// Deletes the saved rows by id and inserts the pending ones, together or not at all.
// Returns the list with the new rows' ids. A pending reservation of a reader or a
// copy gone meanwhile throws DbError with the desk's words for it (no such reader,
// an unregistered copy).
QList<Reservation> saveReservations(db::Database& db, const QList<Reservation>& list, const QList<qint64>& deletedIds);

}  // namespace folium::lending
