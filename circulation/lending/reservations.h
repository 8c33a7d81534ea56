#pragma once
// Reservations of copies by readers (table tsyj): who may reserve, the copy
// looked up by barcode, a reader's list and the saving of the list's pending
// additions and deletions in one transaction.
//
//   std::optional<ReserveReader> r = lookupReserveReader(db, card);   // nullopt: no reader or no rule row
//   if (!r->mayReserve()) refuse "此读者无[预约借书]权限!";
//   QList<Reservation> list = readReservations(db, card);
//   list << newReservation(*copy, card, today, r->days);             // pending: id 0
//   ReservationSave s = saveReservations(db, list, deletedIds);      // deleted rows found by id
//   if (!s.saved()) tell s.message;                                  // nothing written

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
enum class ReservationSaveOutcome {
    Saved,
    ReaderGone,  // no reader of the card (deleted, or given a new card), or his type has no rule row
    NoRight,     // his type may not reserve any more
    CopyGone,    // a pending copy is no longer catalogued
    QuotaFull,   // what he has stored and the pending rows together pass his type's quota
    RowGone,     // a saved row taken out of the list was deleted elsewhere meanwhile
};

struct ReservationSave {
    ReservationSaveOutcome outcome = ReservationSaveOutcome::Saved;
    QList<Reservation> list;  // Saved: the list with the new rows' ids; otherwise as given
    int refusedRow = -1;      // CopyGone: the list row of the copy
    QString message;          // the refusal as the desk tells it; empty when saved
    bool saved() const { return outcome == ReservationSaveOutcome::Saved; }
};

// Deletes the saved rows by id and inserts the pending ones, together or not at all.
// The pending rows are checked under the desks' locks on their readers and on their
// copies (a loan, a deletion of the reader or of the copy, a new card number and
// another desk's reservations of the reader wait, or are over): the reader is there
// and may reserve, each copy is catalogued, and the rows he has stored and the
// pending ones together stay within his quota. A refusal writes nothing.
ReservationSave saveReservations(db::Database& db, const QList<Reservation>& list, const QList<qint64>& deletedIds);

}  // namespace folium::lending
