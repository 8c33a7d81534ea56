#pragma once
// The barcode labels' pending list and sheet.
//
// The list rows have the columns sm (title), zzmc (author), tmh (barcode), jg
// (price, whole cents), rkrq (accession date), in this order:
//   copiesAccessionedSince(db, date)    copies accessioned on or after the date
//   copiesInRange(db, first, last)      copies of a barcode range (compared as text)
//   copiesOfClass(db, text)             copies whose class number contains the text
//   copiesInStatus(db, status)          copies in the status
//     (copies with a title row only, in barcode order)
//   everyNumber(first, last, len)       a row for each number of the range, only tmh
//                                       filled (labels of books not yet catalogued)
//   missingNumbers(db, first, last, len)  a row for each number missing between the
//                                       range's existing copies (not before the first
//                                       or after the last); a barcode of the range
//                                       that is no number throws DbError
//   makeBarcode(n, len)                 n's digits after "0"s up to len characters
//
//   barcodeSheet(barcodes)              rows of four labels: columns flh1, flh2, flh3,
//                                       zch1 (left to right), each "*" + barcode + "*";
//                                       the places after the list's end stay empty

#include "common/db/result_table.h"

#include <QDate>
#include <QStringList>

namespace folium::db {
class Database;
}

namespace folium::labels {

inline constexpr const char* kNoMissingBarcode = "此区段无缺失的条码!";

QString makeBarcode(qint64 number, int length);

db::ResultTable copiesAccessionedSince(db::Database& db, const QDate& date);
db::ResultTable copiesInRange(db::Database& db, const QString& first, const QString& last);
db::ResultTable copiesOfClass(db::Database& db, const QString& text);
db::ResultTable copiesInStatus(db::Database& db, const QString& status);

db::ResultTable everyNumber(const QString& first, const QString& last, int length);
db::ResultTable missingNumbers(db::Database& db, const QString& first, const QString& last, int length);

// The list's columns, no rows.
db::ResultTable barcodeListShape();

db::ResultTable barcodeSheet(const QStringList& barcodes);

}  // namespace folium::labels
