#pragma once
// The reader row as the reader forms read and write it, and the change of a
// reader's card number: the reader program's editor and the circulation
// program's card form both save through here.
//
//   db.select("select " + kReaderColumns.join(',') + " from reader where dzzh=?", {card});
//   switch (updateReaderRow(db, asRead, values)) {    // both in kReaderColumns order
//   case ReaderRowUpdate::Written: ...
//   case ReaderRowUpdate::CardTaken: ...              // the new number is another reader's
//   case ReaderRowUpdate::ReaderGone: ...             // no reader has the card read any more
//   }                                                 // changed meanwhile: db::RowChangedError

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace folium::db {
class Database;
}

namespace folium::readercard {

// dzzh,pass,dzxm,qkje,dzyj,dh,dz,bz,zt,sex,dzdw,szg,dzlx,csrq,bzrq,yxq,zp
extern const QStringList kReaderColumns;

enum class ReaderRowUpdate { Written, CardTaken, ReaderGone };

// Writes `values` (bound in the order of kReaderColumns; the first is the card
// number) over the reader row whose card number is asRead's first value, in one
// transaction, while the row still holds `asRead` (the row as the form read it);
// when another workstation changed it meanwhile nothing is written and
// db::RowChangedError is thrown. A changed card number carries to the reader's rows in lt, fk,
// tsxj and tsyj (loans, fines, renewals, reservations), under the desks' locks on the old
// and the new number (reader_holdings.h): a loan, fine or reservation under way for
// either is in first, and none comes in meanwhile. CardTaken and
// ReaderGone change nothing. Throws db::DbError when the database fails.
ReaderRowUpdate updateReaderRow(db::Database& db, const QVariantList& asRead, const QVariantList& values);

}  // namespace folium::readercard
