#pragma once
// Copies chosen by barcode range for spine labels and their label lists.
//
//   isBarcodeText(text, len)    exactly len characters, all digits
//   callNumberLine(flh, zch, jc)  "flh/zch/jc", or "flh/zch" for a copy without a
//                               volume (Null, empty or blank: text::copyCallNumber);
//                               a Null class or sequence number adds nothing
//   titleTail(title)            the last nine characters of the title
//   labelCopies(db, where, binds)
//                               the copies meeting `where` (over sm a and scxx b) that
//                               have a title row, in barcode order: columns flh, zch,
//                               jc, sm (the title's last nine characters), tmh
//   reprintCopies(db, first, last)
//                               labelCopies of the range (barcodes compared as text)
//   labelLines(copies)          flh, zch, jc of each copy: the spine label's three lines
//   listLines(copies)           sm, tmh, flh (the call number with the volume): the
//                               label list's three lines

#include "common/db/result_table.h"

#include <QString>

namespace folium::db {
class Database;
}

namespace folium::labels {

bool isBarcodeText(const QString& text, int length);
QString callNumberLine(const QVariant& flh, const QVariant& zch, const QVariant& jc);
QString titleTail(const QString& title);

db::ResultTable labelCopies(db::Database& db, const QString& where, const QVariantList& binds);
db::ResultTable reprintCopies(db::Database& db, const QString& first, const QString& last);
db::ResultTable labelLines(const db::ResultTable& copies);
db::ResultTable listLines(const db::ResultTable& copies);

}  // namespace folium::labels
